// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"

#include <QString>

class GridModel;

// The text conventions every grid of the program shares.
namespace GridText {

// Columns of the holdings grid.
enum HoldingColumn { kSymbol = 0, kStockName, kAveCost, kQuantity, kPrice, kExtAmt, kOldAmt, kDifference, kPercent };

// Two decimals, "," between thousands and "." before the decimals, whatever the
// locale: every reader of an amount removes the commas before converting.
QString format2n(double value);

QString StripCommas(const QString &text);

// Amounts from here on are refused: a double no longer holds their cents, and the
// products and sums of smaller ones always stay finite.
inline constexpr double kAmountLimit = 1e15;

// True when `value` is finite and below kAmountLimit in size: fit to be shown "%2n".
bool isShowable(long double value);

enum class NumberText { Valid, NotANumber, TooLarge };

// Blanks around, an optional sign, digits with at most one point, an optional
// exponent. A number that small reads as 0; one of kAmountLimit or more is TooLarge.
// Runs in time linear in the text, whatever the text. *value is written only when Valid.
NumberText readNumber(const QString &text, double *value);

// Throws AppError "'<text>' is not a valid floating point value", or
// "'<text>' is too large", for anything readNumber does not call Valid.
double StrToFloat(const QString &text);
bool tryStrToFloat(const QString &text, double *value);
QString invalidFloatMessage(const QString &text);
QString tooLargeMessage(const QString &text);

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
