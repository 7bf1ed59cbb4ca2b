// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/purchasecosts.h"

#include "costavg/holdingevents.h"
#include "costavg/ledger.h"
#include "costavg/performance.h"
#include "lists/gridtext.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "platform/textfile.h"
#include "quotes/currency.h"
#include "quotes/dayrates.h"
#include "quotes/pricehistory.h"

#include <QFileInfo>

namespace PurchaseCosts {

namespace {

// Holdings whose cost goes through a rate: a currency known, and another than the base.
QHash<QString, QString> foreignHoldings(const GridModel &grid, const Valuation::Money &money)
{
    QHash<QString, QString> out; // folded symbol -> currency
    if (money.base.isEmpty())
        return out;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString symbol = grid.cell(GridText::kSymbol, row);
        const QString currency = money.currencyOf(symbol);
        if (!currency.isEmpty() && Currency::mainUnit(currency) != money.base)
            out.insert(GridText::foldSymbol(symbol), currency);
    }
    return out;
}

// The ledger's records of the symbols in `wanted`, five fields each, in file order.
bool ledgerRows(const QString &path, const QHash<QString, QString> &wanted, QHash<QString, QList<QStringList>> *rows)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true; // no purchases recorded yet
    QStringList lines;
    if (!TextFile::readLines(path, &lines))
        return false;
    for (QString line : std::as_const(lines)) {
        while (line.endsWith(QChar(0x1A))) // end-of-file mark of old editors
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList record = Ledger::splitRecord(line);
        const QString key = GridText::foldSymbol(record[0]);
        if (wanted.contains(key))
            (*rows)[key] << record.mid(1);
    }
    return true;
}

} // namespace

QHash<QString, Valuation::CostInBase> fromLedger(const GridModel &grid, const Valuation::Money &money,
                                                 const QString &ledgerPath, const QString &eventsPath,
                                                 const DayRates &rates, const QDate &today, const QLocale &locale)
{
    QHash<QString, Valuation::CostInBase> out;
    const QHash<QString, QString> foreign = foreignHoldings(grid, money);
    if (foreign.isEmpty())
        return out;
    QHash<QString, QList<QStringList>> rows;
    if (!ledgerRows(ledgerPath, foreign, &rows) || rows.isEmpty())
        return out;
    QList<HoldingEvents::Event> events;
    if (!eventsPath.isEmpty() && !HoldingEvents::Read(eventsPath, &events))
        return out; // a split not known would give shares the grid does not hold
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QString &currency = foreign.value(it.key());
        Performance::Holding h;
        try {
            h = Performance::holding(it.key(), Performance::tradesOf(it.value(), locale),
                                     HoldingEvents::eventsOf(events, it.key()), 0, Performance::allTime(today), today);
        } catch (const AppError &) {
            continue; // named where the records are shown; here the cost keeps today's rate
        }
        if (h.held.isEmpty())
            continue;
        Valuation::CostInBase cost;
        long double amount = 0;
        bool priced = true;
        for (const Performance::HeldLot &lot : std::as_const(h.held)) {
            const Conversion::Rate rate = rates.rate(currency, money.base, lot.date);
            if (!rate.found) {
                priced = false;
                break;
            }
            amount += lot.cost * rate.factor;
            cost.shares += lot.shares;
            cost.cost += lot.cost;
            if (DayRates::fromToday(rate)) {
                ++cost.lotsAtToday;
            } else {
                ++cost.lotsOfTheirDay;
                cost.source = rate.source;
            }
        }
        if (!priced)
            continue;
        cost.amount = double(amount);
        out.insert(it.key(), cost);
    }
    return out;
}

QHash<QString, Valuation::CostInBase> fromHistory(const GridModel &grid, const Valuation::Money &money,
                                                  const QString &ledgerPath, const QString &eventsPath,
                                                  const QString &historyPath, const QDate &today, const QLocale &locale)
{
    const QHash<QString, QString> foreign = foreignHoldings(grid, money);
    // The history is a cache: without it, costs convert at today's rate and nothing is made.
    if (foreign.isEmpty() || historyPath.isEmpty() || !QFileInfo::exists(historyPath))
        return {};
    PriceHistory::Store store;
    if (!store.open(historyPath))
        return {};
    QStringList currencies = foreign.values();
    currencies << money.base; // every rate is a cross rate through the euro
    currencies.removeDuplicates();
    const DayRates rates(&store, currencies, money.rates);
    return fromLedger(grid, money, ledgerPath, eventsPath, rates, today, locale);
}

} // namespace PurchaseCosts
