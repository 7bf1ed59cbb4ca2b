// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "platform/colorvalue.h"

#include <QList>
#include <QString>
#include <QStringList>

class GridModel;

// What the two chart windows draw, worked out from the holdings grid without any widget:
// the windows only hand these lists to the chart.
namespace ChartData {

// ---- Profit/loss histogram ----

// The symbol picker: one "Symbol" column, one row per data row of the holdings grid,
// every symbol unpicked (plain grid colours).
void fillSymbolList(GridModel &symbols, const GridModel &holdings, const TGlobals &g);
// Picked cells show the grid's colours the other way round; a second pick unpicks.
void togglePick(GridModel &symbols, int row, const TGlobals &g);
bool isPicked(const GridModel &symbols, int row, const TGlobals &g);

struct Bar {
    int x = 0; // the symbol's row in the picker
    double y = 0;
    QString label; // the symbol
};

struct Histogram {
    QList<Bar> totals;   // Ext. Amt. of each picked holding
    QList<Bar> costs;    // Old Amt. (last save or cost) of each picked holding
    QString error;       // why the bars stop early; empty when every pick was drawn
    QStringList gone;    // picked symbols no longer in the stock list
    QStringList leftOut; // picked symbols whose amounts are not in the base currency: no rate
    QString currency;    // the base the amounts were converted into; empty when none was
};

// The bars of every picked symbol, in picker order; those whose amounts have no rate into
// the base currency are left out and named. A symbol's amounts come from the
// holdings row of the same number while that row still holds the symbol; after rows
// were added, deleted or moved, from the first row that holds it now.
Histogram histogramBars(const GridModel &symbols, const GridModel &holdings, const TGlobals &g);

// ---- Asset distribution pie ----

// Slice colours, taken in turn from the first data row on.
extern const ColorValue kSliceColors[7];

struct Slice {
    double value = 0; // whole percent of the list total
    QString label;    // the symbol
    ColorValue color = 0;
};

struct Pie {
    QList<Slice> slices;
    int biggest = -1;    // the first of the largest slices; -1 without slices
    QString error;       // why the slices stop early
    QStringList leftOut; // holdings without a rate into the base currency: no slice
    QString currency;    // as the totals line names it; empty when it names none
};

// One slice per data row: its Ext. Amt. as a whole percent (half to even) of the total
// in `totalsLine` (" Total: 1,234.56", or " Total: 1,234.56 USD (1 holding without a GBP
// rate)" when amounts were converted: the rows without a rate get no slice).
Pie pieSlices(const GridModel &holdings, const QString &totalsLine);

// A chart's title with the currency its amounts were converted into and the holdings
// left out for want of a rate: "Investment Asset Distribution (USD; no rate: VOD.L)";
// `title` alone when nothing converted.
QString titleWith(const QString &title, const QString &currency, const QStringList &leftOut);

// Mark texts: each slice's label and its share of the sum of the slice values.
QStringList sliceMarks(const QList<Slice> &slices);

} // namespace ChartData
