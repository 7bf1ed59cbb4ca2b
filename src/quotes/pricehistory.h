// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/folders.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// Daily closes, dividends and splits per symbol, and the euro reference rates by day, kept
// in one SQLite file. It is only a cache: deleting it loses nothing that cannot be fetched
// again, and nothing else is kept in it.
namespace PriceHistory {

struct Close {
    QDate date;
    double close = 0;
    bool operator==(const Close &) const = default;
};
struct Dividend {
    QDate date;
    double amount = 0; // per share, in the symbol's currency
    bool operator==(const Dividend &) const = default;
};
struct Split {
    QDate date;
    double ratioNew = 1, ratioOld = 1; // 4:1 is ratioNew 4, ratioOld 1
    bool operator==(const Split &) const = default;
};
struct Series {
    QString symbol;
    QString currency;
    QList<Close> closes; // ascending, one per day
    QList<Dividend> dividends;
    QList<Split> splits;
};

QString fileName(); // "PriceHistory.sqlite"
// Where the cache lives: installed for the user, in the user's data folder (QStandardPaths
// AppLocalDataLocation); portable, in its settings folder, as it keeps everything beside itself.
QString defaultPath(const ProgramFolders &folders);

class Store {
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Opens (creating) the database. A damaged file is moved aside as
    // "<name>.damaged" and a new one made, `error` says so and the result is true; a locked
    // one is left untouched, `error` says so and the result is false.
    bool open(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const;
    QString path() const;

    // Closes in [from, to], ascending, one per day (from or to invalid: no bound there).
    QList<Close> closes(const QString &symbol, const QDate &from = {}, const QDate &to = {}) const;
    // Closes, dividends and splits in [from, to], and the currency last stored.
    Series series(const QString &symbol, const QDate &from = {}, const QDate &to = {}) const;
    QDate lastDate(const QString &symbol) const; // invalid when none stored
    QStringList symbols() const;

    // Stores what a fetch brought, in one transaction; stored days that come again are
    // replaced. On failure (locked, full disk) nothing of it is stored and `error` says why.
    bool store(const Series &series, QString *error = nullptr);
    // Several symbols in one transaction (the benchmark and a first fetch of a long list).
    bool store(const QList<Series> &series, QString *error = nullptr);

    // Euro reference rates by day (units per euro), for conversion at the rate of a day.
    bool storeRates(const QDate &day, const QMap<QString, double> &perEuro, QString *error = nullptr);
    bool storeRates(const QMap<QDate, QMap<QString, double>> &days, QString *error = nullptr);
    // The last rate known on or before `day`; 1 for EUR; nothing when none is stored.
    std::optional<double> ratePerEuro(const QString &currency, const QDate &day) const;
    // The day that rate is for (the rate used, to be named beside a converted amount).
    QDate rateDate(const QString &currency, const QDate &day) const;
    QDate lastRateDate() const; // invalid when none stored
    // Every stored rate of `currency` (units per euro), ascending by day, in one query.
    QList<std::pair<QDate, double>> rates(const QString &currency) const;

    // Why the last read found nothing although it should have (locked, closed); empty otherwise.
    QString lastError() const;

private:
    struct Private;
    Private *d;
};

} // namespace PriceHistory
