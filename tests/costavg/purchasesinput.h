// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the purchases window tests type and read: rows entered through the window's own
// editors, the rows and caption it shows, and ledger lines.
#include "costavg/averagecost.h"
#include "costavg/purchaseswindow.h"
#include "platform/gridview.h"

#include <QAction>
#include <QByteArray>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <utility>

using Rows = QList<QStringList>;

// A record of another holding, kept whatever the window does to its own.
inline const QByteArray kOther = "AAA|@|Purchase|@|1/1/2006|@|10|@|1.00|@|10.00\r\n";

// Ledger lines, each closed by CR LF as the program writes them.
inline QByteArray ledgerLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

inline Rows rowsOf(GridModel &grid)
{
    Rows out;
    for (int r = 1; r < grid.rowCount(); ++r)
        out << grid.rowTexts(r);
    return out;
}

inline QString plainCaption(const QWidget *w)
{
    return w->windowTitle().remove(QStringLiteral("[*]"));
}

// Fills a data row as a user would: type and date through their editors, the rest typed.
inline void enterRow(TCostAve1 *c, int row, const QString &type, const QDate &date, const QString &quantity,
                     const QString &price)
{
    GridView *view = c->StringGrid1;
    auto editorOf = [view](int col, int row) {
        const QModelIndex i = view->model()->index(row - 1, col);
        view->setCurrentIndex(i);
        view->edit(i);
        return view->indexWidget(i);
    };
    if (!type.isEmpty()) {
        auto *box = qobject_cast<QComboBox *>(editorOf(0, row));
        QVERIFY(box);
        QCOMPARE(box->count(), 2);
        box->setCurrentIndex(box->findText(type));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!view->indexWidget(view->model()->index(row - 1, 0))); // committed
    }
    if (date.isValid()) {
        auto *edit = qobject_cast<QLineEdit *>(editorOf(1, row));
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, CostAverage::formatDate(date));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(!view->indexWidget(view->model()->index(row - 1, 1)));
    }
    for (const auto &[col, text] : {std::pair{2, quantity}, std::pair{3, price}}) {
        auto *line = qobject_cast<QLineEdit *>(editorOf(col, row));
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!view->indexWidget(view->model()->index(row - 1, col)));
    }
}

inline void addRow(TCostAve1 *c, const QString &type, const QDate &date, const QString &quantity, const QString &price)
{
    c->action(QStringLiteral("TAddBtn"))->trigger();
    enterRow(c, c->grid().rowCount() - 1, type, date, quantity, price);
}
