// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "costavg/holdingevents.h"
#include "quotes/dayrates.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What a holding and a list earned: realised gains, dividends, fees, the split-adjusted
// average cost and the money-weighted annual return, each with the dated cash flows it
// comes from. Every amount of one holding is in that holding's currency; only inBase()
// converts, for a list's totals in one currency.
namespace Performance {

struct Trade {
    QDate date;
    double quantity = 0; // shares, positive for a purchase and a sale alike
    double price = 0;
    double extension = 0; // amount paid or received, positive
    bool sale = false;
};
// The ledger records of one symbol as trades: five-field rows (type, date, quantity, price,
// extension) as Ledger::Contents::rows holds them; dates in the ledger's formats. Throws
// AppError naming the record when a date or number cannot be read.
QList<Trade> tradesOf(const QList<QStringList> &fiveFieldRows, const QLocale &locale = QLocale());

struct Flow {
    QDate date;
    double amount = 0; // out negative, in positive
    QString what;      // "Purchase 100 @ 20.00", "Dividend", "Fee", "Sale", "Value on 2026-12-13"
    QString rate;      // converted from another currency: the rate used, "1 GBP = 1.2941 USD, ECB 2024-03-15"
};

struct Period {
    QDate from, to; // from invalid: all time
    QString name;
};
Period allTime(const QDate &today);
Period thisYear(const QDate &today);
Period lastYear(const QDate &today);
Period between(const QDate &from, const QDate &to);

// XIRR through Boost.Math's bracketing solver (toms748 / bracket_and_solve_root):
// nullopt when the flows have no solution (all out, all in, fewer than two dates).
std::optional<double> annualReturn(const QList<Flow> &flows);
// Sum of flows discounted at `rate` to the first flow's date (for "their sum at the solved rate is 0").
double presentValue(const QList<Flow> &flows, double rate);

struct SaleGain {
    QDate date;
    double quantity = 0;
    double proceeds = 0;
    double cost = 0;
    double fees = 0;
    double gain = 0;
};

// Shares of one purchase still held once the sales took the oldest first, splits applied.
struct HeldLot {
    QDate date;        // the purchase day
    double shares = 0; // after splits
    double cost = 0;   // what those shares cost, in the holding's currency
};

struct Holding {
    QString symbol, name;
    QString currency;                  // as the caller knows it; every amount below is in it
    double quantity = 0;               // after splits
    std::optional<double> averageCost; // split-adjusted FIFO, same rule as the ledger's average cost
    double invested = 0;               // cost of the lots still held
    QList<HeldLot> held;               // those lots, oldest first; their costs add up to `invested`
    double value = 0;                  // quantity * price
    bool recorded = false;             // some purchase or sale of it is recorded: else nothing to value
    double unrealised = 0, realised = 0;
    double dividends = 0;         // received: gross less the tax withheld
    double taxWithheld = 0;       // of those dividends
    double fees = 0;              // every fee of the period, those on sales too
    double totalReturn = 0;       // the period's flows added up: what it earned
    std::optional<double> annual; // nullopt: no return
    QList<SaleGain> sales;        // in the period
    QList<Flow> flows;            // exactly the flows `annual` was solved from
    QStringList problems;         // events not used, and why
};

// A holding's price on a day, when a price history knows it; nullopt when it does not.
using PriceOn = std::function<std::optional<double>(const QString &symbol, const QDate &date)>;

// Figures of one holding over `period`; `price` today's price (in the holding's currency).
// A period that starts after the first flow counts the holding's value on its first day as
// money put in on that day: priced by `priceOn` when given and it knows the day, else at the
// last trade before that day.
Holding holding(const QString &symbol, const QList<Trade> &trades, const QList<HoldingEvents::Event> &events,
                double price, const Period &period, const QDate &today, const PriceOn &priceOn = {});

// The same figures in `base`, for a list's totals: every trade, dividend and fee at the rate
// of its own day, the value on the period's last day at that day's rate (today's rates when
// it ends today) and a value on its first day at the rate of that day; each flow names the
// rate it was converted at. `own` is holding() of the same arguments. Nothing when a rate
// is missing on some day: `missing` then names the currency without one.
std::optional<Holding> inBase(const Holding &own, const QList<Trade> &trades, const QList<HoldingEvents::Event> &events,
                              double price, const Period &period, const QDate &today, const QString &currency,
                              const QString &base, const DayRates &rates, QString *missing = nullptr);

struct List {
    QList<Holding> holdings;
    Holding total; // total.symbol empty; its flows all holdings' flows
};
List list(const QList<Holding> &holdings, const Period &period, const QDate &today);

} // namespace Performance
