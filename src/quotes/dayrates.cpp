// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/dayrates.h"

#include "quotes/currency.h"
#include "quotes/pricehistory.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kEuro = QStringLiteral("EUR");
// Ends the source of a rate taken from today's table for want of a stored one.
const QString kToday = QStringLiteral(", today's rate");

// Multiplies by 100 and rounds in long double before narrowing: 1.2941 gives 129.41, rounded to
// 129, so 1.29.
double cents(long double value)
{
    return double(std::roundl(value * 100) / 100);
}

} // namespace

DayRates::DayRates(const PriceHistory::Store *store, const QStringList &currencies, const EuroRates::Table &today)
    : m_today(today)
{
    // Without an open store m_stored stays empty, so every rate() for two different main units
    // falls back to today's table.
    if (!store || !store->isOpen())
        return;
    for (const QString &code : currencies) {
        const QString main = Currency::mainUnit(code);
        // The euro needs no series, as stored() answers it as 1, and GBp and GBP share one load
        // through their main unit.
        if (main.isEmpty() || main == kEuro || m_stored.contains(main))
            continue;
        const QList<std::pair<QDate, double>> series = store->rates(main);
        m_stored.insert(main, series);
        if (series.isEmpty())
            continue;
        // Reading the ends of each series assumes it is ascending; m_first and m_last span all
        // currencies together.
        if (!m_first.isValid() || series.constFirst().first < m_first)
            m_first = series.constFirst().first;
        if (!m_last.isValid() || series.constLast().first > m_last)
            m_last = series.constLast().first;
    }
}

DayRates::PerEuro DayRates::stored(const QString &main, const QDate &day) const
{
    PerEuro r;
    if (main == kEuro) {
        r.found = true;
        return r;
    }
    const auto it = m_stored.constFind(main);
    if (it == m_stored.cend() || !day.isValid())
        return r;
    const QList<std::pair<QDate, double>> &series = *it;
    // upper_bound finds the first stored day after `day`, and the step back gives the last one on
    // or before it: with days 10, 11 and 14, day 13 lands on 11.
    auto after = std::upper_bound(series.cbegin(), series.cend(), day,
                                  [](const QDate &d, const std::pair<QDate, double> &e) { return d < e.first; });
    if (after == series.cbegin())
        return r;
    --after;
    // A stored rate of zero, below zero or NaN counts as none for that day.
    if (!(after->second > 0))
        return r;
    r.found = true;
    r.value = after->second;
    r.date = after->first;
    return r;
}

Conversion::Rate DayRates::rate(const QString &from, const QString &to, const QDate &day) const
{
    int fromDivisor = 1, toDivisor = 1;
    const QString fromMain = Currency::mainUnit(from, &fromDivisor);
    const QString toMain = Currency::mainUnit(to, &toDivisor);
    if (fromMain == toMain)
        return Conversion::rate(m_today, from, to); // hundredths only: no rate of any day
    // Today's table is the newest ECB day there is: a day on or after it takes it as its own
    // day's rate, rather than an older stored one.
    if (m_today.date.isValid() && day.isValid() && day >= m_today.date) {
        const Conversion::Rate r = Conversion::rate(m_today, from, to);
        if (r.found)
            return r;
    }
    const PerEuro f = stored(fromMain, day), t = stored(toMain, day);
    if (f.found && t.found) {
        Conversion::Rate r;
        r.from = from;
        r.to = to;
        r.found = true;
        // A cross rate through the euro: with 0.85 GBP and 1.10 USD per euro, GBp to USD is 1.10 /
        // 0.85 × 1 / 100, about 0.012941 USD per GBp.
        r.factor = t.value / f.value * toDivisor / fromDivisor;
        // Both sides come from the same ECB day unless one currency was not quoted on it;
        // then the older of the two is the one to name.
        if (f.date.isValid() && t.date.isValid())
            r.date = std::min(f.date, t.date);
        else
            r.date = f.date.isValid() ? f.date : t.date;
        r.source = QStringLiteral("ECB");
        return r;
    }
    // Mutable so const lookups can record the fallback; it is set even when today's table has no
    // rate either.
    m_fellBack = true;
    Conversion::Rate r = Conversion::rate(m_today, from, to);
    if (r.found)
        r.source = (m_today.source.isEmpty() ? QStringLiteral("ECB") : m_today.source) + kToday;
    return r;
}

bool DayRates::fromToday(const Conversion::Rate &rate)
{
    return rate.source.endsWith(kToday);
}

QString DayRates::noteOf(const Conversion::Rate &rate)
{
    if (!fromToday(rate))
        return rate.note();
    // The source and date are cleared so note() gives only the rate, and they are put back after
    // "today's rate" in brackets.
    Conversion::Rate bare = rate;
    bare.source.clear();
    bare.date = QDate();
    QString text = bare.note();
    if (text.isEmpty())
        return text;
    text += QStringLiteral(", today's rate");
    const QString source = rate.source.chopped(kToday.size());
    QStringList of;
    if (!source.isEmpty())
        of << source;
    if (rate.date.isValid())
        of << rate.date.toString(Qt::ISODate);
    if (!of.isEmpty())
        text += QStringLiteral(" (") + of.join(QLatin1Char(' ')) + QLatin1Char(')');
    return text;
}

Conversion::Amount DayRates::convert(double amount, const QString &currency, const QString &base,
                                     const QDate &day) const
{
    Conversion::Amount a;
    a.value = amount;
    // The amount stays as given, neither converted nor missing; "GBp" against a base of "GBP"
    // still converts, as the codes differ.
    if (currency.isEmpty() || base.isEmpty() || currency == base)
        return a;
    a.rate = rate(currency, base, day);
    if (!a.rate.found) {
        a.missing = true;
        a.note = QStringLiteral("No %1 rate on %2, stored or today's: the amount is in %3 and left out of the total")
                     .arg(a.rate.missing, day.toString(Qt::ISODate), currency);
        return a;
    }
    a.converted = true;
    // The amount is widened to long double before the product, and only the result is rounded to
    // cents.
    a.value = cents(static_cast<long double>(amount) * a.rate.factor);
    a.note = noteOf(a.rate);
    return a;
}

QDate DayRates::firstStored() const
{
    return m_first;
}

QDate DayRates::lastStored() const
{
    return m_last;
}

bool DayRates::fellBack() const
{
    return m_fellBack;
}
