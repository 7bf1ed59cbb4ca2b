// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/rowcommands.h"

#include "app/globals.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopedValueRollback>

RowCommands::RowCommands(GridModel &grid, GridView *view, QObject *parent) : QObject(parent), m_grid(grid), m_view(view)
{
}

void RowCommands::TAddBtnClick()
{
    // One undo step. The new empty row goes at the end and takes the focus in its first column,
    // and the globals' grid colours are set on the view again afterwards.
    const GridModel::EditScope step(m_grid, QStringLiteral("Add Row"));
    m_grid.setRowCount(m_grid.rowCount() + 1);
    m_view->focusCell(0, m_grid.rowCount() - 1);
    m_view->setFocus();
    const TGlobals &g = Globals();
    m_view->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
}

void RowCommands::TDeleteBtnClick()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Delete Row"));
    // Row 0 holds the headings, so with fewer than two rows there is no holding to delete; r < 1
    // below keeps the heading row too.
    if (m_grid.rowCount() < 2)
        return;
    const int r = m_grid.currentRow();
    const int last = m_grid.rowCount() - 1;
    if (r < 1 || m_grid.rowHidden(r))
        return; // only a row the user sees goes
    // Rows move up as they are, amounts and all; colours, hints and the cell button stay
    // where they were. The row goes to the end whole, so that Undo keeps one move and the
    // few looks that differ, not every text of a long list.
    QScopedValueRollback<int> moving(m_moving, m_moving + 1);
    // While m_moving is raised, movingRows() answers true. The looks of rows r to last-1 are taken
    // before the move. After moveRow(r, last), each row k holds what was at k+1 and gets back the
    // looks of place k. Example: deleting row 2 of rows 1–4 moves rows 3 and 4 up to 2 and 3 with
    // the colours, hints and marks of 2 and 3, and the deleted row lands at 4.
    QVector<QVector<GridModel::Cell>> looks;
    looks.reserve(last - r);
    for (int k = r; k < last; ++k)
        looks.append(m_grid.rowCells(k));
    const GridModel::CellButton button = m_grid.button();
    m_grid.moveRow(r, last);
    for (int k = r; k < last; ++k) {
        const QVector<GridModel::Cell> &was = looks.at(k - r);
        for (int c = 0; c < int(was.size()); ++c) {
            const GridModel::Cell now = m_grid.cellData(c, k);
            if (now.color != was[c].color || now.colorTo != was[c].colorTo || now.fontColor != was[c].fontColor)
                m_grid.setCellColors(c, k, was[c].color, was[c].colorTo, was[c].fontColor);
            m_grid.setCellHint(c, k, was[c].hint);
            m_grid.setCellMark(c, k, was[c].marked);
        }
    }
    // If the cell button travelled with a moved row, it is put back on the row where it stood.
    if (button.isValid() && m_grid.button().row != button.row)
        m_grid.addButton(button.col, button.row, button.caption, button.width, button.height);
    // The deleted row, now last, is emptied and cut off inside the same step.
    m_grid.clearRow(last);
    m_grid.setRowCount(last);
}

void RowCommands::TUpBtnClick()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Move Up"));
    const int r = m_grid.currentRow();
    if (m_grid.rowCount() < 2 || r <= 1 || m_grid.rowHidden(r))
        return;
    // Past the rows a filter hides, to just above the row shown above it.
    const int to = m_grid.shownRowFrom(r - 1, -1);
    // A result below 1 means no shown holding lies above, so nothing moves.
    if (to < 1)
        return;
    m_grid.moveRow(r, to);
    m_view->focusCell(m_grid.currentCol(), to);
}

void RowCommands::TDownBtnClick()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Move Down"));
    const int r = m_grid.currentRow();
    // The last row cannot go down, and the heading row never moves.
    if (m_grid.rowCount() < 2 || r < 1 || r >= m_grid.rowCount() - 1 || m_grid.rowHidden(r))
        return;
    const int to = m_grid.shownRowFrom(r + 1, 1);
    if (to < 1)
        return;
    m_grid.moveRow(r, to);
    m_view->focusCell(m_grid.currentCol(), to);
}

void RowCommands::Copy1Click()
{
    QGuiApplication::clipboard()->setText(m_grid.selectionText());
}

void RowCommands::Cut1Click()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Cut"));
    // Copies first, then empties the selected cells, all as one Cut step for Undo.
    Copy1Click();
    m_view->clearSelectedCells();
}

void RowCommands::Paste1Click()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Paste"));
    // The paste may add rows to take the text; the area it filled becomes the selection when it is
    // valid.
    const QRect pasted = m_grid.pasteText(QGuiApplication::clipboard()->text(), GridModel::PasteRows::Add);
    if (pasted.isValid())
        m_grid.setSelection(pasted);
}

void RowCommands::Clear1Click()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Clear"));
    m_view->clearSelectedCells();
}
