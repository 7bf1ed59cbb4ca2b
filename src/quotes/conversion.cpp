// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/conversion.h"

#include "platform/numbers.h"
#include "quotes/currency.h"

#include <QSet>

#include <cmath>

namespace Conversion {

namespace {

// Cents of the base for `amount` in a unit worth `factor` base units. The hundredths of a
// minor unit go in as a whole factor, so 72,140 GBp are 72,140 pence before any rate.
struct Units {
    QString main;
    // As used below, an amount divided by divisor is in the main unit, so a divisor of 100 counts
    // hundredths of it.
    int divisor = 1;
};

Units unitsOf(const QString &code)
{
    Units u;
    u.main = Currency::mainUnit(code, &u.divisor);
    return u;
}

double cents(long double value)
{
    // Rounds to whole hundredths in long double, halves away from zero: 0.125 becomes 12.5, rounds
    // to 13 and gives 0.13.
    return double(std::roundl(value * 100) / 100);
}

QString orList(QStringList items)
{
    // No items give an empty string, one gives itself, and CHF, JPY and USD give "CHF, JPY or
    // USD".
    if (items.size() < 2)
        return items.value(0);
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

QString rateText(long double value)
{
    // Four decimals, plus one per zero after the point below 1, capped at 12: for 0.00123, -log10
    // is 2.91, floor 2, so six decimals give "0.001230".
    int decimals = 4;
    if (value > 0 && value < 1) {
        const int zeros = int(std::floor(-std::log10(double(value))));
        decimals = std::max(4, zeros + 4);
    }
    return QString::number(double(value), 'f', std::min(decimals, 12));
}

QString Rate::note() const
{
    if (!found || from == to || from.isEmpty() || to.isEmpty())
        return QString();
    const Units f = unitsOf(from), t = unitsOf(to);
    // Units of one main currency give a fixed ratio with no rate or source: a from divisor of 100
    // and a to divisor of 1 read "100 <from> = 1 <to>".
    if (f.main == t.main) {
        if (f.divisor >= t.divisor)
            return QStringLiteral("%1 %2 = 1 %3").arg(f.divisor / t.divisor).arg(from, to);
        return QStringLiteral("1 %1 = %2 %3").arg(from).arg(t.divisor / f.divisor).arg(to);
    }
    // Takes the unit ratio back out of factor so the note quotes one main unit against the other.
    const long double main = factor * f.divisor / t.divisor;
    QString text = QStringLiteral("1 %1 = %2 %3").arg(f.main, rateText(main), t.main);
    if (!source.isEmpty())
        text += QStringLiteral(", ") + source;
    if (date.isValid())
        text += QLatin1Char(' ') + date.toString(Qt::ISODate);
    return text;
}

Rate rate(const EuroRates::Table &rates, const QString &from, const QString &to)
{
    Rate r;
    r.from = from;
    r.to = to;
    const Units f = unitsOf(from), t = unitsOf(to);
    const long double units = static_cast<long double>(t.divisor) / f.divisor;
    if (f.main == t.main) {
        r.found = true;
        r.factor = units;
        return r;
    }
    const std::optional<double> perEuroFrom = rates.rate(f.main);
    const std::optional<double> perEuroTo = rates.rate(t.main);
    if (!perEuroFrom || !perEuroTo) {
        // Names the to-currency when only its rate is absent, otherwise the from-currency, also
        // when both are absent.
        r.missing = perEuroFrom ? t.main : f.main;
        return r;
    }
    r.found = true;
    // Both rates are per euro, so one from unit buys perEuroTo / perEuroFrom of to: 1.10 per euro
    // for from and 0.85 for to give about 0.7727 before the unit ratio.
    r.factor = static_cast<long double>(*perEuroTo) / *perEuroFrom * units;
    r.date = rates.date;
    r.source = rates.source;
    return r;
}

Amount convert(double amount, const QString &currency, const QString &base, const EuroRates::Table &rates)
{
    Amount a;
    a.value = amount;
    // An empty code on either side or equal codes return the amount untouched, with converted
    // false and no note.
    if (currency.isEmpty() || base.isEmpty() || currency == base)
        return a;
    a.rate = rate(rates, currency, base);
    if (!a.rate.found) {
        // A missing rate keeps the original amount in value; total() reads missing and leaves it
        // out.
        a.missing = true;
        QString known;
        if (rates.date.isValid())
            known = QStringLiteral(" in the %1 rates of %2").arg(rates.source, rates.date.toString(Qt::ISODate));
        a.note = QStringLiteral("No %1 rate%2: the amount is in %3 and left out of the total")
                     .arg(a.rate.missing, known, currency);
        return a;
    }
    a.converted = true;
    const Units f = unitsOf(currency), t = unitsOf(base);
    // Whole pence times the rate: the hundredth is never a rounded 0.01 of a pound.
    long double value = static_cast<long double>(amount) * t.divisor / f.divisor;
    if (f.main != t.main)
        value = value * *rates.rate(t.main) / *rates.rate(f.main);
    a.value = cents(value);
    a.note = a.rate.note();
    return a;
}

QStringList currenciesOf(const QList<Holding> &holdings)
{
    QSet<QString> seen;
    for (const Holding &h : holdings)
        if (!h.currency.isEmpty())
            seen.insert(h.currency);
    // Distinct non-empty codes, sorted, so the order does not depend on the set's order.
    QStringList out(seen.cbegin(), seen.cend());
    out.sort();
    return out;
}

Total total(const QList<Holding> &holdings, const QString &base, const EuroRates::Table &rates)
{
    Total t;
    long double sum = 0;
    if (base.isEmpty()) {
        const QStringList currencies = currenciesOf(holdings);
        // With no base and at most one currency the holdings add as they stand, and the total
        // carries that code or none.
        if (currencies.size() <= 1) {
            for (const Holding &h : holdings)
                sum += h.amount;
            t.amount = cents(sum);
            t.currency = currencies.value(0);
            return t;
        }
        // Until a base is chosen, each currency totals on its own: never one sum of several.
        QMap<QString, long double> sums;
        for (const Holding &h : holdings) {
            const Units u = unitsOf(h.currency);
            // Keyed by main unit, so holdings in a minor unit add into the same entry as their
            // main unit once divided by the divisor.
            sums[u.main] += static_cast<long double>(h.amount) / u.divisor;
        }
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            t.bySeveral.insert(it.key(), cents(it.value()));
        return t;
    }
    t.currency = base;
    for (const Holding &h : holdings) {
        const Amount a = convert(h.amount, h.currency, base, rates);
        // named stays false when every holding is already in the base or has no currency, and the
        // total is then shown without a code.
        t.named = t.named || a.converted || a.missing;
        if (a.missing) {
            t.leftOut.append(LeftOut{h.symbol, h.currency, a.rate.missing});
            continue;
        }
        sum += a.value;
    }
    t.amount = cents(sum);
    return t;
}

QString totalsText(const Total &total)
{
    QString text = QStringLiteral(" Total: ");
    if (total.needsBase()) {
        QStringList parts;
        for (auto it = total.bySeveral.cbegin(); it != total.bySeveral.cend(); ++it)
            parts << (it.key().isEmpty() ? GridText::format2n(it.value())
                                         : GridText::format2n(it.value()) + QLatin1Char(' ') + it.key());
        return text + parts.join(QStringLiteral(" + "));
    }
    text += GridText::format2n(total.amount);
    if (total.named)
        text += QLatin1Char(' ') + total.currency;
    if (!total.leftOut.isEmpty()) {
        QStringList missing;
        for (const LeftOut &l : total.leftOut)
            if (!missing.contains(l.missing))
                missing << l.missing;
        missing.sort();
        // n counts holdings while missing lists distinct currencies: three holdings lacking CHF
        // and JPY rates read "(3 holdings without a CHF or JPY rate)".
        const qsizetype n = total.leftOut.size();
        text += QStringLiteral(" (%1 %2 without a %3 rate)")
                    .arg(n)
                    .arg(n == 1 ? QStringLiteral("holding") : QStringLiteral("holdings"), orList(missing));
    }
    return text;
}

QString leftOutText(const Total &total)
{
    if (total.leftOut.isEmpty())
        return QString();
    QStringList named;
    // One entry per left-out holding, in holdings order, repeated currencies included.
    for (const LeftOut &l : total.leftOut)
        named << QStringLiteral("%1 (no %2 rate)").arg(l.symbol, l.missing);
    return QStringLiteral("Left out of the total: ") + named.join(QStringLiteral(", "));
}

} // namespace Conversion
