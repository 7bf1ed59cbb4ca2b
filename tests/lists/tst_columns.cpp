// SPDX-License-Identifier: GPL-3.0-or-later
// Column widths of the holdings grid: Stock Name takes the spare width, amounts always
// show whole, a cut name shows whole as its tooltip, and no column is squeezed below
// its heading. Set VANTORI_SHOTS to a folder to keep a picture of each window looked at.
#include "support/windowfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScreen>
#include <QStyle>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {

const QString kLongName = QStringLiteral("Consolidated International Holdings and Mutual Investment Trust of North "
                                         "America, Class B Preferred Shares");

// Amounts over a million in every amount column.
QByteArray bigList()
{
    return WindowFixture::crlf(QList<QByteArray>{
        WindowFixture::line(
            {"BRK", kLongName, "612,345.67", "12,345", "634,567.89", "7,833,739,602.05", "7,559,408,295.15"}),
        WindowFixture::line({"IBM", "IBM", "1,234,567.89", "1,000,000", "1,250,000.00", "1,250,000,000,000.00",
                             "1,234,567,890,000.00"}),
        WindowFixture::line({"T", "AT&T", "18.25", "3", "17.10", "51.30", "54.75"}),
    });
}

} // namespace

class TestColumns : public QObject {
    Q_OBJECT

private slots:
    void amountsShowWhole_data();
    void amountsShowWhole();
    void cutNameShowsWholeAsTooltip();
    void wideningNeverSqueezesAnother();
    void totalsShowWholeAtEveryWidth_data();
    void totalsShowWholeAtEveryWidth();
    void aLongerAmountWidensItsColumn_data();
    void aLongerAmountWidensItsColumn();

private:
    static TVantori1 &start(WindowFixture &f, const QSize &size);
    // Whether the text of the cell shows whole: the style keeps a margin on either side.
    static bool shownWhole(const TVantori1 &w, int col, int row);
    static QString tooltipOver(TVantori1 &w, int col, int row);
    static void keepShot(QWidget &w, const QString &name);
};

TVantori1 &TestColumns::start(WindowFixture &f, const QSize &size)
{
    f.writeList(QStringLiteral("Big.Stk"), bigList());
    TVantori1 &w = f.startOn(QStringLiteral("Big.Stk"));
    if (size.isEmpty()) {
        // Maximised; without a window manager the window is also given the screen itself.
        w.setGeometry(w.screen()->availableGeometry());
        w.showMaximized();
    } else {
        w.resize(size);
    }
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("the main window was not shown");
    QApplication::processEvents();
    return w;
}

bool TestColumns::shownWhole(const TVantori1 &w, int col, int row)
{
    const GridView *v = w.StringGrid1;
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const QString text = v->model()->index(row - 1, col).data().toString();
    return v->fontMetrics().horizontalAdvance(text) + 2 * margin <= v->columnWidth(col);
}

QString TestColumns::tooltipOver(TVantori1 &w, int col, int row)
{
    QToolTip::hideText();
    const QModelIndex i = w.StringGrid1->model()->index(row - 1, col);
    const QPoint pos = w.StringGrid1->visualRect(i).center();
    QHelpEvent event(QEvent::ToolTip, pos, w.StringGrid1->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(w.StringGrid1->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void TestColumns::keepShot(QWidget &w, const QString &name)
{
    const QString folder = qEnvironmentVariable("VANTORI_SHOTS");
    if (!folder.isEmpty())
        QVERIFY(w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void TestColumns::amountsShowWhole_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("maximised") << QSize();
    QTest::newRow("1024 x 700") << QSize(1024, 700);
    QTest::newRow("800 x 600") << QSize(800, 600);
}

void TestColumns::amountsShowWhole()
{
    QFETCH(QSize, size);

    WindowFixture f;
    TVantori1 &w = start(f, size);
    GridView *v = w.StringGrid1;
    QCOMPARE(w.grid().rowCount(), 4);

    for (int row = 1; row < 4; ++row)
        for (int col = 2; col < 9; ++col)
            QVERIFY2(shownWhole(w, col, row),
                     qPrintable(QStringLiteral("%1 in column %2 is cut").arg(w.grid().cell(col, row)).arg(col)));
    // Every heading shows whole.
    for (int col = 0; col < 9; ++col)
        QVERIFY2(v->columnWidth(col) >= v->horizontalHeader()->sectionSizeHint(col), qPrintable(QString::number(col)));
    // The spare width goes to Stock Name; Symbol keeps its own.
    QCOMPARE(v->columnWidth(0), 70);
    int total = 0;
    for (int col = 0; col < 9; ++col)
        total += v->columnWidth(col);
    if (v->columnWidth(1) > v->horizontalHeader()->sectionSizeHint(1))
        QCOMPARE(total, v->viewport()->width());
    else
        QVERIFY(total >= v->viewport()->width());
    if (size.isEmpty()) {
        QVERIFY(shownWhole(w, 1, 2));
        keepShot(w, QStringLiteral("columns-maximised"));
    }
}

void TestColumns::cutNameShowsWholeAsTooltip()
{
    WindowFixture f;
    TVantori1 &w = start(f, QSize(1024, 700));
    QVERIFY(!shownWhole(w, 1, 1));
    QVERIFY(shownWhole(w, 1, 2));

    QCOMPARE(tooltipOver(w, 1, 1), kLongName);
    QVERIFY(tooltipOver(w, 1, 2) != QStringLiteral("IBM"));
    keepShot(w, QStringLiteral("columns-long-name"));
}

void TestColumns::wideningNeverSqueezesAnother()
{
    WindowFixture f;
    TVantori1 &w = start(f, QSize(1500, 800));
    GridView *v = w.StringGrid1;
    QHeaderView *header = v->horizontalHeader();
    QList<int> before;
    for (int col = 0; col < 9; ++col)
        before << v->columnWidth(col);

    header->resizeSection(7, before[7] + 600);

    QCOMPARE(v->columnWidth(7), before[7] + 600);
    QCOMPARE(v->columnWidth(1), header->sectionSizeHint(1));
    for (int col : {0, 2, 3, 4, 5, 6, 8})
        QCOMPARE(v->columnWidth(col), before[col]);

    // An amount column narrowed by hand stops where its widest amount would be cut.
    header->resizeSection(5, 20);
    QVERIFY(v->columnWidth(5) > 20);
    for (int row = 1; row < 4; ++row)
        QVERIFY(shownWhole(w, 5, row));
    // Narrowed again, the column that was widened gives the room back to Stock Name.
    header->resizeSection(7, before[7]);
    int others = 0;
    for (int col = 0; col < 9; ++col)
        others += col == 1 ? 0 : v->columnWidth(col);
    QCOMPARE(v->columnWidth(1), std::max(header->sectionSizeHint(1), v->viewport()->width() - others));
    QVERIFY(v->columnWidth(1) > header->sectionSizeHint(1));
}

void TestColumns::totalsShowWholeAtEveryWidth_data()
{
    QTest::addColumn<int>("width");           // 0: as narrow as the window goes
    QTest::addColumn<QStringList>("amounts"); // Ext. Amt. of rows 1 to 3
    QTest::addColumn<QString>("total");

    const QStringList sixteen{"5,505,074.98", "5,505,074.98", "5,505,074.99"};
    QTest::newRow("1024, sixteen million") << 1024 << sixteen << " Total: 16,515,224.95";
    QTest::newRow("narrowest, sixteen million") << 0 << sixteen << " Total: 16,515,224.95";
    QTest::newRow("narrowest, trillions")
        << 0 << QStringList(3, QStringLiteral("999,999,999,999.99")) << " Total: 2,999,999,999,999.97";
}

void TestColumns::totalsShowWholeAtEveryWidth()
{
    QFETCH(int, width);
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);

    WindowFixture f;
    TVantori1 &w = start(f, QSize(1024, 700));
    for (int row = 1; row < w.grid().rowCount(); ++row)
        w.grid().setCell(5, row, amounts.value(row - 1));
    w.ReferenceTotal = 0;
    w.ShowTotals();
    w.showChange(true);
    w.resize(width, 700);
    QApplication::processEvents();
    if (width > 0)
        QCOMPARE(w.width(), width);
    else
        QVERIFY(w.width() < 1024);

    QToolBar *bar = w.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    QTRY_VERIFY(w.Label1->isVisible());
    const QToolButton *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    for (QLabel *label : {w.Label1, w.Label2}) {
        // Not moved behind the tool bar's overflow button, and never cut.
        QVERIFY2(label->isVisible(), qPrintable(label->text()));
        QVERIFY2(
            label->width() >= label->sizeHint().width(),
            qPrintable(
                QStringLiteral("%1: %2 < %3").arg(label->text()).arg(label->width()).arg(label->sizeHint().width())));
        const QRect at(label->mapTo(bar, QPoint(0, 0)), label->size());
        QVERIFY(bar->rect().contains(at));
        if (more && more->isVisible())
            QVERIFY(!at.intersects(more->geometry()));
    }
    QCOMPARE(w.Label1->text(), total);
    // Where captions leave no room for the totals, the buttons before them show pictures alone.
    const QList<QToolButton *> captioned = w.captionedButtons();
    QCOMPARE(captioned.size(), 9);
    for (const QToolButton *button : captioned)
        QCOMPARE(button->toolButtonStyle(), width == 1024 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    if (width == 1024)
        keepShot(w, QStringLiteral("totals-1024"));
}

void TestColumns::aLongerAmountWidensItsColumn_data()
{
    QTest::addColumn<QString>("gone"); // how the long amount goes again
    QTest::newRow("price written again") << "price";
    QTest::newRow("row deleted") << "delete";
}

void TestColumns::aLongerAmountWidensItsColumn()
{
    QFETCH(QString, gone);
    WindowFixture f;
    TVantori1 &w = start(f, QSize(1024, 700));
    GridView *v = w.StringGrid1;
    const int before = v->columnWidth(4);

    w.grid().setCell(4, 3, QStringLiteral("98,765,432,101,234.56")); // as a retrieval writes a price

    QVERIFY(v->columnWidth(4) > before);
    QVERIFY(shownWhole(w, 4, 3));
    int total = 0;
    for (int col = 0; col < 9; ++col)
        total += v->columnWidth(col);
    QVERIFY(total >= v->viewport()->width());

    // The value goes: the column goes back to the width it had.
    if (gone == QLatin1String("price")) {
        w.grid().setCell(4, 3, QStringLiteral("12.00"));
    } else {
        w.StringGrid1->focusCell(0, 3);
        w.action(QStringLiteral("TDeleteBtn"))->trigger();
    }
    QTRY_COMPARE(v->columnWidth(4), before);
    for (int row = 1; row < w.grid().rowCount(); ++row)
        QVERIFY(shownWhole(w, 4, row));
}

QTEST_MAIN(TestColumns)
#include "tst_columns.moc"
