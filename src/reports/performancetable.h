// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "costavg/performance.h"
#include "quotes/dayrates.h"
#include "quotes/valuehistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class GridModel;
class ReportCanvas;
namespace Valuation {
struct Money;
}

// What the Performance window shows, exports and prints, worked out from the shown list's
// grid (symbol, price), its ledger and its events file. No widgets here.
namespace PerformanceTable {

enum Column {
    kSymbol = 0,
    kInvested,
    kValue,
    kUnrealised,
    kRealised,
    kDividends,
    kFees,
    kTotalReturn,
    kAnnual,
    kTimeWeighted, // the window's alone: the export and the printed report keep the columns before it
    kCurrency,     // shown only when the holdings are in several currencies
    kColumns
};

inline const QString kNoReturn = QStringLiteral("no return");
inline const QString kNoHistory = QStringLiteral("no history");
inline const QString kTotal = QStringLiteral("Total");
inline const QString kNotConverted = QStringLiteral("not converted");
inline const QString kReportTitle = QStringLiteral("Performance Report");

QStringList headings();

// The periods offered: All Time, This Year, Last Year, then each calendar year before
// last back to `firstYear` (none when it is 0 or later).
QList<Performance::Period> periods(const QDate &today, int firstYear);
// From the first to the last day the user picked.
Performance::Period dates(const QDate &from, const QDate &to);

// A time-weighted return from the stored daily closes, and the daily values it comes from.
struct TimeWeighted {
    bool history = false;              // every day it needs has a close stored
    QList<ValueHistory::Point> points; // the daily values of the period, with the money put in or taken out
    std::optional<double> rate;
};

struct Figures {
    Performance::List list;
    // Per holding of `list`, in its order, then the total; empty until addTimeWeighted.
    QList<TimeWeighted> timeWeighted;
    int firstYear = 0; // of the earliest record, 0 when there is none
    // Holdings whose records could not all be used, with the reason.
    QStringList problems;
    bool several = false; // the holdings are in more than one currency
    QString totalsIn;     // the base currency the totals were converted into; empty when none
    QString conversion;   // how the totals were converted, or that they were not; empty: one currency
    DayRates rates;       // the rates the totals were converted at
    // The list's dividends, fees and splits as recorded: the dividends count in the
    // time-weighted return as they do in the Value chart.
    QList<HoldingEvents::Event> events;
};

// Every holding of the grid with a symbol, in grid order. A ledger or events file that
// cannot be read throws AppError; a record one holding cannot use is named in `problems`
// and leaves that holding without figures from its records.
// With `money` naming a base and a holding in another currency, the holdings' rows stay in
// their own currencies and the totals are in the base: each flow at the rate of its day from
// the price history at `historyPath` (only read), today's value at today's rate. Without a
// base, holdings in several currencies are totalled unconverted, and `conversion` says so.
Figures gather(const GridModel &holdings, const QString &ledgerPath, const QString &eventsPath,
               const Performance::Period &period, const QDate &today, const QLocale &locale = QLocale(),
               const Valuation::Money *money = nullptr, const QString &historyPath = QString());

// The Currency cell of the Total row: the base converted into, "not converted", or empty
// when the holdings share one currency.
QString totalsCurrency(const Figures &figures);

// The time-weighted return of each holding of `figures` and of the list over `period`, from
// the ledger's purchases and sales and the closes kept in the price history at `historyPath`.
// The history is only read: a missing one is not made, and one that cannot be opened
// (locked, damaged) leaves every row without history.
void addTimeWeighted(Figures &figures, const QString &ledgerPath, const QString &historyPath,
                     const Performance::Period &period, const QDate &today, const QLocale &locale = QLocale());

// "37.34 %", or "no return" when there is none.
QString percent(const std::optional<double> &rate);
// "21.00 %"; "no history" when closes are missing, "no return" when they cannot give one.
QString timeWeightedText(const TimeWeighted &timeWeighted);
// The cells of a holding's row; the total's row says "Total".
QStringList rowTexts(const Performance::Holding &holding, const TimeWeighted &timeWeighted = {});
QStringList totalTexts(const Performance::Holding &total, const TimeWeighted &timeWeighted = {});

// The flows an annual return was solved from, as the cash flows table shows them.
struct FlowTable {
    QList<QStringList> rows;   // date, what, amount, the rate it was converted at (or empty)
    bool rates = false;        // some flow was converted
    QString sum;               // of the amounts
    QString discounted;        // their sum discounted at the solved rate; empty without a return
    QString rate;              // percent() of the return
    QString discountedTo;      // the date they are discounted to
    QList<QStringList> values; // date, value, flow, dividends: the daily values of the time-weighted return
    QString timeWeighted;      // timeWeightedText()
};
FlowTable flows(const Performance::Holding &holding, const TimeWeighted &timeWeighted = {},
                const QLocale &locale = QLocale());

// The table as a spreadsheet reads it: UTF-8, CR LF, RFC 4180 quoting, plain numbers
// with a point and two decimals; the annual return in percent or "no return".
// `totalsCurrency` (totalsCurrency()) not empty adds a Currency column: each holding's own,
// and that of the totals.
QByteArray toCsv(const Performance::List &list, const QString &totalsCurrency = QString());

// The printed report: a row per holding and the totals, on the report page of the other
// reports. False when the user declined to say where it should go.
// `totalsCurrency` not empty: the title names it ("(totals in USD)", "(totals not converted)").
bool print(ReportCanvas &canvas, const Performance::List &list, const Performance::Period &period,
           const QDateTime &now = QDateTime::currentDateTime(), const QString &totalsCurrency = QString());

} // namespace PerformanceTable
