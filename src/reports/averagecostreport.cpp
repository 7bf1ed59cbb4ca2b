// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/averagecostreport.h"

#include "app/globals.h"
#include "lists/gridtext.h"
#include "platform/errorguard.h"
#include "platform/gridtablemodel.h"
#include "platform/gridview.h"
#include "reports/reportcanvas.h"
#include "reports/reports.h"
#include "reports/reportwindow.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a non-modal dialog whose two-column list mirrors the holdings grid's symbol and name, and
// keeps it in step with that grid through the model signals connected at the end.
TPrntAveC1::TPrntAveC1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
                       std::function<void()> recalculate, QWidget *parent)
    : SmallDialog(prompts, parent), m_canvas(canvas), m_holdings(holdings), m_globals(globals),
      m_recalculate(std::move(recalculate))
{
    setObjectName(QStringLiteral("PrntAveC1"));
    setWindowTitle(QStringLiteral("Average Cost Report"));
    setModal(false);
    setSizeGripEnabled(true);
    setGeometry(0, 0, 673, 441);

    // Row 0 is the heading row in both grids, so row n of the list always stands for row n of the
    // holdings; the click, mark and print code all rely on that.
    m_list.setCell(0, 0, QStringLiteral("Symbol"));
    m_list.setCell(1, 0, QStringLiteral("Asset Name"));

    addFrame();

    StringGrid1 = new GridView(&m_list);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setToolTip(QStringLiteral("Click on Symbol to Select"));
    StringGrid1->setAccessibleName(StringGrid1->toolTip());
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both columns are read-only: a click only toggles a mark and never opens an editor.
    StringGrid1->tableModel()->setReadOnlyColumns({0, 1});
    // The marks are the colours; a selection painted over them would hide the click's effect.
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setColumnWidth(0, 121);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setGridLines(true, true);
    StringGrid1->setMinimumHeight(120);
    // The filter catches Space on the grid, so the keyboard can toggle a mark as a click does.
    StringGrid1->installEventFilter(this);
    connect(StringGrid1, &GridView::cellClicked, this,
            [this](int col, int row) { guarded(m_prompts, [&] { StringGrid1SelectCell(col, row); }); });

    Label1 = new QLabel(QStringLiteral("Report Printed"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(Label1->text());
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPointSize(12);
    Label1->setFont(labelFont);
    Label1->setAlignment(Qt::AlignCenter);
    // Keeps its room while hidden, so the buttons do not jump when it shows.
    QSizePolicy keep = Label1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Label1->setSizePolicy(keep);
    Label1->setVisible(false);

    addButtons(nullptr, QStringLiteral("OK"), QStringLiteral("Print Average Cost Report"),
               QStringLiteral("Close Average Cost Report Window"),
               QStringLiteral("Help with Average Cost Report Window"));
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        b->setFixedSize(75, 25);

    auto *inner = new QVBoxLayout(Frame1);
    inner->setContentsMargins(8, 8, 8, 14);
    inner->setSpacing(6);
    inner->addWidget(StringGrid1, 1);
    inner->addWidget(Label1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(11, 0, 11, 0);
    buttons->addWidget(OKBtn1);
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    buttons->addWidget(HelpBtn);
    inner->addLayout(buttons);

    // The list follows the holdings grid while the window is open.
    connect(&holdings, &GridModel::cellChanged, this, [this](int col, int) {
        // Only the symbol and name columns are shown, so edits to other columns need no refill.
        if (col == GridText::kSymbol || col == GridText::kStockName)
            fillList();
    });
    // Added, deleted, moved or reordered rows change which row holds which symbol; refilling
    // repaints each mark on the row its symbol now sits in.
    connect(&holdings, &GridModel::rowCountChanged, this, [this] { fillList(); });
    connect(&holdings, &GridModel::rowMoved, this, [this] { fillList(); });
    connect(&holdings, &GridModel::rowsReordered, this, [this] { fillList(); });
}

TPrntAveC1::~TPrntAveC1()
{
    // The view shows the list, a member that goes before the dialog's widgets do.
    delete StringGrid1;
    StringGrid1 = nullptr;
}

void TPrntAveC1::showEvent(QShowEvent *event)
{
    // FormShow runs before the base show, so each showing starts with no marks and the current
    // colours.
    FormShow();
    QDialog::showEvent(event);
}

void TPrntAveC1::FormShow()
{
    // Every showing starts unmarked, whatever was marked before the window was last hidden.
    m_marked.clear();
    InitColors();
    fillList();
}

void TPrntAveC1::InitColors()
{
    const TGlobals &g = m_globals;
    using ReportWindow::css;
    paintFrame(g.MainColor, g.MainColorTo);
    setStyleSheet(QStringLiteral("QLabel#Label1 { color: %1; font-weight: normal; }").arg(css(g.MainTextColor))
                  + QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none;"
                                   " border-right: 1px solid %2; border-bottom: 1px solid %2; padding: 2px 4px; }")
                        .arg(css(g.GridColor), css(g.GridTextColor)));
    StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    paintMarks();
}

void TPrntAveC1::fillList()
{
    // The row count follows the holdings, heading row included, so indices stay aligned; a shrink
    // drops the extra rows. m_marked is not pruned here, so a deleted symbol's mark comes back if
    // that symbol returns.
    m_list.setRowCount(m_holdings.rowCount());
    for (int row = 1; row < m_holdings.rowCount(); ++row) {
        m_list.setCell(0, row, m_holdings.cell(GridText::kSymbol, row));
        m_list.setCell(1, row, m_holdings.cell(GridText::kStockName, row));
    }
    paintMarks();
}

void TPrntAveC1::paintMarks()
{
    const TGlobals &g = m_globals;
    // Marked rows get the same two colours in swapped roles; row 0, the heading, is skipped.
    for (int row = 1; row < m_list.rowCount(); ++row) {
        const bool marked = isMarked(row);
        for (int col = 0; col < 2; ++col) {
            if (marked)
                m_list.setCellColors(col, row, g.GridTextColor, g.GridTextColor, g.GridColor);
            else
                m_list.setCellColors(col, row, g.GridColor, g.GridColor, g.GridTextColor);
        }
    }
}

bool TPrntAveC1::isMarked(int row) const
{
    // The symbol is read from the holdings, not from the list, and folded, so rows holding "abc"
    // and "ABC" share one mark.
    return m_marked.contains(GridText::foldSymbol(m_holdings.cell(GridText::kSymbol, row)));
}

void TPrntAveC1::StringGrid1SelectCell(int, int row)
{
    // Clicks on the heading row, or a current row of -1 or past the end (possible from the Space
    // key), change nothing.
    if (row < 1 || row >= m_list.rowCount())
        return;
    // Toggling by folded symbol: a second click on the same symbol removes the mark.
    const QString symbol = GridText::foldSymbol(m_holdings.cell(GridText::kSymbol, row));
    if (m_marked.contains(symbol))
        m_marked.remove(symbol);
    else
        m_marked.insert(symbol);
    paintMarks();
}

bool TPrntAveC1::eventFilter(QObject *watched, QEvent *event)
{
    // Space marks the current row, for those who move through the list by keyboard.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        // Returning true keeps the Space key from reaching the grid's own handling.
        StringGrid1SelectCell(m_list.currentCol(), m_list.currentRow());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPrntAveC1::OKBtn1Click()
{
    ReportWindow::printAndShow(m_prompts, Label1, m_canvas, [this] { return PrintReport(); });
}

bool TPrntAveC1::PrintReport()
{
    // The printer gets isMarked as a per-row test over the holdings, so only marked rows print;
    // the recalculate callback, the current time and the base currency go with it.
    return Reports::printAverageCosts(
        m_canvas, m_holdings, [this](int row) { return isMarked(row); }, m_recalculate, QDateTime::currentDateTime(),
        m_globals.BaseCurrency);
}
