// SPDX-License-Identifier: GPL-3.0-or-later
// Quote retrieval against a local service that answers every request after a delay:
// 100 symbols with 4 requests at once against one at a time, and the longest pause
// of the event loop while they run; then 200 symbols by the Yahoo source, keeping its
// limits, several symbols per request against one per request. Exits with 1 when a
// figure misses its bound.
#include "quotes/quotefetcher.h"
#include "quotes/quotesource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>
#include <memory>

namespace {

constexpr int kSymbols = 100;
constexpr int kAnswerDelayMs = 50;
// Serial time divided by parallel time must reach this. With 4 requests at once against 1, the
// ideal is near 4, so 3.5 leaves room for overhead.
constexpr double kMinRatio = 3.5;
// The longest gap allowed between two ticks of the 1 ms ticker in measure(). A longer gap means
// something held up the event loop.
constexpr qint64 kMaxGapMs = 100;
constexpr int kYahooSymbols = 200;
constexpr int kYahooDelayMs = 300;
constexpr qint64 kMaxBatchedMs = 5000;

// Keeps connections open between requests, as a real service would. The delay runs on
// a timer per request, so the server never holds up the event loop it shares.
class DelayedServer : public QObject {
public:
    // Port 0 lets the system pick a free port, which service() reads back. If listening fails,
    // isListening() is false and main exits with 2.
    explicit DelayedServer(int delayMs) : m_delayMs(delayMs)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the loop
            // drains them all.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QString service() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Incremented once for each complete request head parsed, across all connections.
    int requests = 0;

private:
    void accept(QTcpSocket *socket)
    {
        // The socket is deleted once the peer disconnects, which is why the delayed answer holds
        // it through a QPointer.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The buffer is shared by copies of the lambda and lives with the connection. A request
        // split over several readyRead calls is gathered here until its blank line arrives.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            qsizetype end;
            // One read may carry several requests or only part of one. Each head ending in a blank
            // line is taken off the front, and any remainder stays for the next read.
            while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = buffer->left(end);
                buffer->remove(0, end + 4);
                ++requests;
                // The first line looks like "GET /path?query HTTP/1.1", so the second
                // space-separated field is the target. value(1) gives an empty array if that field
                // is missing.
                const QByteArray target = head.left(head.indexOf('\r')).split(' ').value(1);
                QPointer<QTcpSocket> to(socket);
                // Each request gets its own precise timer, so several requests on one connection
                // wait side by side rather than in turn. Using this as the context drops the
                // answer if the server is gone.
                QTimer::singleShot(m_delayMs, Qt::PreciseTimer, this, [this, to, target] {
                    if (to)
                        answer(to, target);
                });
            }
        });
    }

    // The classic quote page; Yahoo's chart answer for one symbol and its spark answer for several.
    void answer(QTcpSocket *socket, const QByteArray &target)
    {
        // The price depends only on the target's length. For example, a 20-byte target gives 20 %
        // 7 = 6 and the price "16.25", so prices run from 10.25 to 16.25.
        const QByteArray price = QByteArray::number(10 + target.size() % 7) + ".25";
        QByteArray body;
        QByteArray type = "application/json";
        const QUrl url(QString::fromLatin1(target));
        if (target.startsWith("/v8/finance/spark")) {
            QJsonObject all;
            // The symbols parameter is fully decoded and split on commas, and each symbol becomes
            // a key in the answer object.
            const QString symbols = QUrlQuery(url).queryItemValue(QStringLiteral("symbols"), QUrl::FullyDecoded);
            for (const QString &s : symbols.split(QLatin1Char(',')))
                all.insert(s, QJsonObject{{QStringLiteral("symbol"), s},
                                          {QStringLiteral("timestamp"), QJsonArray{1726689602}},
                                          {QStringLiteral("close"), QJsonArray{price.toDouble()}}});
            body = QJsonDocument(all).toJson(QJsonDocument::Compact);
        } else if (target.startsWith("/v8/finance/chart/")) {
            // Only the fields a single-symbol chart answer needs: currency, market time and price.
            body = "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\",\"regularMarketTime\":1726689602,"
                   "\"regularMarketPrice\":"
                   + price + "}}],\"error\":null}}";
        } else {
            type = "text/html";
            // The form action points back at this server.
            body = "<html><form action=\"" + service().toLatin1() + "/detail/stock_quote\"><span class=\"s1\">" + price
                   + "</span></form></html>";
        }
        // Content-Length marks where the body ends, so the connection can stay open for further
        // requests.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type
                      + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    int m_delayMs;
    QTcpServer m_server;
};

struct Run {
    qint64 elapsedMs = 0;
    qint64 longestGapMs = 0;
    int priced = 0;
};

// Declared ahead because retrieve() and retrieveYahoo() call it before its definition.
Run measure(QuoteFetcher &fetcher, int count);

Run retrieve(const QString &service, int concurrent, int count)
{
    QuoteFetcher fetcher;
    fetcher.setService(service);
    fetcher.setMaxConcurrent(concurrent);
    return measure(fetcher, count);
}

// The Yahoo source as shipped, its limits kept, on the local server.
Run retrieveYahoo(const QString &service, bool batched, int count)
{
    QuoteSources::Source yahoo = QuoteSources::withService(QuoteSources::builtIn(QStringLiteral("yahoo")), service);
    // Resets the source's batch settings to a default-constructed Batch. main reports this run as
    // one symbol a request.
    if (!batched)
        yahoo.batch = QuoteSources::Batch();
    QuoteFetcher fetcher;
    fetcher.setSource(yahoo);
    return measure(fetcher, count);
}

Run measure(QuoteFetcher &fetcher, int count)
{
    QStringList symbols;
    for (int i = 0; i < count; ++i)
        symbols << QStringLiteral("SYM%1").arg(i);

    Run run;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    // Each tick records the time since the previous tick. With a 1 ms interval, any larger value
    // is time the event loop could not run.
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { run.longestGapMs = qMax(run.longestGapMs, sinceTick.restart()); });

    QEventLoop loop;
    // finished ends the nested loop, and exec() returns only then.
    QObject::connect(&fetcher, &QuoteFetcher::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start(1);
    fetcher.start(symbols);
    loop.exec();
    run.elapsedMs = clock.elapsed();
    ticker.stop();
    // After the last tick, the time until the fetch finished counts as a gap too, so a stall at
    // the end is not missed.
    run.longestGapMs = qMax(run.longestGapMs, sinceTick.elapsed());

    // A symbol counts as priced when its scanResult is not empty.
    for (const auto &r : fetcher.results())
        if (!r.scanResult.isEmpty())
            ++run.priced;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DelayedServer server(kAnswerDelayMs);
    DelayedServer yahooServer(kYahooDelayMs);
    // Exit code 2 means the setup failed, as distinct from 1 for a missed bound.
    if (!server.isListening() || !yahooServer.isListening()) {
        std::fprintf(stderr, "cannot listen on a local port\n");
        return 2;
    }

    // The warm-up's figures are thrown away, so the first connections and allocations cost the
    // measured runs nothing.
    retrieve(server.service(), 4, 8); // warm-up: first connections, first allocations

    const Run parallel = retrieve(server.service(), 4, kSymbols);
    const Run serial = retrieve(server.service(), 1, kSymbols);
    // A zero parallel time gives ratio 0 and fails the check. For example, serial 1300 ms over
    // parallel 325 ms gives 4.0, which passes.
    const double ratio = parallel.elapsedMs > 0 ? double(serial.elapsedMs) / double(parallel.elapsedMs) : 0;
    const qint64 gap = qMax(parallel.longestGapMs, serial.longestGapMs);

    std::printf("%d symbols, each answered after %d ms\n", kSymbols, kAnswerDelayMs);
    std::printf("4 at once:      %6lld ms, %d priced, longest event loop gap %lld ms\n",
                static_cast<long long>(parallel.elapsedMs), parallel.priced,
                static_cast<long long>(parallel.longestGapMs));
    std::printf("1 at a time:    %6lld ms, %d priced, longest event loop gap %lld ms\n",
                static_cast<long long>(serial.elapsedMs), serial.priced, static_cast<long long>(serial.longestGapMs));
    std::printf("ratio:          %6.2f (at least %.1f)\n", ratio, kMinRatio);
    std::printf("longest gap:    %6lld ms (under %lld ms)\n", static_cast<long long>(gap),
                static_cast<long long>(kMaxGapMs));

    const Run batched = retrieveYahoo(yahooServer.service(), true, kYahooSymbols);
    const Run single = retrieveYahoo(yahooServer.service(), false, kYahooSymbols);
    const double speedUp = batched.elapsedMs > 0 ? double(single.elapsedMs) / double(batched.elapsedMs) : 0;
    std::printf("\n%d symbols by the Yahoo source, its limits kept, each request answered after %d ms\n", kYahooSymbols,
                kYahooDelayMs);
    std::printf("several a request: %7.2f s, %d priced (at most %.1f s)\n", batched.elapsedMs / 1000.0, batched.priced,
                kMaxBatchedMs / 1000.0);
    std::printf("one a request:     %7.2f s, %d priced\n", single.elapsedMs / 1000.0, single.priced);
    std::printf("ratio:             %7.1f\n", speedUp);

    // Every symbol must be priced in all four runs, so a faster run that drops answers still
    // fails.
    const bool ok = ratio >= kMinRatio && gap < kMaxGapMs && parallel.priced == kSymbols && serial.priced == kSymbols
                    && batched.elapsedMs <= kMaxBatchedMs && batched.priced == kYahooSymbols
                    && single.priced == kYahooSymbols;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
