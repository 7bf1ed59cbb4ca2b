// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/eurorates.h"

#include <QList>
#include <QMap>
#include <QString>

// Amounts in a holding's currency turned into the base currency, through the euro rates,
// and the list total made of them. Nothing here guesses: a currency without a rate is named
// and its amount left out, never summed as it stands and never counted as 0.
namespace Conversion {

// How many units of `to` one unit of `from` is worth, and where that came from. Minor units
// count in their hundredths: one GBp is a hundredth of what one GBP is.
struct Rate {
    bool found = false;
    long double factor = 1; // amount in `from` times this is the amount in `to`
    QString from, to;       // as asked
    QString missing;        // when not found: the currency the table has no rate for
    QDate date;
    QString source;

    // For the cell note of a converted amount, in main units:
    // "1 GBP = 1.2941 USD, ECB 2026-12-11"; "100 GBp = 1 GBP" between units of one
    // currency; empty when nothing converts.
    QString note() const;
};

Rate rate(const EuroRates::Table &rates, const QString &from, const QString &to);

// A rate shown as the notes show it: four decimals, and at least four significant digits.
QString rateText(long double value);

struct Amount {
    bool converted = false; // the holding's currency differs from the base and a rate was found
    bool missing = false;   // it differs, and no rate was found: the amount is not in the base
    double value = 0;       // in the base currency, rounded to cents; the amount as given when
                            // nothing converted or the rate is missing
    Rate rate;
    QString note; // the rate's note, or the missing rate named
};

// `currency` empty counts as the base; so does everything when `base` is empty.
Amount convert(double amount, const QString &currency, const QString &base, const EuroRates::Table &rates);

struct Holding {
    QString symbol;
    double amount = 0; // in its own currency
    QString currency;  // empty: the base
};

struct LeftOut {
    QString symbol;
    QString currency; // the holding's
    QString missing;  // the currency without a rate: the holding's, or the base's
};

struct Total {
    double amount = 0;               // in `currency`: the sum of the amounts as shown, in cents
    QString currency;                // the base, or the one currency all holdings share
    bool named = false;              // some holding is in another currency: the total says which
    QList<LeftOut> leftOut;          // holdings without a rate
    QMap<QString, double> bySeveral; // no base and several currencies: a sum per main unit
    bool needsBase() const { return !bySeveral.isEmpty(); }
};

// With no base set, holdings that share one currency total in it, unconverted; holdings in
// several give a sum per currency until the user picks a base.
Total total(const QList<Holding> &holdings, const QString &base, const EuroRates::Table &rates);

// The totals line: " Total: 12,345.00" when nothing converts, " Total: 12,345.00 USD" when
// something does, " Total: 12,345.00 USD (1 holding without a GBP rate)" when a rate is
// missing, " Total: 22,069.00 USD + 721.40 GBP" while no base currency is chosen.
QString totalsText(const Total &total);

// The holdings left out of a total, for the status line:
// "Left out of the total: VOD.L (no GBP rate), 7203.T (no JPY rate)"; empty when none.
QString leftOutText(const Total &total);

// The currencies the holdings are in (empty ones left aside), sorted.
QStringList currenciesOf(const QList<Holding> &holdings);

} // namespace Conversion
