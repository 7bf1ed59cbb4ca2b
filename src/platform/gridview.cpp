// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gridview.h"

#include "platform/gridmodel.h"
#include "platform/plaintext.h"
#include "platform/gridtablemodel.h"
#include "platform/qtcolors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

// Paints each cell: its background as a vertical gradient, the view's selection, the column's
// badge, the mark corner and the grid lines, since the view's own grid is off. It also shows
// cut-short texts as tooltips and handles undo keys in editors.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(GridView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The grid's stored colours come back through the extra roles as integers.
        const auto color = ColorValue(index.data(GridTableModel::CellColorRole).toInt());
        const auto colorTo = ColorValue(index.data(GridTableModel::CellColorToRole).toInt());
        QStyleOptionViewItem opt(option);
        const bool selected = opt.state & QStyle::State_Selected;
        if (selected) {
            // The selection fades from the grid's end colour into its start colour.
            QLinearGradient g(opt.rect.topLeft(), opt.rect.bottomLeft());
            g.setColorAt(0, m_view->selectionColor().isValid() ? m_view->selectionColor()
                                                               : m_view->palette().color(QPalette::Highlight));
            g.setColorAt(1,
                         m_view->cellColor().isValid() ? m_view->cellColor() : m_view->palette().color(QPalette::Base));
            painter->fillRect(opt.rect, g);
            // With the selected state cleared, the style does not draw its flat highlight over the
            // gradient; the text is drawn in the highlighted text colour instead.
            opt.state &= ~QStyle::State_Selected;
            opt.backgroundBrush = Qt::NoBrush;
            opt.palette.setColor(QPalette::Text, m_view->palette().color(QPalette::HighlightedText));
        } else if (color != kNoColor) {
            const QColor from = toQColor(color);
            // Without an end colour the gradient has one colour at both ends.
            const QColor to = colorTo != kNoColor ? toQColor(colorTo) : from;
            QLinearGradient g(opt.rect.topLeft(), opt.rect.bottomLeft());
            g.setColorAt(0, from);
            g.setColorAt(1, to);
            painter->fillRect(opt.rect, g);
            opt.backgroundBrush = Qt::NoBrush;
        } else if (m_view->cellColor().isValid()) {
            // The view's own background is a gradient; a plain cell stays one colour.
            painter->fillRect(opt.rect, m_view->cellColor());
        }
        // The base paint draws the text over the background painted above.
        QStyledItemDelegate::paint(painter, opt, index);
        // The badge is drawn after the text at the cell's left; textWidth counts its width so
        // fitted columns leave room for it.
        const QString badge = m_view->badge(index.column(), index.row() + 1);
        if (!badge.isEmpty()) {
            painter->save();
            painter->setFont(m_view->badgeFont());
            QColor pen = opt.palette.color(QPalette::Text);
            // Alpha 150 draws the badge fainter than the text.
            pen.setAlpha(150);
            painter->setPen(pen);
            const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 2;
            painter->drawText(opt.rect.adjusted(margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, badge);
            painter->restore();
        }
        if (index.data(GridTableModel::CellMarkRole).toBool()) {
            // A corner like a spreadsheet's note mark: the cell's tooltip says why.
            const int side = std::max(8, opt.rect.height() / 2);
            const QPoint corner = opt.rect.topRight();
            const QPolygon mark{corner, corner - QPoint(side, 0), corner + QPoint(0, side)};
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(230, 120, 0));
            painter->drawPolygon(mark);
            painter->restore();
        }
        // The constructor turns the view's grid off, so lines are drawn per cell, along its bottom
        // and right edges.
        if (m_view->horizontalLines() || m_view->verticalLines()) {
            painter->save();
            painter->setPen(m_view->lineColor().isValid() ? m_view->lineColor()
                                                          : m_view->palette().color(QPalette::Text));
            if (m_view->horizontalLines())
                painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
            if (m_view->verticalLines())
                painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
            painter->restore();
        }
    }

    // Works together with paint: without this, the style would fill the cell flat with the
    // background role before the gradient could show.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto color = ColorValue(index.data(GridTableModel::CellColorRole).toInt());
        if (color != kNoColor)
            option->backgroundBrush = Qt::NoBrush; // painted as a gradient above
    }

    // A text cut short by its column shows whole as the cell's tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // Only for a cell with no hint of its own whose text is wider than its column.
        if (event->type() == QEvent::ToolTip && index.isValid() && index.data(Qt::ToolTipRole).isNull()
            && !m_view->cellTextFits(index.column(), index.row() + 1)) {
            QToolTip::showText(event->globalPos(), PlainText::toolTip(index.data(Qt::DisplayRole).toString()),
                               view->viewport(), option.rect);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    // Undo and Redo in a cell being edited take back what was typed there first; with nothing
    // of its own to take back, the keys go on to the window's Undo and Redo.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // QStyledItemDelegate installs this filter on the editors it opens; only line edits are
        // handled here.
        auto *edit = qobject_cast<QLineEdit *>(object);
        if (edit && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The keypad modifier is dropped, so the keys also count when typed on the keypad.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            const bool undo = mods == Qt::ControlModifier && key->key() == Qt::Key_Z;
            const bool redo = (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key->key() == Qt::Key_Z)
                              || (mods == Qt::ControlModifier && key->key() == Qt::Key_Y);
            if (undo || redo) {
                // With nothing to take back in the editor, the shortcut override is left
                // unaccepted, so the window's own shortcut takes the key.
                if (undo ? !edit->isUndoAvailable() : !edit->isRedoAvailable()) {
                    event->ignore();
                    return true;
                }
                // Accepting the override keeps the key for the editor. The undo or redo runs only
                // on the key press, so it is not done twice.
                event->accept();
                if (event->type() == QEvent::KeyPress) {
                    if (undo)
                        edit->undo();
                    else
                        edit->redo();
                }
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    GridView *m_view;
};

} // namespace

// Sets up the view on its own table model and keeps the current cell and selection the same in the
// view and in the grid. It also follows hidden rows and the cell button, and sizes the fitted and
// stretch columns to their texts.
GridView::GridView(GridModel *grid, QWidget *parent)
    : QTableView(parent), m_grid(grid), m_table(new GridTableModel(grid, this))
{
    setModel(m_table);
    setItemDelegate(new CellDelegate(this));
    // Lines are painted by the delegate.
    setShowGrid(false);
    setTabKeyNavigation(true);
    // A contiguous selection is always one rectangle, which the grid keeps as a QRect.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumHeight(24);
    horizontalHeader()->setDefaultSectionSize(60);
    horizontalHeader()->setSectionsClickable(false);
    setWordWrap(false);

    // m_syncing breaks the loop: when the grid sets the view's current cell, this handler must not
    // write it back to the grid.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &cur) {
        if (m_syncing || !cur.isValid())
            return;
        m_syncing = true;
        m_grid->setCurrentCell(cur.column(), cur.row() + 1);
        m_syncing = false;
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing)
            return;
        const QModelIndexList sel = selectionModel()->selectedIndexes();
        if (sel.isEmpty())
            return;
        // The bounding rectangle of the selected cells, moved to grid rows; for example, view rows
        // 0 to 2 in columns 1 to 3 become the grid rect from (1, 1) to (3, 3).
        int l = sel.first().column(), r = l, t = sel.first().row(), b = t;
        for (const QModelIndex &i : sel) {
            l = std::min(l, i.column());
            r = std::max(r, i.column());
            t = std::min(t, i.row());
            b = std::max(b, i.row());
        }
        m_syncing = true;
        m_grid->setSelection(QRect(QPoint(l, t + 1), QPoint(r, b + 1)));
        m_syncing = false;
    });
    connect(grid, &GridModel::currentCellChanged, this, [this] { syncCurrentFromGrid(); });
    // A move can renumber the grid's current row, so the view reads it again.
    connect(grid, &GridModel::rowMoved, this, [this] { syncCurrentFromGrid(); });
    // Rows a filter hides: marked on the grid, they stay hidden wherever they go.
    connect(grid, &GridModel::rowHiddenChanged, this, [this](int row, bool hidden) {
        // m_rowsHidden remembers that a row was hidden, so that syncHiddenRows still shows rows
        // again after the grid's count falls to zero.
        setRowHidden(row - 1, hidden);
        m_rowsHidden = m_rowsHidden || hidden;
    });
    // The view hides rows by index, so after a move, a count change or a reorder it is matched to
    // the grid's marks again.
    for (auto moved : {&GridModel::rowMoved, &GridModel::rowCountChanged})
        connect(grid, moved, this, [this] { syncHiddenRows(); });
    connect(grid, &GridModel::rowsReordered, this, [this] { syncHiddenRows(); });
    connect(grid, &GridModel::buttonChanged, this, [this] { syncButton(); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { emit cellClicked(i.column(), i.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { emit cellDoubleClicked(i.column(), i.row() + 1); });

    // Only a width the user sets (not one the view sets while m_fitting) counts as the column's
    // chosen width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (m_fitting)
            return;
        m_chosenWidths.insert(col, size); // what the column goes back to when long texts go
        enforceWidth(col);
        fitStretchColumn();
    });
    // Narrowing needs every row read: done once things settle, not for every cell written.
    m_narrowTimer = new QTimer(this);
    // Each start restarts the wait, so a burst of changes narrows once, 150 ms after the last one.
    m_narrowTimer->setSingleShot(true);
    m_narrowTimer->setInterval(150);
    connect(m_narrowTimer, &QTimer::timeout, this, [this] { narrowFittedColumns(); });
    // Columns grow at once for changed cells, but narrowing waits for the timer.
    connect(m_table, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        growForCells(from.row(), to.row(), from.column(), to.column());
        scheduleNarrowing();
    });
    // Only the new rows are measured, since the widths already fit the others.
    connect(m_table, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        growForCells(first, last, 0, m_table->columnCount() - 1);
    });
    connect(m_table, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleNarrowing(); });
    connect(m_table, &QAbstractItemModel::modelReset, this, [this] {
        growForCells(0, m_table->rowCount() - 1, 0, m_table->columnCount() - 1);
        scheduleNarrowing();
    });
}

// The timer runs only when some fitted column is wider than its chosen width (0 when none was
// chosen).
void GridView::scheduleNarrowing()
{
    for (int col : std::as_const(m_fittedColumns)) {
        if (columnWidth(col) > m_chosenWidths.value(col, 0)) {
            m_narrowTimer->start();
            return;
        }
    }
}

// Shrinks each fitted column back toward its chosen width, but never below what its texts and
// button need; for example, chosen 80, current 200 and needed 120 give 120.
void GridView::narrowFittedColumns()
{
    bool narrowed = false;
    for (int col : std::as_const(m_fittedColumns)) {
        const int chosen = m_chosenWidths.value(col, 0);
        if (columnWidth(col) <= chosen)
            continue;
        const int width = std::max(chosen, minimumColumnWidth(col));
        if (width < columnWidth(col)) {
            // m_fitting keeps the resize from being taken as a chosen width.
            m_fitting = true;
            setColumnWidth(col, width);
            m_fitting = false;
            narrowed = true;
        }
    }
    if (narrowed)
        fitStretchColumn();
}

GridView::~GridView()
{
    // Widths are stored only for a view given a store name by keepColumnWidths.
    if (!m_storeName.isEmpty())
        saveColumnWidths();
}

// The first colour is the cells' background, the second the selection and the cell button, and the
// third the text, headings and lines.
void GridView::setGridColors(ColorValue color, ColorValue colorTo, ColorValue textColor)
{
    m_color = color;
    m_colorTo = colorTo;
    m_cellColor = toQColor(color);
    m_selectionColor = toQColor(colorTo);
    m_lineColor = toQColor(textColor);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, m_lineColor);
    pal.setColor(QPalette::Highlight, m_selectionColor);
    pal.setColor(QPalette::HighlightedText, m_lineColor);
    setPalette(pal);
    QPalette heading = horizontalHeader()->palette();
    heading.setColor(QPalette::ButtonText, m_lineColor);
    heading.setColor(QPalette::WindowText, m_lineColor);
    horizontalHeader()->setPalette(heading);
    if (m_buttonIndex.isValid())
        if (QWidget *holder = indexWidget(m_buttonIndex))
            if (auto *button = holder->findChild<QPushButton *>())
                colorCellButton(button);
    applyBase();
}

void GridView::setSolidFill(bool solid)
{
    if (solid == m_solidFill)
        return;
    m_solidFill = solid;
    applyBase();
}

QColor GridView::gridColor() const
{
    return m_color == kNoColor ? palette().color(QPalette::Base) : toQColor(m_color);
}

void GridView::applyBase()
{
    QPalette pal = palette();
    // Base and AlternateBase get the same colour, so alternating rows do not differ.
    const QColor base = toQColor(m_color);
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::AlternateBase, base);
    setPalette(pal);
    viewport()->update();
}

void GridView::paintEvent(QPaintEvent *event)
{
    // The gradient is drawn only when both grid colours are set and solid fill is off.
    if (!m_solidFill && m_color != kNoColor && m_colorTo != kNoColor) {
        // Painted here rather than through the palette, which a style sheet above may replace.
        QPainter painter(viewport());
        QLinearGradient g(0, 0, 0, viewport()->height());
        g.setColorAt(0, toQColor(m_color));
        g.setColorAt(1, toQColor(m_colorTo));
        // Filled first; QTableView then paints the cells over it.
        painter.fillRect(event->rect(), g);
    }
    QTableView::paintEvent(event);
}

void GridView::setGridLines(bool horizontal, bool vertical)
{
    m_hLines = horizontal;
    m_vLines = vertical;
    viewport()->update();
}

void GridView::keepColumnWidths(const QString &storeName)
{
    m_storeName = storeName;
    restoreColumnWidths();
}

void GridView::saveColumnWidths() const
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, m_storeName);
    store.beginGroup(QStringLiteral("ColSize.ini"));
    for (int c = 0; c < m_grid->colCount(); ++c) {
        // A column grown for a long text is kept at the width it was given.
        const int width = m_fittedColumns.contains(c)
                              ? std::min(columnWidth(c), m_chosenWidths.value(c, columnWidth(c)))
                              : columnWidth(c);
        store.setValue(QStringLiteral("Col%1").arg(c), width);
    }
    store.endGroup();
    store.sync();
}

void GridView::restoreColumnWidths()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, m_storeName);
    store.beginGroup(QStringLiteral("ColSize.ini"));
    for (int c = 0; c < m_grid->colCount(); ++c) {
        bool ok = false;
        const int w = store.value(QStringLiteral("Col%1").arg(c)).toInt(&ok);
        // A missing or non-numeric value is skipped, and so is any width outside 5 to 3999.
        if (ok && w > 4 && w < 4000)
            setColumnWidth(c, w);
    }
    store.endGroup();
}

void GridView::focusCell(int col, int row)
{
    m_grid->setCurrentCell(col, row);
    // The view is updated here as well, which also scrolls the cell into sight.
    syncCurrentFromGrid();
}

void GridView::syncCurrentFromGrid()
{
    if (m_syncing)
        return;
    const int row = m_grid->currentRow() - 1;
    // The heading row has no view row.
    if (row < 0)
        return;
    const QModelIndex i = m_table->index(row, m_grid->currentCol());
    if (!i.isValid())
        return;
    m_syncing = true;
    // ClearAndSelect makes the selection just this cell; with m_syncing set, the selection
    // handlers do not write it back to the grid.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
    m_syncing = false;
}

void GridView::syncHiddenRows()
{
    // Nothing to do when no row is hidden now and none was before.
    if (m_grid->hiddenRowCount() == 0 && !m_rowsHidden)
        return;
    for (int row = 1; row < m_grid->rowCount(); ++row) {
        const bool hidden = m_grid->rowHidden(row);
        if (isRowHidden(row - 1) != hidden)
            setRowHidden(row - 1, hidden);
    }
    m_rowsHidden = m_grid->hiddenRowCount() > 0;
}

void GridView::colorCellButton(QPushButton *button) const
{
    // The button keeps its own colour until a selection colour is set.
    if (!m_selectionColor.isValid())
        return;
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, m_selectionColor);
    button->setPalette(pal);
}

// Rebuilds the cell widget from the grid's button each time: the old one goes first, and none is
// placed for an invalid button or one on the heading row.
void GridView::syncButton()
{
    if (m_buttonIndex.isValid())
        setIndexWidget(m_buttonIndex, nullptr);
    m_buttonIndex = QPersistentModelIndex();
    scheduleNarrowing(); // the column the button leaves may be narrower again
    const GridModel::CellButton b = m_grid->button();
    if (!b.isValid() || b.row < 1)
        return;
    const QModelIndex i = m_table->index(b.row - 1, b.col);
    if (!i.isValid())
        return;
    // The holder's layout keeps the button at the top left, with a stretch after it, so the cell's
    // value can show beside it.
    auto *holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(b.caption, holder);
    colorCellButton(button);
    button->setAccessibleName(b.caption);
    // At the cell's left, beside the value (amounts stand at the right), and as wide as
    // its caption needs in the grid's type, bold or not.
    button->setFont(font());
    // At least the width given, and at least what the caption needs.
    m_buttonWidth = std::max(b.width, button->sizeHint().width());
    button->setFixedSize(m_buttonWidth, b.height);
    layout->addWidget(button, 0, Qt::AlignTop);
    layout->addStretch();
    connect(button, &QPushButton::clicked, this, [this] {
        // The grid's button is read at click time, so the signal gives where the button is now.
        const GridModel::CellButton cur = m_grid->button();
        emit cellButtonClicked(cur.col, cur.row);
    });
    setIndexWidget(i, holder);
    m_buttonIndex = i;
    // The column makes room for the button and the value side by side.
    if (columnWidth(b.col) < minimumColumnWidth(b.col)) {
        m_fitting = true;
        setColumnWidth(b.col, minimumColumnWidth(b.col));
        m_fitting = false;
        fitStretchColumn();
    }
}

// Writes a value still being typed into the grid and closes its editor; outside editing it does
// nothing.
void GridView::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open editor is a child of the viewport; the cell button is the only other one,
    // and the view passes over any widget it did not open as an editor.
    const QWidget *button = m_buttonIndex.isValid() ? indexWidget(m_buttonIndex) : nullptr;
    const QList<QWidget *> children = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (w == button || w->isHidden())
            continue;
        // commitData goes through setData, so the typed value becomes its own Typing edit.
        commitData(w);
        closeEditor(w, QAbstractItemDelegate::NoHint);
    }
}

void GridView::clearSelectedCells()
{
    const QRect range = m_grid->selection();
    // An empty table has nothing to clear.
    if (m_table->rowCount() == 0)
        return;
    // Clearing every column is one Clear edit. Flags are per column, so view row 0 stands for the
    // whole column, and read-only columns are passed over.
    const GridModel::EditScope clearing(*m_grid, QStringLiteral("Clear"));
    for (int col = range.left(); col <= range.right(); ++col)
        if (m_table->flags(m_table->index(0, col)) & Qt::ItemIsEditable)
            m_grid->clearCells(QRect(col, range.top(), 1, range.height()));
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (state() != QAbstractItemView::EditingState) {
        const auto mods = event->modifiers() & ~Qt::KeypadModifier;
        // Delete or Backspace with no modifier empties the selected cells instead of opening an
        // editor.
        if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && mods == Qt::NoModifier) {
            clearSelectedCells();
            event->accept();
            return;
        }
        if (!event->text().isEmpty() && event->text().at(0).isPrint()
            && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // A click on the current cell waits a moment for a double-click before it opens
            // the editor, and keys typed meanwhile would be lost: stop that wait, so that
            // this key opens the editor at once and goes into it.
            QAbstractItemView::edit(currentIndex(), QAbstractItemView::CurrentChanged, nullptr);
        }
    }
    // The base class then handles the key; with AnyKeyPressed among the triggers, a printable key
    // goes into the editor.
    QTableView::keyPressEvent(event);
}

bool GridView::atEdgeCell(bool last) const
{
    const QModelIndex cur = currentIndex();
    // With no current cell, both edges count as reached.
    if (!cur.isValid())
        return true;
    if (!last)
        return cur.row() == 0 && cur.column() == 0;
    int lastCol = m_table->columnCount() - 1;
    // For example, with 5 columns and column 4 hidden, the last cell is in column 3.
    while (lastCol > 0 && isColumnHidden(lastCol))
        --lastCol;
    return cur.row() == m_table->rowCount() - 1 && cur.column() == lastCol;
}

bool GridView::focusNextPrevChild(bool next)
{
    // Tab moves from cell to cell, and on out of the grid from its last cell (Shift+Tab
    // from its first) instead of going round again.
    if (tabKeyNavigation() && atEdgeCell(next))
        return QAbstractScrollArea::focusNextPrevChild(next);
    // Inside the grid, Tab moves to the next cell as the base class does.
    return QTableView::focusNextPrevChild(next);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The current index is still the edited cell here, so Tab past the last cell (or Shift+Tab
    // before the first) leaves the grid.
    const bool leaving = (hint == QAbstractItemDelegate::EditNextItem && atEdgeCell(true))
                         || (hint == QAbstractItemDelegate::EditPreviousItem && atEdgeCell(false));
    if (!leaving) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // NoHint keeps the base class from moving to another cell before the focus leaves.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    QAbstractScrollArea::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The stretch column takes up whatever width the resize added or took.
    fitStretchColumn();
}

void GridView::setStretchColumn(int col)
{
    m_stretchColumn = col;
    fitStretchColumn();
}

void GridView::setFittedColumns(const QList<int> &columns)
{
    m_fittedColumns = columns;
    // Each fitted column is widened at once to its texts and button.
    for (int col : columns)
        enforceWidth(col);
    fitStretchColumn();
}

int GridView::textWidth(const QModelIndex &index) const
{
    // An empty cell needs no width, even with a badge.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return 0;
    // The style keeps this margin on either side of a cell's text and cuts what is left over.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // For example, a text 50 pixels wide with a margin of 3 needs 57.
    int width = fontMetrics().horizontalAdvance(text) + 2 * margin + 1;
    const QString mark = badge(index.column(), index.row() + 1);
    if (!mark.isEmpty())
        width += QFontMetrics(badgeFont()).horizontalAdvance(mark) + fontMetrics().horizontalAdvance(QLatin1Char(' '));
    return width;
}

void GridView::setBadges(int col, std::function<QString(int row)> badgeOf)
{
    // A null function turns badges off by leaving no badge column.
    m_badgeCol = badgeOf ? col : -1;
    m_badgeOf = std::move(badgeOf);
    badgesChanged();
}

QString GridView::badge(int col, int row) const
{
    // Badges appear only in the badge column and on data rows.
    if (col != m_badgeCol || !m_badgeOf || row < 1 || row >= m_grid->rowCount())
        return QString();
    return m_badgeOf(row);
}

QFont GridView::badgeFont() const
{
    QFont f = font();
    // 80% of the view's font; a pixel size of 15 becomes 12, and it is never less than 6.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 0.8);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(6, f.pixelSize() * 4 / 5));
    return f;
}

void GridView::badgesChanged()
{
    // Only a fitted badge column is widened for its badges; the rest only repaint.
    if (m_badgeCol >= 0 && m_fittedColumns.contains(m_badgeCol)) {
        enforceWidth(m_badgeCol);
        fitStretchColumn();
    }
    viewport()->update();
}

// first and last are view rows.
int GridView::contentWidth(int col, int first, int last) const
{
    // A little room beside the widest text keeps amounts of neighbouring columns apart.
    const int gap = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    int widest = 0;
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, textWidth(m_table->index(row, col)));
    // An all-empty range gives 0, with no gap added.
    return widest > 0 ? widest + gap : 0;
}

int GridView::minimumColumnWidth(int col) const
{
    // At least the heading's own width and the header's least section size.
    int width = std::max(horizontalHeader()->sectionSizeHint(col), horizontalHeader()->minimumSectionSize());
    if (m_fittedColumns.contains(col))
        width = std::max(width, contentWidth(col, 0, m_table->rowCount() - 1));
    // The button's column needs the button and the cell's text side by side, with a space between
    // them.
    if (m_buttonIndex.isValid() && m_buttonIndex.column() == col)
        width = std::max(width,
                         m_buttonWidth + textWidth(m_buttonIndex) + fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    return width;
}

void GridView::fitHeadings()
{
    // Only that column: the others keep their widths, so the amounts stay in sight together.
    if (!horizontalHeader()->isSortIndicatorShown())
        return;
    // Only the sorted column is widened to its heading and texts.
    enforceWidth(horizontalHeader()->sortIndicatorSection());
    fitStretchColumn();
}

bool GridView::cellTextFits(int col, int row) const
{
    // row is a grid row, turned into a view row here.
    return textWidth(m_table->index(row - 1, col)) <= columnWidth(col);
}

void GridView::growForCells(int first, int last, int firstCol, int lastCol)
{
    // first is -1 after a reset of an empty table, and then there is nothing to measure.
    if (m_fittedColumns.isEmpty() || first < 0)
        return;
    bool grown = false;
    for (int col : std::as_const(m_fittedColumns)) {
        if (col < firstCol || col > lastCol)
            continue;
        // Grows only, and only from the given rows; narrowing is left to narrowFittedColumns.
        int widest = contentWidth(col, first, last);
        if (m_buttonIndex.isValid() && m_buttonIndex.column() == col)
            widest = std::max(widest, m_buttonWidth + textWidth(m_buttonIndex)
                                          + fontMetrics().horizontalAdvance(QLatin1Char(' ')));
        if (widest > columnWidth(col)) {
            m_fitting = true;
            setColumnWidth(col, widest);
            m_fitting = false;
            grown = true;
        }
    }
    if (grown)
        fitStretchColumn();
}

void GridView::enforceWidth(int col)
{
    // The stretch column is sized by fitStretchColumn alone.
    if (col == m_stretchColumn || col < 0 || col >= m_table->columnCount())
        return;
    const int least = minimumColumnWidth(col);
    if (columnWidth(col) < least) {
        m_fitting = true;
        setColumnWidth(col, least);
        m_fitting = false;
    }
}

void GridView::fitStretchColumn()
{
    // Does nothing while the view itself is setting a width, so fitting does not run again in the
    // middle of a change.
    if (m_stretchColumn < 0 || m_stretchColumn >= m_table->columnCount() || m_fitting)
        return;
    int others = 0;
    for (int col = 0; col < m_table->columnCount(); ++col)
        if (col != m_stretchColumn && !isColumnHidden(col))
            others += columnWidth(col);
    // The stretch column takes what the viewport leaves after the other shown columns, but not
    // less than its own minimum; for example, a viewport of 600 and others of 450 give 150, raised
    // to 200 if that is its minimum.
    const int width = std::max(minimumColumnWidth(m_stretchColumn), viewport()->width() - others);
    if (columnWidth(m_stretchColumn) != width) {
        m_fitting = true;
        // m_fitting keeps this width from being recorded as the user's chosen width.
        setColumnWidth(m_stretchColumn, width);
        m_fitting = false;
    }
}
