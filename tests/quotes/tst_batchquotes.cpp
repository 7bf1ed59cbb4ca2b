// SPDX-License-Identifier: GPL-3.0-or-later
// Several symbols in one request, against a local server shaped as the services answer:
// which requests go out, and what each symbol's own result, cell and reason become.
#include "fakeclock.h"
#include "quoteserver.h"
#include "support/files.h"
#include "support/grids.h"

#include "platform/gridmodel.h"
#include "quotes/quotefetcher.h"
#include "quotes/retrieval.h"
#include "writeanswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

using namespace QuoteSources;

class TestBatchQuotes : public QObject {
    Q_OBJECT

private slots:
    void oneUnknownAmongPriced_data();
    void oneUnknownAmongPriced();
    void batchesSplitAtTheLargest();
    void failedBatchGivesEachSymbolItsFailure_data();
    void failedBatchGivesEachSymbolItsFailure();
    void minuteLimitAsksTheBatchAgainNextMinute();
};

namespace {

QByteArray fixture(const char *name)
{
    // VANTORI_FIXTURES is a directory path supplied by the build. The recorded answers are read
    // from it by file name.
    return readBytes(QStringLiteral(VANTORI_FIXTURES "/") + QLatin1String(name));
}

QuoteServer::Answer answer(const QByteArray &body, int status = 200)
{
    // Same as page(), but labelled as JSON, the way the batch services answer.
    QuoteServer::Answer a = page(body, status);
    a.contentType = "application/json";
    return a;
}

// The built-in source on the local server, without its waits (the limits have tests of their own).
Source local(const char *id, const QuoteServer &server)
{
    // The built-in source with its address pointed at the local server. Both its per-request gap
    // and its batch gap are set to zero.
    Source s = withService(builtIn(QLatin1String(id)), server.service());
    s.minGapMs = 0;
    s.batch.minGapMs = 0;
    return s;
}

bool fetch(QuoteFetcher &fetcher, const QStringList &symbols)
{
    // The spy is created before start(), so a finished signal is caught however soon it comes.
    // Success needs start() to accept the list, and exactly one finished within 20 s.
    QSignalSpy finished(&fetcher, &QuoteFetcher::finished);
    if (!fetcher.start(symbols))
        return false;
    return finished.wait(20000) && finished.size() == 1;
}

// The symbols a request asked for: the spark list, or the one symbol of a chart address.
QStringList askedFor(const QuoteServer::Seen &seen)
{
    // The spark address lists its symbols in "symbols=". FullyDecoded turns percent-encoded commas
    // back into separators; for example "?symbols=S0%2CS1" gives ["S0", "S1"]. A chart address has
    // no such item, so the server's own symbol is used: the last path step, or its "symbol="
    // value.
    const QUrl url(QString::fromLatin1(seen.target));
    const QString list = QUrlQuery(url).queryItemValue(QStringLiteral("symbols"), QUrl::FullyDecoded);
    if (!list.isEmpty())
        return list.split(QLatin1Char(','));
    return {seen.symbol};
}

// A spark answer for the symbols asked: each known one with its price, as the service keys them.
QuoteServer::Answer sparkFor(const QStringList &symbols, const QSet<QString> &unknown)
{
    // Each known symbol's price comes from its number: "S7" gives 10 + 7/100 = 10.07, and "S44"
    // gives 10.44. The last "close" value is that price. Unknown symbols are simply left out of
    // the object, so the fetcher has to notice the keys that are missing.
    QJsonObject all;
    for (const QString &s : symbols) {
        if (unknown.contains(s))
            continue;
        const double price = 10 + s.mid(1).toInt() / 100.0;
        all.insert(s, QJsonObject{{QStringLiteral("symbol"), s},
                                  {QStringLiteral("timestamp"), QJsonArray{1726600000, 1726689602}},
                                  {QStringLiteral("close"), QJsonArray{1.0, price}},
                                  {QStringLiteral("chartPreviousClose"), 9.5}});
    }
    return answer(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

// A grid holding one row per symbol, 10 shares at 1.00 each.
std::unique_ptr<GridModel> holdings(const QStringList &symbols)
{
    // Seven cells per row, with the symbol first and the held price "1.00" fifth, at column 4.
    // Only that column is checked after writing.
    GridRows rows;
    for (const QString &s : symbols)
        rows << QStringList{s,
                            QStringLiteral("Held"),
                            QStringLiteral("1"),
                            QStringLiteral("10"),
                            QStringLiteral("1.00"),
                            QStringLiteral("10.00"),
                            QStringLiteral("10.00")};
    return gridOf(9, rows);
}

} // namespace

void TestBatchQuotes::oneUnknownAmongPriced_data()
{
    QTest::addColumn<QString>("source");
    // For yahoo, the target holds "symbols=" but not "symbol=", so the server keys the request by
    // the last path step, "spark". For twelvedata, it keys it by the "symbol=" value,
    // "AAPL,ZZZZ,MSFT".
    QTest::addColumn<QString>("answerAs"); // what the server knows the request by
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("yahoo spark") << "yahoo"
                                 << "spark" << fixture("yahoo_spark.json")
                                 << QByteArray("/v8/finance/spark?symbols=AAPL,ZZZZ,MSFT&range=1d&interval=1d");
    QTest::newRow("twelve data comma list") << "twelvedata"
                                            << "AAPL,ZZZZ,MSFT" << fixture("twelve_prices.json")
                                            << QByteArray("/price?symbol=AAPL,ZZZZ,MSFT&apikey=demo-key");
}

void TestBatchQuotes::oneUnknownAmongPriced()
{
    QFETCH(QString, source);
    QFETCH(QString, answerAs);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, target);

    QuoteServer server;
    server.setAnswer(answerAs, answer(body));
    QuoteFetcher fetcher;
    fetcher.setSource(local(source.toLatin1().constData(), server), QStringLiteral("demo-key"));
    QSignalSpy ready(&fetcher, &QuoteFetcher::resultReady);
    const QStringList symbols{QStringLiteral("AAPL"), QStringLiteral("ZZZZ"), QStringLiteral("MSFT")};
    QVERIFY(fetch(fetcher, symbols));

    // All three symbols go out in one request, with the exact address given by the row.
    QCOMPARE(server.seen.size(), 1);
    QCOMPARE(server.seen.at(0).target, target);
    // Each symbol's result is told once, by its own index.
    QList<int> told;
    // The first argument of resultReady is the symbol's index. The list is sorted so the order of
    // telling does not matter, only that each index appears exactly once.
    for (const QList<QVariant> &signal : ready)
        told << signal.at(0).toInt();
    std::sort(told.begin(), told.end());
    QCOMPARE(told, (QList<int>{0, 1, 2}));

    const QVector<QuoteFetcher::Result> results = fetcher.results();
    QCOMPARE(results.at(0).scanResult, QStringLiteral("220.69"));
    QCOMPARE(results.at(2).scanResult, QStringLiteral("438.69"));
    QCOMPARE(results.at(1).scanResult, QString());
    QCOMPARE(results.at(1).answer.said, Said::UnknownSymbol);
    QCOMPARE(results.at(1).failure, QStringLiteral("unknown symbol"));
    if (source == QLatin1String("yahoo"))
        QVERIFY2(results.at(2).answer.timeText.startsWith(QStringLiteral("2024-09-")),
                 qPrintable(results.at(2).answer.timeText));

    const auto grid = holdings(symbols);
    TGlobals settings;
    settings.StaleDays = 0; // the recorded answers are years old
    const Retrieval::Summary s = writeAnswers(*grid, settings, results, QDateTime::currentDateTime());
    // Grid rows follow result indexes plus one. AAPL (0) and MSFT (2) get their prices, and ZZZZ
    // (1) keeps the "1.00" it held.
    QCOMPARE(grid->cell(4, 1), QStringLiteral("220.69"));
    QCOMPARE(grid->cell(4, 2), QStringLiteral("1.00"));
    QCOMPARE(grid->cell(4, 3), QStringLiteral("438.69"));
    QCOMPARE(Retrieval::summaryText(s), QStringLiteral("Priced 2 of 3 symbols. No price for: ZZZZ (unknown symbol)"));
}

void TestBatchQuotes::batchesSplitAtTheLargest()
{
    QuoteServer server;
    const QSet<QString> unknown{QStringLiteral("S7"), QStringLiteral("S33")};
    // Answer{0} has status 0, which makes the server fall back to the answer set for the symbol;
    // that is how the VOD.L chart request gets its fixture. Every spark request gets prices built
    // from the symbols it asked for.
    server.route = [&unknown](const QuoteServer::Seen &seen) {
        if (!seen.target.startsWith("/v8/finance/spark"))
            return QuoteServer::Answer{0};
        return sparkFor(askedFor(seen), unknown);
    };
    // Quoted in pence, so asked alone at the address that says so.
    server.setAnswer(QStringLiteral("VOD.L"), answer(fixture("yahoo_vod_gbp.json")));

    QStringList symbols;
    // 45 priced symbols S0 to S44, with VOD.L and ".." inserted, make 47 entries. The 45 split
    // into 20 + 20 + 5 and VOD.L goes alone, which gives sizes {1, 5, 20, 20}.
    for (int i = 0; i < 45; ++i)
        symbols << QStringLiteral("S%1").arg(i);
    symbols.insert(10, QStringLiteral("VOD.L"));
    symbols.insert(20, QStringLiteral("..")); // would change the address: never sent
    QuoteFetcher fetcher;
    fetcher.setSource(local("yahoo", server));
    QVERIFY(fetch(fetcher, symbols));

    QStringList asked;
    QList<qsizetype> sizes;
    for (const QuoteServer::Seen &seen : server.seen) {
        const QStringList some = askedFor(seen);
        asked << some;
        sizes << some.size();
        QVERIFY2(some.size() <= 20, seen.target.constData());
    }
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, (QList<qsizetype>{1, 5, 20, 20}));
    // Every symbol except ".." must be asked exactly once across all the requests. Comparing
    // sorted lists also catches duplicates.
    QStringList expected = symbols;
    expected.removeAll(QStringLiteral(".."));
    asked.sort();
    expected.sort();
    QCOMPARE(asked, expected);

    const QVector<QuoteFetcher::Result> results = fetcher.results();
    // Results keep the order of the symbols passed in, including VOD.L and "..", so index i
    // matches symbols.at(i).
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const QString &s = symbols.at(i);
        const QuoteFetcher::Result &r = results.at(i);
        if (s == QLatin1String("VOD.L")) {
            QCOMPARE(r.answer.currency, QStringLiteral("GBP"));
        } else if (s == QLatin1String("..")) {
            QVERIFY(r.refused);
            QVERIFY2(r.failure.contains(QStringLiteral("cannot be asked for")), qPrintable(r.failure));
        } else if (unknown.contains(s)) {
            QCOMPARE(r.failure, QStringLiteral("unknown symbol"));
        } else {
            // Same formula as sparkFor, shown with two decimals: "S40" gives 10.4, written as
            // "10.40".
            const QString price = QString::number(10 + s.mid(1).toInt() / 100.0, 'f', 2);
            QCOMPARE(r.scanResult, price);
        }
    }
}

void TestBatchQuotes::failedBatchGivesEachSymbolItsFailure_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("answerAs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure"); // each symbol's, in part

    // A batch that fails as a whole must give each of its symbols the same status, plus a failure
    // text that contains this row's fragment.
    QTest::newRow("server error") << "yahoo"
                                  << "spark" << 500 << QByteArray("Internal error") << "HTTP status 500";
    // An error object arriving under status 200 still fails every symbol, with the service's
    // description quoted.
    QTest::newRow("error behind a good status")
        << "yahoo"
        << "spark" << 200
        << QByteArray("{\"spark\":{\"result\":null,\"error\":{\"code\":\"Bad Request\",\"description\":\"Missing "
                      "value for the \\\"symbols\\\" argument\"}}}")
        << "the source answered: Missing value";
    QTest::newRow("not json") << "yahoo"
                              << "spark" << 200 << fixture("human_check.html") << "the answer is not JSON";
    QTest::newRow("twelve bad key") << "twelvedata"
                                    << "A1,A2" << 401
                                    << QByteArray("{\"code\":401,\"message\":\"**apikey** parameter is incorrect\","
                                                  "\"status\":\"error\"}")
                                    << "HTTP status 401: **apikey** parameter is incorrect";
}

void TestBatchQuotes::failedBatchGivesEachSymbolItsFailure()
{
    QFETCH(QString, source);
    QFETCH(QString, answerAs);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);

    QuoteServer server;
    server.setAnswer(answerAs, answer(body, status));
    QuoteFetcher fetcher;
    fetcher.setSource(local(source.toLatin1().constData(), server), QStringLiteral("demo-key"));
    const QStringList symbols{QStringLiteral("A1"), QStringLiteral("A2")};
    QVERIFY(fetch(fetcher, symbols));
    QCOMPARE(server.seen.size(), 1);
    for (const QuoteFetcher::Result &r : fetcher.results()) {
        QVERIFY(r.scanResult.isEmpty());
        QCOMPARE(r.status, status);
        QVERIFY2(r.failure.contains(failure), qPrintable(r.failure));
        // Said::Nothing: when the batch fails, no symbol has an answer of its own, only the
        // batch's failure.
        QCOMPARE(r.answer.said, Said::Nothing);
    }
}

void TestBatchQuotes::minuteLimitAsksTheBatchAgainNextMinute()
{
    QuoteServer server;
    // The clock starts 15 s before the next minute. The server reads it too, so each request is
    // stamped with the fetcher's fake time.
    FakeClock fake(QDateTime(QDate(2026, 9, 24), QTime(12, 0, 45), Qt::UTC));
    server.clock = [&fake] { return fake.now; };
    // The 429 is given once, for the first request. After that the answer set by setAnswer, with
    // both prices, is used.
    server.queueAnswer(QStringLiteral("AAPL,MSFT"),
                       answer("{\"code\":429,\"message\":\"You have run out of API credits for the current minute. 12 "
                              "API credits were used, with the current limit being 8. Wait for the next minute or "
                              "consider switching to a higher tier plan at https://twelvedata.com/pricing\","
                              "\"status\":\"error\"}",
                              429));
    server.setAnswer(QStringLiteral("AAPL,MSFT"), answer(R"({"AAPL":{"price":"220.69"},"MSFT":{"price":"438.69"}})"));
    QuoteFetcher fetcher;
    fetcher.setClock(fake.clock());
    // Not local(): the source keeps its own gaps, and the fake clock makes every wait pass at once
    // while moving the time on.
    fetcher.setSource(withService(builtIn(QStringLiteral("twelvedata")), server.service()), QStringLiteral("demo-key"));
    QVERIFY(fetch(fetcher, {QStringLiteral("AAPL"), QStringLiteral("MSFT")}));

    QCOMPARE(server.seen.size(), 2);
    QCOMPARE(server.seen.at(1).symbol, QStringLiteral("AAPL,MSFT"));
    // The repeat request must go out no earlier than 12:01:00, which means the fetcher waited at
    // least the 15 s left in the minute.
    QVERIFY2(server.seen.at(1).at >= QDateTime(QDate(2026, 9, 24), QTime(12, 1, 0), Qt::UTC),
             qPrintable(server.seen.at(1).at.toString(Qt::ISODate)));
    QCOMPARE(fetcher.results().at(0).scanResult, QStringLiteral("220.69"));
    QCOMPARE(fetcher.results().at(1).scanResult, QStringLiteral("438.69"));
}

QTEST_GUILESS_MAIN(TestBatchQuotes)
#include "tst_batchquotes.moc"
