// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"
#include "quotes/conversion.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class GridModel;
struct TGlobals;

// Turns the holdings grid's texts into amounts: extended amounts, differences,
// percentages with gain and loss colours, and the list total. Works on the model
// only; every amount is read back from its cell (commas removed) and written "%2n".
namespace Valuation {

// The colours valuation paints with: the gain and loss triples (background, gradient end,
// text), and the grid's own look for a cell left with nothing to compare.
struct Colors {
    ColorValue gain = 0, gainTo = 0, gainText = 0;
    ColorValue loss = 0, lossTo = 0, lossText = 0;
    ColorValue plain = 0, plainText = 0;

    Colors() = default;
    // Taken from the settings record, so a caller holding it passes it as it is.
    Colors(const TGlobals &g);
};

// A holding's cost in the base currency, each lot still held converted at the rate of its
// purchase day; worked out from the ledger and the price history beside the grid.
struct CostInBase {
    double shares = 0;      // the ledger's shares still held, splits applied
    double cost = 0;        // what they cost, in the holding's currency
    double amount = 0;      // the same in the base currency, lot by lot
    int lotsAtToday = 0;    // lots whose day had no stored rate: converted at today's
    int lotsOfTheirDay = 0; // lots converted at the rate of their own day
    QString source;         // of the day rates, "ECB"
};

// The currencies of a list's holdings and what turns their amounts into the base currency.
// Without it (a null pointer below) every amount is taken as it stands.
struct Money {
    QString base; // empty: none chosen yet
    EuroRates::Table rates;
    QHash<QString, QString> currencies; // by symbol, letters folded; a symbol not in it is in the base
    // By symbol, letters folded: costs at the rates of their purchase days. A holding not in
    // it, or whose Quantity and Ave. Cost are not the ledger's, converts its cost at today's rate.
    QHash<QString, CostInBase> costsInBase;

    QString currencyOf(const QString &symbol) const;
    void setCurrency(const QString &symbol, const QString &currency);
    // The currencies the rows of `grid` are in, empty ones left aside, sorted.
    QStringList heldIn(const GridModel &grid) const;
};

struct Totals {
    double total = 0;
    QString label1;        // " Total: " + total
    QString label2;        // total - reference total
    QString leftOut;       // holdings left out of the total for want of a rate, named; empty when none
    Conversion::Total sum; // with Money: the total as converted
};

// Gain triple first; the loss triple when `difference` is below 0 (0 is a gain).
void colorGainLoss(GridModel &grid, int col, int row, double difference, const Colors &colors);

// A row whose Price was just written by a retrieval: Ext. Amt. guard, Ext. Amt. =
// Price x Quantity, Difference with colours, and Percent in the same colours when Old
// Amt. is a number other than 0. Ave. Cost is never touched. Throws AppError
// (conversion message) and leaves later steps undone.
// With `money`, Ext. Amt. is in the base currency and its note names the rate; a missing
// rate leaves it in the holding's currency, the note saying so.
void valueRowAfterQuote(GridModel &grid, int row, const Colors &colors, const Money *money = nullptr);

// A row whose Quantity or Price changed (typed, pasted, written back): when both read as
// numbers, Ext. Amt. = Price x Quantity, and Difference and Percent against Old Amt. (where
// that reads) with their colours. A row that does not read is left as it is; never throws.
void followQuantityAndPrice(GridModel &grid, int row, const Colors &colors, const Money *money = nullptr);

// Every row of a holding in another currency than the base valued again
// (followQuantityAndPrice): the base or the rates changed.
void convertRows(GridModel &grid, const Colors &colors, const Money &money);
// After the base currency changed: every holding whose currency is known is valued again,
// so no amount stays in the base it was converted into before.
void convertAllKnownRows(GridModel &grid, const Colors &colors, const Money &money);
// The Old Amt. of the holdings whose currency is known, from the base `from` they were in to
// money's base; one without a rate stays as it is.
void convertOldAmounts(GridModel &grid, const QString &from, const Money &money);

// "SYM: Quantity '1O0' is not a number": the first cell of the row that valuing reads and
// that does not hold a number; `message` stands in when every cell reads.
QString describeFault(const GridModel &grid, int row, const QString &message);

// Whether the row's Ext. Amt. is in the base currency: not when its rate was missing (the
// cell is then marked, its note saying which rate).
bool inBase(const GridModel &grid, int row);

// The currency the grid's amounts were converted into: `base` when some Ext. Amt. carries
// a conversion's note (only a conversion writes one), empty when nothing converted.
QString convertedInto(const GridModel &grid, const QString &base);

// A row with nothing in its seven stored cells but blanks.
bool isEmptyRow(const GridModel &grid, int row);

struct Recalculation {
    Totals totals;
    QStringList problems;    // rows left as they were, each named with why
    QStringList notCompared; // symbols with nothing to compare with, left out of the change
};

// Difference and Percent of every data row with colours, adding each Old Amt. to
// referenceTotal. Throws AppError at the first row that cannot be read or whose
// Old Amt. is zero; the rows before it keep their new values.
void RecalculateRows(GridModel &grid, const Colors &colors, double &referenceTotal);

// The list total over every Ext. Amt. that reads as an amount. Throws AppError when the
// total or its change is too large to show.
// With `money`, a list whose holdings are in another currency than the base totals in the
// base, named (Conversion::totalsText); holdings without a rate are left out and named.
Totals ShowTotals(const GridModel &grid, double referenceTotal, const Money *money = nullptr);

// "Old Amount" recalculation. referenceTotal is reset first. `savedAmounts` maps each
// symbol of the list's last saved file (letters folded) to the amount it had there; a
// row whose symbol is not in it has no Old Amt., Difference or Percent, and its Ext. Amt.
// counts in referenceTotal too, so the change is that of the rows compared; it is named
// in notCompared. Empty rows are passed over; a row
// that cannot be computed is left as it was and named. The heading of column 6 reads
// "Old Amount" and the totals are those of what the column then holds.
Recalculation oldAmountMode(GridModel &grid, const Colors &colors, double &referenceTotal,
                            const QHash<QString, QString> &savedAmounts, const Money *money = nullptr);

// "Cost Amount" recalculation: Old Amt. = Ave. Cost x Quantity. Same rules for empty
// rows and rows that cannot be computed; the heading of column 6 reads "Cost Amount".
// With `money`, the cost amount of a holding in another currency is converted lot by lot at
// the rate of each purchase day where money.costsInBase has its lots, else at today's rate;
// the heading's note says which.
Recalculation costAmountMode(GridModel &grid, const Colors &colors, double &referenceTotal,
                             const Money *money = nullptr);

// Writes the text after the last "= " of each holding node text into Old Amt. of
// rows 1, 2, ... by position (no symbol matching).
void RestoreOldAmounts(GridModel &grid, const QStringList &holdingNodeTexts);

} // namespace Valuation
