// SPDX-License-Identifier: GPL-3.0-or-later
// Each quote source against a local server that answers as the real service does:
// prices, named failures, the limits each source keeps, 429 with a wait and one retry,
// and what reaches the holdings grid and the status line.
#include "quoteserver.h"
#include "support/files.h"
#include "support/grids.h"

#include "platform/gridmodel.h"
#include "quotes/quotefetcher.h"
#include "quotes/retrieval.h"
#include "writeanswers.h"

#include <QElapsedTimer>
#include <memory>
#include <QSignalSpy>
#include <QtTest>

using namespace QuoteSources;

// Registers the server's answer type with Qt's meta-type system so that QTest data columns can
// carry whole answers, as the hostile-answer and classic-page tables below do.
Q_DECLARE_METATYPE(QuoteServer::Answer)

class TestSourceFetch : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs each slot ending in _data with the slot of the same name without it, and runs
    // that slot once per row the data slot adds.
    void eachSourcePricesItsSample_data();
    void eachSourcePricesItsSample();
    void browserAgentIsSent();
    void tooManyRequestsWaitsAndRetriesOnce_data();
    void tooManyRequestsWaitsAndRetriesOnce();
    void limitsAreKept();
    void refusedConnectionKeepsTheKeyHidden();
    void pencePriceReachesTheGrid_data();
    void pencePriceReachesTheGrid();
    void hostileAnswersChangeNoRow_data();
    void hostileAnswersChangeNoRow();
    void summarySaysTheSourceMayHaveChanged();
    void redirectsStayOnTheServer_data();
    void redirectsStayOnTheServer();
    void symbolStaysOneSegment_data();
    void symbolStaysOneSegment();
    void classicPageFailureSaysWhy_data();
    void classicPageFailureSaysWhy();
};

namespace {

// The recorded answers are older than any limit on a price's age; how old a price may be
// is tested with the retrieval itself.
TGlobals recorded()
{
    // Starts from default globals and changes only the age setting, so the recorded fixtures can
    // still be written into a grid.
    TGlobals g;
    // With StaleDays at 0, writeAnswers is expected to accept prices quoted long before the time
    // it is given; tests that build fresh answers pass a plain TGlobals instead.
    g.StaleDays = 0;
    return g;
}

// VANTORI_FIXTURES is joined to "/" by string-literal concatenation, so it must expand to a narrow
// string literal naming the fixture directory.
QByteArray fixture(const char *name)
{
    return readBytes(QStringLiteral(VANTORI_FIXTURES "/") + QLatin1String(name));
}

// Reports success only when start accepts the symbols and finished has been emitted exactly once
// by the time the wait ends; a second emission within the wait also fails the test.
bool fetch(QuoteFetcher &fetcher, const QStringList &symbols, int waitMs = 20000)
{
    QSignalSpy finished(&fetcher, &QuoteFetcher::finished);
    // A refused start returns at once instead of waiting out the full timeout for a signal that
    // never comes.
    if (!fetcher.start(symbols))
        return false;
    return finished.wait(waitMs) && finished.size() == 1;
}

// Every answer built here is labelled application/json whatever its body holds, including the CSV,
// XML and plain-text bodies below; headers are raw lines that each end in CR LF, such as
// "Retry-After: 1\r\n".
QuoteServer::Answer answer(const QByteArray &body, int status = 200, const QByteArray &headers = QByteArray())
{
    QuoteServer::Answer a = page(body, status);
    a.headers = headers;
    a.contentType = "application/json";
    return a;
}

// withService points the built-in source at the local server's address, so all traffic stays on
// the test machine.
Source local(const char *id, const QuoteServer &server)
{
    Source s = withService(builtIn(QLatin1String(id)), server.service());
    // The per-source limits are cleared here so these tests run at full speed; limitsAreKept sets
    // them back on purpose.
    s.minGapMs = 0; // the limits have a test of their own
    // One symbol per request and no session: each has tests of its own.
    s.batch = Batch();
    s.session = Session();
    return s;
}

} // namespace

// One row per source and outcome: the answer the server hands out, the price the fetcher must read
// from it, and a text the failure must contain.
void TestSourceFetch::eachSourcePricesItsSample_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("answerAs"); // what the server knows the request by
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("price");
    // An empty failure column checks nothing about the failure, since every string contains the
    // empty string; such rows are checked by their price instead.
    QTest::addColumn<QString>("failure"); // part of it

    QTest::newRow("yahoo") << "yahoo"
                           << "AAPL"
                           << "AAPL" << 200 << fixture("yahoo_aapl.json") << "220.69"
                           << "";
    QTest::newRow("yahoo 404") << "yahoo"
                               << "ZZZZ"
                               << "ZZZZ" << 404 << fixture("yahoo_404.json") << ""
                               << "unknown symbol";
    QTest::newRow("alpha") << "alphavantage"
                           << "IBM"
                           << "IBM" << 200 << fixture("alpha_ibm.csv") << "119.70"
                           << "";
    QTest::newRow("alpha limit") << "alphavantage"
                                 << "IBM"
                                 << "IBM" << 200 << fixture("alpha_limit.json") << ""
                                 << "the source's daily request limit is reached";
    // The body echoes the key "demo" that the test hands to setSource, so the fetcher must replace
    // it with "(key hidden)" before quoting the source's message.
    QTest::newRow("alpha key in the error")
        << "alphavantage"
        << "IBM"
        << "IBM" << 200 << QByteArray("{\"Error Message\":\"Invalid API call, apikey=demo.\"}") << ""
        << "the source answered: Invalid API call, apikey=(key hidden).";
    QTest::newRow("finnhub") << "finnhub"
                             << "AAPL"
                             << "AAPL" << 200 << fixture("finnhub_aapl.json") << "261.74"
                             << "";
    QTest::newRow("finnhub unknown") << "finnhub"
                                     << "ZZZZ"
                                     << "ZZZZ" << 200 << fixture("finnhub_unknown.json") << ""
                                     << "unknown symbol";
    // For a 401 the failure joins the HTTP status with the "error" field of the JSON body.
    QTest::newRow("finnhub 401") << "finnhub"
                                 << "AAPL"
                                 << "AAPL" << 401 << QByteArray("{\"error\":\"Invalid API key\"}") << ""
                                 << "HTTP status 401: Invalid API key";
    QTest::newRow("twelve") << "twelvedata"
                            << "AAPL"
                            << "AAPL" << 200 << fixture("twelve_price.json") << "220.69"
                            << "";
    QTest::newRow("twelve error") << "twelvedata"
                                  << "XXXX"
                                  << "XXXX" << 400 << fixture("twelve_error.json") << ""
                                  << "unknown symbol";
    // The source reports a missing symbol inside a 200 answer; the fetcher must still classify it
    // as unknown from the body's code and status fields.
    QTest::newRow("twelve not found behind 200")
        << "twelvedata"
        << "XXXX"
        << "XXXX" << 200 << QByteArray("{\"code\":404,\"message\":\"Data not found\",\"status\":\"error\"}") << ""
        << "unknown symbol";
    QTest::newRow("alpha unknown") << "alphavantage"
                                   << "XXXX"
                                   << "XXXX" << 200 << fixture("alpha_unknown.json") << ""
                                   << "unknown symbol";
    // A London symbol is quoted in pence, so the CSV price 72.4800 must come out as 0.7248, a
    // hundredth of the raw figure.
    QTest::newRow("alpha london in pence")
        << "alphavantage"
        << "VOD.LON"
        << "VOD.LON" << 200
        << QByteArray("symbol,open,high,low,price,volume,latestDay,previousClose,change,changePercent\r\n"
                      "VOD.LON,72.1000,72.9000,71.8000,72.4800,41236712,2026-09-24,72.0000,0.4800,0.6667%\r\n")
        << "0.7248"
        << "";
    // The server matches this request by the daily file's name rather than the symbol, since one
    // file carries the rates for every currency.
    QTest::newRow("ecb") << "ecb"
                         << "USD"
                         << "eurofxref-daily.xml" << 200 << fixture("ecb_daily.xml") << "1.1367"
                         << "";
    // The same daily file serves an unknown currency; the fetcher reports it as not found in the
    // file rather than as an HTTP failure.
    QTest::newRow("ecb unknown") << "ecb"
                                 << "XYZ"
                                 << "eurofxref-daily.xml" << 200 << fixture("ecb_daily.xml") << ""
                                 << "not found";
}

void TestSourceFetch::eachSourcePricesItsSample()
{
    QFETCH(QString, source);
    QFETCH(QString, symbol);
    QFETCH(QString, answerAs);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, price);
    QFETCH(QString, failure);

    // A fresh server per row keeps the seen-request count from earlier rows out of the check.
    QuoteServer server;
    server.setAnswer(answerAs, answer(body, status));
    QuoteFetcher fetcher;
    // The key "demo" is passed for every source, including those whose address uses none.
    fetcher.setSource(local(source.toLatin1().constData(), server), QStringLiteral("demo"));
    QVERIFY(fetch(fetcher, {symbol}));
    // value(0) yields a default Result when there are no results, and the detailed check then
    // fails the row.
    const QuoteFetcher::Result r = fetcher.results().value(0);
    QVERIFY(r.detailed);
    QCOMPARE(r.scanResult, price);
    QVERIFY2(r.failure.contains(failure), qPrintable(r.failure));
    // Exactly one request: none of these statuses may lead the fetcher to retry.
    QCOMPARE(server.seen.size(), 1);

    // The status line names the symbol with what the service said of it.
    const auto gHeld = gridOf(9, {{symbol, QStringLiteral("Held"), QStringLiteral("1"), QStringLiteral("10"),
                                   QStringLiteral("3.00"), QStringLiteral("30.00"), QStringLiteral("5")}});
    // gridOf builds a nine-column grid whose first given row is row 1; writeAnswers turns the
    // fetch results into a summary for that grid.
    const QString text =
        Retrieval::summaryText(writeAnswers(*gHeld, recorded(), fetcher.results(), QDateTime::currentDateTime()));
    // Only unknown symbols and successes get an exact summary here; rows with other failures are
    // checked through the fetcher's failure text alone.
    if (failure == QLatin1String("unknown symbol"))
        QCOMPARE(text, QStringLiteral("Priced 0 of 1 symbol. No price for: %1 (unknown symbol)").arg(symbol));
    else if (failure.isEmpty())
        QCOMPARE(text, QStringLiteral("Priced 1 of 1 symbol."));
}

// Checks both the User-Agent header the server received and the exact path and query the source
// puts around the symbol.
void TestSourceFetch::browserAgentIsSent()
{
    QuoteServer server;
    server.setAnswer(QStringLiteral("AAPL"), answer(fixture("yahoo_aapl.json")));
    QuoteFetcher fetcher;
    fetcher.setSource(local("yahoo", server));
    QVERIFY(fetch(fetcher, {QStringLiteral("AAPL")}));
    QCOMPARE(QString::fromLatin1(server.seen.value(0).userAgent), browserAgent());
    QCOMPARE(server.seen.value(0).target, QByteArray("/v8/finance/chart/AAPL?range=1d&interval=1d"));
}

// limited is how many 429 answers are queued ahead of the good one, requests the number the server
// must see, and leastMs the least time the fetch may take.
void TestSourceFetch::tooManyRequestsWaitsAndRetriesOnce_data()
{
    QTest::addColumn<int>("limited"); // how many 429 answers come first
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("leastMs");

    // One 429 asking for one second: the fetcher waits and retries once, so two requests reach the
    // server, and the bound of 950 is 50 ms under the requested second.
    QTest::newRow("retry after 1 s") << 1 << QByteArray("Retry-After: 1\r\n") << "220.69" << 2 << 950;
    // The retry also gets a 429; there is no third request, so the symbol fails after two
    // requests.
    QTest::newRow("twice limited") << 2 << QByteArray("Retry-After: 0\r\n") << "" << 2 << 0;
    // A wait of an hour is not honoured: the fetcher gives up after the first request instead of
    // retrying.
    QTest::newRow("asks for an hour") << 1 << QByteArray("Retry-After: 3600\r\n") << "" << 1 << 0;
}

void TestSourceFetch::tooManyRequestsWaitsAndRetriesOnce()
{
    QFETCH(int, limited);
    QFETCH(QByteArray, retryAfter);
    QFETCH(QString, price);
    QFETCH(int, requests);
    QFETCH(int, leastMs);

    // Queued answers are served first for AAPL, one per request; the answer set afterwards serves
    // every request that follows.
    QuoteServer server;
    for (int i = 0; i < limited; ++i)
        server.queueAnswer(QStringLiteral("AAPL"), answer("Too Many Requests", 429, retryAfter));
    server.setAnswer(QStringLiteral("AAPL"), answer(fixture("yahoo_aapl.json")));
    QuoteFetcher fetcher;
    fetcher.setSource(local("yahoo", server));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(fetch(fetcher, {QStringLiteral("AAPL")}));
    QVERIFY(clock.elapsed() >= leastMs);
    const QuoteFetcher::Result r = fetcher.results().value(0);
    QCOMPARE(r.scanResult, price);
    QCOMPARE(server.seen.size(), requests);
    // Without a price the failure must name the 429 status, which the summary below then repeats
    // after the symbol.
    if (price.isEmpty())
        QVERIFY2(r.failure.startsWith(QStringLiteral("HTTP status 429")), qPrintable(r.failure));

    // The summary names the symbol with the reason.
    const auto gHeld = gridOf(9, {{QStringLiteral("AAPL"), QStringLiteral("Apple"), QStringLiteral("1"),
                                   QStringLiteral("1"), QStringLiteral("5")}});
    // This row gives only five cells; cell(4, 1) is the price column of that first row.
    GridModel &g = *gHeld;
    const Retrieval::Summary s = writeAnswers(g, TGlobals(), fetcher.results(), QDateTime::currentDateTime());
    if (price.isEmpty())
        QVERIFY2(Retrieval::summaryText(s).startsWith(
                     QStringLiteral("Priced 0 of 1 symbol. No price for: AAPL (HTTP status 429")),
                 qPrintable(Retrieval::summaryText(s)));
    else
        QCOMPARE(g.cell(4, 1), price);
}

// Four symbols, each answered after a 50 ms delay, so overlapping requests would show up in the
// server's maxInFlight count.
void TestSourceFetch::limitsAreKept()
{
    QuoteServer server;
    QStringList symbols;
    for (int i = 0; i < 4; ++i) {
        const QString s = QStringLiteral("S%1").arg(i);
        symbols << s;
        QuoteServer::Answer a = answer("{\"price\":\"1.5\"}");
        a.delayMs = 50;
        server.setAnswer(s, a);
    }
    // Built with withService directly rather than local, so the source keeps its own concurrency
    // and session settings and only the gap and batching are set here.
    Source twelve = withService(builtIn(QStringLiteral("twelvedata")), server.service());
    twelve.minGapMs = 300;
    twelve.batch = Batch(); // one symbol per request
    QuoteFetcher fetcher;
    // Asking for six at once must still leave one request in flight, because the source's own
    // limit overrides the fetcher's.
    fetcher.setMaxConcurrent(6); // the source's own limit wins
    fetcher.setSource(twelve, QStringLiteral("k"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(fetch(fetcher, symbols));
    QCOMPARE(server.maxInFlight, 1);
    // Four requests spaced 300 ms apart give three gaps, 900 ms in all; the bound of 850 leaves 50
    // ms of slack.
    QVERIFY2(clock.elapsed() >= 3 * 300 - 50, qPrintable(QString::number(clock.elapsed())));
    for (const QuoteFetcher::Result &r : fetcher.results())
        QCOMPARE(r.scanResult, QStringLiteral("1.50"));
}

// closedPortService names an address where nothing listens, so the connection is refused before
// any answer.
void TestSourceFetch::refusedConnectionKeepsTheKeyHidden()
{
    Source alpha = withService(builtIn(QStringLiteral("alphavantage")), closedPortService());
    QuoteFetcher fetcher;
    fetcher.setSource(alpha, QStringLiteral("TOPSECRET"));
    QVERIFY(fetch(fetcher, {QStringLiteral("IBM")}));
    const QuoteFetcher::Result r = fetcher.results().value(0);
    QVERIFY(r.scanResult.isEmpty());
    QVERIFY(!r.failure.isEmpty());
    // Neither the failure text nor the shown address may carry the key, while the address actually
    // requested must still hold it as the apikey value.
    QVERIFY2(!r.failure.contains(QStringLiteral("TOPSECRET")), qPrintable(r.failure));
    QVERIFY(!fetcher.shownUrl(QStringLiteral("IBM")).contains(QStringLiteral("TOPSECRET")));
    QVERIFY(fetcher.requestUrl(QStringLiteral("IBM")).contains(QStringLiteral("apikey=TOPSECRET")));
}

// quantity and the pence answer give the expected unit price in pounds and the extended value the
// grid must show.
void TestSourceFetch::pencePriceReachesTheGrid_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("extended");

    // Builds a chart answer quoted in GBp, that is in pence, with the given raw price.
    const auto pence = [](const char *price) {
        return QByteArray("{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"GBp\",\"symbol\":\"VOD.L\","
                          "\"regularMarketTime\":1726675200,\"regularMarketPrice\":")
               + price + "}}],\"error\":null}}";
    };
    QTest::newRow("recorded answer") << fixture("yahoo_vod_gbp.json") << "100"
                                     << "12.345"
                                     << "1,234.50";
    // 260.4 pence is 2.604 pounds; at a quantity of 100 the extended value is 260.40.
    QTest::newRow("a tenth of a penny") << pence("260.4") << "100"
                                        << "2.604"
                                        << "260.40";
    // 0.42 pence is 0.0042 pounds; at a quantity of 10000 the extended value is 42.00.
    QTest::newRow("under a penny") << pence("0.42") << "10000"
                                   << "0.0042"
                                   << "42.00";
}

void TestSourceFetch::pencePriceReachesTheGrid()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, extended);

    QuoteServer server;
    server.setAnswer(QStringLiteral("VOD.L"), answer(body));
    QuoteFetcher fetcher;
    fetcher.setSource(local("yahoo", server));
    QVERIFY(fetch(fetcher, {QStringLiteral("VOD.L")}));
    const auto gHeld = gridOf(9, {{QStringLiteral("VOD.L"), QStringLiteral("Vodafone"), QStringLiteral("10.00"),
                                   quantity, QStringLiteral("11.00"), QStringLiteral("1.00"), QStringLiteral("0")}});
    GridModel &g = *gHeld;
    const Retrieval::Summary s =
        writeAnswers(g, recorded(), fetcher.results(), QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
    QCOMPARE(s.priced, QStringList{QStringLiteral("VOD.L")});
    QCOMPARE(g.cell(4, 1), price);
    // Columns 5 and 7 of the row must both hold the extended value.
    QCOMPARE(g.cell(5, 1), extended);
    QCOMPARE(g.cell(7, 1), extended);
    // The hint shows the source's quote time in local time to the minute, so the expected text is
    // built the same way from the seconds in the answer.
    const QString quoted =
        QDateTime::fromSecsSinceEpoch(1726675200, Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // The hint names the currency as GBP although the answer quoted GBp.
    QCOMPARE(g.cellData(4, 1).hint,
             QStringLiteral("Price received at 14:05:09; the source quoted it at %1 (GBP)").arg(quoted));
}

// Each row pairs a malformed or abusive answer with the reason the summary must give for it.
void TestSourceFetch::hostileAnswersChangeNoRow_data()
{
    QTest::addColumn<QuoteServer::Answer>("hostile");
    QTest::addColumn<QString>("reason");

    // 50000 opening brackets nest far deeper than any quote answer; the fetcher must reject them
    // as not JSON.
    QByteArray nested;
    for (int i = 0; i < 50000; ++i)
        nested += "[";
    // flood makes the server send a body past the 2 MB limit, and trickle sends one that never
    // ends.
    QuoteServer::Answer flood;
    flood.flood = true;
    QuoteServer::Answer trickle;
    trickle.trickle = true;
    QTest::newRow("nested") << answer(nested) << "not JSON";
    QTest::newRow("binary") << answer(junk(3000, 7)) << "not JSON";
    // Text that parses as a number but is not a price must be refused by name, as must numbers too
    // large or below zero.
    QTest::newRow("NaN") << answer("{\"price\":\"NaN\"}") << "'NaN' is not a number";
    QTest::newRow("1e308") << answer("{\"price\":1e308}") << "too large";
    QTest::newRow("-5") << answer("{\"price\":\"-5\"}") << "negative price";
    QTest::newRow("huge") << flood << "larger than 2 MB";
    QTest::newRow("never ends") << trickle << "did not arrive completely";
}

void TestSourceFetch::hostileAnswersChangeNoRow()
{
    QFETCH(QuoteServer::Answer, hostile);
    QFETCH(QString, reason);
    QuoteServer server;
    server.setAnswer(QStringLiteral("BAD"), hostile);
    server.setAnswer(QStringLiteral("GOOD"), answer("{\"price\":\"2.5\"}"));
    QuoteFetcher fetcher;
    // The short timeout keeps the never-ending answer from holding the test for long.
    fetcher.setTimeoutMs(400);
    fetcher.setSource(local("twelvedata", server), QStringLiteral("k"));
    const auto gHeld =
        gridOf(9, {{QStringLiteral("BAD"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("2"),
                    QStringLiteral("3.00"), QStringLiteral("6.00"), QStringLiteral("5")},
                   {QStringLiteral("GOOD"), QStringLiteral("G"), QStringLiteral("1"), QStringLiteral("2"),
                    QStringLiteral("3.00"), QStringLiteral("6.00"), QStringLiteral("5")}});
    GridModel &g = *gHeld;
    // Copies every cell of the bad row, so any change a rejected answer makes to it fails the
    // comparison below.
    const QStringList badRow = g.rowTexts(1);
    QVERIFY(fetch(fetcher, {QStringLiteral("BAD"), QStringLiteral("GOOD")}));
    const Retrieval::Summary s = writeAnswers(g, TGlobals(), fetcher.results(), QDateTime::currentDateTime());
    QCOMPARE(g.rowTexts(1), badRow);
    // The good symbol is still priced: one bad answer does not stop the rest of the retrieval.
    QCOMPARE(g.cell(4, 2), QStringLiteral("2.50"));
    const QString text = Retrieval::summaryText(s);
    QVERIFY2(text.startsWith(QStringLiteral("Priced 1 of 2 symbols. No price for: BAD (")), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
}

void TestSourceFetch::summarySaysTheSourceMayHaveChanged()
{
    QuoteServer server;
    // AAPL gets an HTML check page and MSFT a chart whose meta lacks the price, so neither can be
    // priced.
    server.setAnswer(QStringLiteral("AAPL"), answer(fixture("human_check.html")));
    server.setAnswer(QStringLiteral("MSFT"), answer("{\"chart\":{\"result\":[{\"meta\":{}}]}}"));
    server.setAnswer(QStringLiteral("IBM"), answer(fixture("yahoo_aapl.json")));
    QuoteFetcher fetcher;
    fetcher.setSource(local("yahoo", server));
    const QStringList two{QStringLiteral("AAPL"), QStringLiteral("MSFT")};
    QVERIFY(fetch(fetcher, two));
    const auto gHeld = gridOf(9, {{two[0]}, {two[1]}});
    GridModel &g = *gHeld;
    QString text = Retrieval::summaryText(writeAnswers(g, TGlobals(), fetcher.results(), QDateTime::currentDateTime()));
    // When no symbol at all is priced, the summary ends by advising another source.
    QVERIFY2(text.endsWith(QStringLiteral(". The quote source may have changed what it answers: choose another one "
                                          "with Tools, Set Options")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("MSFT (no \"regularMarketPrice\" in chart.result[0].meta)")),
             qPrintable(text));

    // One symbol priced: the source still works.
    const QStringList three{QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("IBM")};
    // The same fetcher is reused; IBM, answered with a good chart, is priced, and the advice must
    // then be absent.
    QVERIFY(fetch(fetcher, three));
    const auto g3Held = gridOf(9, {{three[0]}, {three[1]}, {three[2]}});
    GridModel &g3 = *g3Held;
    text = Retrieval::summaryText(writeAnswers(g3, TGlobals(), fetcher.results(), QDateTime::currentDateTime()));
    QVERIFY2(text.startsWith(QStringLiteral("Priced 1 of 3 symbols.")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("may have changed")));
}

// sameServer picks where the redirect points; an empty price means the redirect must be refused.
void TestSourceFetch::redirectsStayOnTheServer_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("sameServer");
    QTest::addColumn<QString>("price"); // empty: refused

    QTest::newRow("classic to another port") << "classic" << false << "";
    QTest::newRow("source to another port") << "yahoo" << false << "";
    QTest::newRow("source on its own server") << "yahoo" << true << "220.69";
}

// classic uses setService with the quote page path, while the other rows use the yahoo source's
// chart path.
void TestSourceFetch::redirectsStayOnTheServer()
{
    QFETCH(QString, source);
    QFETCH(bool, sameServer);
    QFETCH(QString, price);

    QuoteServer home;
    QuoteServer other;
    const bool classic = source == QLatin1String("classic");
    // Builds an absolute address on the given server for a symbol, used as the redirect target.
    const auto addressOf = [&](const QuoteServer &server, const char *symbol) {
        return server.service().toLatin1() + (classic ? kPath : QByteArray("/v8/finance/chart/")) + symbol;
    };
    QuoteServer::Answer moved = page("moved", 302);
    // The 302 points at MOVED on either the home server or the other one.
    moved.headers = "Location: " + addressOf(sameServer ? home : other, "MOVED") + "\r\n";
    home.setAnswer(QStringLiteral("AAPL"), moved);
    const QuoteServer::Answer priced = classic ? page(quotePage("220.69")) : answer(fixture("yahoo_aapl.json"));
    // Both servers can price MOVED, so a followed redirect would always yield a price and only the
    // check on its target keeps it from doing so.
    home.setAnswer(QStringLiteral("MOVED"), priced);
    other.setAnswer(QStringLiteral("MOVED"), priced);

    QuoteFetcher fetcher;
    if (classic)
        fetcher.setService(home.service());
    else
        fetcher.setSource(local("yahoo", home));
    QVERIFY(fetch(fetcher, {QStringLiteral("AAPL")}));
    const QuoteFetcher::Result r = fetcher.results().value(0);
    QCOMPARE(r.scanResult, price);
    // A followed redirect leaves two requests on the home server: the first and the redirected
    // one.
    if (!price.isEmpty()) {
        QCOMPARE(home.seen.size(), 2);
        return;
    }
    // A refused redirect must never contact the other server, even once.
    QCOMPARE(other.seen.size(), 0);
    QCOMPARE(home.seen.size(), 1);

    // The row and the status line say why.
    const auto gHeld =
        gridOf(9, {{QStringLiteral("AAPL"), QStringLiteral("Apple"), QStringLiteral("1"), QStringLiteral("2"),
                    QStringLiteral("3.00"), QStringLiteral("6.00"), QStringLiteral("5")}});
    GridModel &g = *gHeld;
    const Retrieval::Summary s =
        writeAnswers(g, TGlobals(), fetcher.results(), QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
    // The row keeps its old price, 3.00, when no price arrives.
    QCOMPARE(g.cell(4, 1), QStringLiteral("3.00"));
    // Another port on the same host counts as another server, and the failure names its address.
    const QString named = QStringLiteral("the server sent the request on to another server (%1), which is not followed")
                              .arg(other.service());
    QCOMPARE(Retrieval::summaryText(s), QStringLiteral("Priced 0 of 1 symbol. No price for: AAPL (%1)").arg(named));
    QVERIFY2(g.cellData(4, 1).hint.contains(named), qPrintable(g.cellData(4, 1).hint));
}

// path is what the server must see before any query; empty means the fetcher must send nothing at
// all.
void TestSourceFetch::symbolStaysOneSegment_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QByteArray>("path"); // as the server saw it; empty: nothing may be asked

    // A lone dot or two dots would change the path's meaning, so such symbols are refused
    // outright.
    QTest::newRow("dot") << "yahoo"
                         << "." << QByteArray();
    QTest::newRow("two dots") << "yahoo"
                              << ".." << QByteArray();
    // A slash is percent-encoded as %2F, so the symbol stays one path segment.
    QTest::newRow("slash") << "yahoo"
                           << "A/B" << QByteArray("/v8/finance/chart/A%2FB");
    QTest::newRow("dots and slash") << "yahoo"
                                    << "../x" << QByteArray("/v8/finance/chart/..%2Fx");
    QTest::newRow("dots inside") << "yahoo"
                                 << "BRK..B" << QByteArray("/v8/finance/chart/BRK..B");
    // The percent signs themselves are encoded as %25, so the server sees %252E%252E and never
    // decodes them into dots.
    QTest::newRow("encoded dots") << "yahoo"
                                  << "%2E%2E" << QByteArray("/v8/finance/chart/%252E%252E");
    // This source carries the symbol in the query, so two dots leave the path untouched and are
    // asked for as usual.
    QTest::newRow("two dots as a query value") << "finnhub"
                                               << ".." << QByteArray("/api/v1/quote");
}

void TestSourceFetch::symbolStaysOneSegment()
{
    QFETCH(QString, source);
    QFETCH(QString, symbol);
    QFETCH(QByteArray, path);

    // The server is given no answers, so no row can be priced; the rows differ in whether and how
    // a request is made.
    QuoteServer server;
    QuoteFetcher fetcher;
    fetcher.setSource(local(source.toLatin1().constData(), server), QStringLiteral("TOPSECRET"));
    QVERIFY(fetch(fetcher, {symbol}));
    const QuoteFetcher::Result r = fetcher.results().value(0);
    QVERIFY(r.scanResult.isEmpty());
    if (!path.isEmpty()) {
        QCOMPARE(server.seen.size(), 1);
        const QByteArray target = server.seen.at(0).target;
        // Cuts off the query so that only the path is compared.
        QCOMPARE(target.left(target.indexOf('?')), path);
        return;
    }
    QCOMPARE(server.seen.size(), 0);
    const QString named =
        QStringLiteral("the symbol \"%1\" cannot be asked for: it would change the address's path").arg(symbol);
    // The refusal text must match exactly, and the summary repeats it after the symbol.
    QCOMPARE(r.failure, named);
    const auto gHeld = gridOf(9, {{symbol, QStringLiteral("Dots"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("3.00"), QStringLiteral("6.00"), QStringLiteral("5")}});
    GridModel &g = *gHeld;
    const Retrieval::Summary s = writeAnswers(g, TGlobals(), fetcher.results(), QDateTime::currentDateTime());
    QCOMPARE(Retrieval::summaryText(s),
             QStringLiteral("Priced 0 of 1 symbol. No price for: %1 (%2)").arg(symbol, named));
}

// listening false points the fetcher at an address where nothing listens, so that row's answer is
// never used.
void TestSourceFetch::classicPageFailureSaysWhy_data()
{
    QTest::addColumn<QuoteServer::Answer>("answer"); // none: nothing listens
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("reason");

    QTest::newRow("service unavailable") << page("down for maintenance", 503) << true
                                         << "HTTP status 503 Service Unavailable";
    QTest::newRow("no such page") << page("gone", 404) << true << "HTTP status 404 Not Found";
    QTest::newRow("nothing listens") << QuoteServer::Answer() << false << "Connection refused";
    QTest::newRow("page without the price") << page("<html><body>We have moved.</body></html>") << true
                                            << "the page holds no price where the quote page keeps it";
    // The quote page saying NA counts as an unknown symbol, while "n/a" counts as text that is not
    // a number.
    QTest::newRow("symbol unknown") << page(quotePage("NA")) << true << "unknown symbol, the service answered NA";
    QTest::newRow("not a number") << page(quotePage("n/a")) << true << "'n/a' is not a number";
}

void TestSourceFetch::classicPageFailureSaysWhy()
{
    QFETCH(QuoteServer::Answer, answer);
    QFETCH(bool, listening);
    QFETCH(QString, reason);

    QuoteServer server;
    server.setAnswer(QStringLiteral("MSFT"), answer);
    QuoteFetcher fetcher;
    // Classic pages use setService with the server's address rather than a source.
    fetcher.setService(listening ? server.service() : closedPortService());
    QVERIFY(fetch(fetcher, {QStringLiteral("MSFT")}));
    const auto gHeld =
        gridOf(9, {{QStringLiteral("MSFT"), QStringLiteral("Microsoft"), QStringLiteral("1"), QStringLiteral("2"),
                    QStringLiteral("3.00"), QStringLiteral("6.00"), QStringLiteral("5")}});
    GridModel &g = *gHeld;
    const Retrieval::Summary s =
        writeAnswers(g, TGlobals(), fetcher.results(), QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
    // The price cell keeps the old 3.00, and the hint built from the fixed time says the price
    // shown is older.
    QCOMPARE(g.cell(4, 1), QStringLiteral("3.00"));
    QCOMPARE(Retrieval::summaryText(s), QStringLiteral("Priced 0 of 1 symbol. No price for: MSFT (%1)").arg(reason));
    QCOMPARE(g.cellData(4, 1).hint,
             QStringLiteral("The retrieval at 14:05:09 brought no price: %1. The price shown is older.").arg(reason));
}

// Runs the tests under a QCoreApplication with no widgets, since these tests open no window.
QTEST_GUILESS_MAIN(TestSourceFetch)
#include "tst_sourcefetch.moc"
