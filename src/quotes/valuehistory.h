// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/dayrates.h"
#include "quotes/pricehistory.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A list's value over time from its trades and the stored closes, and the time-weighted
// return over it.
namespace ValueHistory {

struct Trade {
    QDate date;
    QString symbol;
    double quantity = 0; // < 0 for a sale, in shares as of the trade's day
    double amount = 0;   // cash paid (+) or received (-)
};

// A dividend a holding paid, as money received: income of the holdings, not money the
// user took out.
struct Income {
    QDate date;
    QString symbol;
    double amount = 0;        // received, in the holding's currency
    bool fromHistory = false; // worked out from the history's dividend per share
    bool operator==(const Income &) const = default;
};

// The one currency the points are in when the holdings are in several: each symbol's
// closes, trades and dividends converted at the rate of their own day.
struct Money {
    QString base;                      // empty: nothing converts
    QMap<QString, QString> currencyOf; // by symbol; a symbol not named, or without one, is in the base
    const DayRates *rates = nullptr;
    mutable bool fellBack = false; // some day had no stored rate and took today's

    bool converts() const { return !base.isEmpty() && rates; }
    // What one unit of `symbol`'s amounts is worth in the base on `day` (amounts count in the
    // main unit, as the closes are kept); nothing when there is no rate.
    std::optional<double> factor(const QString &symbol, const QDate &day) const;
};

struct Point {
    QDate date;
    double value = 0;    // after that day's trades, at that day's closes
    double flow = 0;     // money put in (+) or taken out (-) that day
    QStringList missing; // symbols held that day with no close on or before it
    double income = 0;   // dividends received that day
    bool operator==(const Point &) const = default;
};

// Quantity of each symbol held on `day`: trades on or before it, each multiplied by the
// splits after its day up to `day`. Symbols with nothing held are left out.
QMap<QString, double> quantitiesOn(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history,
                                   const QDate &day);

// The dividends the holdings of `trades` received. A symbol with any dividend in `recorded`
// (the user's own record) gets those and only those; any other gets the history's dividend
// per share times the shares held before that day's trades (a purchase on the day comes too
// late for it), on the day the history gives.
QList<Income> income(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history,
                     const QList<Income> &recorded);

// Value on `day`: the sum of quantity held that day times that day's close, or the last
// close before it; symbols without any such close are named in `missing`. Without `income`
// given, the history's dividends are received.
Point valueOn(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history, const QDate &day);
Point valueOn(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history, const QDate &day,
              const QList<Income> &income, const Money &money = {});

// One point per day in [from, to] that any held symbol has a close, per trade day and per
// day a dividend was received; one pass over the closes and trades (no per-day re-scan).
// Without `income` given, the history's dividends are received.
QList<Point> series(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history, const QDate &from,
                    const QDate &to);
// With `money`, every amount is in its base; a symbol without a rate on a day is named in
// that day's `missing`, never summed unconverted.
QList<Point> series(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history, const QDate &from,
                    const QDate &to, const QList<Income> &income, const Money &money = {});

// Time-weighted return over the points: the product over the sub-periods between flows of
// value at the end (before the flow, with the dividends received) / value at the start
// (after the flow), minus 1.
// Nothing when it cannot be computed (fewer than two points, no value to start from).
std::optional<double> timeWeightedReturn(const QList<Point> &points);

// The same cash flows as the trades, buying or selling `benchmark` at its close of that day
// (or the last before) instead; its own dividends buy more of it at the close of their day,
// so the line is its total return.
// With `money`, the trades' amounts buy it converted into its currency at their day's rate,
// and its value is in the base.
QList<Point> benchmarkSeries(const QList<Trade> &trades, const PriceHistory::Series &benchmark, const QDate &from,
                             const QDate &to, const Money &money = {});

} // namespace ValueHistory
