// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

// A quote service on a local port. Answers are chosen by the symbol of the request;
// "$SERVICE" in a body becomes the server's own address, so pages can carry the
// service's form action. One request per connection.
class QuoteServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        bool silent = false;  // reads the request and never answers
        bool trickle = false; // sends the head, then one byte every 40 ms, forever
        bool flood = false;   // sends the head, then 64 KB every 2 ms, forever
        bool split = false;   // the body goes out in pieces cut at each "@", 20 ms apart
        QByteArray headers;   // more header lines, each ended by CR LF
        QByteArray contentType = "text/html";
    };
    struct Seen {
        QByteArray target;
        QByteArray userAgent;
        QByteArray cacheControl;
        QByteArray cookie; // the Cookie header as sent
        QString symbol;
        QDateTime at; // by `clock`, when one is given
    };

    QuoteServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QString service() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void setAnswer(const QString &symbol, const Answer &answer) { m_answers.insert(symbol, answer); }
    // Answers given once each, in order, before the one set by setAnswer.
    void queueAnswer(const QString &symbol, const Answer &answer) { m_queued[symbol].append(answer); }

    // Answers a request before the answers set by symbol, when it gives one (status not 0):
    // for requests of several symbols, whose answer depends on which were asked.
    std::function<Answer(const Seen &)> route;

    // A service that wants a session: the cookie page (path "/") sets `sessionCookie`, the
    // crumb address answers `sessionCrumb` to a request that carries the cookie (unless
    // `crumbAnswers` holds answers to give first), and every other request that does not
    // carry both the cookie and "crumb=" with the crumb gets `refusal`.
    bool sessionRequired = false;
    QByteArray sessionCookie = "A3=d=AQABBKx3&S=AQAAAk9f";
    QByteArray sessionCrumb = "haT3oykhHqZ";
    QList<Answer> crumbAnswers;
    Answer refusal = unauthorized();
    static QByteArray crumbPath() { return "/v1/test/getcrumb"; }

    static Answer unauthorized()
    {
        Answer a;
        a.status = 401;
        a.contentType = "application/json";
        a.body = "{\"finance\":{\"result\":null,\"error\":{\"code\":\"Unauthorized\",\"description\":\"Invalid Crumb. "
                 "For Developers - https://bit.ly/yahoo-finance-api-feedback\"}}}";
        return a;
    }

    std::function<QDateTime()> clock; // the time each request is seen at
    QList<Seen> seen;                 // requests in the order they arrived
    QStringList answered;             // symbols in the order their answers were complete
    int inFlight = 0;
    int maxInFlight = 0;
    int openSockets = 0;

private:
    void accept(QTcpSocket *socket)
    {
        ++openSockets;
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --openSockets;
            socket->deleteLater();
        });
        struct Incoming {
            QByteArray data;
            bool handled = false; // one request per connection
        };
        auto incoming = std::make_shared<Incoming>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, incoming] {
            incoming->data += socket->readAll();
            const qsizetype end = incoming->data.indexOf("\r\n\r\n");
            if (incoming->handled || end < 0)
                return;
            incoming->handled = true;
            handle(socket, incoming->data.left(end));
        });
    }

    void handle(QTcpSocket *socket, const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        Seen s;
        s.target = lines.value(0).split(' ').value(1);
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "user-agent")
                s.userAgent = value;
            else if (name == "cache-control")
                s.cacheControl = value;
            else if (name == "cookie")
                s.cookie = value;
        }
        // The symbol of the query ("Symbol=" or "symbol=", up to the next "&"), else
        // the last step of the path.
        const qsizetype at = s.target.toLower().indexOf("symbol=");
        if (at >= 0) {
            QByteArray value = s.target.mid(at + 7);
            value = value.left(value.indexOf('&') < 0 ? value.size() : value.indexOf('&'));
            s.symbol = QUrl::fromPercentEncoding(value);
        } else {
            const QByteArray path = s.target.left(s.target.indexOf('?') < 0 ? s.target.size() : s.target.indexOf('?'));
            s.symbol = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1));
        }
        if (clock)
            s.at = clock();
        seen.append(s);
        maxInFlight = qMax(maxInFlight, ++inFlight);

        Answer notFound;
        notFound.status = 404;
        notFound.body = "no such page";
        Answer answer =
            m_queued.value(s.symbol).isEmpty() ? m_answers.value(s.symbol, notFound) : m_queued[s.symbol].takeFirst();
        if (route) {
            const Answer routed = route(s);
            if (routed.status != 0)
                answer = routed;
        }
        if (sessionRequired)
            answer = sessionAnswer(s, answer);
        if (answer.silent)
            return;
        QPointer<QTcpSocket> target(socket);
        const QString symbol = s.symbol;
        QTimer::singleShot(answer.delayMs, this, [this, target, answer, symbol] {
            if (target)
                send(target, answer, symbol);
        });
    }

    Answer sessionAnswer(const Seen &s, const Answer &otherwise)
    {
        const QByteArray path = s.target.left(s.target.indexOf('?') < 0 ? s.target.size() : s.target.indexOf('?'));
        const bool withCookie =
            s.cookie.split(';').contains(sessionCookie) || s.cookie.split(';').contains(" " + sessionCookie);
        if (path.isEmpty() || path == "/") {
            Answer a;
            a.status = 404; // as the real cookie page: nothing to see, only the cookie
            a.body = "<html><body>Not found</body></html>";
            a.headers = "Set-Cookie: " + sessionCookie + "; Max-Age=31557600; Path=/; SameSite=None; HttpOnly\r\n";
            return a;
        }
        if (path == crumbPath()) {
            if (!crumbAnswers.isEmpty())
                return crumbAnswers.takeFirst();
            if (!withCookie)
                return refusal;
            Answer a;
            a.contentType = "text/plain;charset=utf-8";
            a.body = sessionCrumb;
            return a;
        }
        const QUrlQuery query(QUrl(QString::fromLatin1(s.target)));
        if (withCookie && query.queryItemValue(QStringLiteral("crumb")).toLatin1() == sessionCrumb)
            return otherwise;
        return refusal;
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
        }
    }

    void send(QPointer<QTcpSocket> socket, const Answer &answer, const QString &symbol)
    {
        QByteArray body = answer.body;
        body.replace("$SERVICE", service().toLatin1());
        QList<QByteArray> pieces{body};
        if (answer.split) {
            pieces = body.split('@');
            pieces.removeAll(QByteArray());
            body = pieces.join();
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status)
                          + "\r\n"
                            "Content-Type: "
                          + answer.contentType + "\r\nConnection: close\r\n" + answer.headers;
        if (!answer.trickle && !answer.flood)
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        socket->write(head + "\r\n");
        if (answer.trickle) {
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(40);
            return;
        }
        if (answer.flood) {
            auto *timer = new QTimer(socket);
            const QByteArray block(64 * 1024, 'y');
            connect(timer, &QTimer::timeout, socket, [socket, block] { socket->write(block); });
            timer->start(2);
            return;
        }
        sendPieces(socket, pieces, symbol);
    }

    void sendPieces(QPointer<QTcpSocket> socket, QList<QByteArray> pieces, const QString &symbol)
    {
        if (!socket)
            return;
        socket->write(pieces.takeFirst());
        if (!pieces.isEmpty()) {
            QTimer::singleShot(20, this, [this, socket, pieces, symbol] { sendPieces(socket, pieces, symbol); });
            return;
        }
        --inFlight;
        answered.append(symbol);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, QList<Answer>> m_queued;
};

inline QByteArray formAction(const QByteArray &service = "$SERVICE")
{
    return "<form action=\"" + service + "/detail/stock_quote\" method=\"get\">";
}

// A quote page as the service shapes it, with a price span before the form that must
// not be taken.
inline QByteArray quotePage(const QByteArray &price)
{
    return "<html><body><span class=\"s1\">decoy</span>" + formAction() + "<div><span class=\"s1\">" + price
           + "</span></div></form></body></html>";
}

// Random bytes with a NUL in the middle, the same for the same seed.
inline QByteArray junk(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(random.bounded(256));
    bytes[size / 2] = '\0';
    return bytes;
}

inline QuoteServer::Answer page(const QByteArray &body, int status = 200)
{
    QuoteServer::Answer a;
    a.status = status;
    a.body = body;
    return a;
}

inline QuoteServer::Answer delayed(const QByteArray &price, int delayMs)
{
    QuoteServer::Answer a = page(quotePage(price));
    a.delayMs = delayMs;
    return a;
}

inline QString closedPortService()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

inline const QByteArray kPath = "/scripts/webquote.dll?iPage=lqd&Symbol=";
