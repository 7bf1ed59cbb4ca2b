// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile answers against a whole retrieval: a rule with a catastrophic regular expression,
// one that runs for minutes, a 50 MB answer, and JSON nested 100,000 deep. For each, the longest time the event loop
// went without running a 10 ms timer while the retrieval ran, and what the summary says of
// the symbol. Exits with 1 when a pause passes 100 ms or the symbol is not named.
#include "app/globals.h"
#include "platform/gridmodel.h"
#include "quotes/quotefetcher.h"
#include "quotes/quoteretrieval.h"
#include "quotes/quotesource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

constexpr qint64 kMaxGapMs = 100;

QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// Answers every request with the body for its path ("/regex", "/big", ...), from a
// thread of its own, so that writing 50 MB never holds up the loop being measured.
class HostileServer : public QTcpServer {
public:
    HostileServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            const QByteArray head = socket->readAll();
            const QByteArray path = head.left(head.indexOf('\r')).split(' ').value(1);
            QByteArray body;
            if (path == "/regex" || path == "/slowrule")
                body = QByteArray(path == "/regex" ? 30000 : 300 * 1024, 'a') + 'b';
            else if (path == "/big")
                body = "{\"price\":" + QByteArray(50 * 1024 * 1024, '1') + "}";
            else
                body = nested(100000);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n");
            socket->write(body);
            socket->disconnectFromHost();
        });
    }
};

struct Case {
    const char *symbol;
    QuoteSources::Rule rule;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QThread serverThread;
    serverThread.start();
    auto *server = new HostileServer;
    server->moveToThread(&serverThread);
    quint16 port = 0;
    QMetaObject::invokeMethod(
        server,
        [server] {
            server->listen(QHostAddress::LocalHost, 0);
            return server->serverPort();
        },
        Qt::BlockingQueuedConnection, &port);

    using QuoteSources::Rule;
    using QuoteSources::RuleKind;
    const Case cases[] = {
        {"regex", Rule{RuleKind::Regex, QStringLiteral("(a+)+$")}},
        // Under the expression engine's own limit, but minutes long: given up after 2 s.
        {"slowrule", Rule{RuleKind::Regex, QStringLiteral("price=(\\d+)|(?=(a+))a*b\\2")}},
        {"big", Rule{RuleKind::JsonPath, QStringLiteral("price")}},
        {"deep", Rule{RuleKind::JsonPath, QStringLiteral("[0][0][0]")}},
    };

    int failures = 0;
    std::printf("%-8s %12s %10s  %s\n", "answer", "longest gap", "took", "summary");
    for (const Case &c : cases) {
        GridModel grid(9, 2);
        grid.setCell(0, 1, QLatin1String(c.symbol));
        grid.setCell(3, 1, QStringLiteral("100"));
        TGlobals settings;
        settings.QuoteSourceChoice.id = QuoteSources::customId();
        QuoteSources::Source &s = settings.QuoteSourceChoice.custom;
        s = QuoteSources::builtIn(QuoteSources::customId());
        s.urlTemplate = QStringLiteral("http://127.0.0.1:%1/{SYMBOL}").arg(port);
        s.price = c.rule;
        s.time = s.currency = s.name_ = Rule();
        s.minGapMs = 0;

        QuoteRetrieval quotes(grid, settings, nullptr);
        Retrieval::Summary summary;
        QEventLoop done;
        QObject::connect(&quotes, &QuoteRetrieval::finished, &done, [&](const Retrieval::Summary &sum) {
            summary = sum;
            done.quit();
        });
        qint64 longest = 0;
        QElapsedTimer since, took;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &done, [&] { longest = qMax(longest, since.restart()); });
        ticker.start(10);
        since.start();
        took.start();
        quotes.RetrieveQuotes();
        if (quotes.retrieving())
            done.exec();
        longest = qMax(longest, since.elapsed());
        const QString text = Retrieval::summaryText(summary);
        const bool named =
            text.contains(QLatin1String(c.symbol)) && !summary.reasons.value(QLatin1String(c.symbol)).isEmpty();
        std::printf("%-8s %9lld ms %7lld ms  %s\n", c.symbol, longest, took.elapsed(), qPrintable(text));
        if (longest > kMaxGapMs || !named)
            ++failures;
    }

    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    std::printf("bound: %lld ms; %s\n", kMaxGapMs, failures ? "MISSED" : "kept");
    return failures ? 1 : 0;
}
