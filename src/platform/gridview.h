// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"

#include <QColor>
#include <QHash>
#include <QTableView>
#include <functional>

class GridModel;
class QTimer;
class GridTableModel;
class QPushButton;

// The table widget every grid of the program uses: shows a GridModel with each cell's
// own colours (a vertical gradient when a cell has an end colour), the grid's cell
// button, and keeps the model's current cell and selection in step with the view.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(GridModel *grid, QWidget *parent = nullptr);
    ~GridView() override;

    GridModel *grid() const { return m_grid; }
    GridTableModel *tableModel() const { return m_table; }

    // Cells without colours of their own take `color`; the space beyond the cells fades
    // from `color` to `colorTo`; the selection fades from `colorTo` to `color`; text,
    // headings and lines take `textColor`; a button in a cell takes `colorTo`.
    void setGridColors(ColorValue color, ColorValue colorTo, ColorValue textColor);
    QColor cellColor() const { return m_cellColor; }
    QColor selectionColor() const { return m_selectionColor; }
    QColor lineColor() const { return m_lineColor; }
    void setGridLines(bool horizontal, bool vertical);
    // Cells without colours of their own: filled with the grid colour (solid), or left
    // unfilled so the grid's background shows, a vertical gradient from the grid colour
    // to its end colour.
    void setSolidFill(bool solid);
    bool solidFill() const { return m_solidFill; }
    QColor gridColor() const;
    bool horizontalLines() const { return m_hLines; }
    bool verticalLines() const { return m_vLines; }
    int lineWidth() const { return m_hLines || m_vLines ? 1 : 0; }

    // Column widths kept between runs in the settings store `storeName`, group
    // "ColSize.ini", keys Col0, Col1, ...; restored now, saved when the view goes.
    void keepColumnWidths(const QString &storeName);
    void saveColumnWidths() const;
    void restoreColumnWidths();

    // Makes (col, row) of the grid current and scrolls it into view.
    void focusCell(int col, int row);

    // Writes the text of an open cell editor into the grid and closes the editor; does
    // nothing when no cell is being edited.
    void commitEdit();
    // Empties the selected cells that may be edited.
    void clearSelectedCells();

    // `col` takes the width the other columns leave, never less than its heading needs.
    void setStretchColumn(int col);
    // These columns are never narrower than their widest text: amounts are never cut.
    void setFittedColumns(const QList<int> &columns);
    // The narrowest `col` may be: its heading, and the widest text of a fitted column.
    int minimumColumnWidth(int col) const;
    // Widens the column that shows the sort arrow when its heading no longer fits beside it.
    void fitHeadings();
    // Whether the text of the cell shows whole in its column.
    bool cellTextFits(int col, int row) const;

    // A short mark drawn small and faint at the left of each cell of `col` (the currency of a
    // price), given per grid row. It is never part of the cell's text, so nothing saved
    // changes; an empty mark draws nothing, and an empty function none at all.
    void setBadges(int col, std::function<QString(int row)> badgeOf);
    QString badge(int col, int row) const;
    QFont badgeFont() const;
    // Draws the marks again and widens their column where a mark needs the room.
    void badgesChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

signals:
    void cellButtonClicked(int col, int row);
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);

private:
    void syncCurrentFromGrid();
    void syncButton();
    void syncHiddenRows();
    void colorCellButton(QPushButton *button) const;
    void applyBase();
    bool atEdgeCell(bool last) const;
    int textWidth(const QModelIndex &index) const;
    int contentWidth(int col, int first, int last) const;
    void growForCells(int first, int last, int firstCol, int lastCol);
    // A fitted column grown for a long text goes back to its chosen width once no text needs more.
    void scheduleNarrowing();
    void narrowFittedColumns();
    void enforceWidth(int col);
    void fitStretchColumn();

    GridModel *m_grid;
    GridTableModel *m_table;
    QString m_storeName;
    bool m_syncing = false;
    QColor m_cellColor;
    QColor m_selectionColor;
    QColor m_lineColor;
    bool m_hLines = false;
    bool m_vLines = false;
    bool m_solidFill = true;
    int m_badgeCol = -1;
    std::function<QString(int)> m_badgeOf;
    ColorValue m_color = kNoColor;
    ColorValue m_colorTo = kNoColor;
    QPersistentModelIndex m_buttonIndex;
    int m_buttonWidth = 0;
    int m_stretchColumn = -1;
    QList<int> m_fittedColumns;
    QHash<int, int> m_chosenWidths; // per column: the width set by the program or the user
    QTimer *m_narrowTimer = nullptr;
    bool m_fitting = false;
    bool m_rowsHidden = false; // the view may have hidden rows
};
