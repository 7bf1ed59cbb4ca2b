// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks in the holdings grid: the "Purchases" button of the Ave. Cost cells, the grid's
// two looks, and a symbol's quote page in the browser.
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindow_p.h"

#include "costavg/costaverageactions.h"
#include "lists/gridtext.h"
#include "platform/apperror.h"
#include "platform/gridview.h"
#include "platform/shell.h"

#include <QApplication>
#include <QUrl>

namespace {

// Handlers that change looks must leave a row's gain or loss colours as they were.
class DifferenceLook {
public:
    // Snapshots the Difference cell (column 7) of the row when the handler starts, so its gain or
    // loss colours can be put back when the handler ends.
    DifferenceLook(GridModel &grid, int row) : m_grid(grid), m_row(row), m_cell(grid.cellData(7, row)) {}
    ~DifferenceLook()
    {
        // On leaving scope the cell's colours are compared with the snapshot and written back only
        // if one of the three differs, so an untouched cell gets no extra write.
        const GridModel::Cell now = m_grid.cellData(7, m_row);
        if (now.color != m_cell.color || now.colorTo != m_cell.colorTo || now.fontColor != m_cell.fontColor)
            m_grid.setCellColors(7, m_row, m_cell.color, m_cell.colorTo, m_cell.fontColor);
    }

private:
    GridModel &m_grid;
    int m_row;
    GridModel::Cell m_cell;
};

// Row 0 holds the headings and is never touched. A row outside the grid is skipped, such as a
// ButtonRow left over from a longer list. The colour is only written when it differs.
void setFontColor(GridModel &grid, int col, int row, ColorValue color)
{
    if (row > 0 && row < grid.rowCount() && grid.cellFontColor(col, row) != color)
        grid.setCellFontColor(col, row, color);
}

QUrl quotePage(const QString &symbol)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("finance.yahoo.com"));
    url.setPath(QStringLiteral("/q"));
    // Encoded whole: "&", "#" or a blank in a symbol cannot change the address.
    url.setQuery(QStringLiteral("s=") + QString::fromLatin1(QUrl::toPercentEncoding(symbol)), QUrl::StrictMode);
    return url;
}

} // namespace

// Every handler runs inside guarded() with the window's prompts. The current-cell signal comes
// from the model m_grid, not from the view.
void TVantori1::connectCellEvents()
{
    connect(StringGrid1, &GridView::cellClicked, this,
            [this](int col, int row) { guarded(prompts(), [&] { StringGrid1ClickCell(col, row); }); });
    connect(StringGrid1, &GridView::cellDoubleClicked, this,
            [this](int col, int row) { guarded(prompts(), [&] { StringGrid1DblClickCell(col, row); }); });
    connect(StringGrid1, &GridView::cellButtonClicked, this,
            [this] { guarded(prompts(), [this] { StringGrid1ButtonClick(); }); });
    connect(&m_grid, &GridModel::currentCellChanged, this,
            [this](int col, int row) { guarded(prompts(), [&] { StringGrid1SelectCell(col, row); }); });
}

void TVantori1::StringGrid1ClickCell(int col, int row)
{
    const DifferenceLook keep(m_grid, row);
    const TGlobals &g = Globals();
    // The button of the previous click is taken off first, so the grid never shows more than one
    // Purchases button.
    m_grid.removeButton(ButtonCol, ButtonRow);
    if (row > 0 && col == GridText::kAveCost) {
        // The Ave. Cost cell of the row that last had the button gets the normal text colour back
        // before the button moves.
        setFontColor(m_grid, GridText::kAveCost, ButtonRow, g.GridTextColor);
        m_grid.addButton(col, row, QStringLiteral("Purchases"), 65, 20);
        // ButtonCol and ButtonRow remember where the button stands, for the next removeButton and
        // for StringGrid1ButtonClick.
        ButtonCol = col;
        ButtonRow = row;
    } else {
        StringGrid1->setSolidFill(true);
        StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
        setFontColor(m_grid, GridText::kAveCost, ButtonRow, g.GridTextColor);
    }
}

void TVantori1::StringGrid1SelectCell(int col, int row)
{
    const DifferenceLook keep(m_grid, row);
    const TGlobals &g = Globals();
    if (col == GridText::kAveCost) {
        // The Ave. Cost column shows the grid's gradient through unfilled cells.
        StringGrid1->setSolidFill(false);
    } else {
        StringGrid1->setSolidFill(true);
        StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    }
}

void TVantori1::StringGrid1DblClickCell(int col, int row)
{
    // Only the Symbol and Stock Name columns open a page. Either way the symbol of that row is
    // what is looked up.
    if (col != GridText::kSymbol && col != GridText::kStockName)
        return;
    // The busy cursor lasts only while openUrl runs and is restored right after.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_services.shell->openUrl(quotePage(m_grid.cell(GridText::kSymbol, row)));
    QApplication::restoreOverrideCursor();
}

void TVantori1::StringGrid1ButtonClick()
{
    // Passes the row where the button was last placed, not the row clicked now.
    d->costAverage->StringGrid1ButtonClick(ButtonRow);
}
