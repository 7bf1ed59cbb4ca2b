// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/conversion.h"
#include "quotes/eurorates.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace PriceHistory {
class Store;
}

// Rates of past days for converting amounts of that day, from the euro reference rates the
// price history stores (PriceHistory::Store::storeRates / ratePerEuro), loaded once and
// looked up without a query per day. A day with no stored rate on or before it (history
// not fetched that far back, or no cache) falls back to today's table, and says so.
class DayRates {
public:
    DayRates() = default; // no history: every day uses `today`
    // Loads every stored rate of `currencies` (codes as the holdings give them; minor units
    // such as GBp map to their main currency) once; a missing/locked store just loads none.
    // The base the amounts go into must be among them, as every rate is a cross rate.
    DayRates(const PriceHistory::Store *store, const QStringList &currencies, const EuroRates::Table &today);

    // Conversion::Rate as conversion.h has it; rate.date = the ECB day actually used (the
    // last stored on or before `day`, or today's table's for a day on or after it);
    // rate.source = "ECB" for the rate of that day, "ECB, today's rate" when an earlier day
    // fell back to today's table; found=false when neither has it.
    Conversion::Rate rate(const QString &from, const QString &to, const QDate &day) const;
    // Like Conversion::convert, at the rate of `day`; the note names the rate and its day:
    // "1 GBP = 1.2941 USD, ECB 2024-03-15", or "1 GBP = 1.2941 USD, today's rate (ECB
    // 2026-12-11)" when the history has none that far back.
    Conversion::Amount convert(double amount, const QString &currency, const QString &base, const QDate &day) const;
    // The note of a rate as convert() words it; empty when nothing converts.
    static QString noteOf(const Conversion::Rate &rate);
    // Whether rate() took `rate` from today's table for want of a stored one.
    static bool fromToday(const Conversion::Rate &rate);

    // The span of stored days used, for a line such as "Converted at the ECB rate of each
    // day (2021-12-13 to 2026-12-11); before that, today's rate." Invalid when none stored.
    QDate firstStored() const;
    QDate lastStored() const;
    bool fellBack() const; // some lookup since construction used today's table
    const EuroRates::Table &today() const { return m_today; }

private:
    struct PerEuro {
        bool found = false;
        long double value = 1;
        QDate date; // the stored day, invalid for the euro itself
    };
    // The last stored rate of a main unit on or before `day`.
    PerEuro stored(const QString &main, const QDate &day) const;

    QHash<QString, QList<std::pair<QDate, double>>> m_stored; // by main unit, ascending
    EuroRates::Table m_today;
    QDate m_first, m_last;
    mutable bool m_fellBack = false;
};
