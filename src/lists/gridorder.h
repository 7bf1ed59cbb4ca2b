// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>
#include <Qt>

class GridModel;

// Sorting the holdings grid by one column and showing only the holdings a text names.
namespace GridOrder {

// The data rows (1 ..) in the order `col` sorts them: amounts as numbers, commas and all;
// the Symbol as symbols are matched (A to Z in one case); the Stock Name without regard to
// case. Rows whose cell is not a number (in an amount column) come after the numbers, and
// blank cells after everything, in either direction. Rows that sort equal keep their order.
QList<int> sortedRows(const GridModel &grid, int col, Qt::SortOrder order);

// Puts the rows in that order (one change of the grid); false when they already were.
bool sortRows(GridModel &grid, int col, Qt::SortOrder order);

// Whether the row's Symbol or Stock Name holds `text`, without regard to case; any row
// does when `text` is blank.
bool rowMatches(const GridModel &grid, int row, const QString &text);

// Hides the data rows that do not match `text` and shows the others; returns how many
// are hidden.
int filterRows(GridModel &grid, const QString &text);

} // namespace GridOrder
