#pragma once
#include "platform/colorvalue.h"

#include <QTableView>

class GridModel;
class GridTableModel;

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

    // Colours of cells without colours of their own, of the selection and of the lines.
    void setGridColors(ColorValue color, ColorValue colorTo, ColorValue textColor);
    void setGridLines(bool horizontal, bool vertical);
    bool horizontalLines() const { return m_hLines; }
    bool verticalLines() const { return m_vLines; }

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
    // Whether the text of the cell shows whole in its column.
    bool cellTextFits(int col, int row) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent *event) override;

signals:
    void cellButtonClicked(int col, int row);
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);

private:
    void syncCurrentFromGrid();
    void syncButton();
    bool atEdgeCell(bool last) const;
    int textWidth(const QModelIndex &index) const;
    int contentWidth(int col, int first, int last) const;
    void growForCells(int first, int last, int firstCol, int lastCol);
    void enforceWidth(int col);
    void fitStretchColumn();

    GridModel *m_grid;
    GridTableModel *m_table;
    QString m_storeName;
    bool m_syncing = false;
    bool m_hLines = false;
    bool m_vLines = false;
    QPersistentModelIndex m_buttonIndex;
    int m_stretchColumn = -1;
    QList<int> m_fittedColumns;
    bool m_fitting = false;
};
