// SPDX-License-Identifier: GPL-3.0-or-later
// The limits each service publishes, kept against a local server on a clock whose waits
// pass at once: when each request goes out, what a limit answer stops, and what the
// status line says of the symbols left without a price.
#include "fakeclock.h"
#include "quoteserver.h"
#include "support/grids.h"

#include "platform/gridmodel.h"
#include "quotes/quotefetcher.h"
#include "quotes/retrieval.h"
#include "writeanswers.h"

#include <QSignalSpy>
#include <QtTest>

using namespace QuoteSources;

// Each slot builds its own QuoteServer, FakeClock and QuoteFetcher, so no test leans on state left
// by another.
class TestSourceLimits : public QObject {
    Q_OBJECT

private slots:
    void alphaVantageAsksEveryTwoSeconds();
    void alphaVantageNotices_data();
    void alphaVantageNotices();
    void alphaVantageDayLimitHoldsForTheRun();
    void twelveDataBatchesSpendAMinutesCredits();
    void limitAnswersWaitAsTheServiceSays_data();
    void limitAnswersWaitAsTheServiceSays();
};

namespace {

// The start sits 14.75 s before the next full minute. So a minute-limit retry belongs at 12:01:00,
// and a Retry-After of 5 s lands at 12:00:50.250; the rows of
// limitAnswersWaitAsTheServiceSays_data derive their bounds from this.
const QDateTime kStart(QDate(2026, 9, 24), QTime(12, 0, 45, 250), Qt::UTC);

// An Information body naming a per-day limit; the daily rows expect it to stop the run at the
// symbol that got it.
const QByteArray kDailyNotice =
    "{\"Information\": \"We have detected your API key as XXXX and our standard API rate limit is 25 requests per "
    "day. Please subscribe to any of the premium plans at https://www.alphavantage.co/premium/ to instantly remove "
    "all daily rate limits.\"}";
// This body also mentions the per-day limit in parentheses, yet the pace row expects all five
// symbols priced. So it must be read as a pacing notice and answered by asking again, not by
// stopping.
const QByteArray kPaceNotice =
    "{\"Information\": \"Thank you for using Alpha Vantage! Please consider spreading out your free API requests more "
    "sparingly (1 request per second). You may subscribe to any of the premium plans at "
    "https://www.alphavantage.co/premium/ to lift the free key rate limit (25 requests per day), raise the per-second "
    "burst limit, and instantly unlock all premium endpoints\"}";
// The body carries code 429 and status "error" of its own. The rows send it with HTTP 200 and with
// 429 and expect the same wait, so the body alone must be enough to see the limit.
const QByteArray kMinuteNotice =
    "{\"code\":429,\"message\":\"You have run out of API credits for the current minute. 12 API credits were used, "
    "with the current limit being 8. Wait for the next minute or consider switching to a higher tier plan at "
    "https://twelvedata.com/pricing\",\"status\":\"error\"}";

// Builds a server answer from page(body, status), then sets the raw header lines (as "Name:
// value\r\n", the way the Retry-After rows pass them) and a JSON content type.
QuoteServer::Answer answer(const QByteArray &body, int status = 200, const QByteArray &headers = QByteArray())
{
    QuoteServer::Answer a = page(body, status);
    a.headers = headers;
    a.contentType = "application/json";
    return a;
}

// One CSV heading plus one row with the price in the fifth column; alphaCsv("IBM", "10.0000")
// yields a row whose 10.0000 the tests expect back as the result "10.00".
QByteArray alphaCsv(const char *symbol, const char *price)
{
    return QByteArray("symbol,open,high,low,price,volume,latestDay,previousClose,change,changePercent\r\n") + symbol
           + ",1.0000,1.0000,1.0000," + price + ",1000,2026-09-24,1.0000,0.0000,0.0000%\r\n";
}

// True only when start accepts the symbols, finished arrives within 20 s of real time, and it
// arrived exactly once; a second emission makes the run count as failed.
bool fetch(QuoteFetcher &fetcher, const QStringList &symbols)
{
    QSignalSpy finished(&fetcher, &QuoteFetcher::finished);
    if (!fetcher.start(symbols))
        return false;
    return finished.wait(20000) && finished.size() == 1;
}

// A grid holding one row per symbol, 10 shares at 1.00 each.
std::unique_ptr<GridModel> holdings(const QStringList &symbols)
{
    GridRows rows;
    for (const QString &s : symbols)
        rows << QStringList{s,
                            QStringLiteral("Held"),
                            QStringLiteral("1"),
                            QStringLiteral("10"),
                            QStringLiteral("1.00"),
                            QStringLiteral("10.00"),
                            QStringLiteral("10.00")};
    // Nine columns; data rows start at row 1, so cell(4, 5) in alphaVantageNotices is the 1.00
    // price of the fifth symbol.
    return gridOf(9, rows);
}

} // namespace

// Four symbols must give four requests, one per symbol, spaced at least 2000 ms apart on the fake
// clock.
void TestSourceLimits::alphaVantageAsksEveryTwoSeconds()
{
    QuoteServer server;
    FakeClock fake(kStart);
    // The server stamps each request with the same fake time the fetcher paces itself by, so the
    // gaps read from server.seen are the fetcher's own waits.
    server.clock = [&fake] { return fake.now; };
    const QStringList symbols{QStringLiteral("IBM"), QStringLiteral("MSFT"), QStringLiteral("AAPL"),
                              QStringLiteral("KO")};
    for (const QString &s : symbols)
        server.setAnswer(s, answer(alphaCsv(s.toLatin1().constData(), "10.0000")));
    QuoteFetcher fetcher;
    // Set before the fetch starts, so every wait and every limit day the fetcher works out reads
    // the fake time.
    fetcher.setClock(fake.clock());
    // The built-in source is pointed at the local server; the key "k" matters in
    // alphaVantageDayLimitHoldsForTheRun, where limits are kept per key.
    fetcher.setSource(withService(builtIn(QStringLiteral("alphavantage")), server.service()), QStringLiteral("k"));
    QVERIFY(fetch(fetcher, symbols));

    QCOMPARE(server.seen.size(), 4);
    for (int i = 1; i < server.seen.size(); ++i) {
        const qint64 gap = server.seen.at(i - 1).at.msecsTo(server.seen.at(i).at);
        QVERIFY2(gap >= 2000, qPrintable(QStringLiteral("request %1 came %2 ms after the one before").arg(i).arg(gap)));
    }
    for (const QuoteFetcher::Result &r : fetcher.results())
        QCOMPARE(r.scanResult, QStringLiteral("10.00"));
}

void TestSourceLimits::alphaVantageNotices_data()
{
    QTest::addColumn<QByteArray>("notice"); // the third symbol's first answer
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("priced");
    QTest::addColumn<QString>("summary");

    QTest::newRow("daily limit") << kDailyNotice << 3 << QStringList{"S1", "S2"}
                                 << "Priced 2 of 5 symbols. The source's daily request limit is reached, no price "
                                    "for: S3, S4, S5";
    QTest::newRow("old-style daily note")
        << QByteArray("{\"Note\":\"Thank you for using Alpha Vantage! Our standard API call frequency is 25 calls per "
                      "day.\"}")
        << 3 << QStringList{"S1", "S2"}
        << "Priced 2 of 5 symbols. The source's daily request limit is reached, no price for: S3, S4, S5";
    QTest::newRow("pace notice: asked again")
        << kPaceNotice << 6 << QStringList{"S1", "S2", "S3", "S4", "S5"} << "Priced 5 of 5 symbols.";
}

void TestSourceLimits::alphaVantageNotices()
{
    QFETCH(QByteArray, notice);
    QFETCH(int, requests);
    QFETCH(QStringList, priced);
    QFETCH(QString, summary);

    QuoteServer server;
    FakeClock fake(kStart);
    server.clock = [&fake] { return fake.now; };
    const QStringList symbols{"S1", "S2", "S3", "S4", "S5"};
    for (const QString &s : symbols)
        server.setAnswer(s, answer(alphaCsv(s.toLatin1().constData(), "10.0000")));
    // The queued notice is used up by the first S3 request; a later S3 request falls back to the
    // CSV set in the loop above, which is how the pace row gets S3 priced on the retry.
    server.queueAnswer(QStringLiteral("S3"), answer(notice));
    QuoteFetcher fetcher;
    fetcher.setClock(fake.clock());
    fetcher.setSource(withService(builtIn(QStringLiteral("alphavantage")), server.service()), QStringLiteral("k"));
    QVERIFY(fetch(fetcher, symbols));

    // The daily rows expect 3 requests (S1, S2, then S3 with the notice); the pace row expects 6
    // (five symbols plus S3 once more).
    QCOMPARE(server.seen.size(), requests);
    const auto grid = holdings(symbols);
    // The holdings grid starts every symbol at 1.00, so the summary and the kept price show which
    // rows the results changed.
    const Retrieval::Summary s = writeAnswers(*grid, TGlobals(), fetcher.results(), kStart.toLocalTime());
    QCOMPARE(s.priced, priced);
    QCOMPARE(Retrieval::summaryText(s), summary);
    // A symbol never asked keeps its price, and its note says why.
    if (requests < symbols.size()) {
        QCOMPARE(grid->cell(4, 5), QStringLiteral("1.00"));
        QVERIFY2(grid->cellData(4, 5).hint.contains(QStringLiteral("daily request limit is reached")),
                 qPrintable(grid->cellData(4, 5).hint));
    }
    if (requests > symbols.size()) {
        // The pace notice is answered by waiting before the same symbol is asked again.
        QCOMPARE(server.seen.at(3).symbol, QStringLiteral("S3"));
        QVERIFY(server.seen.at(2).at.msecsTo(server.seen.at(3).at) >= 2000);
    }
}

// Once a daily notice arrives for a source and key, the fetcher's memory of it lasts across later
// start calls until the service's day changes.
void TestSourceLimits::alphaVantageDayLimitHoldsForTheRun()
{
    QuoteServer server;
    FakeClock fake(kStart);
    server.clock = [&fake] { return fake.now; };
    const QStringList symbols{"S1", "S2", "S3", "S4", "S5"};
    for (const QString &s : symbols)
        server.setAnswer(s, answer(alphaCsv(s.toLatin1().constData(), "10.0000")));
    server.queueAnswer(QStringLiteral("S3"), answer(kDailyNotice));
    QuoteFetcher fetcher;
    fetcher.setClock(fake.clock());
    fetcher.setSource(withService(builtIn(QStringLiteral("alphavantage")), server.service()), QStringLiteral("k"));
    QVERIFY(fetch(fetcher, symbols));
    // The same three requests as in the daily limit row; S4 and S5 were never sent.
    QCOMPARE(server.seen.size(), 3);

    // A second Get Quotes (or the timer) the same day asks nothing and names the limit once.
    const QStringList again{"S4", "S1"};
    // The same fetcher object is reused, so the limit seen in the run above is still in force.
    QVERIFY(fetch(fetcher, again));
    QCOMPARE(server.seen.size(), 3);
    for (const QuoteFetcher::Result &r : fetcher.results()) {
        // Each symbol comes back flagged limitReached with no price, rather than as a failed
        // request.
        QVERIFY(r.limitReached);
        QVERIFY(r.scanResult.isEmpty());
    }
    const auto grid = holdings(again);
    const Retrieval::Summary s = writeAnswers(*grid, TGlobals(), fetcher.results(), kStart.toLocalTime());
    QCOMPARE(
        Retrieval::summaryText(s),
        QStringLiteral("Priced 0 of 2 symbols. The source's daily request limit is reached, no price for: S4, S1"));

    // Another source, or another key, is still asked; and on the service's next day, this key again.
    fetcher.setSource(withService(builtIn(QStringLiteral("twelvedata")), server.service()), QStringLiteral("k"));
    // The price text 3.5 must come back as "3.50": two decimals whatever the source sends.
    server.setAnswer(QStringLiteral("S9"), answer("{\"price\":\"3.5\"}"));
    QVERIFY(fetch(fetcher, {QStringLiteral("S9")}));
    QCOMPARE(fetcher.results().at(0).scanResult, QStringLiteral("3.50"));
    // One more request: the limit held for alphavantage with key "k" does not stop twelvedata with
    // the same key.
    QCOMPARE(server.seen.size(), 4);
    const Source alpha = withService(builtIn(QStringLiteral("alphavantage")), server.service());
    // Same source with another key is asked: 5 requests.
    fetcher.setSource(alpha, QStringLiteral("premium"));
    QVERIFY(fetch(fetcher, {QStringLiteral("S1")}));
    QCOMPARE(server.seen.size(), 5);
    fetcher.setSource(alpha, QStringLiteral("k"));
    // The clock moves to 00:00:05 UTC on the following day; both symbols are asked again, taking
    // the count from 5 to 7.
    fake.now = QDateTime(kStart.date().addDays(1), QTime(0, 0, 5), Qt::UTC);
    QVERIFY(fetch(fetcher, again));
    QCOMPARE(server.seen.size(), 7);
    QCOMPARE(fetcher.results().at(0).scanResult, QStringLiteral("10.00"));
}

void TestSourceLimits::twelveDataBatchesSpendAMinutesCredits()
{
    QuoteServer server;
    FakeClock fake(kStart);
    server.clock = [&fake] { return fake.now; };
    QStringList symbols;
    // Ten symbols S0 to S9, two more than one minute's eight credits allow.
    for (int i = 0; i < 10; ++i)
        symbols << QStringLiteral("S%1").arg(i);
    // Answers any request by splitting the comma-joined symbols; "S8,S9" gives
    // {"S8":{"price":"2.5"},"S9":{"price":"2.5"}}. The size check is true only after the opening
    // brace has an entry, so the first entry gets no leading comma.
    server.route = [](const QuoteServer::Seen &seen) {
        QByteArray body = "{";
        for (const QString &s : seen.symbol.split(QLatin1Char(',')))
            body += (body.size() > 1 ? ",\"" : "\"") + s.toLatin1() + "\":{\"price\":\"2.5\"}";
        return answer(body + "}");
    };
    QuoteFetcher fetcher;
    fetcher.setClock(fake.clock());
    fetcher.setSource(withService(builtIn(QStringLiteral("twelvedata")), server.service()), QStringLiteral("k"));
    QVERIFY(fetch(fetcher, symbols));

    // Eight symbols cost the minute's eight credits: the rest go a minute later.
    QCOMPARE(server.seen.size(), 2);
    // The first batch holds exactly eight symbols.
    QCOMPARE(server.seen.at(0).symbol.split(QLatin1Char(',')).size(), 8);
    QCOMPARE(server.seen.at(1).symbol, QStringLiteral("S8,S9"));
    // The second batch waits at least a full minute on the fake clock after the first.
    QVERIFY(server.seen.at(0).at.msecsTo(server.seen.at(1).at) >= 60000);
    for (const QuoteFetcher::Result &r : fetcher.results())
        QCOMPARE(r.scanResult, QStringLiteral("2.50"));
}

void TestSourceLimits::limitAnswersWaitAsTheServiceSays_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QByteArray>("body");
    // The second request must fall in [notBefore, before), both times taken on kStart's day in
    // UTC.
    QTest::addColumn<QTime>("notBefore"); // the second request, by the clock (UTC)
    QTest::addColumn<QTime>("before");

    // The minute rows expect the retry at the next full minute, 14.75 s after kStart, with up to 5
    // s of slack before 12:01:05.
    const QTime nextMinute(12, 1, 0);
    QTest::newRow("twelve, minute used up, status 200")
        << "twelvedata" << 200 << QByteArray() << kMinuteNotice << nextMinute << QTime(12, 1, 5);
    QTest::newRow("twelve, minute used up, status 429")
        << "twelvedata" << 429 << QByteArray() << kMinuteNotice << nextMinute << QTime(12, 1, 5);
    // With Retry-After 5 the retry comes 5 s after kStart, at 12:00:50.250. That is well before
    // the next minute, so the header's delay is taken over the body's minute notice.
    QTest::newRow("twelve, Retry-After wins") << "twelvedata" << 429 << QByteArray("Retry-After: 5\r\n")
                                              << kMinuteNotice << QTime(12, 0, 50, 250) << QTime(12, 0, 51);
    // A 503 with Retry-After 3 is treated as a limit too, with the retry at 12:00:48.250.
    QTest::newRow("yahoo, 503 with Retry-After")
        << "yahoo" << 503 << QByteArray("Retry-After: 3\r\n") << QByteArray("Service Unavailable")
        << QTime(12, 0, 48, 250) << QTime(12, 0, 49);
}

void TestSourceLimits::limitAnswersWaitAsTheServiceSays()
{
    QFETCH(QString, source);
    QFETCH(int, status);
    QFETCH(QByteArray, headers);
    QFETCH(QByteArray, body);
    QFETCH(QTime, notBefore);
    QFETCH(QTime, before);

    QuoteServer server;
    FakeClock fake(kStart);
    server.clock = [&fake] { return fake.now; };
    // Picks the success body each source parses: twelvedata a flat price, yahoo a chart result
    // with regularMarketPrice.
    const bool twelve = source == QLatin1String("twelvedata");
    // The limit answer is queued for the first AAPL request; the retry falls through to the
    // success answer set next.
    server.queueAnswer(QStringLiteral("AAPL"), answer(body, status, headers));
    server.setAnswer(QStringLiteral("AAPL"),
                     answer(twelve ? QByteArray("{\"price\":\"220.69000\"}")
                                   : QByteArray("{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\","
                                                "\"regularMarketPrice\":220.69}}],\"error\":null}}")));
    QuoteFetcher fetcher;
    fetcher.setClock(fake.clock());
    fetcher.setSource(withService(builtIn(source), server.service()), QStringLiteral("k"));
    QVERIFY(fetch(fetcher, {QStringLiteral("AAPL")}));

    // Exactly two requests: the limit answer and one retry, with nothing sent in between.
    QCOMPARE(server.seen.size(), 2);
    const QDateTime second = server.seen.at(1).at;
    QVERIFY2(second >= QDateTime(kStart.date(), notBefore, Qt::UTC)
                 && second < QDateTime(kStart.date(), before, Qt::UTC),
             qPrintable(second.toString(Qt::ISODateWithMs)));
    // value(0) yields a default Result when there is none, so a missing result fails this
    // comparison instead of reading past the list.
    QCOMPARE(fetcher.results().value(0).scanResult, QStringLiteral("220.69"));
}

QTEST_GUILESS_MAIN(TestSourceLimits)
#include "tst_sourcelimits.moc"
