// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a control as a screen reader names it, and clicking the cells of a grid as the
// mouse does, for every window test.
#include "platform/gridview.h"

#include <QAbstractItemModel>
#include <QList>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

// The first control of type T under `root` whose accessible name is `accessibleName`;
// null when there is none.
template <typename T = QWidget>
T *byName(QWidget *root, const QString &accessibleName)
{
    const QList<T *> all = root->findChildren<T *>();
    for (T *w : all)
        if (w->accessibleName() == accessibleName)
            return w;
    return nullptr;
}

// Where grid cell (col, row) shows in the view's viewport, scrolled into view first.
// Row 0 is the heading row, so data row `row` is the view's row `row - 1`.
inline QRect cellRect(GridView *view, int col, int row)
{
    const QModelIndex i = view->model()->index(row - 1, col);
    view->scrollTo(i);
    return view->visualRect(i);
}

// A left click in the middle of grid cell (col, row); shift extends the selection.
inline void clickCell(GridView *view, int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QRect r = cellRect(view, col, row);
    QVERIFY2(r.isValid(), qPrintable(QStringLiteral("cell %1, %2 is not shown").arg(col).arg(row)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, r.center());
}

// Press, release, then the double click, as the mouse reports one.
inline void doubleClickCell(GridView *view, int col, int row)
{
    clickCell(view, col, row);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellRect(view, col, row).center());
}
