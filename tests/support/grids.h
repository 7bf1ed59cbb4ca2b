// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Grids holding given rows, for the tests of everything that reads or writes a grid.
#include "platform/gridmodel.h"

#include <QList>
#include <QStringList>
#include <memory>

using GridRows = QList<QStringList>;

// `rows` become data rows 1.. of `grid`, which then shows just them under its heading row.
// Text k of a row goes to column k; with `columns` given, to column columns[k] instead,
// every one of those columns written (empty where a row has fewer texts).
inline void setRows(GridModel &grid, const GridRows &rows, const QList<int> &columns = {})
{
    grid.setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        if (columns.isEmpty()) {
            for (int c = 0; c < rows[r].size(); ++c)
                grid.setCell(c, r + 1, rows[r][c]);
        } else {
            for (int k = 0; k < columns.size(); ++k)
                grid.setCell(columns[k], r + 1, rows[r].value(k));
        }
    }
}

// A new grid of `colCount` columns holding `rows`, as setRows writes them.
inline std::unique_ptr<GridModel> gridOf(int colCount, const GridRows &rows, const QList<int> &columns = {})
{
    auto grid = std::make_unique<GridModel>(colCount, int(rows.size()) + 1);
    setRows(*grid, rows, columns);
    return grid;
}
