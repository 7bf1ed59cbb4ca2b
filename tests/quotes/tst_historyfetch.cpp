// SPDX-License-Identifier: GPL-3.0-or-later
// Daily history from a local stand-in of the chart service: five years of closes for three
// symbols and an index, the list's value on chosen days (one across a split), only the days
// not yet stored asked again, bad answers named with what stands stored, and the euro rates'
// history.
#include "quoteserver.h"
#include "support/dailychart.h"

#include "quotes/historyfetch.h"
#include "quotes/valuehistory.h"

#include <QNetworkAccessManager>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

using PriceHistory::Close;

// init() gives every test, and every data row, its own folder, store and server. The network
// manager lives as long as this object.
class TestHistoryFetch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valueOfTheListOnADay_data();
    void valueOfTheListOnADay();
    void secondFetchAsksOnlyForNewDays();
    void badAnswers_data();
    void badAnswers();
    void lockedStoreIsNamed();
    void euroRatesHistory();

private:
    // Owns the folder that holds the store's file. cleanup() releases the store before this.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PriceHistory::Store> m_store;
    std::unique_ptr<QuoteServer> m_server;
    QNetworkAccessManager m_network;
    // Runs one HistoryFetch to its end and returns the problems it reported.
    QStringList fetch(const QStringList &symbols, const QDate &today);
};

namespace {

// Parses ISO dates. Text that is no ISO date gives an invalid QDate.
QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The "today" of most fetches. A first fetch asks for five years back from it, so the first close
// is on 2021-06-30.
const QDate kToday = day("2026-06-30");
// The split is stored once; the data rows hold 100 shares before it and 200 after.
const QDate kSplit = day("2024-06-10"); // AAA: 2 new for 1 old

// What the stand-in serves: a close for every working day, different per symbol and day.
// AAA's closes before its split are twice what they would be after it.
double closeOf(const QString &symbol, const QDate &d)
{
    // ^IDX, and any symbol not named, uses the base 4000. Adding (Julian day mod 89) × 0.25 and
    // (mod 7) × 0.01 makes neighbouring days differ. For example, remainders of 10 and 3 give AAA
    // 40 + 2.5 + 0.03 = 42.53, or 85.06 before the split.
    const double base = symbol == QLatin1String("AAA")   ? 40
                        : symbol == QLatin1String("BBB") ? 250
                        : symbol == QLatin1String("CCC") ? 12.5
                                                         : 4000;
    const double close = base + (d.toJulianDay() % 89) * 0.25 + (d.toJulianDay() % 7) * 0.01;
    // Doubling before the split makes 100 shares before it and 200 after it worth about the same
    // on either side.
    return symbol == QLatin1String("AAA") && d < kSplit ? 2 * close : close;
}

// London opens at 08:00 UTC, New York at 13:30 or 14:30: the day is the market's.
bool inLondon(const QString &symbol)
{
    // CCC is the only symbol served as a London one.
    return symbol == QLatin1String("CCC");
}

qint64 openingTime(const QString &symbol, const QDate &d)
{
    // Each row's stamp is the opening time in UTC: 08:00 for London and 14:30 for New York all
    // year. Both fall on the same calendar day locally, so the UTC date of the stamp is the
    // market's date.
    return QDateTime(d, inLondon(symbol) ? QTime(8, 0) : QTime(14, 30), Qt::UTC).toSecsSinceEpoch();
}

// Serves one row for every Monday to Friday from period1's UTC date up to, but not including,
// period2's UTC date. The split event is added only when the range asked covers kSplit. Its key
// and date are the stamp of that day's opening.
QByteArray chartAnswer(const QString &symbol, qint64 period1, qint64 period2)
{
    QList<DailyChart::Row> rows;
    const QDate first = QDateTime::fromSecsSinceEpoch(period1, Qt::UTC).date();
    const QDate end = QDateTime::fromSecsSinceEpoch(period2, Qt::UTC).date();
    for (QDate d = first; d < end; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            rows << DailyChart::Row{openingTime(symbol, d), closeOf(symbol, d)};
    }
    QString events;
    if (symbol == QLatin1String("AAA") && kSplit >= first && kSplit < end) {
        const QString at = QString::number(openingTime(symbol, kSplit));
        events = QStringLiteral(",\"events\":{\"splits\":{\"%1\":{\"date\":%1,\"numerator\":2,\"denominator\":1,"
                                "\"splitRatio\":\"2:1\"}}}")
                     .arg(at);
    }
    const QString zone = inLondon(symbol) ? QStringLiteral("Europe/London") : QStringLiteral("America/New_York");
    return DailyChart::answer(symbol, zone, rows, events);
}

// The target holds the path and the query, so it is read as a URL to get the query items.
QUrlQuery queryOf(const QuoteServer::Seen &seen)
{
    return QUrlQuery(QUrl(QString::fromLatin1(seen.target)));
}

using DailyChart::startOf;

// Three stocks and an index. The index's closes use the 4000 base.
const QStringList kSymbols{QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC"), QStringLiteral("^IDX")};

} // namespace

// Chart requests are answered from the period1 and period2 they carry. Any other target gets a
// status of 0. Tests that need fixed answers clear route and use setAnswer instead.
void TestHistoryFetch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<PriceHistory::Store>();
    QVERIFY(m_store->open(m_dir->filePath(PriceHistory::fileName())));
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
    m_server->route = [](const QuoteServer::Seen &seen) {
        QuoteServer::Answer a;
        a.status = 0;
        if (!seen.target.startsWith("/v8/finance/chart/"))
            return a;
        const QUrlQuery query = queryOf(seen);
        a.status = 200;
        a.contentType = "application/json";
        // A query item that is missing or not a number becomes 0 through toLongLong().
        a.body = chartAnswer(seen.symbol, query.queryItemValue(QStringLiteral("period1")).toLongLong(),
                             query.queryItemValue(QStringLiteral("period2")).toLongLong());
        return a;
    };
}

// Released in this order, so that the store lets go of its file before the folder holding it is
// removed.
void TestHistoryFetch::cleanup()
{
    m_server.reset();
    m_store.reset();
    m_dir.reset();
}

// A new fetcher on each call shares the store, so a second call sees what the first stored. If the
// fetch does not start, or does not finish within 60 s, a single line is returned. That line makes
// any comparison with an empty list fail with a readable message.
QStringList TestHistoryFetch::fetch(const QStringList &symbols, const QDate &today)
{
    HistoryFetch fetcher(m_network, *m_store);
    fetcher.setBaseUrl(QUrl(m_server->service()));
    QSignalSpy finished(&fetcher, &HistoryFetch::finished);
    if (!fetcher.fetch(symbols, today) || !finished.wait(60000))
        return {QStringLiteral("the fetch did not finish")};
    return finished.first().first().toStringList();
}

// Counts held on each day follow from the trades below. On 2023-06-15, 100 AAA and 50 BBB are
// held, and CCC is not bought until 2024. After the split AAA is 200. On Saturday 2025-03-01, BBB
// is 50 − 20 = 30, priced on Friday 2025-02-28.
void TestHistoryFetch::valueOfTheListOnADay_data()
{
    QTest::addColumn<QDate>("on");
    QTest::addColumn<QDate>("pricedOn"); // the last working day up to `on`
    QTest::addColumn<double>("aaa");
    QTest::addColumn<double>("bbb");
    QTest::addColumn<double>("ccc");
    QTest::newRow("two held") << day("2023-06-15") << day("2023-06-15") << 100.0 << 50.0 << 0.0;
    QTest::newRow("the day before the split") << day("2024-06-07") << day("2024-06-07") << 100.0 << 50.0 << 20.0;
    QTest::newRow("after the split") << day("2024-06-12") << day("2024-06-12") << 200.0 << 50.0 << 20.0;
    QTest::newRow("a Saturday after a sale") << day("2025-03-01") << day("2025-02-28") << 200.0 << 30.0 << 20.0;
}

// Each row fetches everything again, because init() starts it from an empty store. The four
// requests are one per symbol.
void TestHistoryFetch::valueOfTheListOnADay()
{
    QFETCH(QDate, on);
    QFETCH(QDate, pricedOn);
    QFETCH(double, aaa);
    QFETCH(double, bbb);
    QFETCH(double, ccc);

    QCOMPARE(fetch(kSymbols, kToday), QStringList());
    QCOMPARE(m_server->seen.size(), 4);
    QMap<QString, PriceHistory::Series> history;
    for (const QString &s : kSymbols)
        history.insert(s, m_store->series(s));
    // Five years of working days, the first on the day five years back.
    QCOMPARE(history.value(QStringLiteral("BBB")).closes.first().date, day("2021-06-30"));
    QCOMPARE(history.value(QStringLiteral("BBB")).closes.last().date, kToday);
    // Five years of weekdays is about 5 × 261, so above 1300 rules out a short series.
    QVERIFY(history.value(QStringLiteral("BBB")).closes.size() > 1300);
    // Stored as the answer gave it: the date with a numerator of 2 and a denominator of 1.
    QCOMPARE(history.value(QStringLiteral("AAA")).splits, (QList<PriceHistory::Split>{{kSplit, 2, 1}}));
    QCOMPARE(history.value(QStringLiteral("CCC")).closes.first(),
             (Close{day("2021-06-30"), closeOf(QStringLiteral("CCC"), day("2021-06-30"))}));

    // Each trade's amount is its count times that day's close. The sale has a negative count and a
    // negative amount.
    const QList<ValueHistory::Trade> trades{
        {day("2022-01-10"), QStringLiteral("AAA"), 100, 100 * closeOf(QStringLiteral("AAA"), day("2022-01-10"))},
        {day("2023-03-01"), QStringLiteral("BBB"), 50, 50 * closeOf(QStringLiteral("BBB"), day("2023-03-01"))},
        {day("2024-01-15"), QStringLiteral("CCC"), 20, 20 * closeOf(QStringLiteral("CCC"), day("2024-01-15"))},
        {day("2025-02-03"), QStringLiteral("BBB"), -20, -20 * closeOf(QStringLiteral("BBB"), day("2025-02-03"))}};
    const ValueHistory::Point p = ValueHistory::valueOn(trades, history, on);
    // Counts times the closes on pricedOn as served. AAA after the split is 200 × the undoubled
    // close, and before it 100 × the doubled one.
    const double expected = aaa * closeOf(QStringLiteral("AAA"), pricedOn)
                            + bbb * closeOf(QStringLiteral("BBB"), pricedOn)
                            + ccc * closeOf(QStringLiteral("CCC"), pricedOn);
    QCOMPARE(p.missing, QStringList());
    // Compared as text to two decimals, so rounding in the last bits of the double does not fail
    // the test.
    QCOMPARE(QString::number(p.value, 'f', 2), QString::number(expected, 'f', 2));
    // The series drawn agrees on that day.
    const QList<ValueHistory::Point> points = ValueHistory::series(trades, history, day("2021-06-30"), kToday);
    const auto it = std::find_if(points.cbegin(), points.cend(), [&](const auto &q) { return q.date == pricedOn; });
    QVERIFY(it != points.cend());
    QCOMPARE(QString::number(it->value, 'f', 2), QString::number(expected, 'f', 2));
}

// Each symbol is asked once, from the start of 2021-06-30, with a daily interval.
void TestHistoryFetch::secondFetchAsksOnlyForNewDays()
{
    QCOMPARE(fetch(kSymbols, kToday), QStringList());
    QCOMPARE(m_server->seen.size(), kSymbols.size());
    for (const QuoteServer::Seen &seen : std::as_const(m_server->seen)) {
        const QUrlQuery query = queryOf(seen);
        QCOMPARE(query.queryItemValue(QStringLiteral("period1")).toLongLong(), startOf(day("2021-06-30")));
        QCOMPARE(query.queryItemValue(QStringLiteral("interval")), QStringLiteral("1d"));
    }
    const QList<Close> before = m_store->closes(QStringLiteral("AAA"));

    // Three days later: from the day after the last stored one, and nothing else.
    m_server->seen.clear();
    // kToday is a Tuesday. From 2026-07-01 to 07-03 is Wednesday to Friday, three working days,
    // hence three closes more.
    const QDate later = day("2026-07-03");
    QCOMPARE(fetch(kSymbols, later), QStringList());
    QCOMPARE(m_server->seen.size(), kSymbols.size());
    QStringList asked;
    for (const QuoteServer::Seen &seen : std::as_const(m_server->seen)) {
        asked << seen.symbol;
        const QUrlQuery query = queryOf(seen);
        QCOMPARE(query.queryItemValue(QStringLiteral("period1")).toLongLong(), startOf(kToday.addDays(1)));
        // period2 is the start of the day after `later`, so `later` itself is inside the range
        // asked.
        QCOMPARE(query.queryItemValue(QStringLiteral("period2")).toLongLong(), startOf(later.addDays(1)));
    }
    QStringList all = kSymbols;
    asked.sort();
    all.sort();
    // Sorted before comparing, because the order in which the symbols are asked is free. What
    // matters is that each is asked exactly once.
    QCOMPARE(asked, all);
    const QList<Close> after = m_store->closes(QStringLiteral("AAA"));
    QCOMPARE(after.size(), before.size() + 3);
    // The earlier closes are left as they were, and the new days only follow them.
    QCOMPARE(after.mid(0, before.size()), before);
    QCOMPARE(m_store->lastDate(QStringLiteral("AAA")), later);

    // Once more the same day: nothing is asked.
    m_server->seen.clear();
    QCOMPARE(fetch(kSymbols, later), QStringList());
    QCOMPARE(m_server->seen.size(), 0);
}

// stored is "day=close" for each close of BAD, joined with spaces. said is the start of the one
// problem expected. GOOD is fetched beside BAD in every row.
void TestHistoryFetch::badAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("stored"); // "day=close" stored, in order
    QTest::addColumn<QString>("said");   // in the problems named

    // Mondays 2026-03-02 and 2026-03-09; in New York the session opens at 14:30 UTC.
    const auto at = [](const char *iso) { return QByteArray::number(openingTime(QStringLiteral("BAD"), day(iso))); };
    // Timestamps and closes go in as raw JSON text, so rows can send null, numbers below 1, or
    // arrays of different lengths.
    const auto chart = [](const QByteArray &stamps, const QByteArray &closes, const QByteArray &currency = "USD") {
        return "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"" + currency
               + "\",\"exchangeTimezoneName\":\"America/New_York\"},\"timestamp\":[" + stamps
               + "],\"indicators\":{\"quote\":[{\"close\":[" + closes + "]}]}}],\"error\":null}}";
    };
    // Only the working days between the first and last day given are named. 03-09 and 03-10, after
    // the last one, are not. The days that came are kept.
    QTest::newRow("gaps") << 200
                          << chart(at("2026-03-02") + "," + at("2026-03-03") + "," + at("2026-03-06"), "10,11,12")
                          << "2026-03-02=10 2026-03-03=11 2026-03-06=12"
                          << "BAD: no close on 2 working day(s): 2026-03-04, 2026-03-05.";
    // A null close counts as a day with no close, named the same way as a missing day.
    QTest::newRow("a day without a close")
        << 200 << chart(at("2026-03-02") + "," + at("2026-03-03") + "," + at("2026-03-04"), "10,null,12")
        << "2026-03-02=10 2026-03-04=12"
        << "BAD: no close on 1 working day(s): 2026-03-03.";
    QTest::newRow("a day twice") << 200
                                 << chart(at("2026-03-02") + "," + at("2026-03-02") + "," + at("2026-03-03"),
                                          "10,10.5,11")
                                 << "2026-03-02=10.5 2026-03-03=11"
                                 << "BAD: days given more than once, the last one kept: 2026-03-02.";
    // Left-out closes are not also named as days with no close: exactly one problem is expected.
    QTest::newRow("closes of 0 and below")
        << 200 << chart(at("2026-03-02") + "," + at("2026-03-03") + "," + at("2026-03-04"), "0,-5,12")
        << "2026-03-04=12"
        << "BAD: closes of 0 or less, or not numbers, left out on 2026-03-02, 2026-03-03.";
    QTest::newRow("out of order") << 200
                                  << chart(at("2026-03-04") + "," + at("2026-03-02") + "," + at("2026-03-03"),
                                           "12,10,11")
                                  << "2026-03-02=10 2026-03-03=11 2026-03-04=12"
                                  << "BAD: the days came out of order and were put in order.";
    // A GBp currency is read in pence: 305.3 / 100 = 3.053 pounds, with no problem named.
    QTest::newRow("in pence") << 200 << chart(at("2026-03-02"), "305.3", "GBp") << "2026-03-02=3.053"
                              << "";
    QTest::newRow("a page, not JSON") << 200 << QByteArray("<html><body>Will be right back</body></html>") << ""
                                      << "BAD: the answer is not a price history";
    // One day against two closes is rejected whole rather than matched up in part.
    QTest::newRow("days and closes that do not match")
        << 200 << chart(at("2026-03-02"), "10,11") << ""
        << "BAD: the answer has 1 days but 2 closes; nothing was stored.";
    QTest::newRow("unknown symbol")
        << 404
        << QByteArray("{\"chart\":{\"result\":null,\"error\":{\"code\":\"Not Found\",\"description\":\"No data found, "
                      "symbol may be delisted\"}}}")
        << ""
        << "BAD: the service knows no such symbol (HTTP 404).";
    // The expected text stops at the opening parenthesis, so whatever follows it may vary.
    QTest::newRow("too many requests") << 429 << QByteArray("Too Many Requests") << ""
                                       << "BAD: the service asks to wait (HTTP 429";
    QTest::newRow("an error in the answer")
        << 400
        << QByteArray("{\"chart\":{\"result\":null,\"error\":{\"code\":\"Bad Request\",\"description\":\"Data doesn't "
                      "exist for startDate = 1, endDate = 2\"}}}")
        << ""
        << "BAD: the service gave no history (Data doesn't exist for startDate = 1, endDate = 2)";
}

// BAD gets a fixed answer, and route is cleared so fixed answers are used. GOOD's answer covers
// 2026-03-02 and 03-03, so two closes are expected whatever BAD sends.
void TestHistoryFetch::badAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, stored);
    QFETCH(QString, said);
    QuoteServer::Answer a;
    a.status = status;
    a.body = body;
    a.contentType = "application/json";
    m_server->setAnswer(QStringLiteral("BAD"), a);
    m_server->route = nullptr;
    m_server->setAnswer(QStringLiteral("GOOD"), [] {
        QuoteServer::Answer good;
        good.contentType = "application/json";
        good.body = chartAnswer(QStringLiteral("GOOD"), startOf(day("2026-03-02")), startOf(day("2026-03-04")));
        return good;
    }());

    // Fetched as of 2026-03-10.
    const QStringList problems = fetch({QStringLiteral("BAD"), QStringLiteral("GOOD")}, day("2026-03-10"));
    if (said.isEmpty())
        QCOMPARE(problems, QStringList());
    else
        QVERIFY2(problems.size() == 1 && problems.first().startsWith(said), qPrintable(problems.join(u'|')));
    // QString::number gives the shortest form, so 10.5 and 3.053 read back as written in the rows.
    QStringList back;
    for (const Close &c : m_store->closes(QStringLiteral("BAD")))
        back << c.date.toString(Qt::ISODate) + QLatin1Char('=') + QString::number(c.close);
    QCOMPARE(back.join(QLatin1Char(' ')), stored);
    // One symbol's bad answer never keeps another's from being stored.
    QCOMPARE(m_store->closes(QStringLiteral("GOOD")).size(), 2);
}

// A second SQLite connection on the store's file holds an exclusive transaction while the fetch
// runs. The one problem must name the symbol and the lock, and nothing may be stored.
void TestHistoryFetch::lockedStoreIsNamed()
{
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(m_store->path());
    QVERIFY(other.open());
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    const QStringList problems = fetch({QStringLiteral("AAA")}, kToday);
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
    other.close();
    // The handle is emptied before removeDatabase(), which expects no QSqlDatabase of that
    // connection to be left in use.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().startsWith(QLatin1String("AAA: ")) && problems.first().contains(QLatin1String("locked")),
             qPrintable(problems.first()));
    QCOMPARE(m_store->lastDate(QStringLiteral("AAA")), QDate());
}

// Asked from 2026-04-02, so 04-01 is left out. The GBP rate on 04-07 is not a number, so it is one
// problem, while the USD rate on 04-07 is stored.
void TestHistoryFetch::euroRatesHistory()
{
    // Newest first, as the ECB writes it; one bad rate left out, the rest stored.
    const QByteArray hist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
        "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
        "<gesmes:subject>Reference rates</gesmes:subject>\n<Cube>\n"
        "<Cube time='2026-04-07'><Cube currency='USD' rate='1.1'/><Cube currency='GBP' rate='N/A'/></Cube>\n"
        "<Cube time='2026-04-02'><Cube currency='USD' rate='1.08'/><Cube currency='GBP' rate='0.85'/></Cube>\n"
        "<Cube time='2026-04-01'><Cube currency='USD' rate='1.07'/><Cube currency='GBP' rate='0.84'/></Cube>\n"
        "</Cube>\n</gesmes:Envelope>\n";
    QuoteServer::Answer a;
    a.body = hist;
    a.contentType = "text/xml";
    m_server->route = nullptr;
    m_server->setAnswer(QStringLiteral("eurofxref-hist.xml"), a);

    HistoryFetch fetcher(m_network, *m_store);
    fetcher.setRatesUrl(QUrl(m_server->service() + QStringLiteral("/stats/eurofxref/eurofxref-hist.xml")));
    QSignalSpy finished(&fetcher, &HistoryFetch::finished);
    // The two days are the first day wanted and the day the rates are asked up to.
    QVERIFY(fetcher.fetchRates(day("2026-04-02"), day("2026-04-08")));
    QVERIFY(finished.wait(20000));
    const QStringList problems = finished.first().first().toStringList();
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(QLatin1String("GBP: the rate 'N/A' is not a number")),
             qPrintable(problems.first()));
    // 04-06 has no rates of its own, so the rate of the last stored day before it, 04-02, is
    // given.
    QCOMPARE(m_store->ratePerEuro(QStringLiteral("USD"), day("2026-04-06")), std::optional<double>(1.08));
    QCOMPARE(m_store->ratePerEuro(QStringLiteral("GBP"), day("2026-04-08")), std::optional<double>(0.85));
    // GBP's 04-07 rate was left out, so its rate on 04-08 comes from 04-02, and rateDate names
    // that day.
    QCOMPARE(m_store->rateDate(QStringLiteral("GBP"), day("2026-04-08")), day("2026-04-02"));
    // Days before the one asked from are not stored.
    QCOMPARE(m_store->ratePerEuro(QStringLiteral("USD"), day("2026-04-01")), std::nullopt);

    // Asked again later: only from the day after the last stored, and nothing new to store.
    finished.clear();
    // Rates are already stored up to 04-07, so this second call needs no request.
    QVERIFY(fetcher.fetchRates(day("2026-04-02"), day("2026-04-07")));
    QVERIFY(finished.wait(20000));
    QCOMPARE(m_server->seen.size(), 1); // up to date: not asked
}

QTEST_GUILESS_MAIN(TestHistoryFetch)
#include "tst_historyfetch.moc"
