// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

class GridModel;
class ReportCanvas;

// The two printed reports of the holdings grid. Each returns false when the user
// declined to say where the report should go; an error (a quantity that is not a
// number, a printer or file that fails) drops the job and is thrown on as AppError.
namespace Reports {

inline const QString kStockListTitle = QStringLiteral("Stock List Report");
inline const QString kAverageCostTitle = QStringLiteral("Asset Dollar Cost Average Report");

// Every holding of the grid as the grid shows it.
// With `base`, a grid whose amounts were converted has its title name that currency, and a
// holding without a rate is left out and named at the end (this and the next report).
bool printStockList(ReportCanvas &canvas, const GridModel &holdings,
                    const QDateTime &now = QDateTime::currentDateTime(), const QString &base = QString());

// The holdings `isMarked` picks, after `recalculate` has revalued every holding
// against its average cost (its changes stay in the grid).
bool printAverageCosts(ReportCanvas &canvas, const GridModel &holdings, const std::function<bool(int row)> &isMarked,
                       const std::function<void()> &recalculate, const QDateTime &now = QDateTime::currentDateTime(),
                       const QString &base = QString());

// "Stock List Report (amounts in USD)" when the holdings' amounts were converted into
// `base`; the title alone otherwise.
QString titleFor(const QString &title, const GridModel &holdings, const QString &base);

// True when every shown cell of the row is empty, as a row just added is.
bool isBlankRow(const GridModel &holdings, int row);

} // namespace Reports
