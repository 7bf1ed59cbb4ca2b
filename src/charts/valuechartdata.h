// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "costavg/holdingevents.h"
#include "quotes/dayrates.h"
#include "quotes/pricehistory.h"
#include "quotes/valuehistory.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// What the Value chart draws, worked out from a ledger's trades and the stored closes,
// without any widget: the window hands these lists to the chart and says its texts.
namespace ValueChartData {

enum class Period { Month, SixMonths, ThisYear, Year, FiveYears, All };
// In the order the window offers them.
QList<Period> periods();
QString periodName(Period period);
// The days a period covers, ending `today`; All starts on `first` (the first trade),
// or today when there is none.
std::pair<QDate, QDate> periodRange(Period period, const QDate &today, const QDate &first);

struct LedgerTrades {
    QList<ValueHistory::Trade> trades; // in date order, purchases with quantity > 0
    QStringList skipped;               // "line N: why" for records that cannot be read
    QString error;                     // the ledger cannot be read at all
};
// The trades of a stock list's ledger: purchases add shares and cost money, sales take
// shares away and bring money back. Dates as the purchases window keeps them.
LedgerTrades readTrades(const QString &ledgerPath, const QLocale &locale = QLocale());

// The symbols traded, in the order they first appear (A-Z folded: one spelling each).
QStringList symbolsOf(const QList<ValueHistory::Trade> &trades);
// The trades of one symbol; an empty `symbol` keeps them all.
QList<ValueHistory::Trade> tradesOf(const QList<ValueHistory::Trade> &trades, const QString &symbol);

// A chart's x: milliseconds since the epoch at noon UTC of the day, so a day never slips
// into its neighbour whatever the zone the axis shows it in.
double dayX(const QDate &day);
QDate xDay(double x);

struct Marker {
    QDate date;
    QPointF at; // on the value line
    bool purchase = true;
    QString text; // "Purchase of 10 ABC at 12.50 (125.00)"
};

struct Chart {
    // The value line in pieces: a day on which a held symbol has no close yet is left
    // out, never drawn as a lower value, so the line breaks there.
    QList<QList<QPointF>> segments;
    QList<QPointF> benchmark; // empty without a benchmark
    QList<Marker> markers;
    QStringList missing;                         // what the chart cannot show, one sentence each
    QStringList notes;                           // how it was counted, where the reader should know: one sentence each
    QString valueName = QStringLiteral("Value"); // "Value in USD" when converted into the base
    QString returnText;                          // "Time-weighted return: 21.00 %" or "Time-weighted return: no return"
    QString benchmarkReturnText;                 // the same for the benchmark line, empty without one
    QDate from, to;
    double low = 0, high = 0; // the values drawn, both lines
};

// What the chart counts beyond the trades and the closes.
struct Context {
    // The list's dividends, fees and splits as the user recorded them (the events file beside
    // the ledger): the dividends are received on their day.
    QList<HoldingEvents::Event> events;
    // When the shown holdings are in several currencies: the base to show them in (empty:
    // nothing converts), the currency of a symbol whose history names none (the symbol
    // facts), and the rates of each day.
    QString base;
    QMap<QString, QString> currencies;
    DayRates rates;
};

// The dividends the user recorded for the symbols of `trades`, as received (less the tax
// withheld), each under the spelling the trades use. One the holding could not have earned is
// left out, as the performance figures leave it out.
QList<ValueHistory::Income> recordedIncome(const QList<ValueHistory::Trade> &trades,
                                           const QList<HoldingEvents::Event> &events);

// The ledger and the events file keep a holding's money in the unit its price is quoted in
// (pence for a London share), the history its closes in the main unit (pounds): the money of
// a symbol `quotedIn` names a minor unit for is brought to the main unit.
QList<ValueHistory::Trade> inMainUnits(QList<ValueHistory::Trade> trades, const QMap<QString, QString> &quotedIn);
QList<ValueHistory::Income> inMainUnits(QList<ValueHistory::Income> income, const QMap<QString, QString> &quotedIn);

// The chart of `trades` valued with `history` over [from, to]. `benchmarkSymbol` names
// `benchmark`, the series the same cash flows buy instead; empty for no benchmark line.
// Dividends count in the return as money received: the recorded ones, or for a holding with
// none recorded the history's; the benchmark reinvests its own. Holdings in several
// currencies are shown in the base, each day at that day's rate; a holding whose currency
// has no rate at all is left out and named.
Chart build(const QList<ValueHistory::Trade> &trades, const QMap<QString, PriceHistory::Series> &history,
            const QDate &from, const QDate &to, const QString &benchmarkSymbol = {},
            const PriceHistory::Series &benchmark = {}, const QLocale &locale = QLocale(), const Context &context = {});

QString returnText(const std::optional<double> &r);

// What is drawn of `points` (ascending x) between `xFrom` and `xTo` on `columns` pixel
// columns: per column its lowest and highest point, in the order they come, so the
// drawn line has at most two points a column and keeps every peak. The nearest point
// outside on each side is kept, so the line runs on to the edges.
QList<QPointF> downsample(const QList<QPointF> &points, double xFrom, double xTo, int columns);

} // namespace ValueChartData
