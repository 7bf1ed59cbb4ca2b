// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/quotefetcher.h"

#include "quoteserver.h"

#include <QUrl>
#include <QtTest>
#include <memory>

// Each test drives QuoteFetcher against a local QuoteServer. The server's answers are set per
// symbol, and it records every request it sees.
class TestQuoteFetcher : public QObject {
    Q_OBJECT

    // Runs one retrieval to its end; false if it could not start or never finished.
    static bool fetch(QuoteFetcher &fetcher, const QStringList &symbols, int waitMs = 15000)
    {
        // The spy is made before start, so a finish emitted during the run is always caught.
        QSignalSpy finished(&fetcher, &QuoteFetcher::finished);
        // start returns false when it refuses to run, as it does while a run is already going.
        if (!fetcher.start(symbols))
            return false;
        // Exactly one finished signal must arrive, and the fetcher must no longer be running
        // afterwards.
        return finished.wait(waitMs) && finished.size() == 1 && !fetcher.isRunning();
    }

private slots:
    void addresses_data();
    void addresses();
    void pages_data();
    void pages();
    void requests_data();
    void requests();
    void resultsStayWithTheirIndex();
    void concurrencyLimit_data();
    void concurrencyLimit();
    void refusedConnection();
    void silentServerTimesOut();
    void tricklingPageIsCutOff();
    void endlessPageIsCutOff();
    void startWhileRunningIsRefused();
    void everyRunAsksTheServer();
    void emptySymbolList();
    void nonWebServiceReadsNothing();
    void destroyedWhileRunning();
    void stopDropsRequestsStillOut();
};

// The request address is the service followed by a fixed script path and the percent-encoded
// symbol. scanFirst is the form action marker built on the same service.
void TestQuoteFetcher::addresses_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("first");

    // An empty service uses the built-in default host.
    QTest::newRow("default") << QString() << "MSFT"
                             << "http://moneycentral.msn.com/scripts/webquote.dll?iPage=lqd&Symbol=MSFT"
                             << "action=\"http://moneycentral.msn.com/detail/stock_quote\"";
    // The port is kept. The symbol's leading blank is encoded as %20, not trimmed.
    QTest::newRow("own service with port") << "http://127.0.0.1:8080"
                                           << " IBM"
                                           << "http://127.0.0.1:8080/scripts/webquote.dll?iPage=lqd&Symbol=%20IBM"
                                           << "action=\"http://127.0.0.1:8080/detail/stock_quote\"";
    // The trailing slash is not doubled before the path. The & is encoded, so it cannot start
    // another query field.
    QTest::newRow("trailing slash") << "https://quotes.example/"
                                    << "A&B"
                                    << "https://quotes.example/scripts/webquote.dll?iPage=lqd&Symbol=A%26B"
                                    << "action=\"https://quotes.example/detail/stock_quote\"";
    // A service of blanks only counts as no service.
    QTest::newRow("blank service") << "  "
                                   << "X"
                                   << "http://moneycentral.msn.com/scripts/webquote.dll?iPage=lqd&Symbol=X"
                                   << "action=\"http://moneycentral.msn.com/detail/stock_quote\"";
}

void TestQuoteFetcher::addresses()
{
    QFETCH(QString, service);
    QFETCH(QString, symbol);
    QFETCH(QString, url);
    QFETCH(QString, first);

    QuoteFetcher fetcher;
    fetcher.setService(service);
    QCOMPARE(fetcher.requestUrl(symbol), url);
    // The form marker follows the service, while the two span markers are fixed and static.
    QCOMPARE(fetcher.scanFirst(), first);
    QCOMPARE(QuoteFetcher::scanFrom(), QStringLiteral("<span class=\"s1\">"));
    QCOMPARE(QuoteFetcher::scanTo(), QStringLiteral("</span"));
}

void TestQuoteFetcher::pages_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("scanResult");
    QTest::addColumn<QString>("failure"); // part of it; empty: none

    const QByteArray span = "<span class=\"s1\">";
    // filler is 1.5 MiB, which stays under the 2 MB limit with the page added. tooMuch is 3 MiB,
    // over the limit on its own.
    const QByteArray filler(1536 * 1024, 'x');
    const QByteArray tooMuch(3 * 1024 * 1024, 'x');
    const QString noPrice = QStringLiteral("the page holds no price where the quote page keeps it");

    // Whatever lies between the markers comes back as sent. No number is parsed, so "NA" and
    // "12.3x" are returned unchanged.
    QTest::newRow("price") << 200 << quotePage("12.34") << false << "12.34" << QString();
    QTest::newRow("price with thousands") << 200 << quotePage("1,234.50") << false << "1,234.50" << QString();
    QTest::newRow("NA") << 200 << quotePage("NA") << false << "NA" << QString();
    QTest::newRow("letters kept as sent") << 200 << quotePage("12.3x") << false << "12.3x" << QString();
    // An empty price counts as no price and gives the failure.
    QTest::newRow("empty span") << 200 << quotePage("") << false << "" << noPrice;
    QTest::newRow("no markers") << 200 << QByteArray("<html>Service closed</html>") << false << "" << noPrice;
    // The price span is only looked for after the form marker, so one placed before it is not
    // read.
    QTest::newRow("price span only before the form")
        << 200 << QByteArray(span + "9.99</span>" + formAction() + "</form>") << false << "" << noPrice;
    // The end marker is only looked for after the price span, so an earlier "</span>" does no
    // harm.
    QTest::newRow("end marker before the price span")
        << 200 << QByteArray(formAction() + "</span>" + span + "5.5</span>") << false << "5.5" << QString();
    // Only the first price span after the form counts.
    QTest::newRow("second span after the form ignored")
        << 200 << QByteArray(formAction() + span + "1.00</span>" + span + "2.00</span>") << false << "1.00"
        << QString();
    // Without the end marker nothing is taken, even though the price text is there.
    QTest::newRow("no end marker") << 200 << QByteArray(formAction() + span + "5.5") << false << "" << noPrice;
    // The form marker carries the service, so a form pointing to another host does not match.
    QTest::newRow("form of another host")
        << 200 << QByteArray(formAction("http://elsewhere.example") + span + "5.5</span>") << false << "" << noPrice;
    // Markers match only in their exact case.
    QTest::newRow("markers in other case")
        << 200 << QByteArray(formAction().toUpper() + span.toUpper() + "5.5</SPAN>") << false << "" << noPrice;
    // The expected 77.5 shows the scan runs over the whole body received so far, with markers cut
    // apart at each @. It also shows the server drops the @ and puts its own address in place of
    // $SERVICE.
    QTest::newRow("markers cut across packets")
        << 200 << QByteArray("<html>@<form act@ion=\"$SERVICE/detail/st@ock_quote\"><span cl@ass=\"s1\">7@7.5</sp@an>")
        << true << "77.5" << QString();
    // No body, whether the status is 200 or 204, means no price.
    QTest::newRow("200 empty") << 200 << QByteArray() << false << "" << noPrice;
    QTest::newRow("204") << 204 << QByteArray() << false << "" << noPrice;
    // A 500 page is still scanned. 404 and 503 fail on their status, however good the page.
    QTest::newRow("500 counts as a page") << 500 << quotePage("7.25") << false << "7.25" << QString();
    QTest::newRow("404 with markers") << 404 << quotePage("7.25") << false << "" << QStringLiteral("HTTP status 404");
    QTest::newRow("503 with markers") << 503 << quotePage("7.25") << false << "" << QStringLiteral("HTTP status 503");
    // Junk bytes alone give no price. Placed around a real page, they do not hide it.
    QTest::newRow("binary junk") << 200 << junk(64 * 1024, 7) << false << "" << noPrice;
    QTest::newRow("binary junk around a price")
        << 200 << QByteArray(junk(4096, 8) + quotePage("3.21") + junk(4096, 9)) << false << "3.21" << QString();
    QTest::newRow("big page within the limit")
        << 200 << QByteArray(filler + quotePage("42.00")) << false << "42.00" << QString();
    // The size limit counts the whole body, so a good price after 3 MiB is never read.
    QTest::newRow("page over the limit") << 200 << QByteArray(tooMuch + quotePage("42.00")) << false << ""
                                         << QStringLiteral("larger than 2 MB");
}

void TestQuoteFetcher::pages()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, split);
    QFETCH(QString, scanResult);
    QFETCH(QString, failure);

    QuoteServer server;
    QVERIFY(server.isListening());
    QuoteServer::Answer answer = page(body, status);
    answer.split = split;
    server.setAnswer("SYM", answer);

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    QVERIFY(fetch(fetcher, {"SYM"}));
    const auto results = fetcher.results();
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].scanResult, scanResult);
    // The failure must be empty exactly when no failure is expected. contains("") is always true,
    // so the next check only bites when a failure text is given.
    QCOMPARE(results[0].failure.isEmpty(), failure.isEmpty());
    QVERIFY2(results[0].failure.contains(failure), qPrintable(results[0].failure));
    // One request per symbol, with no retry.
    QCOMPARE(server.seen.size(), 1);
}

// Each symbol is percent-encoded into the query. '.' stays as it is, while &, =, #, +, /, ? and %
// are encoded so the symbol stays a single query value.
void TestQuoteFetcher::requests_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QByteArray>("query");

    QTest::newRow("plain") << "MSFT" << QByteArray("MSFT");
    QTest::newRow("leading blank") << " IBM" << QByteArray("%20IBM");
    QTest::newRow("inner blank") << "BRK B" << QByteArray("BRK%20B");
    QTest::newRow("point") << "BRK.B" << QByteArray("BRK.B");
    QTest::newRow("ampersand and equals") << "A&Symbol=B" << QByteArray("A%26Symbol%3DB");
    QTest::newRow("hash") << "X#Y" << QByteArray("X%23Y");
    QTest::newRow("plus") << "B+C" << QByteArray("B%2BC");
    QTest::newRow("slash and question mark") << "a/b?c" << QByteArray("a%2Fb%3Fc");
    QTest::newRow("percent") << "100%41" << QByteArray("100%2541");
    QTest::newRow("tab") << "T\tX" << QByteArray("T%09X");
    // CR and LF are encoded, so the symbol cannot end the request line and add a header of its
    // own.
    QTest::newRow("line break") << "A\r\nHost: evil" << QByteArray("A%0D%0AHost%3A%20evil");
    // Letters beyond ASCII go as UTF-8 bytes, two per letter here.
    QTest::newRow("umlaut") << QString::fromUtf8("ÄÖ") << QByteArray("%C3%84%C3%96");
}

void TestQuoteFetcher::requests()
{
    QFETCH(QString, symbol);
    QFETCH(QByteArray, query);

    QuoteServer server;
    QVERIFY(server.isListening());
    server.setAnswer(symbol, page(quotePage("1.00")));

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    QVERIFY(fetch(fetcher, {symbol}));
    QCOMPARE(server.seen.size(), 1);
    // kPath, from quoteserver.h, is the request path that comes before the symbol.
    QCOMPARE(server.seen[0].target, kPath + query);
    // Every request carries this user agent and asks that no cached answer be used.
    QCOMPARE(server.seen[0].userAgent, QByteArray("WebData"));
    QCOMPARE(server.seen[0].cacheControl, QByteArray("no-cache"));
    QCOMPARE(fetcher.results()[0].scanResult, QStringLiteral("1.00"));
}

// Answers return in a different order from the requests, yet each result must stay at its own
// index.
void TestQuoteFetcher::resultsStayWithTheirIndex()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    // Delays are in milliseconds: SLOW 800, MID 150, FAST and LAST at once. GONE fails with 404.
    server.setAnswer("SLOW", delayed("1.00", 800));
    server.setAnswer("FAST", delayed("2.00", 0));
    server.setAnswer("MID", delayed("3.00", 150));
    server.setAnswer("GONE", page("gone", 404));
    server.setAnswer("LAST", delayed("5.00", 0));

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    QSignalSpy progress(&fetcher, &QuoteFetcher::progress);
    // FAST appears twice and is asked for twice, as the six requests seen show. Duplicate symbols
    // are not merged.
    const QStringList symbols{"SLOW", "FAST", "MID", "FAST", "GONE", "LAST"};
    QVERIFY(fetch(fetcher, symbols));

    // The slow first answer came last, yet every index holds its own symbol's result.
    QCOMPARE(server.answered.last(), QStringLiteral("SLOW"));
    const auto results = fetcher.results();
    QCOMPARE(results.size(), 6);
    const QStringList expected{"1.00", "2.00", "3.00", "2.00", "", "5.00"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(results[i].scanResult, expected[i]);
    // The 404 leaves index 4 with an empty result and a failure, but it still counts toward
    // progress.
    QVERIFY(!results[4].failure.isEmpty());
    QCOMPARE(server.seen.size(), 6);

    // progress is emitted once per finished request, with the count done so far and the total,
    // from 1 of 6 up to 6 of 6.
    QCOMPARE(progress.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(progress[i][0].toInt(), i + 1);
        QCOMPARE(progress[i][1].toInt(), 6);
    }
}

void TestQuoteFetcher::concurrencyLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("expected");
    // With no limit set, the fetcher runs at most 6 requests at once.
    QTest::newRow("default") << 0 << 6;
    QTest::newRow("one at a time") << 1 << 1;
    QTest::newRow("two") << 2 << 2;
}

void TestQuoteFetcher::concurrencyLimit()
{
    QFETCH(int, limit);
    QFETCH(int, expected);

    QuoteServer server;
    QVERIFY(server.isListening());
    QStringList symbols;
    // Ten symbols, each answered after 200 ms, so requests overlap. maxInFlight is the server's
    // peak count of requests open together.
    for (int i = 0; i < 10; ++i) {
        symbols << QStringLiteral("S%1").arg(i);
        server.setAnswer(symbols.last(), delayed(QByteArray::number(i) + ".00", 200));
    }

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    // A limit of 0 stands for the default, so setMaxConcurrent is not called.
    if (limit > 0)
        fetcher.setMaxConcurrent(limit);
    QVERIFY(fetch(fetcher, symbols));
    QCOMPARE(server.maxInFlight, expected);
    QCOMPARE(server.seen.size(), 10);
    // Results are checked by index, whatever order the answers came in.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(fetcher.results()[i].scanResult, QStringLiteral("%1.00").arg(i));
}

// Nothing listens on closedPortService. Every symbol ends with a failure and no price, and the run
// still finishes.
void TestQuoteFetcher::refusedConnection()
{
    QuoteFetcher fetcher;
    fetcher.setService(closedPortService());
    QVERIFY(fetch(fetcher, {"MSFT", "IBM"}));
    for (const auto &r : fetcher.results()) {
        QVERIFY(r.scanResult.isEmpty());
        QVERIFY(!r.failure.isEmpty());
    }
}

void TestQuoteFetcher::silentServerTimesOut()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    QuoteServer::Answer silent;
    silent.silent = true;
    server.setAnswer("SILENT", silent);
    server.setAnswer("OK", page(quotePage("8.00")));

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    // The fetcher gives each request 500 ms.
    fetcher.setTimeoutMs(500);
    // The silent server never answers: only the time-out ends the fetch.
    QVERIFY(fetch(fetcher, {"SILENT", "OK"}));
    // The silent request fails with "No answer…", while the other request still gets its price.
    QVERIFY(fetcher.results()[0].scanResult.isEmpty());
    QVERIFY2(fetcher.results()[0].failure.startsWith("No answer"), qPrintable(fetcher.results()[0].failure));
    QCOMPARE(fetcher.results()[1].scanResult, QStringLiteral("8.00"));
    QCOMPARE(fetcher.results()[1].failure, QString());
}

void TestQuoteFetcher::tricklingPageIsCutOff()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    QuoteServer::Answer trickle;
    trickle.trickle = true;
    server.setAnswer("DRIP", trickle);

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    // Every byte comes within the time-out, so a cut-off here shows the limit is not restarted by
    // each byte that arrives.
    fetcher.setTimeoutMs(600); // each byte comes well within this
    // The 5 s wait is ample for the cut-off but not for the whole trickled page.
    QVERIFY(fetch(fetcher, {"DRIP"}, 5000));
    QVERIFY(fetcher.results()[0].scanResult.isEmpty());
    QVERIFY2(fetcher.results()[0].failure.contains("did not arrive completely"),
             qPrintable(fetcher.results()[0].failure));
    // After the cut-off the fetcher closes the connection. QTRY waits until the server has seen it
    // close.
    QTRY_COMPARE(server.openSockets, 0);
}

void TestQuoteFetcher::endlessPageIsCutOff()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    QuoteServer::Answer flood;
    flood.flood = true;
    server.setAnswer("FLOOD", flood);
    server.setAnswer("OK", page(quotePage("8.00")));

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    // A longer wait, since the flood is read up to the size limit before it is cut off.
    QVERIFY(fetch(fetcher, {"FLOOD", "OK"}, 10000));
    QVERIFY(fetcher.results()[0].scanResult.isEmpty());
    // The flood is cut off by the size limit, and the second request still gets its price.
    QVERIFY2(fetcher.results()[0].failure.contains("larger"), qPrintable(fetcher.results()[0].failure));
    QCOMPARE(fetcher.results()[1].scanResult, QStringLiteral("8.00"));
    QTRY_COMPARE(server.openSockets, 0);
}

void TestQuoteFetcher::startWhileRunningIsRefused()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    server.setAnswer("FIRST", delayed("1.00", 200));
    server.setAnswer("SECOND", delayed("2.00", 0));

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    QSignalSpy finished(&fetcher, &QuoteFetcher::finished);
    // FIRST is answered after 200 ms, so the fetcher is still running when the second start comes.
    QVERIFY(fetcher.start({"FIRST"}));
    QVERIFY(fetcher.isRunning());
    // The second start is refused. SECOND is never asked for, and the running list is left as it
    // was.
    QVERIFY(!fetcher.start({"SECOND", "SECOND"}));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(fetcher.results().size(), 1);
    QCOMPARE(fetcher.results()[0].scanResult, QStringLiteral("1.00"));
    QCOMPARE(server.seen.size(), 1);
    QCOMPARE(server.seen[0].symbol, QStringLiteral("FIRST"));
}

void TestQuoteFetcher::everyRunAsksTheServer()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    server.setAnswer("MSFT", page(quotePage("10.00")));

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    QVERIFY(fetch(fetcher, {"MSFT"}));
    QCOMPARE(fetcher.results()[0].scanResult, QStringLiteral("10.00"));

    // A second run with the same symbol asks the server again and sees the new answer, so nothing
    // is cached between runs.
    server.setAnswer("MSFT", page(quotePage("11.00")));
    QVERIFY(fetch(fetcher, {"MSFT"}));
    QCOMPARE(fetcher.results()[0].scanResult, QStringLiteral("11.00"));
    QCOMPARE(server.seen.size(), 2);
}

void TestQuoteFetcher::emptySymbolList()
{
    QuoteFetcher fetcher;
    // The closed port is never used, since there is nothing to ask for.
    fetcher.setService(closedPortService());
    QSignalSpy finished(&fetcher, &QuoteFetcher::finished);
    QSignalSpy progress(&fetcher, &QuoteFetcher::progress);
    // An empty list still starts a run. finished comes from the event loop, not from within start.
    QVERIFY(fetcher.start({}));
    QCOMPARE(finished.size(), 0); // only from the event loop
    QVERIFY(fetcher.isRunning());
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!fetcher.isRunning());
    QVERIFY(fetcher.results().isEmpty());
    // No request finished, so no progress was emitted.
    QCOMPARE(progress.size(), 0);
}

void TestQuoteFetcher::nonWebServiceReadsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath("scripts");
    QFile file(dir.filePath("scripts/webquote.dll"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds a valid page, with its form marker on the file address.
    file.write(quotePage("6.66").replace("$SERVICE", QUrl::fromLocalFile(dir.path()).toString().toUtf8()));
    file.close();

    QuoteFetcher fetcher;
    // A local file service address: every symbol still ends with a failure and no price, so the
    // page on disk is never read.
    fetcher.setService(QUrl::fromLocalFile(dir.path()).toString());
    QVERIFY(fetch(fetcher, {"A", "B"}));
    for (const auto &r : fetcher.results()) {
        QVERIFY(r.scanResult.isEmpty());
        QVERIFY(!r.failure.isEmpty());
    }
}

void TestQuoteFetcher::destroyedWhileRunning()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    QuoteServer::Answer silent;
    silent.silent = true;
    server.setAnswer("SILENT", silent);

    auto fetcher = std::make_unique<QuoteFetcher>();
    fetcher->setService(server.service());
    QVERIFY(fetcher->start({"SILENT", "SILENT"}));
    // Both requests must reach the server before the fetcher goes away.
    QTRY_COMPARE(server.seen.size(), 2);
    QCOMPARE(server.openSockets, 2);
    // Destroying a running fetcher closes both open connections.
    fetcher.reset();
    QTRY_COMPARE(server.openSockets, 0);
}

void TestQuoteFetcher::stopDropsRequestsStillOut()
{
    QuoteServer server;
    QVERIFY(server.isListening());
    QuoteServer::Answer silent;
    silent.silent = true;
    server.setAnswer("SILENT", silent);
    server.setAnswer("FAST", page(quotePage("5.00")));

    QuoteFetcher fetcher;
    fetcher.setService(server.service());
    QSignalSpy ready(&fetcher, &QuoteFetcher::resultReady);
    QSignalSpy finished(&fetcher, &QuoteFetcher::finished);
    // FAST is answered at once, while the two SILENT requests stay open.
    QVERIFY(fetcher.start({"SILENT", "FAST", "SILENT"}));
    QTRY_COMPARE(ready.size(), 1);
    // resultReady carries the index of the finished request, which is 1 for FAST.
    QCOMPARE(ready.at(0).at(0).toInt(), 1);
    QCOMPARE(fetcher.results().at(1).scanResult, QStringLiteral("5.00"));
    QTRY_COMPARE(server.openSockets, 2);

    // stop ends the run at once, so finished has already been emitted when stop returns.
    fetcher.stop();

    QCOMPARE(finished.size(), 1);
    QVERIFY(!fetcher.isRunning());
    QVERIFY(fetcher.wasStopped());
    QCOMPARE(fetcher.results().at(1).scanResult, QStringLiteral("5.00"));
    // A request still out at the stop leaves an empty result. Results that came in before the stop
    // are kept.
    QCOMPARE(fetcher.results().at(0).scanResult, QString());
    QTRY_COMPARE(server.openSockets, 0);
    fetcher.stop(); // nothing running: nothing happens
    QCOMPARE(finished.size(), 1);

    // The next run is an ordinary one.
    QVERIFY(fetch(fetcher, {"FAST"}));
    // A new run clears wasStopped.
    QVERIFY(!fetcher.wasStopped());
    QCOMPARE(fetcher.results().at(0).scanResult, QStringLiteral("5.00"));
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestQuoteFetcher)
#include "tst_quotefetcher.moc"
