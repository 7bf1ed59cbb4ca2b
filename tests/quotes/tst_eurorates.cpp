// SPDX-License-Identifier: GPL-3.0-or-later
// Euro reference rates: the ECB's file read, bad answers named and never used, the rates
// kept with their date in a per-user file, and one fetch from a local stand-in.
#include "quoteserver.h"
#include "support/files.h"

#include "quotes/eurorates.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using EuroRates::Table;

// Each slot is run by QtTest in turn. A slot ending in _data fills a table of rows, and the slot
// of the same name without that ending is run once for each row.
class TestEuroRates : public QObject {
    Q_OBJECT

private slots:
    void readsTheDailyFile();
    void badAnswers_data();
    void badAnswers();
    void keptRatesReadBack();
    void badKeptRates_data();
    void badKeptRates();
    void goodAnswerIsKept();
    void badAnswerLeavesTheKeptRates_data();
    void badAnswerLeavesTheKeptRates();
    void unreachableServiceIsNamed();
};

namespace {

// Shaped as the ECB's daily file is.
QByteArray ecb(const QByteArray &cubes)
{
    // The day cubes passed in sit inside the outer Cube. With an empty array the envelope holds no
    // day at all, which the "no rates" row uses.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
           "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
           "\t<gesmes:subject>Reference rates</gesmes:subject>\n"
           "\t<Cube>\n"
           + cubes + "\t</Cube>\n</gesmes:Envelope>\n";
}

// The date goes into the time attribute as given, unchecked, so a date such as 2026-13-45 reaches
// the parser as it stands.
QByteArray day(const QByteArray &date, const QByteArray &rates)
{
    return "\t\t<Cube time='" + date + "'>\n" + rates + "\t\t</Cube>\n";
}

// Neither code nor value is checked here, so lower-case codes, digits, N/A, 0 and negative rates
// all reach parseEcb unchanged.
QByteArray rate(const QByteArray &code, const QByteArray &value)
{
    return "\t\t\t<Cube currency='" + code + "' rate='" + value + "'/>\n";
}

// One day with two currencies. readsTheDailyFile and goodAnswerIsKept expect exactly these two
// rates, and the "cut off" row of badAnswers uses the first half of these bytes.
const QByteArray kDaily = ecb(day("2026-09-24", rate("USD", "1.1367") + rate("GBP", "0.85986")));

// Builds the table a read is compared with: the date parsed from ISO text, the source "ECB" and
// the rates per euro. A string that is no ISO date gives an invalid QDate.
Table table(const QString &date, const QMap<QString, double> &rates)
{
    return Table{QDate::fromString(date, Qt::ISODate), QStringLiteral("ECB"), rates};
}

// Appended to the local server's address in place of the real host. goodAnswerIsKept also checks
// that the fetcher's default address ends with it, and that the server saw it as the request
// target.
const QString kDailyPath = QStringLiteral("/stats/eurofxref/eurofxref-daily.xml");

// The spy is made before start(). The helper returns true only if start() succeeds, finished
// arrives within 20 s, it arrives exactly once, and the fetcher is no longer running.
bool fetch(EuroRatesFetch &fetcher)
{
    QSignalSpy finished(&fetcher, &EuroRatesFetch::finished);
    return fetcher.start() && finished.wait(20000) && finished.size() == 1 && !fetcher.isRunning();
}

} // namespace

// EUR is not in the file yet gives 1.0. JPY is not listed and gives no value rather than 0.
void TestEuroRates::readsTheDailyFile()
{
    const EuroRates::Read read = EuroRates::parseEcb(kDaily);
    QCOMPARE(read.failure, QString());
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.table, table(QStringLiteral("2026-09-24"), {{"USD", 1.1367}, {"GBP", 0.85986}}));
    QCOMPARE(read.table.rate(QStringLiteral("EUR")), std::optional<double>(1.0));
    QCOMPARE(read.table.rate(QStringLiteral("JPY")), std::nullopt);
}

// A non-empty failure means the whole answer is rejected. A non-empty problem is looked for only
// in the first problem reported. kept lists the codes left in perEuro, in the map's sorted key
// order.
void TestEuroRates::badAnswers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure"); // the whole answer is not used
    QTest::addColumn<QString>("problem"); // one entry left out
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("a page, not XML") << QByteArray("<html><body><p>Service Unavailable<br></body></html>") << "not XML"
                                     << "" << QStringList();
    QTest::newRow("JSON") << QByteArray("{\"rates\":{\"USD\":1.1}}") << "not XML"
                          << "" << QStringList();
    QTest::newRow("nothing") << QByteArray() << "not XML"
                             << "" << QStringList();
    // Half of the daily file leaves its elements unclosed, so it is rejected as a whole, the same
    // as a page that is not XML.
    QTest::newRow("cut off") << kDaily.left(kDaily.size() / 2) << "not XML"
                             << "" << QStringList();
    // The day's Cube has no time attribute, so the rates under it belong to no day.
    QTest::newRow("no date") << ecb("\t\t<Cube>\n" + rate("USD", "1.1367") + "\t\t</Cube>\n") << "carry no date"
                             << "" << QStringList();
    QTest::newRow("a day that is no date") << ecb(day("2026-13-45", rate("USD", "1.1367"))) << "no date: '2026-13-45'"
                                           << "" << QStringList();
    QTest::newRow("no rates") << ecb(QByteArray()) << "holds no euro rates"
                              << "" << QStringList();
    // A single bad entry is left out and reported as a problem. The read still succeeds with the
    // day's date and the remaining USD rate.
    QTest::newRow("a rate of 0") << ecb(day("2026-09-24", rate("USD", "1.1367") + rate("GBP", "0"))) << ""
                                 << "GBP: a rate of 0 is no rate" << QStringList{"USD"};
    QTest::newRow("a negative rate") << ecb(day("2026-09-24", rate("USD", "-1.1367") + rate("GBP", "0.85986"))) << ""
                                     << "USD: a rate of -1.1367 is no rate" << QStringList{"GBP"};
    QTest::newRow("a rate that is no number")
        << ecb(day("2026-09-24", rate("USD", "N/A") + rate("GBP", "0.85986"))) << ""
        << "USD: the rate 'N/A' is not a number" << QStringList{"GBP"};
    QTest::newRow("a code in lower case")
        << ecb(day("2026-09-24", rate("usd", "1.1367") + rate("GBP", "0.85986"))) << ""
        << "'usd' is not a currency code" << QStringList{"GBP"};
    QTest::newRow("a code with a digit") << ecb(day("2026-09-24", rate("US1", "1.1367") + rate("GBP", "0.85986"))) << ""
                                         << "'US1' is not a currency code" << QStringList{"GBP"};
    // EUR given with a rate of 2 is dropped as an entry. Its rate is always 1, as
    // readsTheDailyFile shows.
    QTest::newRow("the euro against itself") << ecb(day("2026-09-24", rate("EUR", "2") + rate("GBP", "0.85986"))) << ""
                                             << "EUR: the euro is 1 euro" << QStringList{"GBP"};
    // Each rate is dropped, so the row expects both a problem for USD and a failure, because
    // nothing usable remains.
    QTest::newRow("only bad rates") << ecb(day("2026-09-24", rate("USD", "0") + rate("GBP", "-1")))
                                    << "hold no usable rate"
                                    << "USD: a rate of 0" << QStringList();
}

// Every row without a failure uses the day 2026-09-24, hence the fixed date. A failing read must
// leave no partial table and no valid date. The key comparison at the end holds in both branches,
// since failing rows keep an empty list.
void TestEuroRates::badAnswers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QFETCH(QString, problem);
    QFETCH(QStringList, kept);

    const EuroRates::Read read = EuroRates::parseEcb(bytes);
    if (failure.isEmpty()) {
        QCOMPARE(read.failure, QString());
        QCOMPARE(read.table.date, QDate(2026, 9, 24));
    } else {
        // contains() rather than equality, so the failure may carry more text than the phrase
        // matched, such as the bad date it quotes.
        QVERIFY2(read.failure.contains(failure), qPrintable(read.failure));
        QVERIFY(read.table.isEmpty());
        QVERIFY(!read.table.date.isValid());
    }
    if (problem.isEmpty()) {
        QCOMPARE(read.problems, QStringList());
    } else {
        QVERIFY(!read.problems.isEmpty());
        QVERIFY2(read.problems.first().contains(problem), qPrintable(read.problems.first()));
    }
    QCOMPARE(read.table.perEuro.keys(), kept);
}

// Writes a table and reads it back. The file holds a Source line and a Date line, then one
// CODE=rate line per currency in sorted key order with CRLF endings. So USD, given first, is
// written last, and 1.1 is written as "1.1".
void TestEuroRates::keptRatesReadBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(EuroRates::cacheFileName());
    const Table rates = table(QStringLiteral("2026-12-11"), {{"USD", 1.1}, {"GBP", 0.85986}, {"JPY", 186.75}});
    QString error;
    QVERIFY2(EuroRates::writeCache(path, rates, &error), qPrintable(error));
    QCOMPARE(readBytes(path), QByteArray("Source=ECB\r\nDate=2026-12-11\r\nGBP=0.85986\r\nJPY=186.75\r\nUSD=1.1\r\n"));
    const EuroRates::Read read = EuroRates::readCache(path);
    QCOMPARE(read.failure, QString());
    QCOMPARE(read.table, rates);

    // A file that does not exist is no failure. It reads as an empty table, as on a first run
    // before any rates were kept.
    const EuroRates::Read none = EuroRates::readCache(dir.filePath(QStringLiteral("missing.Txt")));
    QCOMPARE(none.failure, QString());
    QVERIFY(none.table.isEmpty());
}

void TestEuroRates::badKeptRates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");

    QTest::newRow("a rate of 0") << QByteArray("Source=ECB\r\nDate=2026-12-11\r\nGBP=0\r\nUSD=1.1\r\n") << "Line 3 of";
    QTest::newRow("no date") << QByteArray("Source=ECB\r\nUSD=1.1\r\n") << "lack their date";
    QTest::newRow("a day that is no date")
        << QByteArray("Source=ECB\r\nDate=11.12.2026\r\nUSD=1.1\r\n") << "'11.12.2026' is no date";
    QTest::newRow("a stray line") << QByteArray("Source=ECB\r\nDate=2026-12-11\r\nUSD 1.1\r\n") << "Line 3 of";
    QTest::newRow("a code twice") << QByteArray("Source=ECB\r\nDate=2026-12-11\r\nUSD=1.1\r\nUSD=1.2\r\n")
                                  << "USD is given twice";
}

// The failure must name both what is wrong and the file's path, and no rate from the rejected file
// may be kept.
void TestEuroRates::badKeptRates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(EuroRates::cacheFileName());
    QVERIFY(writeBytes(path, bytes));
    const EuroRates::Read read = EuroRates::readCache(path);
    QVERIFY2(read.failure.contains(failure), qPrintable(read.failure));
    QVERIFY2(read.failure.contains(path), qPrintable(read.failure));
    QVERIFY(read.table.isEmpty());
}

// The default address is checked before it is replaced by the local server's. After one fetch, the
// server has seen one request for kDailyPath, the table is the one parsed, and the cache holds it
// in writeCache's format.
void TestEuroRates::goodAnswerIsKept()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    // The answer is registered under the file name that ends kDailyPath and served with an XML
    // content type.
    QuoteServer::Answer answer = page(kDaily);
    answer.contentType = "text/xml";
    server.setAnswer(QStringLiteral("eurofxref-daily.xml"), answer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cache = dir.filePath(EuroRates::cacheFileName());

    EuroRatesFetch fetcher;
    QCOMPARE(fetcher.address(), QStringLiteral("https://www.ecb.europa.eu") + kDailyPath);
    fetcher.setAddress(server.service() + kDailyPath);
    fetcher.setCacheFile(cache);
    QVERIFY(fetch(fetcher));
    QCOMPARE(server.seen.size(), 1);
    QCOMPARE(server.seen.first().target, kDailyPath.toLatin1());
    QCOMPARE(fetcher.failure(), QString());
    QVERIFY(fetcher.isFresh());
    QCOMPARE(fetcher.table(), table(QStringLiteral("2026-09-24"), {{"USD", 1.1367}, {"GBP", 0.85986}}));
    QCOMPARE(readBytes(cache), QByteArray("Source=ECB\r\nDate=2026-09-24\r\nGBP=0.85986\r\nUSD=1.1367\r\n"));

    // Once per start, not more.
    QVERIFY(fetch(fetcher));
    QCOMPARE(server.seen.size(), 2);
}

// The "server error" row sends the valid daily file, so only the status can reject it. The "too
// large" row puts kMaxBytes + 10 spaces before a valid file, so only its size can reject it.
void TestEuroRates::badAnswerLeavesTheKeptRates_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure");

    QTest::newRow("not XML") << 200 << QByteArray("<html><body>Maintenance<br></body></html>") << "not XML";
    QTest::newRow("every rate 0") << 200 << ecb(day("2026-12-14", rate("USD", "0") + rate("GBP", "0")))
                                  << "no usable rate";
    QTest::newRow("no date") << 200 << ecb("\t\t<Cube>\n" + rate("USD", "1.2") + "\t\t</Cube>\n") << "no date";
    QTest::newRow("not found") << 404 << QByteArray("no such page") << "HTTP 404 Not Found";
    QTest::newRow("server error") << 500 << kDaily << "HTTP 500";
    QTest::newRow("too large") << 200 << QByteArray(EuroRatesFetch::kMaxBytes + 10, ' ') + kDaily
                               << "larger than 1024 KB";
}

// The cache is written first with other rates. After the failed fetch, the fetcher holds those
// rates, is not fresh, names the server's address in its failure, and leaves the cache file byte
// for byte as it was.
void TestEuroRates::badAnswerLeavesTheKeptRates()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);

    QuoteServer server;
    QVERIFY(server.isListening());
    server.setAnswer(QStringLiteral("eurofxref-daily.xml"), page(body, status));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cache = dir.filePath(EuroRates::cacheFileName());
    const Table kept = table(QStringLiteral("2026-12-11"), {{"USD", 1.1}, {"GBP", 0.85}});
    // Called without an error pointer, so that argument can be left out.
    QVERIFY(EuroRates::writeCache(cache, kept));
    const QByteArray before = readBytes(cache);

    EuroRatesFetch fetcher;
    fetcher.setAddress(server.service() + kDailyPath);
    fetcher.setCacheFile(cache);
    QVERIFY(fetch(fetcher));
    QVERIFY2(fetcher.failure().contains(failure), qPrintable(fetcher.failure()));
    QVERIFY2(fetcher.failure().contains(server.service()), qPrintable(fetcher.failure()));
    QVERIFY(!fetcher.isFresh());
    QCOMPARE(fetcher.table(), kept);
    QCOMPARE(readBytes(cache), before);
}

// With no cache to fall back on, a fetch that gets no answer leaves the table empty and writes no
// cache file. The same fetcher is then reused with a file address, which is refused on its scheme.
void TestEuroRates::unreachableServiceIsNamed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    EuroRatesFetch fetcher;
    fetcher.setAddress(closedPortService() + kDailyPath);
    fetcher.setCacheFile(dir.filePath(EuroRates::cacheFileName()));
    QVERIFY(fetch(fetcher));
    QVERIFY2(fetcher.failure().startsWith(QStringLiteral("The euro rates could not be fetched")),
             qPrintable(fetcher.failure()));
    QVERIFY(fetcher.table().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(EuroRates::cacheFileName())));

    fetcher.setAddress(QStringLiteral("file:///etc/passwd"));
    QVERIFY(fetch(fetcher));
    QVERIFY2(fetcher.failure().contains(QStringLiteral("not an http or https address")), qPrintable(fetcher.failure()));
}

QTEST_GUILESS_MAIN(TestEuroRates)
#include "tst_eurorates.moc"
