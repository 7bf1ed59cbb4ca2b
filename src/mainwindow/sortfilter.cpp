// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the holdings by a click on a column heading, and the filter box above the grid.
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindow_p.h"

#include "lists/gridorder.h"
#include "platform/gridview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <utility>

void TVantori1::buildSortAndFilter()
{
    QHeaderView *heading = StringGrid1->horizontalHeader();
    // Clicks are seen here rather than through a clickable header, which would select the
    // whole column as well: a Delete after a sort would then empty it.
    heading->viewport()->installEventFilter(this);
    // No indicator until a first sort.
    heading->setSortIndicatorShown(false);
    heading->setToolTip(QStringLiteral("Click a heading to sort the list by it, again to reverse"));
    // The button of the Ave. Cost cells goes with its holding.
    const auto followButton = [this] {
        const GridModel::CellButton button = m_grid.button();
        if (button.isValid()) {
            ButtonCol = button.col;
            ButtonRow = button.row;
        }
    };
    connect(&m_grid, &GridModel::rowsReordered, this, followButton);
    connect(&m_grid, &GridModel::rowMoved, this, followButton);
    // A sort changes the list as a save sees it.
    connect(&m_grid, &GridModel::rowsReordered, this, [this] { listChanged(); });

    // The bar starts hidden and goes at the top of the grid's panel, but only when that panel has
    // a box layout. The box's keys reach filterKey, and each change of its text filters again.
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("FilterBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 4);
    auto *label = new QLabel(QStringLiteral("&Filter:"));
    d->filterBox = new QLineEdit;
    d->filterBox->setObjectName(QStringLiteral("FilterBox"));
    d->filterBox->setAccessibleName(QStringLiteral("Filter"));
    d->filterBox->setPlaceholderText(QStringLiteral("Part of a symbol or name"));
    d->filterBox->setToolTip(QStringLiteral("Shows only the holdings whose symbol or name holds this text. "
                                            "The list keeps every holding; Esc shows them all again."));
    d->filterBox->setClearButtonEnabled(true);
    d->filterBox->installEventFilter(this);
    label->setBuddy(d->filterBox);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("FilterClose"));
    close->setText(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Show every holding (Esc)"));
    close->setAutoRaise(true);
    layout->addWidget(label);
    layout->addWidget(d->filterBox, 1);
    layout->addWidget(close);
    bar->hide();
    d->filterBar = bar;
    if (auto *panel = qobject_cast<QBoxLayout *>(StringGrid1->parentWidget()->layout()))
        panel->insertWidget(0, bar);
    connect(d->filterBox, &QLineEdit::textChanged, this, [this] { guarded(prompts(), [this] { applyFilter(); }); });
    connect(close, &QToolButton::clicked, this, [this] { closeFilter(); });
}

bool TVantori1::headingMouse(QEvent *event)
{
    // A press only records the heading under it and its width. A release sorts only on the same
    // heading, pressed away from its edges and not resized between. Example: with a margin of 4
    // and a section at 100 that is 80 wide, presses at x 100–103 or 176–179 are on the edge. False
    // is always returned, so the header still does its own resizing.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    QHeaderView *heading = StringGrid1->horizontalHeader();
    const QPoint pos = mouse->position().toPoint();
    const int col = heading->logicalIndexAt(pos);
    if (event->type() == QEvent::MouseButtonPress) {
        // A press at the edge of a heading starts widening the column: no sort.
        const int margin = heading->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, heading);
        const int left = col >= 0 ? heading->sectionViewportPosition(col) : 0;
        const bool onEdge = col < 0 || pos.x() - left < margin || left + heading->sectionSize(col) - pos.x() <= margin;
        d->headingPressed = onEdge ? -1 : col;
        d->headingPressedWidth = col >= 0 ? heading->sectionSize(col) : 0;
        return false;
    }
    // Taken and cleared at once, so a release without a matching press never sorts.
    const int pressed = std::exchange(d->headingPressed, -1);
    if (pressed >= 0 && col == pressed && heading->sectionSize(col) == d->headingPressedWidth) {
        guarded(prompts(), [this, col] {
            // The edit in progress is committed first, so its text is sorted along with its row.
            StringGrid1->commitEdit();
            sortByHeading(col);
        });
    }
    return false;
}

void TVantori1::openFilter()
{
    d->filterBar->show();
    // The old text is selected, so typing replaces it.
    d->filterBox->setFocus(Qt::ShortcutFocusReason);
    d->filterBox->selectAll();
}

void TVantori1::closeFilter()
{
    // Clearing the text sets off textChanged, which filters again and shows every row.
    d->filterBox->clear();
    d->filterBar->hide();
    StringGrid1->setFocus();
}

bool TVantori1::filterKey(QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    // Escape counts only without modifiers; Return, Enter and Down all lead into the grid.
    const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down;
    if (event->type() == QEvent::ShortcutOverride && escape) {
        event->accept(); // the box's own key, not the window's Stop
        return true;
    }
    if (event->type() != QEvent::KeyPress || (!escape && !enter))
        return false;
    if (escape) {
        closeFilter();
    } else {
        // On to the holdings shown.
        StringGrid1->setFocus();
        // Focus goes to the first shown holding, if any; true keeps the key from the box.
        const int row = m_grid.shownRowFrom(1, 1);
        if (row > 0)
            StringGrid1->focusCell(m_grid.currentCol(), row);
    }
    return true;
}

void TVantori1::applyFilter()
{
    // Nothing to filter by until buildSortAndFilter has made the box.
    if (!d->filterBox)
        return;
    GridOrder::filterRows(m_grid, d->filterBox->text());
    // The current cell stays where the user can see it.
    if (m_grid.rowHidden(m_grid.currentRow())) {
        const int row = m_grid.shownRowFrom(1, 1);
        if (row > 0)
            StringGrid1->focusCell(m_grid.currentCol(), row);
    }
    // The totals again, so the count of hidden rows in the totals line follows the filter.
    ShowTotals();
}

void TVantori1::sortByHeading(int col)
{
    if (col < 0 || col >= m_grid.colCount())
        return;
    QHeaderView *heading = StringGrid1->horizontalHeader();
    const int before = d->sortColumn;
    const Qt::SortOrder beforeOrder = d->sortOrder;
    // A second click on the column sorted ascending reverses it; any other click sorts ascending.
    // Example: clicks on column 3 give ascending, descending, then ascending again.
    const Qt::SortOrder order =
        col == before && beforeOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const auto showSort = [this, heading](int column, Qt::SortOrder how) {
        d->sortColumn = column;
        d->sortOrder = how;
        heading->setSortIndicatorShown(column >= 0);
        heading->setSortIndicator(column, how);
        StringGrid1->fitHeadings();
    };
    {
        GridModel::EditScope step(m_grid, QStringLiteral("Sort"));
        // On undo the indicator goes back to the previous column and order, on redo to this
        // sort's. The showSort after the scope shows the sort just done.
        step.alongside([showSort, before, beforeOrder, col, order](bool redone) {
            if (redone)
                showSort(col, order);
            else
                showSort(before, beforeOrder);
        });
        GridOrder::sortRows(m_grid, col, order);
    }
    showSort(col, order);
}

void TVantori1::forgetSort()
{
    // With no column remembered, the next click on any heading sorts ascending.
    d->sortColumn = -1;
    d->sortOrder = Qt::AscendingOrder;
    StringGrid1->horizontalHeader()->setSortIndicatorShown(false);
}

QString TVantori1::totalsLine() const
{
    return d->totalsLine;
}

void TVantori1::setTotalsLine(const QString &line)
{
    // The line is stored without the hidden-row note; totalsLine hands it back as given. Example:
    // with 3 rows hidden the label ends " (3 rows hidden)" and its tip names "3 rows". With none
    // hidden the tip is cleared.
    d->totalsLine = line;
    const int hidden = m_grid.hiddenRowCount();
    if (hidden == 0) {
        Label1->setText(line);
        Label1->setToolTip(QString());
        return;
    }
    Label1->setText(
        line + (hidden == 1 ? QStringLiteral(" (1 row hidden)") : QStringLiteral(" (%1 rows hidden)").arg(hidden)));
    Label1->setToolTip(QStringLiteral("The total of the whole list, the %1 hidden by the filter included")
                           .arg(hidden == 1 ? QStringLiteral("row") : QStringLiteral("%1 rows").arg(hidden)));
}
