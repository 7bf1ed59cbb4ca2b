// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/quotefetcher.h"

#include "platform/textfile.h"
#include "quotes/markersearch.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <climits>
#include <memory>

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
    struct Pending {
        int index = -1;
        QByteArray page;
        QString failure; // set before we abort a reply ourselves
        bool refused = false;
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
    qint64 nowMs() const { return clock.now().toMSecsSinceEpoch(); }
    bool launchQueued = false;
    QVector<bool> retried;
    int generation = 0; // timers of an earlier run must not act on this one

    bool running = false;
    bool stopped = false;
    QStringList symbols;
    QVector<Result> results;
    int next = 0;   // index of the next symbol to request
    int active = 0; // requests sent or queued, not yet completed
    int done = 0;
    QHash<QNetworkReply *, Pending> pending;

    // An answer the rules are reading.
    struct Reading {
        int index = -1;
        int status = 0;
        QByteArray page;
        QByteArray retryAfter; // the service's header, for a limit told in the answer
        QFuture<QuoteSources::Answer> answer;
        std::shared_ptr<std::atomic_bool> begun;
    };
    using Watcher = QFutureWatcher<QuoteSources::Answer>;
    QHash<Watcher *, Reading> readings;
    void read(int index, int status, const QByteArray &page, const QByteArray &retryAfter);
    void onRead(Watcher *watcher, bool late);
    void dropReadings();

    void launchMore();
    int concurrency() const { return classic ? maxConcurrent : qMax(1, source.maxConcurrent); }
    void retryLater(int index, int waitMs);
    // How long to wait before asking again after a limit answer: as the service says, else
    // to the next minute for a service that counts by the minute, else the source's gap.
    qint64 limitWaitMs(const QByteArray &retryAfter) const;
    // The requests allowed today are used up: nothing more is asked in this run.
    bool dayLimitHit = false;
    QString dayLimitReason;
    void failForTheDay(int index);
    void launch(int index);
    void onReadyRead(QNetworkReply *reply);
    void onFinished(QNetworkReply *reply);
    void abortWith(QNetworkReply *reply, const QString &failure, bool refused = false);
    void failAtOnce(int index, const QString &failure, bool refused, bool limitReached = false);
    void complete(int index, const Result &result);
    void finishRun();
};

void QuoteFetcher::Private::launchMore()
{
    while (running && active < concurrency() && next < symbols.size()) {
        if (dayLimitHit) {
            ++active;
            failForTheDay(next++);
            continue;
        }
        if (!classic && source.minGapMs > 0 && lastLaunchMs >= 0) {
            // A clock set back never makes the wait longer than the gap.
            const qint64 left = qMin<qint64>(source.minGapMs, source.minGapMs - (nowMs() - lastLaunchMs));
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
        lastLaunchMs = nowMs();
        launch(next++);
    }
}

void QuoteFetcher::Private::retryLater(int index, int waitMs)
{
    // The slot stays taken while the request waits, so the limit still holds.
    clock.after(waitMs, q, [this, index, run = generation] {
        if (!running || run != generation || index >= results.size())
            return;
        if (dayLimitHit) {
            failForTheDay(index);
            return;
        }
        --active;
        lastLaunchMs = nowMs();
        launch(index);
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

void QuoteFetcher::Private::failForTheDay(int index)
{
    failAtOnce(index, dayLimitReason, false, true);
}

void QuoteFetcher::Private::failAtOnce(int index, const QString &failure, bool refused, bool limitReached)
{
    Result failed;
    failed.failure = failure;
    failed.detailed = !classic;
    failed.refused = refused;
    failed.limitReached = limitReached;
    QTimer::singleShot(0, q, [this, index, failed, run = generation] {
        if (run == generation)
            complete(index, failed);
    });
}

void QuoteFetcher::Private::launch(int index)
{
    ++active;
    const QUrl url(q->requestUrl(symbols.at(index)));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Never hand anything but a web address to the manager: it would read local files.
        failAtOnce(index,
                   QStringLiteral("The quote service address \"%1\" is not an http or https address.")
                       .arg(classic ? service : q->shownUrl(symbols.at(index))),
                   false);
        return;
    }
    if (!classic) {
        const QString problem = QuoteSources::symbolProblem(source, symbols.at(index));
        if (!problem.isEmpty()) {
            failAtOnce(index, problem, true);
            return;
        }
    }

    QNetworkRequest request(url);
    // Redirects are followed only on the same server: anywhere else the request would
    // reach machines the user never chose (and carry the key there).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, classic ? userAgent : source.userAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);

    QNetworkReply *reply = manager->get(request);
    pending.insert(reply, Pending{index, QByteArray(), QString()});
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

void QuoteFetcher::Private::onFinished(QNetworkReply *reply)
{
    auto it = pending.find(reply);
    if (it == pending.end())
        return;
    Pending p = std::move(*it);
    pending.erase(it);
    reply->disconnect(q);
    reply->deleteLater();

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
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            result.failure = QStringLiteral("No answer for %1 s.").arg(seconds(timeoutMs));
        } else if (p.page.size() > kMaxPageBytes) {
            result.failure = QStringLiteral("The page is larger than %1 MB.").arg(kMaxPageBytes / (1024 * 1024));
        } else if (status == 0) {
            result.failure = QuoteSources::hideKey(reply->errorString(), key);
        } else if ((status == 429 || (status == 503 && reply->hasRawHeader("Retry-After")))
                   && !retried.value(p.index)) {
            retried[p.index] = true;
            const qint64 waitMs = limitWaitMs(reply->rawHeader("Retry-After"));
            if (waitMs <= maxRetryWaitMs) {
                retryLater(p.index, int(qMax<qint64>(0, waitMs)));
                return;
            }
            result.failure = QStringLiteral("HTTP status %1, %2; the source asks to wait %3 s")
                                 .arg(status)
                                 .arg(status == 429 ? QStringLiteral("too many requests")
                                                    : QStringLiteral("the service is unavailable"),
                                      seconds(int(qMin<qint64>(waitMs, INT_MAX))));
        } else {
            // Completes the request when the rules are done.
            read(p.index, status, p.page, reply->rawHeader("Retry-After"));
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
    complete(p.index, result);
}

void QuoteFetcher::Private::read(int index, int status, const QByteArray &page, const QByteArray &retryAfter)
{
    auto promise = std::make_shared<QPromise<QuoteSources::Answer>>();
    auto begun = std::make_shared<std::atomic_bool>(false);
    QFuture<QuoteSources::Answer> answer = promise->future();
    promise->start();
    // Everything the rules read is copied in: nothing here may be freed under them.
    readers()->start([promise, begun, source = source, status, page, symbol = symbols.at(index)] {
        if (promise->isCanceled()) { // given up before it began
            promise->finish();
            return;
        }
        begun->store(true);
        promise->addResult(QuoteSources::interpret(source, status, page, symbol));
        promise->finish();
    });

    auto *watcher = new Watcher(q);
    auto *deadline = new QTimer(watcher);
    deadline->setSingleShot(true);
    QObject::connect(watcher, &QFutureWatcherBase::finished, q, [this, watcher] { onRead(watcher, false); });
    QObject::connect(deadline, &QTimer::timeout, q, [this, watcher] { onRead(watcher, true); });
    readings.insert(watcher, Reading{index, status, page, retryAfter, answer, begun});
    watcher->setFuture(answer);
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

    Result result;
    result.detailed = true;
    result.status = r.status;
    if (keepBodies)
        result.body = r.page;
    if (late || r.answer.resultCount() == 0) {
        r.answer.cancel();
        result.failure =
            r.begun->load() ? QStringLiteral("the rule took too long")
                            : QStringLiteral("the answer waited too long to be read: rules given up earlier still run");
    } else {
        result.answer = r.answer.result();
        // A service may repeat the key in its error text; the reason reaches the status line.
        result.answer.reason = QuoteSources::hideKey(result.answer.reason, key);
        for (QString &line : result.answer.trace)
            line = QuoteSources::hideKey(line, key);
        result.scanResult = result.answer.priceText;
        if (result.scanResult.isEmpty())
            result.failure = result.answer.reason;
        if (r.status == 429)
            result.failure = QStringLiteral("HTTP status 429, too many requests (also after waiting once)");
        using QuoteSources::Said;
        if (result.answer.said == Said::Limited && !retried.value(r.index)) {
            retried[r.index] = true;
            const qint64 waitMs = limitWaitMs(r.retryAfter);
            if (waitMs <= maxRetryWaitMs) {
                retryLater(r.index, int(qMax<qint64>(0, waitMs)));
                return;
            }
        }
        if (result.answer.said == Said::DayLimit) {
            dayLimitHit = true;
            dayLimitReason = result.failure;
            result.limitReached = true;
        }
    }
    complete(r.index, result);
}

void QuoteFetcher::Private::dropReadings()
{
    for (auto it = readings.begin(); it != readings.end(); ++it) {
        it->answer.cancel();
        QObject::disconnect(it.key(), nullptr, q, nullptr);
        it.key()->deleteLater();
    }
    readings.clear();
}

void QuoteFetcher::Private::complete(int index, const Result &result)
{
    if (!running || index < 0 || index >= results.size())
        return;
    results[index] = result;
    --active;
    ++done;
    launchMore();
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
    d->dayLimitHit = false;
    d->dayLimitReason.clear();
    ++d->generation; // the least time between requests holds across runs too
    d->next = 0;
    d->active = 0;
    d->done = 0;
    if (symbols.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            if (d->running && d->symbols.isEmpty())
                d->finishRun();
        });
        return true;
    }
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
