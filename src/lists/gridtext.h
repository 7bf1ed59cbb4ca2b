// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"

#include <QString>

class GridModel;

// The text conventions every grid of the program shares.
namespace GridText {

// Columns of the holdings grid.
enum HoldingColumn { kSymbol = 0, kStockName, kAveCost, kQuantity, kPrice, kExtAmt, kOldAmt, kDifference, kPercent };

// 1-based position of the last `ch` in `text`; -1 when absent or empty.
int LastCharPos(const QString &text, QChar ch);

// The first `most` of `names` joined by `separator`, and " and N more" for the rest: a
// message never grows with the list it reports on.
QString nameSome(const QStringList &names, int most, const QString &separator);

// Symbols match with A-Z folded to one case; nothing else is folded or trimmed.
QString foldSymbol(const QString &symbol);
bool sameSymbol(const QString &a, const QString &b);

// Ordinal comparison by character codes (the bounds checks of valuation use it).
int compareOrdinal(const QString &a, const QString &b);

// Empties every data row, gives Difference and Percent the plain grid look and
// leaves one empty data row; texts left beyond the row count are dropped too, so no
// row added later brings anything of the old list back.
void ClearGrid(GridModel &grid, ColorValue gridColor);

} // namespace GridText
