// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/quotefetcher.h"

#include "platform/textfile.h"
#include "quotes/markersearch.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <climits>
#include <memory>
#include <utility>

namespace {

const int kDefaultTimeoutMs = 20000;

QString seconds(int ms)
{
    return QString::number(ms / 1000.0, 'g', 3);
}

// Longest time the rules may take over one answer.
constexpr int kReadLimitMs = 2000;

// Answers are read by the rules on threads of their own, so a rule that runs long never
// holds up the window. A regular expression cannot be interrupted: one given up runs on
// to its end on its own copies of the answer and the rules, and what it finds is
// dropped. The pool is never destroyed, so a rule still running cannot hold up the
// program's exit. Its threads are few, so rules given up cannot multiply without end;
// once all of them are taken, answers wait and are given up in turn.
QThreadPool *readers()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(8);
        return p;
    }();
    return pool;
}

} // namespace

struct QuoteFetcher::Private {
    // One request: a symbol, or several where the source takes them together.
    struct Job {
        QList<int> indices;
        int sessionRun = 0; // the run whose session's cookie and crumb it carried; 0: none
        int refusal = 0;    // the status it was refused with, while it waits for a session
    };
    enum class Kind { Quote, Cookie, Crumb };
    struct Pending {
        Job job;
        QByteArray page;
        QString failure; // set before we abort a reply ourselves
        bool refused = false;
        Kind kind = Kind::Quote;
    };

    QuoteFetcher *q = nullptr;
    QNetworkAccessManager *manager = nullptr;
    QString service = defaultService();
    int maxConcurrent = 6;
    int timeoutMs = kDefaultTimeoutMs;
    QString userAgent = QStringLiteral("WebData");
    QuoteSources::Source source;
    bool classic = true;
    QString key;
    bool keepBodies = false;
    int maxRetryWaitMs = 65000; // a minute's wait and a little
    Clock clock = systemClock();
    qint64 lastLaunchMs = -1; // by the clock, for the least time between requests
    int lastGapMs = 0;        // the least time the last request asks before the next
    qint64 nowMs() const { return clock.now().toMSecsSinceEpoch(); }
    bool launchQueued = false;
    QVector<bool> retried;
    int generation = 0; // timers of an earlier run must not act on this one

    bool running = false;
    bool stopped = false;
    QStringList symbols;
    QVector<Result> results;
    QList<Job> queue; // requests not sent yet, in order
    int active = 0;   // requests sent, waiting to be sent again, or waiting for a session
    int done = 0;     // symbols with their result
    QHash<QNetworkReply *, Pending> pending;

    // An answer the rules are reading.
    struct Reading {
        Job job;
        int status = 0;
        QByteArray page;
        QByteArray retryAfter; // the service's header, for a limit told in the answer
        QFuture<QVector<QuoteSources::Answer>> answers;
        std::shared_ptr<std::atomic_bool> begun;
    };
    using Watcher = QFutureWatcher<QVector<QuoteSources::Answer>>;
    QHash<Watcher *, Reading> readings;
    void read(const Job &job, int status, const QByteArray &page, const QByteArray &retryAfter);
    void onRead(Watcher *watcher, bool late);
    void dropReadings();

    void plan();
    void launchMore();
    int concurrency() const { return classic ? maxConcurrent : qMax(1, source.maxConcurrent); }
    void retryLater(const Job &job, int waitMs);
    // How long to wait before asking again after a limit answer: as the service says, else
    // to the next minute for a service that counts by the minute, else the source's gap.
    qint64 limitWaitMs(const QByteArray &retryAfter) const;

    // The requests a source allows a day are used up: nothing more is asked of it until the
    // service's next day (the clock's UTC date), however many retrievals come meanwhile.
    struct DayLimit {
        QDate day;
        QString reason;
    };
    QHash<QString, DayLimit> dayLimits; // by source and key: another key has its own day
    QString dayLimitKey() const { return source.id + QLatin1Char('\n') + key; }
    const DayLimit *dayLimit();
    Result dayLimitResult(const DayLimit &limit) const;

    // The session a service wanted, kept while its cookie lasts, for every later request.
    struct Session {
        QByteArray cookie; // name=value pairs, as sent back
        QString crumb;
        QDateTime expires; // invalid: kept for the program's run
        int run = 0;       // the run it was got in
    };
    QHash<QString, Session> sessions; // by crumb address
    QString sessionKey() const { return source.session.crumbUrl; }
    bool wantsSession() const { return !classic && !source.session.cookieUrl.isEmpty(); }
    const Session *currentSession();
    // This run's try at a session: the requests refused meanwhile wait for it.
    bool sessionBusy = false;
    QString sessionFailure;
    QList<Job> awaitingSession;
    QNetworkAccessManager *sessionManager = nullptr;
    void onRefused(const Pending &p, int status);
    void fetchSession();
    void sessionRequest(Kind kind, const QUrl &url, const QByteArray &cookie);
    void onSessionAnswer(QNetworkReply *reply, Pending p);
    void sessionDone(const QString &failure);
    QString refusalText(int status, bool withSession, const QString &why) const;

    void launch(const Job &job);
    QNetworkRequest quoteRequest(const QUrl &url) const;
    void onReadyRead(QNetworkReply *reply);
    void onFinished(QNetworkReply *reply);
    void abortWith(QNetworkReply *reply, const QString &failure, bool refused = false);
    Result failure(const QString &failure, bool refused = false, bool limitReached = false) const;
    // Ends a request: its slot is free, each of its symbols gets its result.
    void finishJob(const QList<int> &indices, const QVector<Result> &results);
    void finishJob(const QList<int> &indices, const Result &result)
    {
        finishJob(indices, QVector<Result>(indices.size(), result));
    }
    void finishJobLater(const QList<int> &indices, const Result &result);
    // One symbol's result is in (from a request, or without one).
    void deliver(int index, const Result &result);
    void finishRun();
};

void QuoteFetcher::Private::plan()
{
    queue.clear();
    const bool batching = !classic && QuoteSources::batches(source);
    Job batch;
    for (int i = 0; i < symbols.size(); ++i) {
        const QString &symbol = symbols.at(i);
        if (!classic) {
            const QString problem = QuoteSources::symbolProblem(source, symbol);
            if (!problem.isEmpty()) {
                // Never sent, alone or with others.
                const Result refused = failure(problem, true);
                QTimer::singleShot(0, q, [this, i, refused, run = generation] {
                    if (run == generation)
                        deliver(i, refused);
                });
                continue;
            }
        }
        if (!batching || QuoteSources::asksAlone(source, symbol)) {
            queue.append(Job{{i}});
            continue;
        }
        if (batch.indices.isEmpty())
            queue.append(Job()); // its place in the order: where its first symbol stands
        batch.indices.append(i);
        if (batch.indices.size() == source.batch.maxSymbols) {
            for (Job &j : queue)
                if (j.indices.isEmpty())
                    j = batch;
            batch = Job();
        }
    }
    for (Job &j : queue)
        if (j.indices.isEmpty())
            j = batch;
}

const QuoteFetcher::Private::DayLimit *QuoteFetcher::Private::dayLimit()
{
    if (classic)
        return nullptr;
    auto it = dayLimits.find(dayLimitKey());
    if (it == dayLimits.end())
        return nullptr;
    if (it->day != clock.now().toUTC().date()) {
        dayLimits.erase(it);
        return nullptr;
    }
    return &*it;
}

QuoteFetcher::Result QuoteFetcher::Private::dayLimitResult(const DayLimit &limit) const
{
    return failure(limit.reason, false, true);
}

void QuoteFetcher::Private::launchMore()
{
    while (running && active < concurrency() && !queue.isEmpty()) {
        if (const DayLimit *limit = dayLimit()) {
            ++active;
            finishJobLater(queue.takeFirst().indices, dayLimitResult(*limit));
            continue;
        }
        if (!classic && lastGapMs > 0 && lastLaunchMs >= 0) {
            // A clock set back never makes the wait longer than the gap.
            const qint64 left = qMin<qint64>(lastGapMs, lastGapMs - (nowMs() - lastLaunchMs));
            if (left > 0) {
                if (!launchQueued) {
                    launchQueued = true;
                    clock.after(int(left), q, [this] {
                        launchQueued = false;
                        launchMore();
                    });
                }
                return;
            }
        }
        const Job job = queue.takeFirst();
        lastLaunchMs = nowMs();
        lastGapMs = job.indices.size() > 1 ? source.batch.minGapMs : source.minGapMs;
        ++active;
        launch(job);
    }
}

void QuoteFetcher::Private::retryLater(const Job &job, int waitMs)
{
    // The slot stays taken while the request waits, so the limit still holds.
    clock.after(waitMs, q, [this, job, run = generation] {
        if (!running || run != generation)
            return;
        if (const DayLimit *limit = dayLimit()) {
            finishJob(job.indices, dayLimitResult(*limit));
            return;
        }
        lastLaunchMs = nowMs();
        lastGapMs = job.indices.size() > 1 ? source.batch.minGapMs : source.minGapMs;
        launch(job);
    });
}

qint64 QuoteFetcher::Private::limitWaitMs(const QByteArray &retryAfter) const
{
    const QByteArray after = retryAfter.trimmed();
    bool ok = false;
    const qint64 secs = after.toLongLong(&ok);
    if (ok)
        return qMin<qint64>(secs, INT_MAX / 1000) * 1000; // a wait of years is only too long, never a negative one
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(after), Qt::RFC2822Date);
    if (at.isValid())
        return clock.now().msecsTo(at);
    if (source.limitPerMinute) {
        // Its credits come back when the next minute begins; a second more allows for clocks that differ.
        const qint64 intoMinute = clock.now().toMSecsSinceEpoch() % 60000;
        return 60000 - intoMinute + 1000;
    }
    return qMax(2000, source.minGapMs);
}

QuoteFetcher::Result QuoteFetcher::Private::failure(const QString &failure, bool refused, bool limitReached) const
{
    Result failed;
    failed.failure = failure;
    failed.detailed = !classic;
    failed.refused = refused;
    failed.limitReached = limitReached;
    return failed;
}

void QuoteFetcher::Private::finishJobLater(const QList<int> &indices, const Result &result)
{
    QTimer::singleShot(0, q, [this, indices, result, run = generation] {
        if (run == generation)
            finishJob(indices, result);
    });
}

const QuoteFetcher::Private::Session *QuoteFetcher::Private::currentSession()
{
    if (!wantsSession())
        return nullptr;
    auto it = sessions.find(sessionKey());
    if (it == sessions.end() || it->crumb.isEmpty()) // a cookie waiting for its crumb is no session yet
        return nullptr;
    if (it->expires.isValid() && it->expires <= clock.now()) {
        sessions.erase(it);
        return nullptr;
    }
    return &*it;
}

QNetworkRequest QuoteFetcher::Private::quoteRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    // Redirects are followed only on the same server: anywhere else the request would
    // reach machines the user never chose (and carry the key there).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, classic ? userAgent : source.userAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);
    return request;
}

void QuoteFetcher::Private::launch(const Job &job)
{
    const int first = job.indices.value(0);
    QStringList asked;
    for (int i : job.indices)
        asked << symbols.at(i);
    const bool batch = asked.size() > 1;
    QUrl url(batch ? QuoteSources::batchRequestUrl(source, asked, key) : q->requestUrl(asked.value(0)));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Never hand anything but a web address to the manager: it would read local files.
        const QString shown = classic ? service
                                      : (batch ? QuoteSources::batchRequestUrl(source, asked, key, true)
                                               : q->shownUrl(symbols.at(first)));
        finishJobLater(
            job.indices,
            failure(QStringLiteral("The quote service address \"%1\" is not an http or https address.").arg(shown)));
        return;
    }

    Job sent = job;
    sent.sessionRun = 0;
    QByteArray cookie;
    if (const Session *session = currentSession()) {
        // Encoded in full: a "+" in the crumb must not reach the service as a blank.
        url = QUrl(url.toString(QUrl::FullyEncoded) + (url.hasQuery() ? QLatin1Char('&') : QLatin1Char('?'))
                   + QStringLiteral("crumb=") + QString::fromLatin1(QUrl::toPercentEncoding(session->crumb)));
        cookie = session->cookie;
        sent.sessionRun = session->run;
    }
    QNetworkRequest request = quoteRequest(url);
    if (sent.sessionRun != 0) {
        // Only the session's cookie goes, exactly as it was got.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setRawHeader("Cookie", cookie);
    }

    QNetworkReply *reply = manager->get(request);
    pending.insert(reply, Pending{sent, QByteArray(), QString()});
    QObject::connect(reply, &QNetworkReply::readyRead, q, [this, reply] { onReadyRead(reply); });
    QObject::connect(reply, &QNetworkReply::finished, q, [this, reply] { onFinished(reply); });
    QObject::connect(reply, &QNetworkReply::redirected, q, [this, reply, url](const QUrl &to) {
        const auto origin = [](const QUrl &u) {
            return u.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        };
        const auto port = [](const QUrl &u) {
            return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
        };
        if (to.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0
            && to.host().compare(url.host(), Qt::CaseInsensitive) == 0 && port(to) == port(url)) {
            emit reply->redirectAllowed();
            return;
        }
        abortWith(reply,
                  QStringLiteral("the server sent the request on to another server (%1), which is not followed")
                      .arg(QuoteSources::hideKey(origin(to).toString(), key)),
                  true);
    });

    // The transfer timeout only notices silence; this also ends a page that trickles forever.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    const int overallMs = timeoutMs > INT_MAX / 3 ? INT_MAX : timeoutMs * 3;
    QObject::connect(deadline, &QTimer::timeout, q, [this, reply, overallMs] {
        abortWith(reply, QStringLiteral("The page did not arrive completely within %1 s.").arg(seconds(overallMs)));
    });
    deadline->start(overallMs);
}

void QuoteFetcher::Private::abortWith(QNetworkReply *reply, const QString &failure, bool refused)
{
    auto it = pending.find(reply);
    if (it == pending.end())
        return;
    it->failure = failure;
    it->refused = refused;
    it->page.clear();
    // abort() emits finished() at once, which completes this request.
    reply->abort();
}

void QuoteFetcher::Private::onReadyRead(QNetworkReply *reply)
{
    auto it = pending.find(reply);
    if (it == pending.end() || !it->failure.isEmpty())
        return;
    it->page += reply->read(kMaxPageBytes + 1 - it->page.size());
    if (it->page.size() > kMaxPageBytes)
        abortWith(reply, QStringLiteral("The page is larger than %1 MB.").arg(kMaxPageBytes / (1024 * 1024)));
}

QString QuoteFetcher::Private::refusalText(int status, bool withSession, const QString &why) const
{
    QString name = source.name.section(QStringLiteral(" ("), 0, 0).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("The source");
    QString text = QStringLiteral("%1 refused the request (HTTP %2)").arg(name).arg(status);
    if (withSession)
        return text + QStringLiteral(", also with a session");
    return text + QStringLiteral("; no session could be had: ") + why;
}

void QuoteFetcher::Private::onRefused(const Pending &p, int status)
{
    Result refused = failure(QString());
    refused.status = status;
    if (keepBodies)
        refused.body = p.page;
    if (p.job.sessionRun == generation) {
        refused.failure = refusalText(status, true, QString());
        finishJob(p.job.indices, refused);
        return;
    }
    if (!sessionBusy && !sessionFailure.isEmpty()) {
        refused.failure = refusalText(status, false, sessionFailure);
        finishJob(p.job.indices, refused);
        return;
    }
    const Session *session = currentSession();
    if (session && p.job.sessionRun != 0 && session->run == p.job.sessionRun) {
        sessions.remove(sessionKey()); // one of an earlier run, no longer taken
        session = nullptr;
    }
    Job waiting = p.job;
    waiting.sessionRun = 0;
    waiting.refusal = status;
    if (session && session->run == generation) {
        // Sent before this run's session came: sent again with it.
        --active;
        queue.prepend(waiting);
        launchMore();
        return;
    }
    awaitingSession.append(waiting);
    if (!sessionBusy)
        fetchSession();
}

void QuoteFetcher::Private::fetchSession()
{
    sessionBusy = true;
    if (!sessionManager) {
        sessionManager = new QNetworkAccessManager(q);
        sessionManager->setCache(nullptr);
    }
    // A fresh jar: the cookie page may set its cookies on the way through its redirects.
    sessionManager->setCookieJar(new QNetworkCookieJar(sessionManager));
    sessionRequest(Kind::Cookie, QUrl(source.session.cookieUrl), QByteArray());
}

void QuoteFetcher::Private::sessionRequest(Kind kind, const QUrl &url, const QByteArray &cookie)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QTimer::singleShot(0, q, [this, run = generation, address = url.toString()] {
            if (run == generation)
                sessionDone(QStringLiteral("the address \"%1\" is not an http or https address").arg(address));
        });
        return;
    }
    QNetworkRequest request = quoteRequest(url);
    if (kind == Kind::Cookie) {
        // The cookie page may send the browser elsewhere on the service before it sets the cookie.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    } else {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setRawHeader("Accept", "*/*");
        request.setRawHeader("Cookie", cookie);
    }
    QNetworkReply *reply = sessionManager->get(request);
    Pending p;
    p.kind = kind;
    pending.insert(reply, p);
    QObject::connect(reply, &QNetworkReply::readyRead, q, [this, reply] { onReadyRead(reply); });
    QObject::connect(reply, &QNetworkReply::finished, q, [this, reply] { onFinished(reply); });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, q,
                     [this, reply] { abortWith(reply, QStringLiteral("no answer for %1 s").arg(seconds(timeoutMs))); });
    deadline->start(timeoutMs);
}

void QuoteFetcher::Private::onSessionAnswer(QNetworkReply *reply, Pending p)
{
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    const QString place =
        p.kind == Kind::Cookie ? QStringLiteral("the cookie page") : QStringLiteral("the crumb address");
    if (!p.failure.isEmpty()) {
        sessionDone(place + QStringLiteral(": ") + p.failure);
        return;
    }
    if (status == 0) {
        sessionDone(place + QStringLiteral(": ") + reply->errorString());
        return;
    }
    if (p.kind == Kind::Cookie) {
        // Whatever the page's status, the cookies it set are what is wanted.
        const QUrl crumbUrl(source.session.crumbUrl);
        const QList<QNetworkCookie> cookies = sessionManager->cookieJar()->cookiesForUrl(crumbUrl);
        if (cookies.isEmpty()) {
            sessionDone(QStringLiteral("the cookie page set no cookie (HTTP %1)").arg(status));
            return;
        }
        QList<QByteArray> pairs;
        QDateTime expires;
        for (const QNetworkCookie &c : cookies) {
            pairs << c.toRawForm(QNetworkCookie::NameAndValueOnly);
            if (!c.isSessionCookie() && (!expires.isValid() || c.expirationDate() < expires))
                expires = c.expirationDate();
        }
        Session &kept = sessions[sessionKey()];
        kept = Session{pairs.join("; "), QString(), expires, generation};
        sessionRequest(Kind::Crumb, crumbUrl, kept.cookie);
        return;
    }
    QString why;
    const QString crumb = QuoteSources::readCrumb(status, p.page, &why);
    if (crumb.isEmpty()) {
        sessions.remove(sessionKey());
        sessionDone(why);
        return;
    }
    sessions[sessionKey()].crumb = crumb;
    sessionDone(QString());
}

void QuoteFetcher::Private::sessionDone(const QString &failure)
{
    sessionBusy = false;
    sessionFailure = failure;
    const QList<Job> waiting = std::exchange(awaitingSession, {});
    if (failure.isEmpty()) {
        // Sent again first, before the requests not yet made; each keeps its slot.
        for (auto it = waiting.crbegin(); it != waiting.crend(); ++it) {
            --active;
            queue.prepend(*it);
        }
        launchMore();
        return;
    }
    for (const Job &job : waiting) {
        Result refused = this->failure(refusalText(job.refusal, false, failure));
        refused.status = job.refusal;
        finishJob(job.indices, refused);
        if (!running)
            return;
    }
}

void QuoteFetcher::Private::onFinished(QNetworkReply *reply)
{
    auto it = pending.find(reply);
    if (it == pending.end())
        return;
    Pending p = std::move(*it);
    pending.erase(it);
    reply->disconnect(q);
    reply->deleteLater();

    if (p.kind != Kind::Quote) {
        if (reply->isOpen() && p.failure.isEmpty())
            p.page += reply->read(kMaxPageBytes + 1 - p.page.size());
        onSessionAnswer(reply, p);
        return;
    }

    Result result;
    result.failure = p.failure;
    result.refused = p.refused;
    result.detailed = !classic;
    if (result.failure.isEmpty() && !classic) {
        if (reply->isOpen())
            p.page += reply->read(kMaxPageBytes + 1 - p.page.size());
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusValue.isValid() ? statusValue.toInt() : 0;
        const QNetworkReply::NetworkError error = reply->error();
        result.status = status;
        const bool refusal =
            wantsSession() && status > 0 && p.page.size() <= kMaxPageBytes
            && (status == 401 || status == 429 || QuoteSources::signsShow(source.session.refused, status, p.page));
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            result.failure = QStringLiteral("No answer for %1 s.").arg(seconds(timeoutMs));
        } else if (p.page.size() > kMaxPageBytes) {
            result.failure = QStringLiteral("The page is larger than %1 MB.").arg(kMaxPageBytes / (1024 * 1024));
        } else if (status == 0) {
            result.failure = QuoteSources::hideKey(reply->errorString(), key);
        } else if (refusal) {
            onRefused(p, status);
            return;
        } else if ((status == 429 || (status == 503 && reply->hasRawHeader("Retry-After")))
                   && !retried.value(p.job.indices.value(0))) {
            for (int i : p.job.indices)
                retried[i] = true;
            const qint64 waitMs = limitWaitMs(reply->rawHeader("Retry-After"));
            if (waitMs <= maxRetryWaitMs) {
                retryLater(p.job, int(qMax<qint64>(0, waitMs)));
                return;
            }
            result.failure = QStringLiteral("HTTP status %1, %2; the source asks to wait %3 s")
                                 .arg(status)
                                 .arg(status == 429 ? QStringLiteral("too many requests")
                                                    : QStringLiteral("the service is unavailable"),
                                      seconds(int(qMin<qint64>(waitMs, INT_MAX))));
        } else {
            // Completes the request when the rules are done.
            read(p.job, status, p.page, reply->rawHeader("Retry-After"));
            return;
        }
        if (keepBodies)
            result.body = p.page;
    } else if (result.failure.isEmpty()) {
        if (reply->isOpen())
            p.page += reply->read(kMaxPageBytes + 1 - p.page.size());
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusValue.isValid() ? statusValue.toInt() : 0;
        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            // Nothing of ours aborted it, so the transfer timeout did.
            result.failure = QStringLiteral("No answer for %1 s.").arg(seconds(timeoutMs));
        } else if (p.page.size() > kMaxPageBytes) {
            result.failure = QStringLiteral("The page is larger than %1 MB.").arg(kMaxPageBytes / (1024 * 1024));
        } else if (status == 0 || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
            // No status, or the connection broke: there is no whole page to read.
            result.failure = reply->errorString();
        } else if (status < 300 || status == 500) {
            // A 500 answer is still read as a page, as the program has always done.
            result.scanResult = QuoteFetcher::scan(TextFile::decode(p.page), q->scanFirst(), QuoteFetcher::scanFrom(),
                                                   QuoteFetcher::scanTo());
            if (result.scanResult.isEmpty())
                result.failure = QStringLiteral("the page holds no price where the quote page keeps it");
        } else {
            const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            result.failure = QStringLiteral("HTTP status %1%2")
                                 .arg(status)
                                 .arg(reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
        }
    }
    finishJob(p.job.indices, result);
}

void QuoteFetcher::Private::read(const Job &job, int status, const QByteArray &page, const QByteArray &retryAfter)
{
    auto promise = std::make_shared<QPromise<QVector<QuoteSources::Answer>>>();
    auto begun = std::make_shared<std::atomic_bool>(false);
    QFuture<QVector<QuoteSources::Answer>> answers = promise->future();
    promise->start();
    QStringList asked;
    for (int i : job.indices)
        asked << symbols.at(i);
    // Everything the rules read is copied in: nothing here may be freed under them.
    readers()->start([promise, begun, source = source, status, page, asked] {
        if (promise->isCanceled()) { // given up before it began
            promise->finish();
            return;
        }
        begun->store(true);
        promise->addResult(asked.size() == 1 ? QVector<QuoteSources::Answer>{QuoteSources::interpret(
                               source, status, page, asked.first())}
                                             : QuoteSources::interpretBatch(source, status, page, asked));
        promise->finish();
    });

    auto *watcher = new Watcher(q);
    auto *deadline = new QTimer(watcher);
    deadline->setSingleShot(true);
    QObject::connect(watcher, &QFutureWatcherBase::finished, q, [this, watcher] { onRead(watcher, false); });
    QObject::connect(deadline, &QTimer::timeout, q, [this, watcher] { onRead(watcher, true); });
    readings.insert(watcher, Reading{job, status, page, retryAfter, answers, begun});
    watcher->setFuture(answers);
    deadline->start(kReadLimitMs);
}

void QuoteFetcher::Private::onRead(Watcher *watcher, bool late)
{
    auto it = readings.find(watcher);
    if (it == readings.end())
        return;
    Reading r = std::move(*it);
    readings.erase(it);
    QObject::disconnect(watcher, nullptr, q, nullptr);
    watcher->deleteLater();

    Result base;
    base.detailed = true;
    base.status = r.status;
    if (keepBodies)
        base.body = r.page;
    const QVector<QuoteSources::Answer> answers =
        late || r.answers.resultCount() == 0 ? QVector<QuoteSources::Answer>() : r.answers.result();
    if (answers.size() != r.job.indices.size()) {
        r.answers.cancel();
        base.failure = r.begun->load()
                           ? QStringLiteral("the rule took too long")
                           : QStringLiteral("the answer waited too long to be read: rules given up earlier still run");
        finishJob(r.job.indices, base);
        return;
    }

    using QuoteSources::Said;
    QList<int> indices;
    QVector<Result> results;
    Job again; // symbols told to wait, asked once more
    for (qsizetype n = 0; n < answers.size(); ++n) {
        const int index = r.job.indices.at(n);
        Result result = base;
        result.answer = answers.at(n);
        // A service may repeat the key in its error text; the reason reaches the status line.
        result.answer.reason = QuoteSources::hideKey(result.answer.reason, key);
        for (QString &line : result.answer.trace)
            line = QuoteSources::hideKey(line, key);
        result.scanResult = result.answer.priceText;
        if (result.scanResult.isEmpty())
            result.failure = result.answer.reason;
        if (r.status == 429)
            result.failure = QStringLiteral("HTTP status 429, too many requests (also after waiting once)");
        if (result.answer.said == Said::Limited && !retried.value(index)) {
            retried[index] = true;
            again.indices << index;
            continue;
        }
        if (result.answer.said == Said::DayLimit) {
            dayLimits.insert(dayLimitKey(), DayLimit{clock.now().toUTC().date(), result.failure});
            result.limitReached = true;
        }
        indices << index;
        results << result;
    }
    if (!again.indices.isEmpty()) {
        const qint64 waitMs = limitWaitMs(r.retryAfter);
        if (waitMs <= maxRetryWaitMs) {
            // The request's slot goes on to the symbols asked again.
            retryLater(again, int(qMax<qint64>(0, waitMs)));
            ++active;
        } else {
            for (qsizetype n = 0; n < answers.size(); ++n) {
                if (!again.indices.contains(r.job.indices.at(n)))
                    continue;
                Result result = base;
                result.answer = answers.at(n);
                result.failure = result.answer.reason;
                indices << r.job.indices.at(n);
                results << result;
            }
        }
    }
    finishJob(indices, results);
}

void QuoteFetcher::Private::dropReadings()
{
    for (auto it = readings.begin(); it != readings.end(); ++it) {
        it->answers.cancel();
        QObject::disconnect(it.key(), nullptr, q, nullptr);
        it.key()->deleteLater();
    }
    readings.clear();
}

void QuoteFetcher::Private::finishJob(const QList<int> &indices, const QVector<Result> &jobResults)
{
    if (!running)
        return;
    --active;
    launchMore();
    for (qsizetype n = 0; n < indices.size() && running; ++n)
        deliver(indices.at(n), jobResults.at(n));
}

void QuoteFetcher::Private::deliver(int index, const Result &result)
{
    if (!running || index < 0 || index >= results.size())
        return;
    results[index] = result;
    ++done;
    emit q->resultReady(index);
    if (!running)
        return; // stopped from a slot of resultReady
    emit q->progress(done, int(symbols.size()));
    if (done == symbols.size())
        finishRun();
}

void QuoteFetcher::Private::finishRun()
{
    running = false;
    emit q->finished();
}

QuoteFetcher::Clock QuoteFetcher::systemClock()
{
    return Clock{
        [] { return QDateTime::currentDateTimeUtc(); },
        [](int ms, QObject *context, std::function<void()> then) { QTimer::singleShot(ms, context, std::move(then)); }};
}

void QuoteFetcher::setClock(const Clock &clock)
{
    d->clock = clock;
}

QuoteFetcher::QuoteFetcher(QObject *parent) : QObject(parent), d(new Private)
{
    d->q = this;
    d->manager = new QNetworkAccessManager(this);
    // Caching is turned off per request as well; no cache is ever installed here.
    d->manager->setCache(nullptr);
}

QuoteFetcher::~QuoteFetcher()
{
    // Replies still running must not call back into a half-destroyed fetcher.
    const auto replies = d->pending.keys();
    d->pending.clear();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
    d->dropReadings();
    delete d;
}

QString QuoteFetcher::defaultService()
{
    return QStringLiteral("http://moneycentral.msn.com");
}

void QuoteFetcher::setService(const QString &service)
{
    QString s = service.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    d->service = s.isEmpty() ? defaultService() : s;
}

QString QuoteFetcher::service() const
{
    return d->service;
}

QString QuoteFetcher::requestUrl(const QString &symbol) const
{
    if (!d->classic)
        return QuoteSources::requestUrl(d->source, symbol, d->key);
    return d->service + QStringLiteral("/scripts/webquote.dll?iPage=lqd&Symbol=")
           + QString::fromLatin1(QUrl::toPercentEncoding(symbol));
}

QString QuoteFetcher::scanFirst() const
{
    return QStringLiteral("action=\"") + d->service + QStringLiteral("/detail/stock_quote\"");
}

QString QuoteFetcher::scanFrom()
{
    return QStringLiteral("<span class=\"s1\">");
}

QString QuoteFetcher::scanTo()
{
    return QStringLiteral("</span");
}

QString QuoteFetcher::scan(const QString &page, const QString &first, const QString &from, const QString &to)
{
    qsizetype pos = MarkerSearch::find(page, first);
    if (pos < 0)
        return QString();
    pos = MarkerSearch::find(page, from, pos + first.size());
    if (pos < 0)
        return QString();
    pos += from.size();
    const qsizetype end = MarkerSearch::find(page, to, pos);
    if (end < 0)
        return QString();
    return page.mid(pos, end - pos);
}

void QuoteFetcher::setSource(const QuoteSources::Source &source, const QString &key)
{
    d->source = source;
    d->classic = source.id == QuoteSources::classicId() || source.id.isEmpty();
    d->key = key;
    if (d->classic) {
        // The classic source is the service's quote page.
        const QString origin = source.urlTemplate.section(QStringLiteral("/scripts/webquote.dll"), 0, 0);
        if (!source.urlTemplate.isEmpty())
            setService(origin);
    }
}

QuoteSources::Source QuoteFetcher::source() const
{
    return d->classic ? QuoteSources::classic(d->service) : d->source;
}

bool QuoteFetcher::usesClassic() const
{
    return d->classic;
}

QString QuoteFetcher::shownUrl(const QString &symbol) const
{
    return d->classic ? requestUrl(symbol) : QuoteSources::requestUrl(d->source, symbol, d->key, true);
}

void QuoteFetcher::setKeepBodies(bool keep)
{
    d->keepBodies = keep;
}

void QuoteFetcher::setMaxRetryWaitMs(int ms)
{
    d->maxRetryWaitMs = qMax(0, ms);
}

void QuoteFetcher::setMaxConcurrent(int count)
{
    d->maxConcurrent = qMax(1, count);
    d->launchMore();
}

void QuoteFetcher::setTimeoutMs(int ms)
{
    d->timeoutMs = ms < 1 ? kDefaultTimeoutMs : ms;
}

void QuoteFetcher::setUserAgent(const QString &agent)
{
    d->userAgent = agent;
}

bool QuoteFetcher::isRunning() const
{
    return d->running;
}

bool QuoteFetcher::start(const QStringList &symbols)
{
    if (d->running)
        return false;
    d->running = true;
    d->stopped = false;
    d->symbols = symbols;
    d->results = QVector<Result>(symbols.size());
    d->retried = QVector<bool>(symbols.size(), false);
    // The day limits and a session got earlier stay: they are the service's, not the run's.
    d->sessionBusy = false;
    d->sessionFailure.clear();
    d->awaitingSession.clear();
    ++d->generation; // the least time between requests holds across runs too
    d->active = 0;
    d->done = 0;
    if (symbols.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            if (d->running && d->symbols.isEmpty())
                d->finishRun();
        });
        return true;
    }
    d->plan();
    d->launchMore();
    return true;
}

QVector<QuoteFetcher::Result> QuoteFetcher::results() const
{
    return d->results;
}

void QuoteFetcher::stop()
{
    if (!d->running)
        return;
    const auto replies = d->pending.keys();
    d->pending.clear();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    d->dropReadings(); // a rule at work runs on, but nothing of it reaches this run
    for (Result &r : d->results)
        if (r.scanResult.isEmpty() && r.failure.isEmpty())
            r.failure = QStringLiteral("The retrieval was stopped.");
    d->active = 0;
    d->stopped = true;
    d->finishRun();
}

bool QuoteFetcher::wasStopped() const
{
    return d->stopped;
}
