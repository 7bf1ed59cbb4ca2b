// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gridtablemodel.h"

#include "platform/gridmodel.h"
#include "platform/plaintext.h"
#include "platform/qtcolors.h"

#include <QFont>

// Wires the grid's signals to Qt's model notifications, turning grid row r into view row r - 1, so
// every view on this model follows changes made anywhere on the grid.
GridTableModel::GridTableModel(GridModel *grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
{
    connect(grid, &GridModel::cellChanged, this, [this](int col, int row) {
        // Row 0 is the heading row, so its changes reach the views as a header change rather than
        // as a cell change.
        if (row == 0) {
            emit headerDataChanged(Qt::Horizontal, col, col);
        } else {
            const QModelIndex i = index(row - 1, col);
            emit dataChanged(i, i);
        }
    });
    connect(grid, &GridModel::rowCountAboutToChange, this, [this](int oldCount, int newCount) {
        // Grid rows from the smaller count on are the view rows from count - 1 on; for example,
        // growing from 3 to 5 grid rows inserts view rows 2 to 3, and shrinking from 5 to 3
        // removes view rows 2 to 3.
        if (newCount > oldCount)
            beginInsertRows(QModelIndex(), oldCount - 1, newCount - 2);
        else
            beginRemoveRows(QModelIndex(), newCount - 1, oldCount - 2);
    });
    connect(grid, &GridModel::rowCountChanged, this, [this](int oldCount, int newCount) {
        if (newCount > oldCount)
            endInsertRows();
        else
            endRemoveRows();
    });
    connect(grid, &GridModel::rowAboutToMove, this, [this](int from, int to) {
        // Qt's destination is the row the moved one goes before, in the old numbering.
        const int dest = to > from ? to : to - 1;
        // Qt refuses a move onto the row's own place; the views are then reset instead, and
        // m_moving tells the rowMoved handler which end call pairs with this begin.
        m_moving = beginMoveRows(QModelIndex(), from - 1, from - 1, QModelIndex(), dest);
        if (!m_moving)
            beginResetModel();
    });
    connect(grid, &GridModel::rowMoved, this, [this] {
        if (m_moving)
            endMoveRows();
        else
            endResetModel();
        // Cleared after each move so the next move decides for itself.
        m_moving = false;
    });
    // A sort: the views keep their current cell, selection and cell widgets on the rows
    // they were on.
    connect(grid, &GridModel::rowsAboutToBeReordered, this,
            [this] { emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); });
    connect(grid, &GridModel::rowsReordered, this, [this](const QList<int> &order) {
        // newOf maps each old grid row to its new one: order[i] lands on row i + 1; for example,
        // order {3, 1, 2} gives newOf[3] = 1, newOf[1] = 2 and newOf[2] = 3.
        std::vector<int> newOf(order.size() + 1, 0);
        for (int i = 0; i < int(order.size()); ++i)
            newOf[order[i]] = i + 1;
        // Persistent indexes (current cell, selection, open editors) are moved along with their
        // rows, so the views keep them on the same data after a sort.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex &i : from) {
            const int row = i.row() + 1;
            // An index whose row is outside the map is kept as it was.
            to << (row >= 1 && row < int(newOf.size()) ? index(newOf[row] - 1, i.column()) : i);
        }
        changePersistentIndexList(from, to);
        // Sent only after the persistent indexes are moved, as Qt expects a layout change to be
        // announced.
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    // The heading row is not a view row, and the table has no child rows.
    return parent.isValid() ? 0 : m_grid->rowCount() - 1;
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->colCount();
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    // View row to grid row.
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return m_grid->cell(col, row);
    case Qt::ToolTipRole: {
        const QString hint = m_grid->cellData(col, row).hint;
        // No tooltip is given when there is no hint, so the delegate can offer the whole text of a
        // cut-short cell instead.
        return hint.isEmpty() ? QVariant() : QVariant(PlainText::toolTip(hint));
    }
    case Qt::BackgroundRole: {
        const QColor c = toQColor(m_grid->cellColor(col, row));
        // An invalid colour gives no value, leaving the style's own background.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor c = toQColor(m_grid->cellFontColor(col, row));
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return m_rightAligned.contains(col) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // The stored values, kNoColor included, for the delegate's own gradient painting.
    case CellColorRole:
        return m_grid->cellColor(col, row);
    case CellColorToRole:
        return m_grid->cellColorTo(col, row);
    case CellFontColorRole:
        return m_grid->cellFontColor(col, row);
    case CellMarkRole:
        return m_grid->cellData(col, row).marked;
    default:
        return {};
    }
}

bool GridTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Each value typed into a cell is one Edit named Typing, closed when the scope ends at the
    // return.
    const GridModel::EditScope typing(*m_grid, QStringLiteral("Typing"));
    m_grid->setCell(index.column(), index.row() + 1, value.toString());
    return true;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_grid->cell(section, 0);
        // A heading's note (which rates a column was converted at) shows over the heading.
        if (role == Qt::ToolTipRole) {
            const QString hint = m_grid->cellData(section, 0).hint;
            return hint.isEmpty() ? QVariant() : QVariant(PlainText::toolTip(hint));
        }
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    // Row numbers count from 1 for the data rows.
    if (role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Columns set read-only can be selected but not edited.
    if (!m_readOnly.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}
