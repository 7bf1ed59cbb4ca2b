// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/historyfetch.h"

#include "quotes/currency.h"
#include "quotes/eurorates.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace HistoryAnswer {

namespace {

// Formats a day as an ISO date, the form every problem text in this file uses for days.
QString dayText(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// Names at most the first five days and counts the rest; seven days give five dates followed by
// "and 2 more", and an empty list gives an empty string.
QString daysText(const QList<QDate> &days)
{
    QStringList texts;
    for (qsizetype i = 0; i < days.size() && i < 5; ++i)
        texts << dayText(days.at(i));
    if (days.size() > 5)
        texts << QStringLiteral("and %1 more").arg(days.size() - 5);
    return texts.join(QStringLiteral(", "));
}

// The day a Unix time falls on where the market is; Yahoo gives the session's opening time.
struct DayOf {
    // Set once in the constructor and used for every timestamp of one answer, so all rows of a
    // symbol share the same zone.
    QTimeZone zone;
    explicit DayOf(const QJsonObject &meta)
    {
        // Prefers the named zone so daylight saving is followed; when the name is missing or
        // unknown here, a fixed offset of gmtoffset seconds from UTC is used instead.
        const QByteArray name = meta.value(QLatin1String("exchangeTimezoneName")).toString().toLatin1();
        if (!name.isEmpty() && QTimeZone::isTimeZoneIdAvailable(name))
            zone = QTimeZone(name);
        else
            zone = QTimeZone(meta.value(QLatin1String("gmtoffset")).toInt());
    }
    // Without the market's zone, a session that opens after local midnight but before UTC midnight
    // (zones east of UTC) would land on the previous day.
    QDate operator()(qint64 secs) const { return QDateTime::fromSecsSinceEpoch(secs, zone).date(); }
};

} // namespace

// Turns one chart answer into a Read: a failure leaves series empty, while bad rows only add to
// problems and the rest stand.
Read parseChart(const QByteArray &json, const QString &symbol)
{
    Read read;
    read.series.symbol = symbol;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const QJsonObject chart = doc.object().value(QLatin1String("chart")).toObject();
    // A parse error leaves doc empty, so the "chart" lookup also fails; the parse error is checked
    // first so its text is the one reported.
    if (error.error != QJsonParseError::NoError || chart.isEmpty()) {
        read.failure = QStringLiteral("%1: the answer is not a price history (%2); nothing was stored.")
                           .arg(symbol, error.error != QJsonParseError::NoError ? error.errorString()
                                                                                : QStringLiteral("no chart in it"));
        return read;
    }
    const QJsonObject chartError = chart.value(QLatin1String("error")).toObject();
    // Only the first result is read; an empty or missing array gives an empty object and ends the
    // parse here.
    const QJsonObject result = chart.value(QLatin1String("result")).toArray().at(0).toObject();
    if (!chartError.isEmpty() || result.isEmpty()) {
        const QString why = chartError.value(QLatin1String("description")).toString();
        read.failure = QStringLiteral("%1: the service gave no history (%2); nothing was stored.")
                           .arg(symbol, why.isEmpty() ? QStringLiteral("no result") : why);
        return read;
    }
    const QJsonObject meta = result.value(QLatin1String("meta")).toObject();
    int divisor = 1;
    const QString currency = meta.value(QLatin1String("currency")).toString();
    // When Currency::mainUnit reports a divisor, every close and dividend is divided by it; with a
    // divisor of 100 a close of 1234 is kept as 12.34.
    read.series.currency = currency.isEmpty() ? QString() : Currency::mainUnit(currency, &divisor);
    // A zero or negative divisor would make every price infinite or negative, so it falls back to
    // 1.
    if (divisor <= 0)
        divisor = 1;
    const DayOf dayOf(meta);

    const QJsonArray stamps = result.value(QLatin1String("timestamp")).toArray();
    const QJsonArray closes = result.value(QLatin1String("indicators"))
                                  .toObject()
                                  .value(QLatin1String("quote"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QLatin1String("close"))
                                  .toArray();
    // Closes are matched to days by position, so a length mismatch would shift every price onto
    // the wrong day; the whole answer is refused.
    if (stamps.size() != closes.size()) {
        read.failure = QStringLiteral("%1: the answer has %2 days but %3 closes; nothing was stored.")
                           .arg(symbol)
                           .arg(stamps.size())
                           .arg(closes.size());
        return read;
    }

    QMap<QDate, double> byDay;
    QList<QDate> bad, repeated;
    bool ordered = true;
    QDate previous;
    for (qsizetype i = 0; i < stamps.size(); ++i) {
        // A single timestamp that is not a number refuses the whole answer, since every later
        // row's day would be in doubt.
        if (!stamps.at(i).isDouble()) {
            read.failure = QStringLiteral("%1: the answer has a day that is no time; nothing was stored.").arg(symbol);
            return read;
        }
        const QDate day = dayOf(qint64(stamps.at(i).toDouble()));
        // Only noted here; the QMap keyed by date sorts the days regardless of the order they
        // arrive in.
        if (previous.isValid() && day < previous)
            ordered = false;
        previous = day;
        const QJsonValue close = closes.at(i);
        // A null close is a day without trading; it is not counted as bad, and the weekday check
        // below reports it as a gap if it falls Monday to Friday.
        if (close.isNull())
            continue; // no trade that day: a gap
        // The -1 default makes a non-number fail the "> 0" test, and the NaN check catches values
        // that would pass isDouble.
        const double value = close.toDouble(-1);
        if (!close.isDouble() || !(value > 0) || !std::isfinite(value)) {
            bad << day;
            continue;
        }
        if (byDay.contains(day))
            repeated << day;
        // Insert replaces, so for a day given twice the later row's close wins, and that day is
        // named once per repeat.
        byDay.insert(day, value / divisor); // the last of a repeated day stands
    }
    // Filled from the map, so the stored closes are in date order with at most one per day.
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
        read.series.closes.append(PriceHistory::Close{it.key(), it.value()});
    if (!bad.isEmpty())
        read.problems
            << QStringLiteral("%1: closes of 0 or less, or not numbers, left out on %2.").arg(symbol, daysText(bad));
    if (!repeated.isEmpty())
        read.problems
            << QStringLiteral("%1: days given more than once, the last one kept: %2.").arg(symbol, daysText(repeated));
    if (!ordered)
        read.problems << QStringLiteral("%1: the days came out of order and were put in order.").arg(symbol);

    if (!byDay.isEmpty()) {
        // Days strictly between the first and last close are walked; with closes on a Friday and
        // the next Wednesday, only a missing Monday or Tuesday can be a gap, as Saturday and
        // Sunday are skipped.
        for (QDate d = byDay.firstKey().addDays(1); d < byDay.lastKey(); d = d.addDays(1))
            if (d.dayOfWeek() <= 5 && !byDay.contains(d))
                read.gaps << d;
        if (!read.gaps.isEmpty())
            read.problems << QStringLiteral("%1: no close on %2 working day(s): %3.")
                                 .arg(symbol)
                                 .arg(read.gaps.size())
                                 .arg(daysText(read.gaps));
    }

    const QJsonObject events = result.value(QLatin1String("events")).toObject();
    const QJsonObject dividends = events.value(QLatin1String("dividends")).toObject();
    for (auto it = dividends.constBegin(); it != dividends.constEnd(); ++it) {
        const QJsonObject o = it->toObject();
        const double amount = o.value(QLatin1String("amount")).toDouble(-1);
        // The row's own date is preferred; the event's key, read as a number, is the fallback, and
        // a key that is no number reads as 0.
        const QDate day = dayOf(qint64(o.value(QLatin1String("date")).toDouble(it.key().toDouble())));
        // Rows without a positive amount are dropped and named, each time the same text, without
        // their day.
        if (amount > 0 && day.isValid())
            read.series.dividends.append(PriceHistory::Dividend{day, amount / divisor});
        else
            read.problems << QStringLiteral("%1: a dividend that is no amount was left out.").arg(symbol);
    }
    const QJsonObject splits = events.value(QLatin1String("splits")).toObject();
    for (auto it = splits.constBegin(); it != splits.constEnd(); ++it) {
        const QJsonObject o = it->toObject();
        const double numerator = o.value(QLatin1String("numerator")).toDouble(-1);
        const double denominator = o.value(QLatin1String("denominator")).toDouble(-1);
        const QDate day = dayOf(qint64(o.value(QLatin1String("date")).toDouble(it.key().toDouble())));
        // Both parts of the ratio must be positive; a missing one reads as -1 and drops the row.
        if (numerator > 0 && denominator > 0 && day.isValid())
            read.series.splits.append(PriceHistory::Split{day, numerator, denominator});
        else
            read.problems << QStringLiteral("%1: a split without a ratio was left out.").arg(symbol);
    }
    // The JSON object iterates in key order, not by date, so dividends and splits are sorted by
    // date here.
    const auto byDate = [](const auto &a, const auto &b) { return a.date < b.date; };
    std::sort(read.series.dividends.begin(), read.series.dividends.end(), byDate);
    std::sort(read.series.splits.begin(), read.series.splits.end(), byDate);
    return read;
}

// Walks the XML once; each dated Cube and its children are copied into a small document of their
// own and checked by EuroRates::parseEcb.
Rates parseEcbHistory(const QByteArray &xml)
{
    // Each day is read as a daily file of its own, so the checks of the daily rates hold
    // for every day of the history.
    Rates rates;
    QXmlStreamReader reader(xml);
    // Holds the bytes of the day being copied; cleared at each new dated Cube.
    QByteArray day;
    QXmlStreamWriter *writer = nullptr;
    std::unique_ptr<QXmlStreamWriter> owner;
    // level counts every open element, Cube or not; depth records the level of the dated Cube so
    // its own end tag is told apart from its children's.
    int depth = 0; // of the day's Cube while inside one
    int level = 0;
    // Closes the copied day as an outer Cube holding the dated Cube, parses it, and resets the
    // writer so the next dated Cube starts a new day.
    auto finishDay = [&] {
        writer->writeEndElement(); // the day
        writer->writeEndElement(); // the outer Cube
        writer->writeEndDocument();
        const EuroRates::Read one = EuroRates::parseEcb(day);
        // A day that fails its checks becomes a problem and is left out; the other days still
        // stand.
        if (!one.failure.isEmpty())
            rates.problems << one.failure;
        else
            rates.days.insert(one.table.date, one.table.perEuro);
        for (const QString &p : one.problems)
            rates.problems << QStringLiteral("%1: %2").arg(one.table.date.toString(Qt::ISODate), p);
        owner.reset();
        writer = nullptr;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++level;
            if (reader.name() != QLatin1String("Cube"))
                continue;
            // A Cube with a time attribute opens a day only when none is open; any Cube met while
            // a day is open is copied as a child with all its attributes.
            if (!writer && reader.attributes().hasAttribute(QLatin1String("time"))) {
                day.clear();
                owner = std::make_unique<QXmlStreamWriter>(&day);
                writer = owner.get();
                writer->writeStartDocument();
                writer->writeStartElement(QStringLiteral("Cube"));
                writer->writeStartElement(QStringLiteral("Cube"));
                writer->writeAttribute(QStringLiteral("time"),
                                       reader.attributes().value(QLatin1String("time")).toString());
                depth = level;
            } else if (writer) {
                writer->writeStartElement(QStringLiteral("Cube"));
                for (const QXmlStreamAttribute &a : reader.attributes())
                    writer->writeAttribute(a.name().toString(), a.value().toString());
            }
        } else if (reader.isEndElement()) {
            if (writer && reader.name() == QLatin1String("Cube")) {
                // Only the end tag at the dated Cube's level ends the day; deeper Cube ends just
                // close the copied child.
                if (level == depth)
                    finishDay();
                else
                    writer->writeEndElement();
            }
            --level;
        }
    }
    // A broken document throws away even the days read before the error, so no partial history is
    // stored.
    if (reader.hasError()) {
        rates.failure = QStringLiteral("The euro rates history is not XML: %1 (line %2).")
                            .arg(reader.errorString())
                            .arg(reader.lineNumber());
        rates.days.clear();
        return rates;
    }
    // A readable file with no usable day is reported as a failure rather than as an empty success.
    if (rates.days.isEmpty() && rates.failure.isEmpty())
        rates.failure = QStringLiteral("The euro rates history has no day with rates.");
    return rates;
}

} // namespace HistoryAnswer

namespace {

// Checked against the running byte count of each reply; a larger download is aborted.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024; // the ECB's whole history is some megabytes
// Sent as the User-Agent header of every request unless setUserAgent replaces it.
const char kAgent[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/136.0.0.0 Safari/537.36";

// Midnight UTC of the day, in seconds since the epoch, as period1 and period2 take it.
qint64 startOf(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

// State shared by the public methods and the reply handlers; jobs run one after another from
// queue, and problems collect across them until finish hands them out.
struct HistoryFetch::Private {
    HistoryFetch *q = nullptr;
    QNetworkAccessManager *network = nullptr;
    PriceHistory::Store *store = nullptr;
    QUrl baseUrl = defaultBaseUrl();
    // Left empty, fetchRates chooses between the full and the recent file by how far back it must
    // go.
    QUrl ratesUrl; // empty: the ECB's, full or recent as needed
    int firstYears = 5;
    QString agent = QString::fromLatin1(kAgent);
    int timeoutMs = 20000;

    bool running = false;
    struct Job {
        // An empty symbol marks the single euro-rates job, which answered handles through the ECB
        // parser and storeRates.
        QString symbol; // empty: the euro rates
        QUrl url;
        QDate from;
    };
    QList<Job> queue;
    QStringList problems;

    void next();
    void get(const Job &job);
    void answered(const Job &job, QNetworkReply *reply);
    // running is cleared and problems emptied before the signal, so a slot connected to finished
    // can start a new fetch with a fresh list.
    void finish()
    {
        running = false;
        const QStringList said = problems;
        problems.clear();
        emit q->finished(said);
    }
};

// Called once to start and again after each answer, so at most one request is in flight; an empty
// queue ends the run.
void HistoryFetch::Private::next()
{
    if (queue.isEmpty()) {
        finish();
        return;
    }
    get(queue.takeFirst());
}

void HistoryFetch::Private::get(const Job &job)
{
    emit q->progress(job.symbol.isEmpty()
                         ? QStringLiteral("Euro rates from %1").arg(job.from.toString(Qt::ISODate))
                         : QStringLiteral("%1 from %2").arg(job.symbol, job.from.toString(Qt::ISODate)));
    QNetworkRequest request(job.url);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    // Every answer is fetched from the network, never from a cache, so stored history reflects the
    // service at the time of asking.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Redirects are followed only to the same origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network->get(request);
    // The abort ends the reply with an error, which answered then reports for the job.
    QObject::connect(reply, &QNetworkReply::downloadProgress, q, [reply](qint64 received, qint64) {
        if (received > kMaxBytes)
            reply->abort();
    });
    // The job is captured by value so the handler has its from date after the queue has moved on;
    // deleteLater lets answered still read the reply.
    QObject::connect(reply, &QNetworkReply::finished, q, [this, job, reply] {
        reply->deleteLater();
        answered(job, reply);
        next();
    });
}

void HistoryFetch::Private::answered(const Job &job, QNetworkReply *reply)
{
    const QString who = job.symbol.isEmpty() ? QStringLiteral("Euro rates") : job.symbol;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // The euro-rates job needs a clean HTTP 200; any error or other status is one problem and
    // nothing is stored.
    if (job.symbol.isEmpty()) {
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            problems << QStringLiteral("%1: no answer (%2).").arg(who, reply->errorString());
            return;
        }
        HistoryAnswer::Rates rates = HistoryAnswer::parseEcbHistory(body);
        if (!rates.failure.isEmpty()) {
            problems << QStringLiteral("%1: %2 Nothing was stored.").arg(who, rates.failure);
            return;
        }
        problems << rates.problems;
        // Days before the job's start date are dropped, so a full history file does not rewrite
        // days already stored.
        for (auto it = rates.days.begin(); it != rates.days.end();)
            it = it.key() < job.from ? rates.days.erase(it) : std::next(it);
        QString error;
        if (!store->storeRates(rates.days, &error))
            problems << QStringLiteral("%1: %2").arg(who, error);
        return;
    }
    // Only a transport failure with no HTTP status stops here; other statuses fall through so the
    // service's own error text in the body can be reported.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        problems << QStringLiteral("%1: no answer (%2).").arg(who, reply->errorString());
        return;
    }
    if (status == 404) {
        problems << QStringLiteral("%1: the service knows no such symbol (HTTP 404).").arg(who);
        return;
    }
    if (status == 429) {
        problems
            << QStringLiteral("%1: the service asks to wait (HTTP 429, too many requests); try again later.").arg(who);
        return;
    }
    const HistoryAnswer::Read read = HistoryAnswer::parseChart(body, job.symbol);
    if (!read.failure.isEmpty()) {
        // The HTTP status is appended only when it was not 200, since it then may explain why the
        // body did not parse.
        problems << (status == 200 ? read.failure : QStringLiteral("%1 (HTTP %2)").arg(read.failure).arg(status));
        return;
    }
    problems << read.problems;
    // A copy, so the closes can be trimmed without touching the Read; dividends and splits are
    // kept whole.
    PriceHistory::Series keep = read.series;
    // Only what was asked for: a service that sends more does not overwrite older days.
    keep.closes.removeIf([&](const PriceHistory::Close &c) { return c.date < job.from; });
    QString error;
    if (!store->store(keep, &error))
        problems << QStringLiteral("%1: %2").arg(who, error);
}

// Network and store are kept by pointer and must outlive this object.
HistoryFetch::HistoryFetch(QNetworkAccessManager &network, PriceHistory::Store &store, QObject *parent)
    : QObject(parent), d(new Private)
{
    d->q = this;
    d->network = &network;
    d->store = &store;
}

HistoryFetch::~HistoryFetch()
{
    delete d;
}

QUrl HistoryFetch::defaultBaseUrl()
{
    return QUrl(QStringLiteral("https://query2.finance.yahoo.com"));
}

QUrl HistoryFetch::defaultRatesUrl()
{
    return QUrl(QStringLiteral("https://www.ecb.europa.eu/stats/eurofxref/eurofxref-hist.xml"));
}

QUrl HistoryFetch::recentRatesUrl()
{
    return QUrl(QStringLiteral("https://www.ecb.europa.eu/stats/eurofxref/eurofxref-hist-90d.xml"));
}

void HistoryFetch::setBaseUrl(const QUrl &url)
{
    d->baseUrl = url;
}

void HistoryFetch::setRatesUrl(const QUrl &url)
{
    d->ratesUrl = url;
}

void HistoryFetch::setFirstYears(int years)
{
    // At least one year, so a zero or negative setting still fetches something the first time.
    d->firstYears = qMax(1, years);
}

void HistoryFetch::setUserAgent(const QString &agent)
{
    d->agent = agent;
}

void HistoryFetch::setTimeoutMs(int ms)
{
    // Zero or negative restores the 20000 ms default rather than turning the timeout off.
    d->timeoutMs = ms > 0 ? ms : 20000;
}

QUrl HistoryFetch::requestUrl(const QString &symbol, const QDate &from, const QDate &to) const
{
    QUrl url = d->baseUrl;
    QString path = url.path();
    // A trailing slash is dropped so the joined path has no double slash.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/v8/finance/chart/") + symbol);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("period1"), QString::number(startOf(from)));
    // period2 is the start of the day after `to`, making `to` itself part of the range.
    query.addQueryItem(QStringLiteral("period2"), QString::number(startOf(to.addDays(1))));
    query.addQueryItem(QStringLiteral("interval"), QStringLiteral("1d"));
    query.addQueryItem(QStringLiteral("events"), QStringLiteral("div|split"));
    query.addQueryItem(QStringLiteral("includePrePost"), QStringLiteral("false"));
    url.setQuery(query);
    return url;
}

bool HistoryFetch::fetch(const QStringList &symbols, const QDate &today)
{
    if (d->running)
        return false;
    d->running = true;
    d->queue.clear();
    for (const QString &symbol : symbols) {
        const QDate last = d->store->lastDate(symbol);
        // From the day after the last stored close; a symbol never stored goes firstYears years
        // back from today.
        const QDate from = last.isValid() ? last.addDays(1) : today.addYears(-d->firstYears);
        if (from > today)
            continue; // up to date
        d->queue.append(Private::Job{symbol, requestUrl(symbol, from, today), from});
    }
    // The first request starts only after fetch returns, so progress and finished are always
    // emitted from the event loop, even with an empty queue.
    QTimer::singleShot(0, this, [this] { d->next(); });
    return true;
}

bool HistoryFetch::fetchRates(const QDate &from, const QDate &today)
{
    if (d->running)
        return false;
    d->running = true;
    d->queue.clear();
    const QDate last = d->store->lastRateDate();
    // A stored history older than `from` is not continued; the fetch starts at `from` instead.
    const QDate start = last.isValid() && last >= from ? last.addDays(1) : from;
    if (start <= today) {
        QUrl url = d->ratesUrl;
        if (url.isEmpty())
            url = start >= today.addDays(-80) ? recentRatesUrl() : defaultRatesUrl();
        d->queue.append(Private::Job{QString(), url, start});
    }
    QTimer::singleShot(0, this, [this] { d->next(); });
    return true;
}

bool HistoryFetch::isRunning() const
{
    return d->running;
}
