// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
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

struct Point {
    QDate date;
    double value = 0;    // after that day's trades, at that day's closes
    double flow = 0;     // money put in (+) or taken out (-) that day
    QStringList missing; // symbols held that day with no close on or before it
    bool operator==(const Point &) const = default;
};

// Quantity of each symbol held on `day`: trades on or before it, each multiplied by the
// splits after its day up to `day`. Symbols with nothing held are left out.
QMap<QString, double> quantitiesOn(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history,
                                   const QDate &day);

// Value on `day`: the sum of quantity held that day times that day's close, or the last
// close before it; symbols without any such close are named in `missing`.
Point valueOn(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history, const QDate &day);

// One point per day in [from, to] that any held symbol has a close, and per trade day; one
// pass over the closes and trades (no per-day re-scan).
QList<Point> series(const QList<Trade> &trades, const QMap<QString, PriceHistory::Series> &history, const QDate &from,
                    const QDate &to);

// Time-weighted return over the points: the product over the sub-periods between flows of
// value at the end (before the flow) / value at the start (after the flow), minus 1.
// Nothing when it cannot be computed (fewer than two points, no value to start from).
std::optional<double> timeWeightedReturn(const QList<Point> &points);

// The same cash flows as the trades, buying or selling `benchmark` at its close of that day
// (or the last before) instead.
QList<Point> benchmarkSeries(const QList<Trade> &trades, const PriceHistory::Series &benchmark, const QDate &from,
                             const QDate &to);

} // namespace ValueHistory
