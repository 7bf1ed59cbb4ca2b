// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

class GridModel;
class GridView;

// The Edit menu on the holdings grid: adding, deleting and moving rows, and the clipboard.
class RowCommands : public QObject {
    Q_OBJECT
public:
    RowCommands(GridModel &grid, GridView *view, QObject *parent);

    void TAddBtnClick();
    void TDeleteBtnClick();
    void TUpBtnClick();
    void TDownBtnClick();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Clear1Click();
    // Rows are being moved whole: they keep their amounts, nothing is valued again.
    bool movingRows() const { return m_moving > 0; }

private:
    GridModel &m_grid;
    GridView *m_view;
    int m_moving = 0;
};
