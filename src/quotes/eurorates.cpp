// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/eurorates.h"

#include "platform/numbers.h"
#include "platform/textfile.h"
#include "quotes/currency.h"

#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <cmath>

namespace EuroRates {

namespace {

// Cuts text to 24 characters for messages, with "..." when longer, and turns control characters
// into spaces so a message stays on one line.
QString shown(QStringView text)
{
    QString out = text.left(24).toString();
    for (QChar &c : out)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return text.size() > 24 ? out + QStringLiteral("...") : out;
}

// Why `code` and `rate` make no usable entry; empty when they do.
QString entryProblem(const QString &code, const QString &rate, double *value)
{
    // Checked in this order, so a bad code is named before its rate; *value is set only by the
    // number reader and means nothing when a problem is returned.
    if (!Currency::isCode(code))
        return QStringLiteral("'%1' is not a currency code (three letters A to Z); its rate is not used")
            .arg(shown(code));
    // Table::rate answers 1 for EUR without a listed entry, so a listed one would never be used.
    if (code == QLatin1String("EUR"))
        return QStringLiteral("EUR: the euro is 1 euro; the rate given for it is not used");
    if (GridText::readNumber(rate.trimmed(), value) != GridText::NumberText::Valid)
        return QStringLiteral("%1: the rate '%2' is not a number and is not used").arg(code, shown(rate));
    // The negated test makes zero, negative rates and NaN all fail.
    if (!(*value > 0))
        return QStringLiteral("%1: a rate of %2 is no rate and is not used").arg(code, shown(rate.trimmed()));
    return QString();
}

QString rateText(double value)
{
    // Writes the shortest text that converts back to the same double, so the cache keeps each rate
    // without cutting digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::optional<double> Table::rate(const QString &code) const
{
    // EUR is 1 whether or not perEuro lists it; another code not listed gives no value, never 0.
    if (code == QLatin1String("EUR"))
        return 1.0;
    const auto it = perEuro.constFind(code);
    if (it == perEuro.constEnd())
        return std::nullopt;
    return *it;
}

Read parseEcb(const QByteArray &xml)
{
    Read read;
    struct Entry {
        QString code, rate;
        qint64 line;
    };
    // A QMap keyed by date, so last() below is the newest day whatever order the file lists the
    // days in.
    QMap<QDate, QList<Entry>> days;
    QStringList badDates;
    int undated = 0;
    QList<QDate> open; // per open Cube element: the day it starts, invalid when it starts none
    QDate day;

    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Cube")) {
            const QXmlStreamAttributes a = reader.attributes();
            QDate starts;
            // A time that is not an ISO date is only recorded here and fails the whole read later;
            // this Cube then starts no day.
            if (a.hasAttribute(QLatin1String("time"))) {
                const QString text = a.value(QLatin1String("time")).toString();
                const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
                if (date.isValid())
                    starts = date;
                else
                    badDates << shown(text);
            }
            open.append(starts);
            if (starts.isValid())
                day = starts;
            // A Cube with either attribute is an entry, so one lacking the other reaches the
            // checks below instead of being skipped.
            if (a.hasAttribute(QLatin1String("currency")) || a.hasAttribute(QLatin1String("rate"))) {
                Entry e{a.value(QLatin1String("currency")).toString(), a.value(QLatin1String("rate")).toString(),
                        reader.lineNumber()};
                // Rates outside any dated Cube are counted, and any such rate makes the whole read
                // fail.
                if (day.isValid())
                    days[day].append(e);
                else
                    ++undated;
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("Cube") && !open.isEmpty()) {
            // Closing a dated Cube returns `day` to the innermost dated Cube still open, or to
            // none; closing an undated one leaves it.
            if (open.takeLast().isValid()) {
                day = QDate();
                for (const QDate &d : std::as_const(open))
                    if (d.isValid())
                        day = d;
            }
        }
    }
    // Failures are tested in this order, each returning an empty table: malformed XML, a bad date,
    // undated rates, no rates at all.
    if (reader.hasError()) {
        read.failure = QStringLiteral("The euro rates are not XML: %1 (line %2).")
                           .arg(reader.errorString())
                           .arg(reader.lineNumber());
        return read;
    }
    if (!badDates.isEmpty()) {
        read.failure = QStringLiteral("The euro rates name a day that is no date: '%1'.").arg(badDates.first());
        return read;
    }
    if (undated > 0) {
        read.failure = QStringLiteral("The euro rates carry no date, so they are not used.");
        return read;
    }
    if (days.isEmpty()) {
        read.failure = QStringLiteral("The answer holds no euro rates.");
        return read;
    }
    // The history files hold many days: the newest is today's.
    const QDate newest = days.lastKey();
    for (const Entry &e : days.last()) {
        double value = 0;
        QString why = entryProblem(e.code, e.rate, &value);
        // The first rate of a code wins: USD at 1.08 then 1.09 keeps 1.08 and names the second.
        if (why.isEmpty() && read.table.perEuro.contains(e.code))
            why = QStringLiteral("%1 is given twice; the second rate is not used").arg(e.code);
        if (!why.isEmpty()) {
            read.problems << QStringLiteral("Line %1: %2.").arg(e.line).arg(why);
            continue;
        }
        read.table.perEuro.insert(e.code, value);
    }
    // With every entry rejected the read fails, though the problems gathered above still come with
    // it.
    if (read.table.perEuro.isEmpty()) {
        read.failure = QStringLiteral("The euro rates of %1 hold no usable rate.").arg(newest.toString(Qt::ISODate));
        return read;
    }
    // Date and source are set only here, so a failed Read has an undated, empty table.
    read.table.date = newest;
    read.table.source = QStringLiteral("ECB");
    return read;
}

QString defaultAddress()
{
    return QStringLiteral("https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml");
}

QString cacheFileName()
{
    return QStringLiteral("EuroRates.Txt");
}

Read readCache(const QString &path)
{
    Read read;
    // No path or no file is no failure: an empty Read, whose empty table then stands.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return read;
    QStringList lines;
    QString why;
    if (!TextFile::readLines(path, &lines, &why)) {
        read.failure = QStringLiteral("The kept euro rates \"%1\" cannot be read: %2").arg(path, why);
        return read;
    }
    Table table;
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        // Splits at the first '=', so "USD=1.08" gives key "USD" and value "1.08"; keys are not
        // trimmed, so " USD=1.08" fails as a code.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq), value = line.mid(eq + 1);
        QString problem;
        double rate = 0;
        if (eq < 0)
            problem = QStringLiteral("no \"=\"");
        else if (key == QLatin1String("Source")) {
            table.source = value.trimmed();
            if (table.source.isEmpty())
                problem = QStringLiteral("no source");
        } else if (key == QLatin1String("Date")) {
            table.date = QDate::fromString(value, Qt::ISODate);
            if (!table.date.isValid())
                problem = QStringLiteral("'%1' is no date").arg(shown(value));
        } else if (!(problem = entryProblem(key, value, &rate)).isEmpty()) {
        } else if (table.perEuro.contains(key)) {
            problem = QStringLiteral("%1 is given twice").arg(key);
        } else {
            table.perEuro.insert(key, rate);
        }
        // The first line that does not read discards the whole file, named by its 1-based number.
        if (!problem.isEmpty()) {
            read.failure = QStringLiteral("Line %1 of the kept euro rates \"%2\" does not read (%3), so they are "
                                          "not used.")
                               .arg(n + 1)
                               .arg(path, problem);
            return read;
        }
    }
    // All three are needed: a file of rates with no Date line is not used.
    if (!table.date.isValid() || table.source.isEmpty() || table.perEuro.isEmpty()) {
        read.failure = QStringLiteral("The kept euro rates \"%1\" lack their date, source or rates, so they are not "
                                      "used.")
                           .arg(path);
        return read;
    }
    read.table = table;
    return read;
}

bool writeCache(const QString &path, const Table &table, QString *error)
{
    QStringList lines;
    lines << QStringLiteral("Source=") + table.source << QStringLiteral("Date=") + table.date.toString(Qt::ISODate);
    for (auto it = table.perEuro.cbegin(); it != table.perEuro.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + rateText(it.value());
    QString why;
    if (!TextFile::writeLines(path, lines, &why)) {
        if (error)
            *error = QStringLiteral("The euro rates could not be kept in \"%1\": %2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace EuroRates

struct EuroRatesFetch::Private {
    QNetworkAccessManager *network = nullptr;
    QPointer<QNetworkReply> reply;
    QString address = EuroRates::defaultAddress();
    QString cacheFile;
    int timeoutMs = 20000;
    bool running = false;
    QByteArray body;
    QString cutOff; // set when the answer was given up for its size

    EuroRates::Table table;
    bool fresh = false;
    QString failure;
    QStringList problems;
};

EuroRatesFetch::EuroRatesFetch(QObject *parent) : QObject(parent), d(new Private)
{
    d->network = new QNetworkAccessManager(this);
}

EuroRatesFetch::~EuroRatesFetch()
{
    if (d->reply) {
        d->reply->disconnect(this); // no finished() from a fetch that is going away
        d->reply->abort();
    }
    delete d;
}

void EuroRatesFetch::setAddress(const QString &address)
{
    d->address = address;
}

QString EuroRatesFetch::address() const
{
    return d->address;
}

void EuroRatesFetch::setCacheFile(const QString &path)
{
    d->cacheFile = path;
}

void EuroRatesFetch::setTimeoutMs(int ms)
{
    // Zero or a negative value restores the 20-second default rather than turning the timeout off.
    d->timeoutMs = ms > 0 ? ms : 20000;
}

bool EuroRatesFetch::isRunning() const
{
    return d->running;
}

EuroRates::Table EuroRatesFetch::table() const
{
    return d->table;
}

bool EuroRatesFetch::isFresh() const
{
    return d->fresh;
}

QString EuroRatesFetch::failure() const
{
    return d->failure;
}

QStringList EuroRatesFetch::problems() const
{
    return d->problems;
}

bool EuroRatesFetch::start()
{
    if (d->running)
        return false;
    d->running = true;
    // Every result of an earlier fetch is cleared, so none of it outlives a failure of this one.
    d->body.clear();
    d->cutOff.clear();
    d->table = EuroRates::Table();
    d->fresh = false;
    d->failure.clear();
    d->problems.clear();

    // What the cache holds stands whenever the answer does not.
    auto finish = [this](const QString &failure, const EuroRates::Read &answer) {
        // On success the answer replaces the cache file; on failure the cache is read instead, its
        // own failure a problem, and with no cache file the table stays empty.
        d->failure = failure;
        d->problems = answer.problems;
        if (failure.isEmpty()) {
            d->table = answer.table;
            d->fresh = true;
            QString error;
            // A cache that cannot be written is only a problem; the fresh table still stands.
            if (!d->cacheFile.isEmpty() && !EuroRates::writeCache(d->cacheFile, d->table, &error))
                d->problems << error;
        } else if (!d->cacheFile.isEmpty()) {
            const EuroRates::Read kept = EuroRates::readCache(d->cacheFile);
            d->table = kept.table;
            if (!kept.failure.isEmpty())
                d->problems << kept.failure;
        }
        // Cleared before the signal so a slot on finished() may call start() again.
        d->running = false;
        emit finished();
    };

    const QUrl url(d->address);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty()) {
        const QString failure =
            QStringLiteral("The euro rates address \"%1\" is not an http or https address.").arg(d->address);
        // Posted through the event loop, so even an address refused here reports through
        // finished() after start() has returned.
        QTimer::singleShot(0, this, [finish, failure] { finish(failure, EuroRates::Read()); });
        return true;
    }

    QNetworkRequest request(url);
    // Redirects stay within the same origin, and the HTTP cache is neither read nor written, so
    // each fetch asks the server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vantori"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(d->timeoutMs);
    QNetworkReply *reply = d->network->get(request);
    d->reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Reads at most one byte past the limit, enough to tell an oversize answer: with 1,048,000
        // bytes held it takes at most 577 more.
        d->body += reply->read(kMaxBytes + 1 - d->body.size());
        if (d->body.size() > kMaxBytes && d->cutOff.isEmpty()) {
            d->cutOff =
                QStringLiteral("The euro rates answer is larger than %1 KB and is not used").arg(kMaxBytes / 1024);
            // abort() ends in finished(), where cutOff is tested first, so the size is reported
            // rather than the abort.
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, finish] {
        // deleteLater because the reply is still emitting; clearing d->reply keeps the destructor
        // from aborting it.
        reply->deleteLater();
        d->reply = nullptr;
        if (d->cutOff.isEmpty())
            d->body += reply->read(kMaxBytes + 1 - d->body.size());
        // 0 when the reply has no HTTP status, as when the connection failed; the error test below
        // handles that.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Every failure names where the rates were asked for.
        auto from = [this](QString message) {
            // One trailing period is dropped so the address sits before the final one: "No rates."
            // becomes "No rates (address)."
            if (message.endsWith(QLatin1Char('.')))
                message.chop(1);
            return message + QStringLiteral(" (%1).").arg(d->address);
        };
        if (!d->cutOff.isEmpty()) {
            finish(from(d->cutOff), EuroRates::Read());
        } else if (status != 200 && status != 0) {
            const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            finish(from(QStringLiteral("The euro rates were not given: HTTP %1 %2").arg(status).arg(reason).trimmed()),
                   EuroRates::Read());
        } else if (reply->error() != QNetworkReply::NoError) {
            finish(from(QStringLiteral("The euro rates could not be fetched: ") + reply->errorString()),
                   EuroRates::Read());
        } else {
            const EuroRates::Read answer = EuroRates::parseEcb(d->body);
            // The parse's problems are passed on even when it failed, as when every entry of the
            // newest day was rejected.
            finish(answer.failure.isEmpty() ? QString() : from(answer.failure), answer);
        }
    });
    return true;
}
