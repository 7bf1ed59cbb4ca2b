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
    if (m_grid.rowCount() < 2)
        return;
    const int r = m_grid.currentRow();
    const int last = m_grid.rowCount() - 1;
    if (r < 1)
        return;
    // Rows move up as they are, amounts and all.
    QScopedValueRollback<int> moving(m_moving, m_moving + 1);
    for (int k = r; k <= last - 1; ++k)
        for (int c = 0; c < 9; ++c)
            m_grid.setCell(c, k, m_grid.cell(c, k + 1));
    m_grid.clearRow(last);
    m_grid.setRowCount(last);
}

void RowCommands::TUpBtnClick()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Move Up"));
    const int r = m_grid.currentRow();
    if (m_grid.rowCount() < 2 || r <= 1)
        return;
    m_grid.moveRow(r, r - 1);
    m_view->focusCell(m_grid.currentCol(), r - 1);
}

void RowCommands::TDownBtnClick()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Move Down"));
    const int r = m_grid.currentRow();
    if (m_grid.rowCount() < 2 || r < 1 || r >= m_grid.rowCount() - 1)
        return;
    m_grid.moveRow(r, r + 1);
    m_view->focusCell(m_grid.currentCol(), r + 1);
}

void RowCommands::Copy1Click()
{
    QGuiApplication::clipboard()->setText(m_grid.selectionText());
}

void RowCommands::Cut1Click()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Cut"));
    Copy1Click();
    m_view->clearSelectedCells();
}

void RowCommands::Paste1Click()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Paste"));
    const QRect pasted = m_grid.pasteText(QGuiApplication::clipboard()->text(), GridModel::PasteRows::Add);
    if (pasted.isValid())
        m_grid.setSelection(pasted);
}

void RowCommands::Clear1Click()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Clear"));
    m_view->clearSelectedCells();
}
