// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gridmodel.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace {

using Row = std::vector<GridModel::Cell>;

// Two cells count as the same when their text, all three colours, hint and mark match; this
// decides whether a look change is recorded and which cells a Compare edit lists.
bool sameCell(const GridModel::Cell &a, const GridModel::Cell &b)
{
    return a.text == b.text && a.color == b.color && a.colorTo == b.colorTo && a.fontColor == b.fontColor
           && a.hint == b.hint && a.marked == b.marked;
}

// Rows and cells that are not there are empty ones.
bool sameRows(const std::vector<Row> &a, const std::vector<Row> &b)
{
    // Rows missing from either list read as this empty row, so a list that ends in two empty rows
    // equals the same list without them.
    static const Row none;
    for (size_t r = 0; r < std::max(a.size(), b.size()); ++r) {
        const Row &x = r < a.size() ? a[r] : none;
        const Row &y = r < b.size() ? b[r] : none;
        // Each row is walked to the longer of its two widths, and missing cells compare as default
        // cells: a row of 3 cells equals one of 5 whose last two are default.
        for (size_t c = 0; c < std::max(x.size(), y.size()); ++c)
            if (!sameCell(c < x.size() ? x[c] : GridModel::Cell(), c < y.size() ? y[c] : GridModel::Cell()))
                return false;
    }
    return true;
}

} // namespace

// Scopes nest, and only the outermost one picks the recording mode and opens an Edit, so a command
// that runs other commands still yields a single step. No Edit is opened while recording is off,
// while an Edit is being replayed, or for Recording::Off; later calls then see a null m_edit.
GridModel::EditScope::EditScope(GridModel &grid, const QString &name, Recording how, int mergeKey)
    : m_grid(grid), m_outermost(grid.m_scopes == 0)
{
    ++grid.m_scopes;
    if (!m_outermost)
        return;
    grid.m_how = how;
    if (!grid.m_recording || grid.m_replaying || how == Recording::Off)
        return;
    auto edit = std::make_shared<Edit>();
    edit->name = name;
    edit->mergeKey = mergeKey;
    edit->currentBefore = QPoint(grid.m_currentCol, grid.m_currentRow);
    edit->selectionBefore = grid.m_selection;
    grid.m_edit = std::move(edit);
    // Compare keeps a copy of every stored row now; closeEdit diffs against it instead of the
    // setters journaling each change, which journaling() turns off for this mode.
    if (how == Recording::Compare) {
        grid.m_countBefore = grid.m_rowCount;
        grid.m_rowsBefore = grid.m_rows;
    }
}

// The count drops first, so while closeEdit emits, the grid is outside any scope again.
GridModel::EditScope::~EditScope()
{
    --m_grid.m_scopes;
    if (m_outermost)
        m_grid.closeEdit();
}

// Marks whichever Edit is open, including one opened by an outer scope; GridHistory then merges it
// into the step before it. Without an open Edit nothing happens.
void GridModel::EditScope::joinPrevious()
{
    if (m_grid.m_edit)
        m_grid.m_edit->joinsPrevious = true;
}

// applyEdit calls this with true on redo and false on undo, after the cell changes are replayed
// and before the current cell is restored. It alone does not make closeEdit emit the Edit.
void GridModel::EditScope::alongside(std::function<void(bool)> redone)
{
    if (m_grid.m_edit)
        m_grid.m_edit->alongside = std::move(redone);
}

// Unlike alongside(), an Edit with no recorded changes is still emitted, so the callback by itself
// becomes an undo step.
void GridModel::EditScope::alongsideEvenAlone(std::function<void(bool)> redone)
{
    if (!m_grid.m_edit)
        return;
    m_grid.m_edit->alongside = std::move(redone);
    m_grid.m_edit->alongsideAlone = true;
}

// Changes are recorded one by one outside any scope, each becoming a loose step in record(), or
// inside a Changes scope with an open Edit. Replay never records, so undo and redo do not journal
// themselves.
bool GridModel::journaling() const
{
    return m_recording && !m_replaying && (m_scopes == 0 || (m_edit && m_how == Recording::Changes));
}

// Callers check journaling() first, which guarantees an open Edit whenever a scope is open.
void GridModel::record(Edit::Change &&change, bool textual)
{
    if (m_scopes > 0) {
        m_edit->changes.push_back(std::move(change));
        return;
    }
    // A change made outside any command: texts and rows are steps of their own; a colour
    // the grid shows for a moment (a click's look) is not.
    if (!textual)
        return;
    // mergeKey -1 is non-zero, so GridHistory merges consecutive loose changes into one step.
    // Equal before and after positions keep undo from moving the cursor.
    auto loose = std::make_shared<Edit>();
    loose->name = QStringLiteral("Change");
    loose->mergeKey = -1;
    loose->currentBefore = loose->currentAfter = QPoint(m_currentCol, m_currentRow);
    loose->selectionBefore = loose->selectionAfter = m_selection;
    loose->changes.push_back(std::move(change));
    emit edited(loose);
}

// Look changes pass textual=false: outside a command they are never recorded.
void GridModel::recordLook(int col, int row, const Cell &before, const Cell &after)
{
    if (!journaling() || sameCell(before, after))
        return;
    Edit::Change change;
    change.a = col;
    change.b = row;
    change.before = before;
    change.after = after;
    record(std::move(change), false);
}

// Copies stored rows from `row` to the end, including rows kept past m_rowCount that the grid does
// not show; empty when `row` is at or past the stored end.
std::vector<std::vector<GridModel::Cell>> GridModel::tailFrom(int row) const
{
    if (row >= int(m_rows.size()))
        return {};
    return std::vector<Row>(m_rows.begin() + row, m_rows.end());
}

// Truncates the stored rows at `row` and appends the tail; if fewer rows are stored, resize pads
// with empty ones first.
void GridModel::setTail(int row, const std::vector<std::vector<Cell>> &tail)
{
    m_rows.resize(row);
    m_rows.insert(m_rows.end(), tail.begin(), tail.end());
}

// Writes the whole cell without journaling; the signals go out only for cells inside the visible
// grid.
void GridModel::putCell(int col, int row, const Cell &cell)
{
    Cell *c = cellPtr(col, row);
    if (!c)
        return;
    const bool newText = c->text != cell.text;
    *c = cell;
    if (row < m_rowCount && col < m_colCount) {
        emit cellChanged(col, row);
        if (newText)
            emit textChanged(col, row);
    }
}

// Redo replays changes in order and undo in reverse. m_replaying stays set for the whole replay,
// so the setters called here record nothing; the rollback restores the earlier value even when a
// change throws.
void GridModel::applyEdit(const Edit &edit, bool forward)
{
    QScopedValueRollback<bool> replaying(m_replaying, true);
    const auto apply = [this, forward](const Edit::Change &ch) {
        switch (ch.kind) {
        case Edit::Change::Kind::Cell:
            putCell(ch.a, ch.b, forward ? ch.after : ch.before);
            break;
        case Edit::Change::Kind::Move:
            if (forward)
                moveRow(ch.a, ch.b);
            else
                moveRow(ch.b, ch.a);
            break;
        case Edit::Change::Kind::Order:
            if (forward) {
                reorderRows(ch.order);
            } else {
                // Row order[i] went to row i + 1: it comes back from there.
                QList<int> back(ch.order.size());
                for (int i = 0; i < int(ch.order.size()); ++i)
                    back[ch.order[i] - 1] = i + 1;
                reorderRows(back);
            }
            break;
        case Edit::Change::Kind::RowCount: {
            // a is the count before and b the count after; the tails start at the smaller one.
            // Undoing growth from 5 to 8: target 5 is below 8, so the count drops first, which
            // cuts the stored rows to 5, and then tailBefore brings back any rows that were stored
            // past row 5.
            const int target = forward ? ch.b : ch.a;
            const int from = std::min(ch.a, ch.b);
            const auto &tail = forward ? ch.tailAfter : ch.tailBefore;
            // Rows coming into sight hold their texts before they show.
            if (target > m_rowCount) {
                setTail(from, tail);
                setRowCount(target);
            } else {
                setRowCount(target);
                setTail(from, tail);
            }
            break;
        }
        }
    };
    if (forward) {
        for (const Edit::Change &ch : edit.changes)
            apply(ch);
    } else {
        for (auto it = edit.changes.rbegin(); it != edit.changes.rend(); ++it)
            apply(*it);
    }
    // The callback runs after every change of this Edit is in place.
    if (edit.alongside)
        edit.alongside(forward);
    // setCurrentCell resets the selection to one cell, so the saved selection must be set after
    // it.
    const QPoint current = forward ? edit.currentAfter : edit.currentBefore;
    setCurrentCell(current.x(), current.y());
    setSelection(forward ? edit.selectionAfter : edit.selectionBefore);
}

// The Edit and the snapshot are taken out before anything else, so both are reset even when no
// Edit was opened.
void GridModel::closeEdit()
{
    const std::shared_ptr<Edit> edit = std::exchange(m_edit, nullptr);
    const std::vector<Row> before = std::exchange(m_rowsBefore, {});
    if (!edit)
        return;
    // Compare: rows below the smaller of the two counts are diffed cell by cell, row 0 included.
    // Everything from there down goes into one RowCount change. Example: 5 rows before and 3 after
    // diffs rows 0 to 2; tailBefore holds old rows 3 and 4, tailAfter whatever is stored from row
    // 3 now.
    if (m_how == Recording::Compare) {
        static const Row none;
        const int shared = std::min(m_countBefore, m_rowCount);
        for (int row = 0; row < shared; ++row) {
            const Row &was = row < int(before.size()) ? before[row] : none;
            const Row &now = row < int(m_rows.size()) ? m_rows[row] : none;
            for (size_t col = 0; col < std::max(was.size(), now.size()); ++col) {
                const Cell a = col < was.size() ? was[col] : Cell();
                const Cell b = col < now.size() ? now[col] : Cell();
                if (sameCell(a, b))
                    continue;
                Edit::Change ch;
                ch.a = int(col);
                ch.b = row;
                ch.before = a;
                ch.after = b;
                edit->changes.push_back(std::move(ch));
            }
        }
        std::vector<Row> tailBefore;
        if (shared < int(before.size()))
            tailBefore.assign(before.begin() + shared, before.end());
        std::vector<Row> tailAfter = tailFrom(shared);
        // A RowCount change is also made when the count stayed but the stored rows past it differ.
        if (m_countBefore != m_rowCount || !sameRows(tailBefore, tailAfter)) {
            Edit::Change ch;
            ch.kind = Edit::Change::Kind::RowCount;
            ch.a = m_countBefore;
            ch.b = m_rowCount;
            ch.tailBefore = std::move(tailBefore);
            ch.tailAfter = std::move(tailAfter);
            edit->changes.push_back(std::move(ch));
        }
    }
    // The after-state is read when the outermost scope closes, not from the last change.
    edit->currentAfter = QPoint(m_currentCol, m_currentRow);
    edit->selectionAfter = m_selection;
    // A command that changed nothing leaves no step, unless alongsideEvenAlone gave it a callback.
    if (!edit->changes.empty() || (edit->alongsideAlone && edit->alongside))
        emit edited(edit);
}

// The grid always has at least one row; setRowCount keeps that too.
GridModel::GridModel(int colCount, int rowCount, QObject *parent)
    : QObject(parent), m_colCount(colCount), m_rowCount(std::max(1, rowCount))
{
}

// Shrinking drops the stored rows past the new count. Growing keeps rows already stored past the
// old count, which then show; pasteText blanks them first for that reason. Example: 10 rows down
// to 6 records tailBefore as stored rows 6 onward and an empty tailAfter.
void GridModel::setRowCount(int count)
{
    count = std::max(1, count);
    if (count == m_rowCount)
        return;
    const int old = m_rowCount;
    const bool journal = journaling();
    Edit::Change change;
    if (journal) {
        change.kind = Edit::Change::Kind::RowCount;
        change.a = old;
        change.b = count;
        change.tailBefore = tailFrom(std::min(old, count));
    }
    // Listeners get the old state before any storage changes.
    emit rowCountAboutToChange(old, count);
    if (count<old &&int(m_rows.size())> count)
        m_rows.resize(count);
    // Hidden flags cut off are subtracted from m_hiddenCount so the count keeps matching the
    // flags.
    if (int(m_hidden.size()) > count) {
        m_hiddenCount -= int(std::count(m_hidden.begin() + count, m_hidden.end(), char(1)));
        m_hidden.resize(count);
    }
    m_rowCount = count;
    if (journal) {
        change.tailAfter = tailFrom(std::min(old, count));
        record(std::move(change), true);
    }
    // A button on a removed row goes with it.
    if (m_button.isValid() && m_button.row >= count)
        m_button = CellButton();
    emit rowCountChanged(old, count);
    // Clamping runs after rowCountChanged, so listeners see the new count before any
    // currentCellChanged.
    clampCurrent();
}

// Discards stored rows past the visible count. The change keeps both counts equal and an empty
// tailAfter, so undoing it puts the rows back through setTail. It passes textual=false, so outside
// a command it is not a step.
void GridModel::dropHiddenRows()
{
    if (int(m_rows.size()) <= m_rowCount)
        return;
    if (journaling()) {
        Edit::Change change;
        change.kind = Edit::Change::Kind::RowCount;
        change.a = change.b = m_rowCount;
        change.tailBefore = tailFrom(m_rowCount);
        record(std::move(change), false);
    }
    m_rows.resize(m_rowCount);
}

// Reads stored rows even past m_rowCount; anything outside storage reads as an empty string.
QString GridModel::cell(int col, int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || col < 0)
        return QString();
    const auto &r = m_rows[row];
    return col < int(r.size()) ? r[col].text : QString();
}

GridModel::Cell GridModel::cellData(int col, int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || col < 0)
        return Cell();
    const auto &r = m_rows[row];
    return col < int(r.size()) ? r[col] : Cell();
}

// Grows storage on demand, widening a row to at least m_colCount cells; negative coordinates give
// null.
GridModel::Cell *GridModel::cellPtr(int col, int row)
{
    if (row < 0 || col < 0)
        return nullptr;
    if (row >= int(m_rows.size()))
        m_rows.resize(row + 1);
    auto &r = m_rows[row];
    if (col >= int(r.size()))
        r.resize(std::max(col + 1, m_colCount));
    return &r[col];
}

void GridModel::setCell(int col, int row, const QString &text)
{
    Cell *c = cellPtr(col, row);
    if (!c || c->text == text)
        return;
    // The before cell is copied ahead of the text write and the after cell after it, so the change
    // carries the colours, hint and mark unchanged.
    if (journaling()) {
        Edit::Change change;
        change.a = col;
        change.b = row;
        change.before = *c;
        c->text = text;
        change.after = *c;
        record(std::move(change), true);
    } else {
        c->text = text;
    }
    // Cells stored outside the visible grid change without signals.
    if (row < m_rowCount && col < m_colCount) {
        emit cellChanged(col, row);
        emit textChanged(col, row);
    }
}

// There is no equality check here: recordLook skips an unchanged cell, but cellChanged is emitted
// anyway.
void GridModel::setCellColors(int col, int row, ColorValue color, ColorValue colorTo, ColorValue fontColor)
{
    Cell *c = cellPtr(col, row);
    if (!c)
        return;
    const Cell before = *c;
    c->color = color;
    c->colorTo = colorTo;
    c->fontColor = fontColor;
    recordLook(col, row, before, *c);
    if (row < m_rowCount && col < m_colCount)
        emit cellChanged(col, row);
}

void GridModel::setCellFontColor(int col, int row, ColorValue fontColor)
{
    Cell *c = cellPtr(col, row);
    if (!c)
        return;
    const Cell before = *c;
    c->fontColor = fontColor;
    recordLook(col, row, before, *c);
    if (row < m_rowCount && col < m_colCount)
        emit cellChanged(col, row);
}

// Hint and mark changes are look changes: outside a command they cannot be undone.
void GridModel::setCellHint(int col, int row, const QString &hint)
{
    Cell *c = cellPtr(col, row);
    if (!c || c->hint == hint)
        return;
    const Cell before = *c;
    c->hint = hint;
    recordLook(col, row, before, *c);
    if (row < m_rowCount && col < m_colCount)
        emit cellChanged(col, row);
}

void GridModel::setCellMark(int col, int row, bool marked)
{
    Cell *c = cellPtr(col, row);
    if (!c || c->marked == marked)
        return;
    const Cell before = *c;
    c->marked = marked;
    recordLook(col, row, before, *c);
    if (row < m_rowCount && col < m_colCount)
        emit cellChanged(col, row);
}

// Always m_colCount cells, default ones where nothing is stored.
QVector<GridModel::Cell> GridModel::rowCells(int row) const
{
    QVector<Cell> cells;
    cells.reserve(m_colCount);
    for (int col = 0; col < m_colCount; ++col)
        cells.append(cellData(col, row));
    return cells;
}

// Each setter journals on its own, so inside a Changes scope one cell can add up to four changes.
void GridModel::setRowCells(int row, const QVector<Cell> &cells)
{
    for (int col = 0; col < int(cells.size()); ++col) {
        const Cell &c = cells.at(col);
        setCell(col, row, c.text);
        setCellColors(col, row, c.color, c.colorTo, c.fontColor);
        setCellHint(col, row, c.hint);
        setCellMark(col, row, c.marked);
    }
}

QStringList GridModel::rowTexts(int row) const
{
    QStringList out;
    for (int c = 0; c < m_colCount; ++c)
        out << cell(c, row);
    return out;
}

// Texts are cleared through setCell; cells stored past the last column are then recorded as look
// changes to default cells and cut off, so an open command can bring them back.
void GridModel::clearRow(int row)
{
    for (int c = 0; c < m_colCount; ++c)
        setCell(c, row, QString());
    if (row >= 0 && row < int(m_rows.size()) && int(m_rows[row].size()) > m_colCount) {
        for (int c = m_colCount; c < int(m_rows[row].size()); ++c)
            recordLook(c, row, m_rows[row][c], Cell());
        m_rows[row].resize(m_colCount);
    }
}

// Both rows must lie inside the visible grid. The hidden flags and the button row shift as the
// rows do. Example: moving row 2 to row 5 shifts rows 3 to 5 up by one, so a button on row 4 moves
// to 3 and one on row 2 moves to 5.
void GridModel::moveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_rowCount || to >= m_rowCount)
        return;
    const int needed = std::max(from, to) + 1;
    if (int(m_rows.size()) < needed)
        m_rows.resize(needed);
    emit rowAboutToMove(from, to);
    auto moved = std::move(m_rows[from]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moved));
    // Flags are stored only once a row has been hidden; otherwise there is nothing to move.
    if (!m_hidden.empty()) {
        m_hidden.resize(m_rowCount, 0);
        const char mark = m_hidden[from];
        m_hidden.erase(m_hidden.begin() + from);
        m_hidden.insert(m_hidden.begin() + to, mark);
    }
    if (m_button.isValid()) {
        int &b = m_button.row;
        if (b == from)
            b = to;
        else if (from < to && b > from && b <= to)
            --b;
        else if (from > to && b >= to && b < from)
            ++b;
    }
    if (journaling()) {
        Edit::Change change;
        change.kind = Edit::Change::Kind::Move;
        change.a = from;
        change.b = to;
        record(std::move(change), true);
    }
    emit rowMoved(from, to);
}

// order lists, for each row i+1 from row 1 to the last, the old row that lands there; row 0 stays.
// Orders of the wrong length, with rows outside 1 to n, or with a repeated row are ignored, and so
// is an order that moves nothing. Example: 4 rows and order [2,3,1] give newOf[2]=1, newOf[3]=2,
// newOf[1]=3.
void GridModel::reorderRows(const QList<int> &order)
{
    const int n = m_rowCount - 1;
    if (n < 1 || int(order.size()) != n)
        return;
    std::vector<int> newOf(m_rowCount, 0); // where each row goes
    bool moves = false;
    for (int i = 0; i < n; ++i) {
        const int old = order[i];
        // newOf starts at zero and each entry is set to at least 1, so a non-zero entry means the
        // row was already listed.
        if (old < 1 || old > n || newOf[old] != 0)
            return;
        newOf[old] = i + 1;
        moves = moves || old != i + 1;
    }
    if (!moves)
        return;
    emit rowsAboutToBeReordered();
    if (int(m_rows.size()) < m_rowCount)
        m_rows.resize(m_rowCount);
    std::vector<Row> rows;
    rows.reserve(n);
    for (int old : order)
        rows.push_back(std::move(m_rows[old]));
    // Storage was padded to m_rowCount above, so rows 1 to n all exist here.
    std::move(rows.begin(), rows.end(), m_rows.begin() + 1);
    if (!m_hidden.empty()) {
        m_hidden.resize(m_rowCount, 0);
        std::vector<char> hidden(m_hidden.size(), 0);
        for (int i = 0; i < n; ++i)
            hidden[i + 1] = m_hidden[order[i]];
        m_hidden.swap(hidden);
    }
    const bool buttonMoves = m_button.isValid() && m_button.row >= 1 && m_button.row <= n;
    if (buttonMoves)
        m_button.row = newOf[m_button.row];
    if (journaling()) {
        Edit::Change change;
        change.kind = Edit::Change::Kind::Order;
        change.order = order;
        record(std::move(change), true);
    }
    // The current row follows its row, and the selection shrinks to the current cell; the signal
    // is emitted here directly rather than through setCurrentCell.
    const bool currentMoves = m_currentRow >= 1 && m_currentRow <= n;
    if (currentMoves)
        m_currentRow = newOf[m_currentRow];
    emit rowsReordered(order);
    if (currentMoves) {
        setSelection(QRect(m_currentCol, m_currentRow, 1, 1));
        emit currentCellChanged(m_currentCol, m_currentRow);
    }
    if (buttonMoves)
        emit buttonChanged();
}

// Row 0 and rows outside the grid cannot be hidden. Flags are made lazily, and m_hiddenCount is
// adjusted with every flag that flips.
void GridModel::setRowHidden(int row, bool hidden)
{
    if (row < 1 || row >= m_rowCount || rowHidden(row) == hidden)
        return;
    if (int(m_hidden.size()) <= row)
        m_hidden.resize(m_rowCount, 0);
    m_hidden[row] = hidden ? 1 : 0;
    m_hiddenCount += hidden ? 1 : -1;
    emit rowHiddenChanged(row, hidden);
}

// Walks by `step` from `row` to the first shown row between 1 and the last row; -1 when the walk
// leaves that range first.
int GridModel::shownRowFrom(int row, int step) const
{
    for (int r = row; r >= 1 && r < m_rowCount; r += step)
        if (!rowHidden(r))
            return r;
    return -1;
}

// Nothing happens when the current cell is already in range, so the selection is kept.
void GridModel::clampCurrent()
{
    const int minRow = m_rowCount > 1 ? 1 : 0;
    const int row = std::clamp(m_currentRow, minRow, m_rowCount - 1);
    const int col = std::clamp(m_currentCol, 0, m_colCount - 1);
    if (row != m_currentRow || col != m_currentCol)
        setCurrentCell(col, row);
}

// Example: with 5 rows, setCurrentCell(2, 9) lands on row 4. The selection becomes this one cell
// even when the cell is unchanged; currentCellChanged goes out only when it moved.
void GridModel::setCurrentCell(int col, int row)
{
    const int minRow = m_rowCount > 1 ? 1 : 0;
    row = std::clamp(row, minRow, m_rowCount - 1);
    col = std::clamp(col, 0, m_colCount - 1);
    const bool changed = row != m_currentRow || col != m_currentCol;
    m_currentCol = col;
    m_currentRow = row;
    setSelection(QRect(col, row, 1, 1));
    if (changed)
        emit currentCellChanged(col, row);
}

// Normalized, so a rectangle dragged upward equals the same one dragged downward; no signal when
// unchanged.
void GridModel::setSelection(const QRect &range)
{
    QRect r = range.normalized();
    if (r == m_selection)
        return;
    m_selection = r;
    emit selectionChanged(r);
}

// Fields are tab-separated and every row ends with a newline, the last one too.
QString GridModel::selectionText() const
{
    QString out;
    const QRect r = m_selection;
    for (int row = r.top(); row <= r.bottom(); ++row) {
        if (rowHidden(row))
            continue; // what the user sees is what is copied
        for (int col = r.left(); col <= r.right(); ++col) {
            if (col > r.left())
                out += QLatin1Char('\t');
            out += cell(col, row);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

// CRLF becomes LF and one trailing newline is dropped, so "a\tb\n" pastes one row. Only empty
// input returns an empty rectangle; "\n" alone pastes one empty field, clearing the cell at the
// selection's top left.
QRect GridModel::pasteText(const QString &text, PasteRows rows)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    if (t.isEmpty() && text.isEmpty())
        return QRect();
    const QStringList lines = t.split(QLatin1Char('\n'));
    const int left = m_selection.left();
    const int top = m_selection.top();
    // Each line goes to the next row that shows: rows a filter hides keep their texts.
    std::vector<int> targets;
    targets.reserve(lines.size());
    // Example: top 2 with row 3 hidden sends three lines to rows 2, 4 and 5.
    for (int i = 0, row = top; i < int(lines.size()); ++i, ++row) {
        while (row >= 1 && row < m_rowCount && rowHidden(row))
            ++row;
        targets.push_back(row);
    }
    // Adding rows happens only from row 1 down. The blanking is journaled as a RowCount change
    // with equal counts, so undo restores those stored rows; setRowCount then records the growth
    // itself.
    if (rows == PasteRows::Add && top >= 1 && targets.back() >= m_rowCount) {
        // New rows start empty: texts left unseen below the grid must not show up.
        const int needed = targets.back() + 1;
        const bool journal = journaling() && int(m_rows.size()) > m_rowCount;
        Edit::Change change;
        if (journal) {
            change.kind = Edit::Change::Kind::RowCount;
            change.a = change.b = m_rowCount;
            change.tailBefore = tailFrom(m_rowCount);
        }
        for (int row = m_rowCount; row < std::min(needed, int(m_rows.size())); ++row)
            m_rows[row] = std::vector<Cell>();
        if (journal) {
            change.tailAfter = tailFrom(m_rowCount);
            record(std::move(change), false);
        }
        setRowCount(needed);
    }
    int maxCol = left;
    int lastRow = top;
    // Without Add, lines past the last row are dropped at the first target outside the grid, and
    // fields past the last column are dropped too.
    for (int i = 0; i < lines.size(); ++i) {
        const int row = targets[i];
        if (row < 1 || row >= m_rowCount)
            break;
        const QStringList fields = lines[i].split(QLatin1Char('\t'));
        for (int j = 0; j < fields.size(); ++j) {
            const int col = left + j;
            if (col >= m_colCount)
                break;
            setCell(col, row, fields[j]);
            maxCol = std::max(maxCol, col);
        }
        lastRow = row;
    }
    // Spans the top-left of the selection to the rightmost column and last row written; hidden
    // rows inside it are part of the rectangle.
    return QRect(QPoint(left, top), QPoint(maxCol, lastRow));
}

// The range is clipped to rows 1 onward and to the grid's columns; hidden rows keep their texts.
void GridModel::clearCells(const QRect &range)
{
    const QRect r = range.normalized();
    for (int row = std::max(1, r.top()); row <= std::min(r.bottom(), m_rowCount - 1); ++row)
        for (int col = std::max(0, r.left()); !rowHidden(row) && col <= std::min(r.right(), m_colCount - 1); ++col)
            setCell(col, row, QString());
}

// A grid has one button: adding replaces any earlier one. The button is not journaled.
void GridModel::addButton(int col, int row, const QString &caption, int width, int height)
{
    m_button = CellButton{col, row, caption, width, height};
    emit buttonChanged();
    emit cellChanged(col, row);
}

// Does nothing unless the button sits exactly at this cell.
void GridModel::removeButton(int col, int row)
{
    if (m_button.col == col && m_button.row == row) {
        m_button = CellButton();
        emit buttonChanged();
        emit cellChanged(col, row);
    }
}
