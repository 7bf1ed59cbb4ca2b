// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a holding's Purchases window as the user does, for the tests of that window.
#include "controls.h"

#include "costavg/costaverageactions.h"
#include "costavg/purchaseswindow.h"
#include "mainwindow/mainwindow.h"

#include <QPushButton>
#include <QTest>

// Clicks the Ave. Cost cell of holdings row `row`, then the "Purchases" button it gets; the
// window that shows, or null when the cell offered no such button.
inline TCostAve1 *openPurchases(TVantori1 &w, int row)
{
    clickCell(w.StringGrid1, 2, row);
    QWidget *holder = w.StringGrid1->indexWidget(w.StringGrid1->model()->index(row - 1, 2));
    auto *button = holder ? holder->findChild<QPushButton *>() : nullptr;
    if (!button || button->text() != QLatin1String("Purchases"))
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    return w.costAverage().costAverageWindow();
}
