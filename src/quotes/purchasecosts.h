// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/valuation.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>

class DayRates;
class GridModel;

// What a list's holdings in other currencies cost in the base currency at the rates of the
// days they were bought: the lots still held from the ledger beside the list (sales take the
// oldest first, splits from the events file applied, as the average cost has them), each
// converted at the rate its own day has in the price history.
namespace PurchaseCosts {

// By symbol, letters folded (Valuation::Money::costsInBase): each holding of `grid` in another
// currency than money's base whose ledger records leave shares held and whose every lot has a
// rate. A ledger or events file that cannot be read, or a record that does not read, leaves
// the holdings it concerns out: their costs convert at today's rate.
QHash<QString, Valuation::CostInBase> fromLedger(const GridModel &grid, const Valuation::Money &money,
                                                 const QString &ledgerPath, const QString &eventsPath,
                                                 const DayRates &rates, const QDate &today,
                                                 const QLocale &locale = QLocale());

// The same, with the rates stored in the price history at `historyPath`. Nothing when no
// holding is in another currency, or the history is not there (it is not made here) or
// cannot be opened.
QHash<QString, Valuation::CostInBase> fromHistory(const GridModel &grid, const Valuation::Money &money,
                                                  const QString &ledgerPath, const QString &eventsPath,
                                                  const QString &historyPath, const QDate &today,
                                                  const QLocale &locale = QLocale());

} // namespace PurchaseCosts
