// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLocale>
#include <QString>

// Currency codes as sources report them and as the rates know them.
namespace Currency {

// Three letters A to Z, as the rates tables name currencies ("USD", "GBP").
bool isCode(const QString &text);

// A code or one of the minor units sources quote some markets in (GBp, GBX, ZAc, ILA).
bool isKnown(const QString &text);

// The unit the rates know: "GBP" for "GBp" and "GBX", with *divisor 100; any other code
// is its own main unit, with *divisor 1.
QString mainUnit(const QString &code, int *divisor = nullptr);

// Why `text` cannot be a holding's currency, naming it; empty when it can.
QString problem(const QString &text);

// The currency of the locale's country ("EUR" for Germany), offered first when the user
// picks a base currency; empty when the locale has none.
QString ofLocale(const QLocale &locale);

} // namespace Currency
