// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

// The text grid every window of the program shows: plain cells of text with three
// colours each, one optional cell button, a row count, the current cell and the
// selected range. Row 0 is the heading row. Texts may be written to rows at or beyond
// the row count (and to columns beyond the shown ones); they stay unseen until the
// row count grows over them. Widgets only show this model; all logic works on it.
class GridModel : public QObject {
    Q_OBJECT
public:
    struct Cell {
        QString text;
        ColorValue color = kNoColor;   // background
        ColorValue colorTo = kNoColor; // background gradient end
        ColorValue fontColor = kNoColor;
        QString hint;        // tooltip; moves with the row like the colours
        bool marked = false; // drawn with a mark in a corner; the hint says why
    };
    struct CellButton {
        int col = -1;
        int row = -1;
        QString caption;
        int width = 0;
        int height = 0;
        bool isValid() const { return col >= 0 && row >= 0; }
    };

    // One change as the user makes it (a paste, a row deleted, the prices of a retrieval):
    // every cell and row count it changed, before and after, in the order it changed them,
    // so that it can be taken back and made again exactly. Only what changed is kept.
    struct Edit {
        struct Change {
            enum class Kind { Cell, RowCount, Move, Order } kind = Kind::Cell;
            int a = 0; // Cell: column; RowCount: count before; Move: from
            int b = 0; // Cell: row; RowCount: count after; Move: to
            Cell before, after;
            // RowCount: the rows from the smaller count on, shown or not, before and after.
            std::vector<std::vector<Cell>> tailBefore, tailAfter;
            QList<int> order; // Order: the rows as reorderRows was given them
        };
        QString name;
        int mergeKey = 0;           // edits with the same non-zero key in a row make one step
        bool joinsPrevious = false; // part of the step before it: a list read back after a save
        QPoint currentBefore, currentAfter;
        QRect selectionBefore, selectionAfter;
        std::vector<Change> changes;
        // What else the step takes back and makes again with the grid (true: made again).
        std::function<void(bool)> alongside;
        // A step even when the grid did not change: what goes along is the change (an import
        // that wrote only the ledger).
        bool alongsideAlone = false;
    };
    // How the changes made while a scope is open are kept.
    enum class Recording {
        Changes, // each change as it is made
        Compare, // the grid before and after, cell by cell: for reading a file back
        Off,     // not at all: a list being read replaces everything
    };
    // Everything changed while the outermost scope is open is one Edit, said by `edited` when
    // it closes. Scopes inside it add to it. Only a grid with recording on keeps anything.
    class EditScope {
    public:
        EditScope(GridModel &grid, const QString &name, Recording how = Recording::Changes, int mergeKey = 0);
        ~EditScope();
        EditScope(const EditScope &) = delete;
        EditScope &operator=(const EditScope &) = delete;
        void joinPrevious();
        void alongside(std::function<void(bool)> redone);
        // As alongside, and the scope is a step even when the grid does not change.
        void alongsideEvenAlone(std::function<void(bool)> redone);

    private:
        GridModel &m_grid;
        bool m_outermost;
    };

    explicit GridModel(int colCount = 9, int rowCount = 2, QObject *parent = nullptr);

    // On: every change makes an Edit (changes outside a scope too, each texts change its own).
    void setRecording(bool on) { m_recording = on; }
    // Takes an Edit back or makes it again; the grid must be as the Edit left it, or as it
    // found it.
    void undoEdit(const Edit &edit) { applyEdit(edit, false); }
    void redoEdit(const Edit &edit) { applyEdit(edit, true); }
    // An Edit is being taken back or made again: what follows a change is not to be done.
    bool replaying() const { return m_replaying; }

    int colCount() const { return m_colCount; }
    int rowCount() const { return m_rowCount; }
    // A larger count shows more rows (texts written there beforehand appear); a smaller
    // one drops the rows from the end together with their texts.
    void setRowCount(int count);
    // Forgets every text and colour written at or beyond the row count.
    void dropHiddenRows();

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    Cell cellData(int col, int row) const;
    ColorValue cellColor(int col, int row) const { return cellData(col, row).color; }
    ColorValue cellColorTo(int col, int row) const { return cellData(col, row).colorTo; }
    ColorValue cellFontColor(int col, int row) const { return cellData(col, row).fontColor; }
    void setCellColors(int col, int row, ColorValue color, ColorValue colorTo, ColorValue fontColor);
    void setCellFontColor(int col, int row, ColorValue fontColor);
    void setCellHint(int col, int row, const QString &hint);
    void setCellMark(int col, int row, bool marked);

    // Texts of one row, the shown columns only.
    QStringList rowTexts(int row) const;
    // Every shown cell of a row, texts, colours and hints, to put back with setRowCells.
    QVector<Cell> rowCells(int row) const;
    void setRowCells(int row, const QVector<Cell> &cells);
    // Empties the shown texts and forgets whatever lies beyond the shown columns.
    void clearRow(int row);

    // The whole row, texts and colours, goes to index `to`; the rows between shift by one.
    void moveRow(int from, int to);
    // Puts the data rows in a new order at once: `order` lists every data row (1 ..
    // rowCount - 1) once, the row that is to come first first. Each row goes whole, with
    // its colours, hints, cell button, current cell and hidden mark; row 0 stays. An order
    // that is not one of the data rows changes nothing.
    void reorderRows(const QList<int> &order);

    // Rows kept out of sight by a filter. They stay in the grid: copying, pasting and
    // clearing pass over them, and a hidden row moved or reordered stays hidden. Rows that
    // come into the grid show. Not a change to the grid: no Edit keeps it.
    bool rowHidden(int row) const { return row > 0 && row < int(m_hidden.size()) && m_hidden[row]; }
    void setRowHidden(int row, bool hidden);
    int hiddenRowCount() const { return m_hiddenCount; }
    // The first shown data row from `row` on, going by `step` (1 or -1); -1 when none.
    int shownRowFrom(int row, int step) const;

    // Current cell and selection. Rows and columns are clamped to the shown grid.
    int currentCol() const { return m_currentCol; }
    int currentRow() const { return m_currentRow; }
    void setCurrentCell(int col, int row);
    void setCurrentRow(int row) { setCurrentCell(m_currentCol, row); }
    QRect selection() const { return m_selection; } // x = column, y = row
    void setSelection(const QRect &range);

    // Tab separated rows, newline after each: the text other spreadsheets exchange.
    QString selectionText() const;
    // Lines below the last row are dropped, or get new empty rows of their own.
    enum class PasteRows { Clip, Add };
    // Pastes tab separated text with its first cell at the selection's top-left;
    // cells right of the last column are dropped. Returns the pasted range.
    QRect pasteText(const QString &text, PasteRows rows = PasteRows::Clip);
    // Empties the texts of the cells of `range` (rows and columns clamped to the grid).
    void clearCells(const QRect &range);

    CellButton button() const { return m_button; }
    void addButton(int col, int row, const QString &caption, int width, int height);
    void removeButton(int col, int row);

signals:
    void cellChanged(int col, int row);
    // The text of a shown cell changed (colours and hints do not count).
    void textChanged(int col, int row);
    void rowCountAboutToChange(int oldCount, int newCount);
    void rowCountChanged(int oldCount, int newCount);
    void rowAboutToMove(int from, int to);
    void rowMoved(int from, int to);
    void rowsAboutToBeReordered();
    // `order` as reorderRows was given it.
    void rowsReordered(const QList<int> &order);
    void rowHiddenChanged(int row, bool hidden);
    void currentCellChanged(int col, int row);
    void selectionChanged(const QRect &range);
    void buttonChanged();
    void edited(const std::shared_ptr<GridModel::Edit> &edit);

private:
    Cell *cellPtr(int col, int row);
    void clampCurrent();
    bool journaling() const;
    void record(Edit::Change &&change, bool textual);
    // A cell's colours, hint or hidden text changed: kept inside a command only.
    void recordLook(int col, int row, const Cell &before, const Cell &after);
    std::vector<std::vector<Cell>> tailFrom(int row) const;
    void setTail(int row, const std::vector<std::vector<Cell>> &tail);
    void putCell(int col, int row, const Cell &cell);
    void applyEdit(const Edit &edit, bool forward);
    void closeEdit();

    int m_colCount;
    int m_rowCount;
    std::vector<std::vector<Cell>> m_rows;
    std::vector<char> m_hidden; // per row; rows past its end show
    int m_hiddenCount = 0;
    int m_currentCol = 0;
    int m_currentRow = 1;
    QRect m_selection{0, 1, 1, 1};
    CellButton m_button;
    bool m_recording = false;
    bool m_replaying = false;
    int m_scopes = 0;
    Recording m_how = Recording::Changes;
    std::shared_ptr<Edit> m_edit; // the Edit of the open scopes
    int m_countBefore = 0;        // Compare: the grid when the scope opened
    std::vector<std::vector<Cell>> m_rowsBefore;
};
