// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks in the holdings grid: the one "Purchases" button, the grid's two looks, the
// gain and loss colours kept, and a symbol's quote page in the browser.
#include "support/controls.h"
#include "support/looks.h"
#include "support/windowfixture.h"

#include <QPushButton>
#include <QtTest>

class TestCellEvents : public QObject {
    Q_OBJECT

private slots:
    void purchasesButtonMovesWithTheClicks();
    void purchasesButtonLeavesTheValueReadable_data();
    void purchasesButtonLeavesTheValueReadable();
    void anotherColumnTakesTheButtonAway_data();
    void anotherColumnTakesTheButtonAway();
    void headerClickLeavesNoButton();
    void aveCostColumnShowsTheGradient();
    void differenceColoursKept_data();
    void differenceColoursKept();
    void doubleClickOpensTheQuotePage_data();
    void doubleClickOpensTheQuotePage();

private:
    TVantori1 &start(WindowFixture &f);
    // Rows whose Ave. Cost cell shows the button.
    static QList<int> buttonRows(TVantori1 &w)
    {
        QList<int> rows;
        // Grid row 0 is the header, so the scan starts at 1 and reads the view's model at row r -
        // 1. The button widget sits in column 2, Ave. Cost, the only column where the tests expect
        // it.
        for (int r = 1; r < w.grid().rowCount(); ++r) {
            QWidget *holder = w.StringGrid1->indexWidget(w.StringGrid1->model()->index(r - 1, 2));
            auto *b = holder ? holder->findChild<QPushButton *>() : nullptr;
            // A cell widget that has no button, or a button with another caption, is not counted.
            // An empty list therefore means no Purchases button anywhere in the grid.
            if (b && b->text() == QLatin1String("Purchases"))
                rows << r;
        }
        return rows;
    }
};

// Writes a five-holding list file and opens the window on it, giving grid rows 1 to 5. The tests
// below click rows among these, and clickCell and the grid setters take the column first and the
// row second.
TVantori1 &TestCellEvents::start(WindowFixture &f)
{
    f.writeList(QStringLiteral("Five.Stk"), WindowFixture::holdings({"AAA", "BBB", "CCC", "DDD", "EEE"}));
    return f.startOn(QStringLiteral("Five.Stk"));
}

void TestCellEvents::purchasesButtonMovesWithTheClicks()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    clickCell(w.StringGrid1, 2, 3);
    QCOMPARE(buttonRows(w), QList<int>{3});
    QCOMPARE(w.ButtonRow, 3);
    QCOMPARE(w.ButtonCol, 2);
    // The model keeps its own record of the button, and it must agree with the view's widget and
    // with ButtonRow and ButtonCol: captioned Purchases, 65 by 20 pixels.
    const GridModel::CellButton b = w.grid().button();
    QCOMPARE(b.caption, "Purchases");
    QCOMPARE(QSize(b.width, b.height), QSize(65, 20));

    // Moving to row 5 must drop the widget from row 3 and give that cell GridTextColor again, all
    // without prompting the user.
    clickCell(w.StringGrid1, 2, 5);
    QCOMPARE(buttonRows(w), QList<int>{5});
    QCOMPARE(w.ButtonRow, 5);
    QCOMPARE(w.grid().cellFontColor(2, 3), Globals().GridTextColor);
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestCellEvents::purchasesButtonLeavesTheValueReadable_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("cost");
    // The two bold rows differ only in cost length. 1,234,567.125 checks that the column widens
    // enough to hold both the caption and a long value.
    QTest::newRow("plain type") << false << "16.667";
    QTest::newRow("bold type") << true << "16.667";
    QTest::newRow("bold type, long cost") << true << "1,234,567.125";
}

void TestCellEvents::purchasesButtonLeavesTheValueReadable()
{
    QFETCH(bool, bold);
    QFETCH(QString, cost);
    WindowFixture f;
    TVantori1 &w = start(f);
    // The bold setting reaches the grid only through ApplyColorScheme, so it is applied before the
    // click that builds the button.
    Globals().BoldText = bold;
    w.ApplyColorScheme();
    QCOMPARE(w.StringGrid1->font().bold(), bold);
    w.grid().setCell(2, 3, cost);
    clickCell(w.StringGrid1, 2, 3);
    QCOMPARE(buttonRows(w), QList<int>{3});
    // Grid row 3 is model row 2, the same offset of one used by buttonRows.
    QWidget *holder = w.StringGrid1->indexWidget(w.StringGrid1->model()->index(2, 2));
    auto *button = holder->findChild<QPushButton *>();
    // QTRY_VERIFY polls the event loop, because the button may become visible and take its size
    // only after the click has been handled.
    QTRY_VERIFY(button->isVisible());
    // The caption shows whole, in the grid's type.
    QCOMPARE(button->font().bold(), bold);
    QVERIFY2(button->width() >= button->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(button->width()).arg(button->sizeHint().width())));
    // The value, at the cell's right, is not under the button.
    const QRect cell = cellRect(w.StringGrid1, 2, 3);
    // The value is taken as right-aligned, so its left edge is the cell's right edge less the
    // text's advance in the grid font. The button's right edge, mapped into viewport coordinates,
    // must fall short of that.
    const int valueLeft = cell.right() - w.StringGrid1->fontMetrics().horizontalAdvance(cost);
    const int buttonRight = button->mapTo(w.StringGrid1->viewport(), QPoint(button->width(), 0)).x();
    QVERIFY2(buttonRight < valueLeft,
             qPrintable(QStringLiteral("button ends at %1, value starts at %2").arg(buttonRight).arg(valueLeft)));

    // Once the button moves on, the column narrows back to what its values need.
    const int withButton = w.StringGrid1->columnWidth(2);
    // Clicking Quantity (column 3) on the same row removes the button, and column 2 must then
    // shrink below the width it had while holding it.
    clickCell(w.StringGrid1, 3, 3);
    QCOMPARE(buttonRows(w), QList<int>{});
    QTRY_VERIFY(w.StringGrid1->columnWidth(2) < withButton);
}

void TestCellEvents::anotherColumnTakesTheButtonAway_data()
{
    QTest::addColumn<int>("col");
    // Symbol, Quantity and Percent each lie outside Ave. Cost, so a click on any of them must
    // remove the button.
    QTest::newRow("Symbol") << 0;
    QTest::newRow("Quantity") << 3;
    QTest::newRow("Percent") << 8;
}

void TestCellEvents::anotherColumnTakesTheButtonAway()
{
    QFETCH(int, col);
    WindowFixture f;
    TVantori1 &w = start(f);
    clickCell(w.StringGrid1, 2, 3);
    clickCell(w.StringGrid1, col, 4);
    QCOMPARE(buttonRows(w), QList<int>{});
    QVERIFY(!w.grid().button().isValid());
    // The button leaves the grid, but ButtonRow keeps 3. solidFill being true shows the plain
    // background is back.
    QCOMPARE(w.ButtonRow, 3); // still the holding the purchases window works on
    QVERIFY(w.StringGrid1->solidFill());
}

void TestCellEvents::headerClickLeavesNoButton()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    clickCell(w.StringGrid1, 2, 2);
    // Row 0 is the header row, so the click slot is called directly with it. The row-2 button must
    // go while ButtonRow still names row 2.
    w.StringGrid1ClickCell(2, 0);
    QVERIFY(!w.grid().button().isValid());
    QCOMPARE(buttonRows(w), QList<int>{});
    QCOMPARE(w.ButtonRow, 2);
    QVERIFY(w.StringGrid1->solidFill());
}

void TestCellEvents::aveCostColumnShowsTheGradient()
{
    WindowFixture f;
    TVantori1 &w = start(f);
    // Below the last row, where only the grid's own background shows.
    auto lowPixel = [&w] {
        const QImage shot = w.StringGrid1->viewport()->grab().toImage();
        return shot.pixelColor(5, shot.height() - 3);
    };
    const QColor gridColor = QColor::fromRgb(0xFF, 0xFF, 0xFF);
    // The expected colours rest on the default scheme of white to 0x808080 grey. A changed default
    // fails here rather than confusingly in the pixel checks.
    QVERIFY(Globals().GridColor == 0xFFFFFF && Globals().GridColorTo == 0x808080);

    // Price (column 4) keeps a solid fill, so the low pixel stays pure white.
    clickCell(w.StringGrid1, 4, 2);
    QVERIFY(w.StringGrid1->solidFill());
    QCOMPARE(lowPixel(), gridColor);

    clickCell(w.StringGrid1, 2, 2);
    QVERIFY(!w.StringGrid1->solidFill());
    // Grey 0x808080 has a lightness of 128 against white's 255, so a value under 160 means the
    // pixel lies near the gradient's grey end.
    QVERIFY2(lowPixel().lightness() < 160, qPrintable(lowPixel().name())); // near the grey end colour

    // Moving the current cell by keyboard to column 1 must turn the gradient off just as a click
    // on another column does.
    w.StringGrid1->focusCell(1, 2); // the keyboard too
    QVERIFY(w.StringGrid1->solidFill());
    QCOMPARE(lowPixel(), gridColor);
}

void TestCellEvents::differenceColoursKept_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("col");

    QTest::newRow("click Ave. Cost") << "click" << 2;
    QTest::newRow("click Symbol") << "click" << 0;
    QTest::newRow("click Difference") << "click" << 7;
    QTest::newRow("select Ave. Cost by keyboard") << "select" << 2;
    QTest::newRow("select Price by keyboard") << "select" << 4;
    QTest::newRow("double click Symbol") << "double" << 0;
    QTest::newRow("double click Price") << "double" << 4;
}

void TestCellEvents::differenceColoursKept()
{
    QFETCH(QString, action);
    QFETCH(int, col);

    WindowFixture f;
    TVantori1 &w = start(f);
    const TGlobals &g = Globals();
    // Column 7 is Difference. Row 2 gets the loss colours and row 3 the gain colours, and no
    // action in the rows may repaint either one.
    w.grid().setCellColors(7, 2, g.LossColor, g.LossColorTo, g.LossTextColor);
    w.grid().setCellColors(7, 3, g.GainColor, g.GainColorTo, g.GainTextColor);
    for (int k = 0; k < 2; ++k) { // again on the cell already current
        if (action == QLatin1String("click"))
            clickCell(w.StringGrid1, col, 2);
        else if (action == QLatin1String("select"))
            w.StringGrid1->focusCell(col, 2);
        else
            doubleClickCell(w.StringGrid1, col, 2);
        // lookOf names a cell's look by matching its colours against those in g.
        QCOMPARE(lookOf(w.grid(), 7, 2, g), "loss");
        QCOMPARE(lookOf(w.grid(), 7, 3, g), "gain");
    }
}

void TestCellEvents::doubleClickOpensTheQuotePage_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("opened");

    // Only Symbol and Stock Name, columns 0 and 1, open a page. Every other column leaves the
    // opened list empty.
    QTest::newRow("Symbol") << "BBB" << 0 << QStringList{"https://finance.yahoo.com/q?s=BBB"};
    QTest::newRow("Stock Name") << "BBB" << 1 << QStringList{"https://finance.yahoo.com/q?s=BBB"};
    QTest::newRow("Ave. Cost") << "BBB" << 2 << QStringList{};
    QTest::newRow("Price") << "BBB" << 4 << QStringList{};
    QTest::newRow("Percent") << "BBB" << 8 << QStringList{};
    // An empty symbol still opens a page, with an empty query value.
    QTest::newRow("empty symbol") << "" << 1 << QStringList{"https://finance.yahoo.com/q?s="};
    QTest::newRow("symbol with a dot and a caret")
        << "^GSPC.X" << 0 << QStringList{"https://finance.yahoo.com/q?s=%5EGSPC.X"};
    // Reserved characters in the symbol are percent-encoded so they stay inside the query value.
    // The loop below checks that host, path and fragment are unchanged by them.
    QTest::newRow("symbol that would change the address")
        << "A&B #1/x?y=z" << 0 << QStringList{"https://finance.yahoo.com/q?s=A%26B%20%231%2Fx%3Fy%3Dz"};
}

void TestCellEvents::doubleClickOpensTheQuotePage()
{
    QFETCH(QString, symbol);
    QFETCH(int, col);
    QFETCH(QStringList, opened);

    WindowFixture f;
    TVantori1 &w = start(f);
    // The symbol is written into column 0 of row 2, the row that is double-clicked, so every data
    // row reads the same holding whichever column is hit.
    w.grid().setCell(0, 2, symbol);
    doubleClickCell(w.StringGrid1, col, 2);
    QStringList urls;
    for (const QUrl &u : std::as_const(f.shell.opened))
        urls << u.toString(QUrl::FullyEncoded);
    QCOMPARE(urls, opened);
    for (const QUrl &u : std::as_const(f.shell.opened)) {
        QCOMPARE(u.host(), "finance.yahoo.com");
        QCOMPARE(u.path(), "/q");
        QCOMPARE(u.fragment(), QString());
    }
    // Any override cursor set while opening the page must be cleared by the time the double click
    // returns.
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestCellEvents)
#include "tst_cellevents.moc"
