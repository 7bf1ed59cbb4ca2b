// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Reference rates against the euro, as the ECB publishes them once a working day, with the
// date they are for. Any other pair is a cross rate through the euro (see Conversion).
namespace EuroRates {

struct Table {
    QDate date;
    QString source;                // who published them, for the notes: "ECB"
    QMap<QString, double> perEuro; // units of a currency per euro; the euro itself is not listed

    bool isEmpty() const { return perEuro.isEmpty(); }
    // Units of `code` per euro: 1 for EUR, nothing when the table has no usable rate.
    std::optional<double> rate(const QString &code) const;
    bool operator==(const Table &) const = default;
};

struct Read {
    Table table;
    QString failure;      // why none of it can be used; empty when it can
    QStringList problems; // entries left out, each named; the rest stand
};

// The ECB's daily reference file (also its history files: the newest day is taken). Not XML,
// no date or no rate at all is a failure; a rate that is not a number above 0, or a code that
// is not three letters A to Z, is a problem and that entry is left out.
Read parseEcb(const QByteArray &xml);

QString defaultAddress(); // the ECB's daily file
QString cacheFileName();  // "EuroRates.Txt", in the settings folder

// The rates kept from the last good answer. A missing file is an empty table; a file with
// any line that does not read is a failure and none of it is used.
Read readCache(const QString &path);
// "Source=", "Date=" and one "CODE=rate" line per currency, written atomically.
bool writeCache(const QString &path, const Table &table, QString *error = nullptr);

} // namespace EuroRates

class QNetworkAccessManager;

// Fetches the euro rates once. A good answer replaces the cache file; a bad one is named in
// failure() and the rates kept in the cache stand, as table() then says.
class EuroRatesFetch : public QObject {
    Q_OBJECT
public:
    explicit EuroRatesFetch(QObject *parent = nullptr);
    ~EuroRatesFetch() override;

    void setAddress(const QString &address); // default EuroRates::defaultAddress()
    QString address() const;
    void setCacheFile(const QString &path); // none: nothing is kept between runs
    void setTimeoutMs(int ms);              // default 20000

    // An answer larger than this is cut off and not used.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // False (and nothing started) while a fetch runs. finished() always comes later, from the
    // event loop.
    bool start();
    bool isRunning() const;

    // After finished(): the rates to use, fresh from the answer or else those of the cache.
    EuroRates::Table table() const;
    bool isFresh() const;
    // Why the answer was not used; empty when it was.
    QString failure() const;
    // Entries of the answer left out, and a cache that could not be written or read.
    QStringList problems() const;

signals:
    void finished();

private:
    struct Private;
    Private *d;
};
