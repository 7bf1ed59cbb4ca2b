// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting a long stock list by a column heading and taking the sort back: the grid with its
// Undo history and the table model a view would show it through, as the main window has them.
// Prints the best time of each at 5,000 and 50,000 rows, the cost per row at both sizes and
// the share of the 200 ms a user may wait. Exits with 1 when a sort or an undo of 50,000 rows
// takes 200 ms or more, or when the cost per row grows more than 8 times from 5,000 rows.
#include "lists/gridorder.h"
#include "lists/gridtext.h"
#include "platform/gridhistory.h"
#include "platform/gridmodel.h"
#include "platform/gridtablemodel.h"
#include "platform/numbers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>

namespace {

constexpr double kBudgetMs = 200.0;
// A sort compares n log n times, and rows that no longer fit the processor's caches cost more
// each: ten times the rows may cost some eight times as much per row, not more.
constexpr double kMaxRowSpread = 8.0;

// Holdings with every column filled as a priced list has them, differences in no order.
void fill(GridModel &grid, int rows)
{
    grid.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        const int i = int((qint64(r) * 7919) % rows);
        const double price = 10 + (i % 997) * 0.25;
        const double qty = 1 + i % 50;
        const double ext = price * qty;
        const double old = ext - ((i * 37) % 2001 - 1000) * 0.5;
        const QStringList cells{QStringLiteral("S%1").arg(i),
                                QStringLiteral("Holding number %1").arg(i),
                                GridText::format2n(price * 0.9),
                                QString::number(qty),
                                GridText::format2n(price),
                                GridText::format2n(ext),
                                GridText::format2n(old),
                                GridText::format2n(ext - old),
                                GridText::format2n((ext - old) / old * 100)};
        for (int c = 0; c < int(cells.size()); ++c)
            grid.setCell(c, r, cells[c]);
        grid.setCellColors(7, r, ext >= old ? 0x00FF00 : 0x0000FF, 0x00FFFFFF, 0);
    }
}

struct Figures {
    double sortMs = 0;
    double undoMs = 0;
};

Figures measure(int rows)
{
    GridModel grid(9, 2);
    fill(grid, rows);
    GridTableModel table(&grid);
    GridHistory history(grid);
    // The view's current cell and the Purchases button hold places in the model.
    const QPersistentModelIndex current(table.index(rows / 2, 0));
    const QPersistentModelIndex button(table.index(rows / 3, 2));
    Figures f;
    double bestSort = 1e300, bestUndo = 1e300;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            const GridModel::EditScope step(grid, QStringLiteral("Sort"));
            GridOrder::sortRows(grid, GridText::kDifference, run % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
        bestSort = std::min(bestSort, timer.nsecsElapsed() / 1e6);
        timer.restart();
        history.undo();
        bestUndo = std::min(bestUndo, timer.nsecsElapsed() / 1e6);
    }
    f.sortMs = bestSort;
    f.undoMs = bestUndo;
    if (!history.stack()->canRedo() || history.stack()->canUndo())
        std::printf("the sort was not one step taken back\n");
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int sizes[] = {5000, 50000};
    Figures figures[2];
    std::printf("Sort by Difference with Undo history, and its Undo (best times)\n");
    std::printf("%8s %12s %12s %14s %14s %10s %10s\n", "rows", "sort ms", "undo ms", "sort us/row", "undo us/row",
                "sort/200", "undo/200");
    for (int k = 0; k < 2; ++k) {
        figures[k] = measure(sizes[k]);
        std::printf("%8d %12.2f %12.2f %14.3f %14.3f %10.2f %10.2f\n", sizes[k], figures[k].sortMs, figures[k].undoMs,
                    figures[k].sortMs * 1000 / sizes[k], figures[k].undoMs * 1000 / sizes[k],
                    figures[k].sortMs / kBudgetMs, figures[k].undoMs / kBudgetMs);
    }
    const double sortSpread = (figures[1].sortMs / sizes[1]) / (figures[0].sortMs / sizes[0]);
    const double undoSpread = (figures[1].undoMs / sizes[1]) / (figures[0].undoMs / sizes[0]);
    std::printf("cost per row, 50,000 against 5,000 rows: sort %.2f, undo %.2f\n", sortSpread, undoSpread);
    const bool ok = figures[1].sortMs < kBudgetMs && figures[1].undoMs < kBudgetMs && sortSpread <= kMaxRowSpread
                    && undoSpread <= kMaxRowSpread;
    std::printf("%s\n", ok ? "OK" : "TOO SLOW");
    return ok ? 0 : 1;
}
