// SPDX-License-Identifier: GPL-3.0-or-later
// A service that refuses the quote address until a session cookie and a crumb come with
// the request: the requests made to get them, what is taken for a crumb, what is kept for
// later runs, and what each symbol's result says when the session does not help.
#include "quoteserver.h"
#include "support/files.h"
#include "support/grids.h"

#include "platform/gridmodel.h"
#include "quotes/quotefetcher.h"
#include "quotes/retrieval.h"
#include "writeanswers.h"

#include <QSignalSpy>
#include <QtTest>

using namespace QuoteSources;

// Lets QList<QuoteServer::Answer> serve as a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QuoteServer::Answer)

class TestYahooSession : public QObject {
    Q_OBJECT

private slots:
    void refusedUntilCookieAndCrumb_data();
    void refusedUntilCookieAndCrumb();
};

namespace {

QByteArray fixture(const char *name)
{
    return readBytes(QStringLiteral(VANTORI_FIXTURES "/") + QLatin1String(name));
}

// Wraps page() and overrides the content type; the defaults of 200 and JSON suit the quote
// fixtures, while the crumb rows pass text or HTML.
QuoteServer::Answer answer(const QByteArray &body, int status = 200, const QByteArray &type = "application/json")
{
    QuoteServer::Answer a = page(body, status);
    a.contentType = type;
    return a;
}

// The spy exists before start() so no finished signal is missed; this is false if start() refuses,
// if nothing finishes within 20 seconds, or if finished fires more than once.
bool fetch(QuoteFetcher &fetcher, const QStringList &symbols)
{
    QSignalSpy finished(&fetcher, &QuoteFetcher::finished);
    if (!fetcher.start(symbols))
        return false;
    return finished.wait(20000) && finished.size() == 1;
}

// Matches the exact target or the target followed by a query, so "/" counts "/" and "/?a=1" but
// never "/v8/finance/...".
int count(const QList<QuoteServer::Seen> &seen, const QByteArray &path)
{
    int n = 0;
    for (const QuoteServer::Seen &s : seen)
        n += s.target == path || s.target.startsWith(path + '?');
    return n;
}

} // namespace

void TestYahooSession::refusedUntilCookieAndCrumb_data()
{
    QTest::addColumn<QList<QuoteServer::Answer>>("crumbAnswers"); // given before the crumb itself
    QTest::addColumn<bool>("refusedWithSession");
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<int>("status");      // of each unpriced symbol
    QTest::addColumn<QString>("failure"); // of each unpriced symbol

    QTest::newRow("cookie and crumb, then priced")
        << QList<QuoteServer::Answer>() << false << QStringList{"220.69", "12.345"} << 200 << "";
    // The body arrives with status 200 yet must not be taken for a crumb; the quote request's own
    // 401 is what each symbol reports.
    QTest::newRow("a limit notice is no crumb")
        << QList<QuoteServer::Answer>{answer("Too Many Requests\r\n", 200, "text/plain")} << false
        << QStringList{"", ""} << 401
        << "Yahoo Finance refused the request (HTTP 401); no session could be had: the crumb address answered "
           "\"Too Many Requests\": too many requests";
    QTest::newRow("crumb address refuses")
        << QList<QuoteServer::Answer>{answer("Edge: Too Many Requests", 429, "text/plain")} << false
        << QStringList{"", ""} << 401
        << "Yahoo Finance refused the request (HTTP 401); no session could be had: the crumb address answered HTTP "
           "429";
    // Only the tail of the failure is compared, since the start of the message depends on the page
    // body.
    QTest::newRow("a page is no crumb") << QList<QuoteServer::Answer>{answer(fixture("human_check.html"), 200,
                                                                             "text/html")}
                                        << false << QStringList{"", ""} << 401 << "which is no crumb";
    // The session is had, but the quote address still refuses, so its 429 is reported rather than
    // the 401 of the other rows.
    QTest::newRow("refused also with the session")
        << QList<QuoteServer::Answer>() << true << QStringList{"", ""} << 429
        << "Yahoo Finance refused the request (HTTP 429), also with a session";
}

void TestYahooSession::refusedUntilCookieAndCrumb()
{
    QFETCH(QList<QuoteServer::Answer>, crumbAnswers);
    QFETCH(bool, refusedWithSession);
    QFETCH(QStringList, prices);
    QFETCH(int, status);
    QFETCH(QString, failure);

    QuoteServer server;
    server.sessionRequired = true;
    server.crumbAnswers = crumbAnswers;
    server.setAnswer(QStringLiteral("AAPL"), answer(fixture("yahoo_aapl.json")));
    server.setAnswer(QStringLiteral("VOD.L"), answer(fixture("yahoo_vod_gbp.json")));
    // Only targets under /v8/ get the 429; every other target gets Answer{0}.
    if (refusedWithSession)
        server.route = [](const QuoteServer::Seen &seen) {
            return seen.target.startsWith("/v8/") ? answer("Too Many Requests", 429, "text/plain")
                                                  : QuoteServer::Answer{0};
        };
    Source yahoo = withService(builtIn(QStringLiteral("yahoo")), server.service());
    yahoo.minGapMs = 0;
    QuoteFetcher fetcher;
    fetcher.setSource(yahoo);
    const QStringList symbols{QStringLiteral("AAPL"), QStringLiteral("VOD.L")};
    QVERIFY(fetch(fetcher, symbols));

    // One session for the run, however many requests were refused.
    QCOMPARE(count(server.seen, "/"), 1);
    // At least one crumb request, and more for rows whose crumbAnswers come before the crumb
    // itself.
    QVERIFY(count(server.seen, QuoteServer::crumbPath()) >= 1);
    for (const QuoteServer::Seen &seen : server.seen) {
        // Only the cookie's name and value go back; nothing but the crumb itself goes as one.
        QVERIFY2(seen.cookie.isEmpty() || seen.cookie == server.sessionCookie, seen.cookie.constData());
        QVERIFY2(!seen.target.contains("crumb=") || seen.target.contains("crumb=" + server.sessionCrumb),
                 seen.target.constData());
    }

    const QVector<QuoteFetcher::Result> results = fetcher.results();
    // A 9-column grid with one held row per symbol, in the same order as results, so writeAnswers
    // writes each result into its own row.
    const auto grid = gridOf(9, {{symbols.at(0), QStringLiteral("Held"), QStringLiteral("1"), QStringLiteral("10"),
                                  QStringLiteral("1.00"), QStringLiteral("10.00"), QStringLiteral("10.00")},
                                 {symbols.at(1), QStringLiteral("Held"), QStringLiteral("1"), QStringLiteral("10"),
                                  QStringLiteral("1.00"), QStringLiteral("10.00"), QStringLiteral("10.00")}});
    // Writing the results back yields the summary text, which must name each unpriced symbol
    // together with its failure.
    const QString summary =
        Retrieval::summaryText(writeAnswers(*grid, TGlobals(), results, QDateTime::currentDateTime()));
    // Results follow the order of symbols; a priced symbol skips the failure checks.
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const QuoteFetcher::Result &r = results.at(i);
        QCOMPARE(r.scanResult, prices.at(i));
        if (!prices.at(i).isEmpty())
            continue;
        QCOMPARE(r.status, status);
        QVERIFY(!r.refused); // the service refused, not this program
        // The check uses contains, since a row's failure may be only the end of the message.
        QVERIFY2(r.failure.contains(failure), qPrintable(r.failure));
        // Expects text such as "AAPL (<failure>)" in the summary.
        QVERIFY2(summary.contains(symbols.at(i) + QStringLiteral(" (") + r.failure + QLatin1Char(')')),
                 qPrintable(summary));
    }
    // A row that failed has no kept session to check for reuse.
    if (!failure.isEmpty())
        return;

    // The session is kept: the next retrieval sends it from the first request on.
    server.seen.clear();
    QVERIFY(fetch(fetcher, symbols));
    // Just two requests, one per symbol: neither the cookie page nor the crumb is asked for again.
    QCOMPARE(server.seen.size(), 2);
    for (const QuoteServer::Seen &seen : server.seen) {
        QCOMPARE(seen.cookie, server.sessionCookie);
        QVERIFY2(seen.target.contains("crumb=" + server.sessionCrumb), seen.target.constData());
    }
    QCOMPARE(fetcher.results().at(0).scanResult, prices.at(0));
    QCOMPARE(fetcher.results().at(1).scanResult, prices.at(1));
}

// Runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestYahooSession)
#include "tst_yahoosession.moc"
