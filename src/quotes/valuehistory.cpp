// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/valuehistory.h"

#include "quotes/currency.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace ValueHistory {

using PriceHistory::Close;
using PriceHistory::Series;

std::optional<double> Money::factor(const QString &symbol, const QDate &day) const
{
    if (!converts())
        return 1.0;
    const QString from = Currency::mainUnit(currencyOf.value(symbol));
    const QString to = Currency::mainUnit(base);
    if (from.isEmpty() || from == to)
        return 1.0;
    const Conversion::Rate rate = rates->rate(from, to, day);
    if (!rate.found)
        return std::nullopt;
    if (rate.source.endsWith(QStringLiteral("today's rate")))
        fellBack = true;
    return double(rate.factor);
}

namespace {

// The factors of one day at a time, each currency asked once a day.
class DayFactors {
public:
    explicit DayFactors(const Money &money) : m_money(money) {}
    std::optional<double> of(const QString &symbol, const QDate &day)
    {
        if (!m_money.converts())
            return 1.0;
        if (day != m_day) {
            m_day = day;
            m_cache.clear();
        }
        const QString currency = m_money.currencyOf.value(symbol);
        const auto it = m_cache.constFind(currency);
        if (it != m_cache.constEnd())
            return *it;
        const std::optional<double> f = m_money.factor(symbol, day);
        m_cache.insert(currency, f);
        return f;
    }

private:
    const Money &m_money;
    QDate m_day;
    QHash<QString, std::optional<double>> m_cache;
};

// Adds `amount` of `symbol` converted at the rate of `day` to `*sum`; without a rate, the
// symbol is named in `p.missing` instead.
void add(Point &p, double *sum, double amount, const QString &symbol, DayFactors &factors)
{
    const std::optional<double> f = factors.of(symbol, p.date);
    if (f)
        *sum += amount * *f;
    else if (!p.missing.contains(symbol))
        p.missing << symbol;
}

// A trade, a split or a dividend of a symbol traded: what changes a quantity or pays on it,
// in the order of days. A split comes first on its day (a trade on the split's day is in new
// shares), then a dividend (paid on the shares held before the day's trades), then trades.
struct Event {
    enum Kind { Split, Dividend, Trade };
    QDate date;
    Kind kind = Trade;
    const ValueHistory::Trade *trade = nullptr;
    QString symbol;
    double factor = 1; // a split's ratio; a dividend's amount per share
};

// With `dividendsOf`, the history's dividends of those symbols come along.
QList<Event> events(const QList<Trade> &trades, const QMap<QString, Series> &history,
                    const QSet<QString> &dividendsOf = {})
{
    QList<Event> out;
    QSet<QString> traded;
    for (const Trade &t : trades) {
        if (!t.date.isValid())
            continue;
        out.append(Event{t.date, Event::Trade, &t, t.symbol, 1});
        traded.insert(t.symbol);
    }
    for (const QString &symbol : std::as_const(traded)) {
        const auto it = history.constFind(symbol);
        if (it == history.constEnd())
            continue;
        for (const PriceHistory::Split &s : it->splits)
            if (s.date.isValid() && s.ratioNew > 0 && s.ratioOld > 0)
                out.append(Event{s.date, Event::Split, nullptr, symbol, s.ratioNew / s.ratioOld});
        if (dividendsOf.contains(symbol))
            for (const PriceHistory::Dividend &d : it->dividends)
                if (d.date.isValid() && d.amount > 0)
                    out.append(Event{d.date, Event::Dividend, nullptr, symbol, d.amount});
    }
    std::stable_sort(out.begin(), out.end(), [](const Event &a, const Event &b) {
        return a.date != b.date ? a.date < b.date : a.kind < b.kind;
    });
    return out;
}

void apply(const Event &e, QMap<QString, double> &held)
{
    if (e.kind == Event::Split) {
        const auto it = held.find(e.symbol);
        if (it != held.end())
            *it *= e.factor;
    } else if (e.kind == Event::Trade) {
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

// What `symbol` holds on `day` before that day's trades, after its splits.
double heldBefore(const QList<Trade> &trades, const QMap<QString, Series> &history, const QString &symbol,
                  const QDate &day)
{
    QMap<QString, double> held;
    for (const Event &e : events(trades, history)) {
        if (e.date > day || (e.date == day && e.kind == Event::Trade))
            break;
        apply(e, held);
    }
    return held.value(symbol);
}

QList<Income> byDate(QList<Income> income)
{
    std::stable_sort(income.begin(), income.end(), [](const Income &a, const Income &b) { return a.date < b.date; });
    return income;
}

} // namespace

QList<Income> income(const QList<Trade> &trades, const QMap<QString, Series> &history, const QList<Income> &recorded)
{
    QSet<QString> traded, own;
    for (const Trade &t : trades)
        traded.insert(t.symbol);
    QList<Income> out;
    for (const Income &i : recorded) {
        if (!traded.contains(i.symbol) || !i.date.isValid())
            continue;
        own.insert(i.symbol);
        out << Income{i.date, i.symbol, i.amount, false};
    }
    QMap<QString, double> held;
    for (const Event &e : events(trades, history, traded - own)) {
        if (e.kind == Event::Dividend) {
            const double shares = held.value(e.symbol);
            if (holds(shares) && shares > 0)
                out << Income{e.date, e.symbol, shares * e.factor, true};
        }
        apply(e, held);
    }
    return byDate(out);
}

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
    return valueOn(trades, history, day, income(trades, history, {}));
}

Point valueOn(const QList<Trade> &trades, const QMap<QString, Series> &history, const QDate &day,
              const QList<Income> &received, const Money &money)
{
    Point p;
    p.date = day;
    DayFactors factors(money);
    const QMap<QString, double> held = quantitiesOn(trades, history, day);
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        const Close *c = closeOn(history.value(it.key()).closes, day);
        if (c)
            add(p, &p.value, *it * c->close, it.key(), factors);
        else
            p.missing << it.key();
    }
    for (const Trade &t : trades)
        if (t.date == day)
            add(p, &p.flow, t.amount, t.symbol, factors);
    for (const Income &i : received)
        if (i.date == day)
            add(p, &p.income, i.amount, i.symbol, factors);
    return p;
}

QList<Point> series(const QList<Trade> &trades, const QMap<QString, Series> &history, const QDate &from,
                    const QDate &to)
{
    return series(trades, history, from, to, income(trades, history, {}));
}

QList<Point> series(const QList<Trade> &trades, const QMap<QString, Series> &history, const QDate &from,
                    const QDate &to, const QList<Income> &received, const Money &money)
{
    QList<Point> out;
    DayFactors factors(money);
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
    const QList<Income> paid = byDate(received);
    for (const Income &i : paid)
        if (i.date >= from && i.date <= to)
            days.append(i.date);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());

    QList<Held *> order; // the same order as `symbols`, for quick steps
    for (Held &h : symbols)
        order.append(&h);
    const QStringList names = symbols.keys();

    qsizetype nextChange = 0, nextPaid = 0;
    out.reserve(days.size());
    for (const QDate &day : std::as_const(days)) {
        Point p;
        p.date = day;
        for (; nextChange < changes.size() && changes.at(nextChange).date <= day; ++nextChange) {
            const Event &e = changes.at(nextChange);
            Held &h = symbols[e.symbol];
            if (e.kind == Event::Split)
                h.quantity *= e.factor;
            else
                h.quantity += e.trade->quantity;
            if (e.kind == Event::Trade && e.date == day)
                add(p, &p.flow, e.trade->amount, e.symbol, factors);
        }
        for (; nextPaid < paid.size() && paid.at(nextPaid).date <= day; ++nextPaid)
            if (paid.at(nextPaid).date == day)
                add(p, &p.income, paid.at(nextPaid).amount, paid.at(nextPaid).symbol, factors);
        for (qsizetype i = 0; i < order.size(); ++i) {
            Held &h = *order.at(i);
            while (h.next < h.closes->size() && h.closes->at(h.next).date <= day)
                ++h.next;
            if (!holds(h.quantity))
                continue;
            if (h.next == 0)
                p.missing << names.at(i);
            else
                add(p, &p.value, h.quantity * h.closes->at(h.next - 1).close, names.at(i), factors);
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
    // The last sub-period measured: a dividend that comes after everything was sold belongs to it.
    double before = 1, start = 0, end = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const Point &previous = points.at(i - 1);
        const Point &now = points.at(i);
        // What the value before came to, before this day's money, with what it paid out.
        const double grown = now.value - now.flow;
        if (previous.value <= 0) {
            if (std::abs(grown) > 1e-9)
                return std::nullopt; // value out of nothing: the return cannot be told
            if (measured && now.income != 0) {
                end += now.income;
                growth = before * end / start;
            }
            continue;
        }
        before = growth;
        start = previous.value;
        end = grown + now.income;
        growth *= end / start;
        measured = true;
    }
    if (!measured || !std::isfinite(growth))
        return std::nullopt;
    return growth - 1;
}

QList<Point> benchmarkSeries(const QList<Trade> &trades, const Series &benchmark, const QDate &from, const QDate &to,
                             const Money &money)
{
    QList<Trade> mirrored;
    QDate unpriced; // the first trade the benchmark had no close (or no rate) for
    for (const Trade &t : trades) {
        if (!t.date.isValid() || t.amount == 0)
            continue;
        const Close *c = closeOn(benchmark.closes, t.date);
        // The money of the day, in the base, then in the benchmark's currency.
        const std::optional<double> paid = money.factor(t.symbol, t.date);
        const std::optional<double> units = money.factor(benchmark.symbol, t.date);
        if (!c || c->close <= 0 || !paid || !units || *units <= 0) {
            if (!unpriced.isValid() || t.date < unpriced)
                unpriced = t.date;
            continue;
        }
        const double amount = t.amount * *paid / *units;
        mirrored.append(Trade{t.date, benchmark.symbol, amount / c->close, amount});
    }
    // Its dividends buy more of it at that day's close, on the units held before the day.
    const QMap<QString, Series> history{{benchmark.symbol, benchmark}};
    QList<PriceHistory::Dividend> dividends = benchmark.dividends;
    std::stable_sort(dividends.begin(), dividends.end(),
                     [](const PriceHistory::Dividend &a, const PriceHistory::Dividend &b) { return a.date < b.date; });
    for (const PriceHistory::Dividend &d : std::as_const(dividends)) {
        const Close *c = closeOn(benchmark.closes, d.date);
        if (!d.date.isValid() || !(d.amount > 0) || !c || c->close <= 0)
            continue;
        const double units = heldBefore(mirrored, history, benchmark.symbol, d.date);
        if (holds(units) && units > 0)
            mirrored.append(Trade{d.date, benchmark.symbol, units * d.amount / c->close, 0});
    }
    QList<Point> out = series(mirrored, history, from, to, {}, money);
    if (unpriced.isValid())
        for (Point &p : out)
            if (p.date >= unpriced && !p.missing.contains(benchmark.symbol))
                p.missing << benchmark.symbol;
    return out;
}

} // namespace ValueHistory
