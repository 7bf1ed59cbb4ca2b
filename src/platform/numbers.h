// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Reading and writing the amounts of every grid and file of the program. The names keep
// the grid text conventions' namespace, where they were first written.
namespace GridText {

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

} // namespace GridText
