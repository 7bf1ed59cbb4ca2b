// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/quotesource.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches one quote page per symbol and cuts the price out between three markers; a
// source that takes several symbols per request is asked for them together, and each
// symbol still gets its own result. Several requests run at once, each result stays with
// its own index, and the event loop keeps running throughout (the fetcher is asynchronous).
// What a service said of the client outlasts a run, for as long as the fetcher lives: a
// session it wanted (cookie and crumb, while the cookie lasts) goes with every later
// request, and after a source's daily-limit notice that source is not asked again until
// the next day (UTC): its symbols get limitReached at once.
// finished() always comes after start() has returned, from the event loop, also for
// an empty symbol list. isRunning() is true from start() until finished() is emitted,
// so a slot on finished() may start the next run.
// A source's rules read each answer away from the caller's thread; rules that take more
// than 2 s are given up for that symbol ("the rule took too long").
class QuoteFetcher : public QObject {
    Q_OBJECT
public:
    struct Result {
        QString scanResult; // text cut out of the page; empty when anything failed
        QString failure;    // why there is no price (status, network error, timeout, no price on the page)
        // Filled for every source but the classic one.
        bool detailed = false;
        // The fetcher would not ask or follow where the symbol or the server led
        // (another server, another path); failure says so, for every source.
        bool refused = false;
        // The source's requests for the day are used up: this symbol was not priced, or not
        // asked at all, for that one reason.
        bool limitReached = false;
        // The answer's HTTP status; for a symbol the service refused (also after getting a
        // session it wanted), the refusal's 401 or 429, and failure says so.
        int status = 0;
        QByteArray body;             // kept only with setKeepBodies(true)
        QuoteSources::Answer answer; // what the rules found; failure then says why there is no price
    };

    // The time and the waits the services' limits are kept with. A test gives its own, so
    // a wait of seconds or a minute passes at once.
    struct Clock {
        std::function<QDateTime()> now;
        // Calls `then` from the event loop after `ms` milliseconds, unless `context` is gone.
        std::function<void(int ms, QObject *context, std::function<void()> then)> after;
    };
    static Clock systemClock();

    explicit QuoteFetcher(QObject *parent = nullptr);
    ~QuoteFetcher() override;

    void setClock(const Clock &clock);

    static QString defaultService();
    // Scheme, host and optional port; empty means the default service.
    void setService(const QString &service);
    QString service() const;
    // A source other than the classic one: its address, agent, rules and limits take
    // over. The classic source (the default) keeps the service set above.
    void setSource(const QuoteSources::Source &source, const QString &key = QString());
    QuoteSources::Source source() const;
    bool usesClassic() const;
    // The address as the user may see it: the key hidden.
    QString shownUrl(const QString &symbol) const;
    void setKeepBodies(bool keep);
    // Longest wait after a limit answer (default 65 s: to the next minute); longer ones
    // count as failure at once.
    void setMaxRetryWaitMs(int ms);

    // A page bigger than this is cut off and counts as not read, so a hostile
    // server cannot fill the memory.
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;

    QString requestUrl(const QString &symbol) const; // symbol percent-encoded
    QString scanFirst() const;
    static QString scanFrom();
    static QString scanTo();
    // The text after `first`, then after `from`, up to `to`; empty if a marker is missing.
    static QString scan(const QString &page, const QString &first, const QString &from, const QString &to);

    void setMaxConcurrent(int count); // default 6, at least 1
    // Without data; default 20000, below 1 means the default. A page that keeps
    // trickling in is cut off after three times this in all.
    void setTimeoutMs(int ms);
    void setUserAgent(const QString &agent); // default "WebData"

    bool isRunning() const;
    // Starts the requests for the symbols; false (and nothing started) while a run is going.
    bool start(const QStringList &symbols);
    // Results of the last run, index-aligned with the symbols given to start().
    QVector<Result> results() const;
    // Drops every request still out and ends the run at once (finished() is emitted);
    // results already in stay. Nothing happens when no run is going.
    void stop();
    // True when the last run ended by stop().
    bool wasStopped() const;

signals:
    // One symbol's result is in: results().at(index) holds it.
    void resultReady(int index);
    void progress(int done, int total);
    void finished();

private:
    struct Private;
    Private *d;
};
