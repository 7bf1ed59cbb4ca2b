// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/valuehistory.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace ValueHistory {

using PriceHistory::Close;
using PriceHistory::Series;

namespace {

// A trade, or a split of a symbol traded: what changes a quantity, in the order of days.
// A split comes before that day's trades: a trade on the split's day is in new shares.
struct Event {
    QDate date;
    int kind = 0; // 0 split, 1 trade
    const Trade *trade = nullptr;
    QString symbol;
    double factor = 1;
};

QList<Event> events(const QList<Trade> &trades, const QMap<QString, Series> &history)
{
    QList<Event> out;
    QSet<QString> traded;
    for (const Trade &t : trades) {
        if (!t.date.isValid())
            continue;
        out.append(Event{t.date, 1, &t, t.symbol, 1});
        traded.insert(t.symbol);
    }
    for (const QString &symbol : std::as_const(traded)) {
        const auto it = history.constFind(symbol);
        if (it == history.constEnd())
            continue;
        for (const PriceHistory::Split &s : it->splits)
            if (s.date.isValid() && s.ratioNew > 0 && s.ratioOld > 0)
                out.append(Event{s.date, 0, nullptr, symbol, s.ratioNew / s.ratioOld});
    }
    std::stable_sort(out.begin(), out.end(), [](const Event &a, const Event &b) {
        return a.date != b.date ? a.date < b.date : a.kind < b.kind;
    });
    return out;
}

void apply(const Event &e, QMap<QString, double> &held)
{
    if (e.kind == 0) {
        const auto it = held.find(e.symbol);
        if (it != held.end())
            *it *= e.factor;
    } else {
        held[e.symbol] += e.trade->quantity;
    }
}

// Quantities so small they are what is left of rounding count as nothing held.
bool holds(double quantity)
{
    return std::abs(quantity) > 1e-9;
}

// The last close on or before `day`, from ascending closes.
const Close *closeOn(const QList<Close> &closes, const QDate &day)
{
    const auto it = std::upper_bound(closes.cbegin(), closes.cend(), day,
                                     [](const QDate &d, const Close &c) { return d < c.date; });
    return it == closes.cbegin() ? nullptr : &*(it - 1);
}

} // namespace

QMap<QString, double> quantitiesOn(const QList<Trade> &trades, const QMap<QString, Series> &history, const QDate &day)
{
    QMap<QString, double> held;
    for (const Event &e : events(trades, history)) {
        if (e.date > day)
            break;
        apply(e, held);
    }
    for (auto it = held.begin(); it != held.end();)
        it = holds(*it) ? std::next(it) : held.erase(it);
    return held;
}

Point valueOn(const QList<Trade> &trades, const QMap<QString, Series> &history, const QDate &day)
{
    Point p;
    p.date = day;
    const QMap<QString, double> held = quantitiesOn(trades, history, day);
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        const Close *c = closeOn(history.value(it.key()).closes, day);
        if (c)
            p.value += *it * c->close;
        else
            p.missing << it.key();
    }
    for (const Trade &t : trades)
        if (t.date == day)
            p.flow += t.amount;
    return p;
}

QList<Point> series(const QList<Trade> &trades, const QMap<QString, Series> &history, const QDate &from,
                    const QDate &to)
{
    QList<Point> out;
    if (!from.isValid() || !to.isValid() || from > to)
        return out;
    const QList<Event> changes = events(trades, history);

    // The symbols traded, each with its closes and how far into them the days have come.
    struct Held {
        const QList<Close> *closes = nullptr;
        qsizetype next = 0; // first close after the current day
        double quantity = 0;
    };
    QMap<QString, Held> symbols;
    static const QList<Close> none;
    for (const Trade &t : trades)
        if (!symbols.contains(t.symbol)) {
            const auto it = history.constFind(t.symbol);
            symbols.insert(t.symbol, Held{it == history.constEnd() ? &none : &it->closes, 0, 0});
        }

    // The days to show: every day with a close of a traded symbol, and every trade day.
    QList<QDate> days;
    for (const Held &h : std::as_const(symbols)) {
        auto first = std::lower_bound(h.closes->cbegin(), h.closes->cend(), from,
                                      [](const Close &c, const QDate &d) { return c.date < d; });
        for (auto it = first; it != h.closes->cend() && it->date <= to; ++it)
            days.append(it->date);
    }
    for (const Trade &t : trades)
        if (t.date >= from && t.date <= to)
            days.append(t.date);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());

    QList<Held *> order; // the same order as `symbols`, for quick steps
    for (Held &h : symbols)
        order.append(&h);
    const QStringList names = symbols.keys();

    qsizetype nextChange = 0;
    out.reserve(days.size());
    for (const QDate &day : std::as_const(days)) {
        Point p;
        p.date = day;
        for (; nextChange < changes.size() && changes.at(nextChange).date <= day; ++nextChange) {
            const Event &e = changes.at(nextChange);
            Held &h = symbols[e.symbol];
            if (e.kind == 0)
                h.quantity *= e.factor;
            else
                h.quantity += e.trade->quantity;
            if (e.kind == 1 && e.date == day)
                p.flow += e.trade->amount;
        }
        for (qsizetype i = 0; i < order.size(); ++i) {
            Held &h = *order.at(i);
            while (h.next < h.closes->size() && h.closes->at(h.next).date <= day)
                ++h.next;
            if (!holds(h.quantity))
                continue;
            if (h.next == 0)
                p.missing << names.at(i);
            else
                p.value += h.quantity * h.closes->at(h.next - 1).close;
        }
        out.append(p);
    }
    return out;
}

std::optional<double> timeWeightedReturn(const QList<Point> &points)
{
    if (points.size() < 2)
        return std::nullopt;
    double growth = 1;
    bool measured = false;
    for (qsizetype i = 0; i < points.size(); ++i)
        if (!points.at(i).missing.isEmpty())
            return std::nullopt; // a value without some holding would read as a loss
    for (qsizetype i = 1; i < points.size(); ++i) {
        const Point &before = points.at(i - 1);
        const Point &now = points.at(i);
        const double grown = now.value - now.flow; // what the value before came to, before this day's money
        if (before.value <= 0) {
            if (std::abs(grown) > 1e-9)
                return std::nullopt; // value out of nothing: the return cannot be told
            continue;
        }
        growth *= grown / before.value;
        measured = true;
    }
    if (!measured || !std::isfinite(growth))
        return std::nullopt;
    return growth - 1;
}

QList<Point> benchmarkSeries(const QList<Trade> &trades, const Series &benchmark, const QDate &from, const QDate &to)
{
    QList<Trade> mirrored;
    QDate unpriced; // the first trade the benchmark had no close for
    for (const Trade &t : trades) {
        if (!t.date.isValid() || t.amount == 0)
            continue;
        const Close *c = closeOn(benchmark.closes, t.date);
        if (!c || c->close <= 0) {
            if (!unpriced.isValid() || t.date < unpriced)
                unpriced = t.date;
            continue;
        }
        mirrored.append(Trade{t.date, benchmark.symbol, t.amount / c->close, t.amount});
    }
    QList<Point> out = series(mirrored, {{benchmark.symbol, benchmark}}, from, to);
    if (unpriced.isValid())
        for (Point &p : out)
            if (p.date >= unpriced && !p.missing.contains(benchmark.symbol))
                p.missing << benchmark.symbol;
    return out;
}

} // namespace ValueHistory
