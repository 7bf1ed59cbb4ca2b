// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "costavg/holdingevents.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// The dividends, fees and splits of one holding as the Purchases window's second grid
// shows them: six text columns, data rows from 1, row 0 the heading. No widgets here.
namespace EventRows {

enum Column { kKind = 0, kDate, kAmount, kTax, kRatio, kNote, kColumns };

inline const QString kDividend = QStringLiteral("Dividend");
inline const QString kFee = QStringLiteral("Fee");
inline const QString kSplit = QStringLiteral("Split");

QStringList headings();
QStringList kinds();

// "2 for 1", "1 for 10".
QString ratioText(double ratioNew, double ratioOld);
// "2 for 1", "2:1", "2/1" or a lone "2" (for 1). Nothing when it is none of them.
std::optional<std::pair<double, double>> readRatio(const QString &text);

QList<QStringList> toRows(const QList<HoldingEvents::Event> &events, const QLocale &locale = QLocale());

// The events of `rows` for `symbol`. The first row that cannot be used throws AppError
// naming the row and what is wrong with it; `firstPurchase` (invalid when none) is the
// date no dividend may come before.
QList<HoldingEvents::Event> fromRows(const QString &symbol, const QList<QStringList> &rows, const QDate &firstPurchase,
                                     const QLocale &locale = QLocale());

} // namespace EventRows
