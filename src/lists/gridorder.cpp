// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/gridorder.h"

#include "lists/gridtext.h"
#include "platform/gridmodel.h"
#include "platform/numbers.h"

#include <algorithm>
#include <vector>

namespace GridOrder {

namespace {

struct Key {
    int group = 0; // 0 a number (or any text in a text column), 1 not a number, 2 blank
    double number = 0;
    QString text;
    int row = 0;
};

bool isAmountColumn(int col)
{
    return col >= GridText::kAveCost;
}

Key keyOf(const GridModel &grid, int col, int row)
{
    Key key;
    key.row = row;
    const QString text = grid.cell(col, row);
    // Text made only of spaces counts as blank.
    if (text.trimmed().isEmpty()) {
        key.group = 2;
        return key;
    }
    if (col == GridText::kSymbol) {
        key.text = GridText::foldSymbol(text);
    } else if (!isAmountColumn(col)) {
        key.text = text;
    } else if (GridText::readNumber(GridText::StripCommas(text), &key.number) != GridText::NumberText::Valid) {
        key.group = 1;
        key.text = text;
    }
    return key;
}

// Below 0 when a comes before b going up.
int compareWithin(const Key &a, const Key &b, int col)
{
    // Numbers in an amount column compare by value. Group 1 falls through and compares as text.
    if (a.group == 0 && isAmountColumn(col))
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if (col == GridText::kStockName)
        return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    return GridText::compareOrdinal(a.text, b.text);
}

} // namespace

QList<int> sortedRows(const GridModel &grid, int col, Qt::SortOrder order)
{
    std::vector<Key> keys;
    keys.reserve(std::max(0, grid.rowCount() - 1));
    // Rows start at 1, so row 0 takes no part in the sort.
    for (int row = 1; row < grid.rowCount(); ++row)
        keys.push_back(keyOf(grid, col, row));
    const bool down = order == Qt::DescendingOrder;
    // The stable sort keeps equal keys in their current relative order.
    std::stable_sort(keys.begin(), keys.end(), [col, down](const Key &a, const Key &b) {
        // The groups are ordered the same way in both directions. For example, a descending sort
        // of 5, "n/a", 12 and a blank gives 12, 5, "n/a", blank.
        if (a.group != b.group)
            return a.group < b.group;
        if (a.group == 2)
            return false; // blanks keep their order
        const int c = compareWithin(a, b, col);
        return down ? c > 0 : c < 0;
    });
    QList<int> rows;
    rows.reserve(int(keys.size()));
    for (const Key &k : keys)
        rows << k.row;
    return rows;
}

bool sortRows(GridModel &grid, int col, Qt::SortOrder order)
{
    const QList<int> rows = sortedRows(grid, col, order);
    for (int i = 0; i < int(rows.size()); ++i) {
        // Reorders only when some row moved. Rows already in order, such as [1, 2, 3], leave the
        // grid untouched and return false.
        if (rows[i] != i + 1) {
            grid.reorderRows(rows);
            return true;
        }
    }
    return false;
}

bool rowMatches(const GridModel &grid, int row, const QString &text)
{
    const QString wanted = text.trimmed();
    // An empty filter matches every row. Otherwise the text is searched, case-insensitively,
    // anywhere in the symbol or the name.
    return wanted.isEmpty() || grid.cell(GridText::kSymbol, row).contains(wanted, Qt::CaseInsensitive)
           || grid.cell(GridText::kStockName, row).contains(wanted, Qt::CaseInsensitive);
}

int filterRows(GridModel &grid, const QString &text)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        grid.setRowHidden(row, !rowMatches(grid, row, text));
    // Every row from 1 on is set hidden or shown again, so an earlier filter is fully replaced.
    return grid.hiddenRowCount();
}

} // namespace GridOrder
