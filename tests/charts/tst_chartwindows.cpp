// SPDX-License-Identifier: GPL-3.0-or-later
// The two chart windows as a user drives them: picking symbols, OK, Cancel, showing again,
// and opening them from the main window's Graphs menu.
#include "support/controls.h"
#include "support/grids.h"
#include "support/schemechange.h"
#include "support/windowfixture.h"

#include "charts/histogramwindow.h"
#include "charts/piechartwindow.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSignalSpy>
#include <QValueAxis>
#include <QtTest>

namespace {

using Rows = QList<QStringList>;

// Holdings grid rows as the tests give them: symbol, Ext. Amt., Old Amt.
const QList<int> kAmounts{0, 5, 6};

// Reads a bar set's values in bar order.
QList<qreal> values(const QBarSet *set)
{
    QList<qreal> out;
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

// What the histogram shows: "symbol total cost" per pair of bars.
QStringList shownBars(const TGrProLos1 &w)
{
    // categories.value(i) gives an empty string if there are fewer categories than bars, so a
    // mismatch shows in the comparison rather than crashing. QString::arg prints whole qreals
    // without decimals, e.g. 2710.
    QStringList out;
    const QStringList categories = w.symbolAxis->categories();
    for (int i = 0; i < w.Series1->count(); ++i)
        out << QStringLiteral("%1 %2 %3").arg(categories.value(i)).arg(w.Series1->at(i)).arg(w.Series2->at(i));
    return out;
}

// What the pie shows, slice by slice in drawing order: "mark value colour [out]".
QStringList shownSlices(const TPieChrt1 &w)
{
    // Slices are listed in the series' own order, and the colour comes as lowercase "#rrggbb".
    QStringList out;
    for (QPieSlice *s : w.Series1->slices())
        out << QStringLiteral("%1 %2 %3%4")
                   .arg(s->label())
                   .arg(s->value())
                   .arg(s->color().name())
                   .arg(s->isExploded() ? QStringLiteral(" out") : QString());
    return out;
}

QStringList markTexts(const TPieChrt1 &w)
{
    QStringList out;
    // The same mark text may appear on more than one item, so each text is kept once and sorted,
    // which makes the check independent of drawing order.
    for (const QGraphicsSimpleTextItem *item : w.markItems())
        if (!out.contains(item->text()))
            out << item->text();
    out.sort();
    return out;
}

// Bars are shaded, so the series colour is one stop of the gradient they are painted with.
bool paintsIn(QBarSet *set, const QColor &color)
{
    // A brush without a gradient is compared by its plain colour. Otherwise any gradient stop in
    // the colour counts.
    const QGradient *g = set->brush().gradient();
    if (!g)
        return set->brush().color() == color;
    for (const QGradientStop &stop : g->stops())
        if (stop.second == color)
            return true;
    return false;
}

// Three holdings whose amounts carry thousands separators, restored before each test.
const Rows kThree{{"AAA", "1,500.00", "1,200.00"}, {"BBB", "2,710.00", "2,550.00"}, {"CCC", "300.00", "450.00"}};

} // namespace

// Drives the histogram and pie windows through their buttons, list clicks and keys, and opens them
// from the main window's menu, checking what the charts then show and which errors reach the
// prompts.
class TestChartWindows : public QObject {
    Q_OBJECT

private slots:
    // Called by Qt Test before each test function, so no colours, prompts or holdings edits carry
    // over.
    void init();

    void histogramShowsTheSymbolsUnpicked();
    void clickPicksAndOkDrawsThePickedPairs();
    void clickingTwiceUnpicksAndOkEmptiesTheChart();
    void spaceBarPicksTheCurrentSymbol();
    void enterInTheListPressesOk_data();
    void enterInTheListPressesOk();
    void repeatedAndEmptySymbolsEachGetTheirPair();
    void amountThatIsNoNumberIsReportedAndEarlierBarsStay();
    void pickedHoldingDeletedIsReported();
    void showingAgainResetsPicksButKeepsTheChart();
    void histogramCancelHidesAndHelpNamesItsPage();
    void histogramFollowsASchemeChangeAndKeepsThePicks();

    void pieShowsOneSliceAPerRow();
    void pieShownTwiceIsTheSamePie();
    void pieWithTotalOfZeroStillOpens();
    void pieOkAndCancelClose();
    void pieFollowsASchemeChange();

    void graphsMenuOpensEachWindowOnce();

private:
    TGlobals m_globals;
    ScriptedPrompts m_prompts;
    // Nine columns, like the holdings grid. init replaces the two starting rows with kThree.
    GridModel m_holdings{9, 2};
};

void TestChartWindows::init()
{
    m_globals = TGlobals{};
    Settings::SetDefaultColors(m_globals);
    // errorTexts are read from these messages, so they must start empty for each test.
    m_prompts.messages.clear();
    setRows(m_holdings, kThree, kAmounts);
}

void TestChartWindows::histogramShowsTheSymbolsUnpicked()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();

    QCOMPARE(w.windowTitle(), QStringLiteral("Profit/Loss Graph"));
    QCOMPARE(w.Chart1->chart()->title(), QStringLiteral("Profit / Loss Histogram"));
    QCOMPARE(w.Series1->label(), QStringLiteral("Total Amount"));
    QCOMPARE(w.Series2->label(), QStringLiteral("Ave. Cost"));
    // Total bars are yellow and cost bars green in the default scheme.
    QVERIFY(paintsIn(w.Series1, QColor(255, 255, 0)));
    QVERIFY(paintsIn(w.Series2, QColor(0, 128, 0)));
    GridView *list = byName<GridView>(&w, QStringLiteral("Click on Symbol to Select"));
    QVERIFY(list);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Symbol"));
    // The view has 3 rows while the symbol grid has 4: grid row 0 becomes the view's horizontal
    // header, so grid row r is view row r - 1.
    QCOMPARE(list->model()->rowCount(), 3);
    for (int row = 1; row <= 3; ++row) {
        QCOMPARE(list->model()->index(row - 1, 0).data().toString(), kThree[row - 1][0]);
        QCOMPARE(w.symbols().cellColor(0, row), m_globals.GridColor);
        QCOMPARE(w.symbols().cellFontColor(0, row), m_globals.GridTextColor);
    }
    // Nothing is drawn until OK is pressed.
    QCOMPARE(w.Series1->count(), 0);
}

void TestChartWindows::clickPicksAndOkDrawsThePickedPairs()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    GridView *list = byName<GridView>(&w, QStringLiteral("Click on Symbol to Select"));

    // Column 0, row 2 of the symbol grid is BBB.
    clickCell(list, 0, 2);
    QCOMPARE(w.symbols().cellColor(0, 2), m_globals.GridTextColor);
    QCOMPARE(w.symbols().cellColorTo(0, 2), m_globals.GridTextColor);
    QCOMPARE(w.symbols().cellFontColor(0, 2), m_globals.GridColor);
    byName<QPushButton>(&w, QStringLiteral("OK"))->click();
    QCOMPARE(shownBars(w), QStringList{"BBB 2710 2550"});

    // BBB stays picked after OK, so adding AAA draws both, in list order.
    clickCell(list, 0, 1);
    byName<QPushButton>(&w, QStringLiteral("OK"))->click();
    QCOMPARE(shownBars(w), (QStringList{"AAA 1500 1200", "BBB 2710 2550"}));
    // The value axis must reach the tallest bar, 2710.
    QVERIFY(w.amountAxis->max() >= 2710);
    QCOMPARE(m_prompts.errorTexts(), QStringList());
}

void TestChartWindows::clickingTwiceUnpicksAndOkEmptiesTheChart()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    GridView *list = byName<GridView>(&w, QStringLiteral("Click on Symbol to Select"));
    clickCell(list, 0, 3);
    byName<QPushButton>(&w, QStringLiteral("OK"))->click();
    QCOMPARE(shownBars(w), QStringList{"CCC 300 450"});

    // A second click on CCC unpicks it.
    clickCell(list, 0, 3);
    QCOMPARE(w.symbols().cellColor(0, 3), m_globals.GridColor);
    byName<QPushButton>(&w, QStringLiteral("OK"))->click();

    // OK with no picks clears both series and the category axis.
    QCOMPARE(w.Series1->count(), 0);
    QCOMPARE(w.Series2->count(), 0);
    QCOMPARE(w.symbolAxis->categories(), QStringList());
}

void TestChartWindows::spaceBarPicksTheCurrentSymbol()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    GridView *list = byName<GridView>(&w, QStringLiteral("Click on Symbol to Select"));
    // View row 0 is symbol grid row 1 (AAA).
    list->setCurrentIndex(list->model()->index(0, 0));

    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(w.symbols().cellColor(0, 1), m_globals.GridTextColor);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(w.symbols().cellColor(0, 1), m_globals.GridColor);
}

// Picked with the space bar and drawn with Enter: the keyboard alone makes the chart.
void TestChartWindows::enterInTheListPressesOk_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
}

void TestChartWindows::enterInTheListPressesOk()
{
    QFETCH(int, key);
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    GridView *list = byName<GridView>(&w, QStringLiteral("Click on Symbol to Select"));
    // The key events go to the list, so it needs focus and a current cell.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Space);
    // Keypad Enter carries the keypad modifier, as a real keyboard sends it.
    QTest::keyClick(list, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(shownBars(w), QStringList{"BBB 2710 2550"});
    QVERIFY(m_prompts.errorTexts().isEmpty());
}

void TestChartWindows::repeatedAndEmptySymbolsEachGetTheirPair()
{
    setRows(m_holdings, {{"AAA", "1.00", "2.00"}, {"", "3.00", "4.00"}, {"AAA", "5.00", "6.00"}, {"", "7.00", "8.00"}},
            kAmounts);
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    for (int row = 1; row <= 4; ++row)
        w.StringGrid1SelectCell(0, row);

    byName<QPushButton>(&w, QStringLiteral("OK"))->click();

    // Each of the four rows gets its own pair of bars, the repeated AAA and the two empty symbols
    // included.
    QCOMPARE(values(w.Series1), (QList<qreal>{1, 3, 5, 7}));
    QCOMPARE(values(w.Series2), (QList<qreal>{2, 4, 6, 8}));
    const QStringList categories = w.symbolAxis->categories();
    QCOMPARE(categories.size(), 4);
    QStringList seen; // each reads as its symbol, whatever keeps them apart is invisible
    for (QString c : categories)
        seen << c.remove(QChar(0x200B));
    QCOMPARE(seen, (QStringList{"AAA", "", "AAA", ""}));
}

void TestChartWindows::amountThatIsNoNumberIsReportedAndEarlierBarsStay()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    for (int row : {1, 2, 3})
        w.StringGrid1SelectCell(0, row);
    // Changed after the picks: the letter l in BBB's amount makes it unreadable.
    m_holdings.setCell(5, 2, QStringLiteral("2,7l0.00"));

    byName<QPushButton>(&w, QStringLiteral("OK"))->click();

    QCOMPARE(shownBars(w), QStringList{"AAA 1500 1200"});
    // The quoted value has its comma removed, so separators are stripped before parsing.
    QCOMPARE(m_prompts.errorTexts(), QStringList{"'27l0.00' is not a valid floating point value"});
    // The error does not close the window.
    QVERIFY(w.isVisible());
}

void TestChartWindows::pickedHoldingDeletedIsReported()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    w.StringGrid1SelectCell(0, 1);
    w.StringGrid1SelectCell(0, 3);
    // Changed after picking rows 1 and 3, so CCC is now on holdings row 2.
    setRows(m_holdings, {kThree[1], kThree[2]}, kAmounts); // AAA deleted, the others move up

    byName<QPushButton>(&w, QStringLiteral("OK"))->click();

    QCOMPARE(shownBars(w), QStringList{"CCC 300 450"});
    // The deleted pick is reported by symbol, and the remaining pick is still drawn.
    QCOMPARE(m_prompts.errorTexts(), QStringList{"No longer in the stock list: AAA"});
}

void TestChartWindows::showingAgainResetsPicksButKeepsTheChart()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    w.StringGrid1SelectCell(0, 2);
    byName<QPushButton>(&w, QStringLiteral("OK"))->click();
    // Cancel only hides the window, so the same object can be shown again.
    byName<QPushButton>(&w, QStringLiteral("Cancel"))->click();
    QVERIFY(!w.isVisible());
    setRows(m_holdings, {kThree[0], kThree[1], kThree[2], {"DDD", "5.00", "4.00"}}, kAmounts);

    w.show();

    // Showing again rebuilds the list from the current holdings: the heading plus four symbols,
    // with no picks left.
    QCOMPARE(w.symbols().rowCount(), 5);
    QCOMPARE(w.symbols().cell(0, 4), QStringLiteral("DDD"));
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(w.symbols().cellColor(0, row), m_globals.GridColor);
    // The bars from the earlier OK stay until the next OK.
    QCOMPARE(shownBars(w), QStringList{"BBB 2710 2550"});
}

void TestChartWindows::histogramCancelHidesAndHelpNamesItsPage()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    QPushButton *help = byName<QPushButton>(&w, QStringLiteral("Help"));
    QVERIFY(help);
    QVERIFY(help->isEnabled());
    QCOMPARE(help->toolTip(), QStringLiteral("Help for Profit/Loss Window"));
    QSignalSpy spy(&w, &TGrProLos1::helpRequested);
    // Called directly. The signal carries the name of the help page.
    w.HelpBtnClick();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toString(), QStringLiteral("profit__loss_histogram.htm"));

    byName<QPushButton>(&w, QStringLiteral("Cancel"))->click();
    QVERIFY(!w.isVisible());
}

void TestChartWindows::pieShowsOneSliceAPerRow()
{
    // Rows give only symbol and Ext. Amt., so Old Amt. stays empty, which the pie does not read.
    setRows(m_holdings, {{"ABC", "500.00"}, {"DEF", "300.00"}, {"GHI", "200.00"}, {"", "1.00"}}, kAmounts);
    TPieChrt1 w(
        m_prompts, m_holdings, [] { return QStringLiteral(" Total: 1,001.00"); }, m_globals);
    w.show();

    QCOMPARE(w.windowTitle(), QStringLiteral("Distribution of Assets"));
    QCOMPARE(w.Chart1->chart()->title(), QStringLiteral("Investment Asset Distribution"));
    QVERIFY(!w.Chart1->chart()->legend()->isVisible());
    // Drawn smallest first; each slice keeps its row's colour, the biggest stands out.
    QCOMPARE(shownSlices(w),
             (QStringList{"0% 0 #008000", "GHI 20% 20 #0000ff", "DEF 30% 30 #ffffff", "ABC 50% 50 #000000 out"}));
    QCOMPARE(w.Series1->slices().last()->explodeDistanceFactor(), 0.15);
    QCOMPARE(w.Series1->slices().first()->borderColor(), QColor(64, 0, 64));
    // Marks are checked with QTRY because they may appear only after the chart is laid out. The
    // zero slice gets no mark item.
    QTRY_COMPARE(markTexts(w), (QStringList{"ABC 50%", "DEF 30%", "GHI 20%"}));
    QCOMPARE(m_prompts.errorTexts(), QStringList());
}

void TestChartWindows::pieShownTwiceIsTheSamePie()
{
    TPieChrt1 w(
        m_prompts, m_holdings, [] { return QStringLiteral(" Total: 4,510.00"); }, m_globals);
    w.show();
    const QStringList first = shownSlices(w);
    QCOMPARE(first.size(), 3);
    w.hide();

    w.show();

    QCOMPARE(shownSlices(w), first);
    // 1500 / 4510 rounds to 33, 2710 / 4510 to 60 and 300 / 4510 to 7.
    QTRY_COMPARE(markTexts(w), (QStringList{"AAA 33%", "BBB 60%", "CCC 7%"}));
}

void TestChartWindows::pieWithTotalOfZeroStillOpens()
{
    TPieChrt1 w(
        m_prompts, m_holdings, [] { return QStringLiteral(" Total: 0.00"); }, m_globals);
    w.show();

    // The division error is reported through the prompts, but the window still opens, with an
    // empty series.
    QVERIFY(w.isVisible());
    QCOMPARE(w.Series1->count(), 0);
    QCOMPARE(m_prompts.errorTexts(), QStringList{"Floating point division by zero"});
}

void TestChartWindows::pieOkAndCancelClose()
{
    TPieChrt1 w(
        m_prompts, m_holdings, [] { return QStringLiteral(" Total: 4,510.00"); }, m_globals);
    QPushButton *help = byName<QPushButton>(&w, QStringLiteral("Help"));
    // Help works before the window has ever been shown.
    QVERIFY(help->isEnabled());
    QSignalSpy spy(&w, &TPieChrt1::helpRequested);
    w.HelpBtnClick();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toString(), QStringLiteral("distribution_of_assets.htm"));
    // The window is shown again before each button, so both OK and Cancel are checked as closing
    // it.
    for (const QString &caption : {QStringLiteral("OK"), QStringLiteral("Cancel")}) {
        w.show();
        byName<QPushButton>(&w, caption)->click();
        QVERIFY2(!w.isVisible(), qPrintable(caption));
    }
}

void TestChartWindows::graphsMenuOpensEachWindowOnce()
{
    WindowFixture f;
    f.writeList(QStringLiteral("Alpha.Stk"), WindowFixture::holdings({"AAA", "BBB", "CCC"}));
    TVantori1 &main = f.startOn(QStringLiteral("Alpha.Stk"));
    // The fixture's three holdings add up to 600.00, which sets the pie's shares below.
    QCOMPARE(main.Label1->text(), QStringLiteral(" Total: 600.00"));

    QAction *histogram = main.action(QStringLiteral("ProfitLossHistogram1"));
    QAction *pie = main.action(QStringLiteral("PieChartDistribution1"));
    QVERIFY(histogram->isEnabled());
    QVERIFY(pie->isEnabled());

    histogram->trigger();
    TGrProLos1 *h = main.charts().histogram();
    QVERIFY(h && h->isVisible());
    // The chart windows open non-modal, so the main window stays usable.
    QVERIFY(!h->isModal());
    QCOMPARE(h->symbols().rowTexts(2), QStringList{"BBB"});
    h->StringGrid1SelectCell(0, 2);
    byName<QPushButton>(h, QStringLiteral("OK"))->click();
    QCOMPARE(shownBars(*h), QStringList{"BBB 200 200"}); // start-up puts the saved amount into Old Amt.
    histogram->trigger();
    // A second trigger reuses the window already made rather than creating another.
    QCOMPARE(main.charts().histogram(), h);

    pie->trigger();
    TPieChrt1 *p = main.charts().pieChart();
    QVERIFY(p && p->isVisible());
    // 100 / 600 rounds to 17, 200 / 600 to 33 and 300 / 600 to 50.
    QTRY_COMPARE(markTexts(*p), (QStringList{"AAA 17%", "BBB 33%", "CCC 50%"}));
    byName<QPushButton>(p, QStringLiteral("OK"))->click();
    // After OK has hidden it, the menu shows the same pie window again.
    pie->trigger();
    QCOMPARE(main.charts().pieChart(), p);
    QVERIFY(p->isVisible());
    QCOMPARE(f.prompts.errorTexts(), QStringList());
}

// The chart windows are widgets, so this test needs a full application.
QTEST_MAIN(TestChartWindows)
#include "tst_chartwindows.moc"

void TestChartWindows::histogramFollowsASchemeChangeAndKeepsThePicks()
{
    TGrProLos1 w(m_prompts, m_holdings, m_globals);
    w.show();
    // Waits until the window is on screen so the grabbed pixels are real.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    GridView *list = byName<GridView>(&w, QStringLiteral("Click on Symbol to Select"));
    clickCell(list, 0, 2);
    QTest::keyClick(list, Qt::Key_Down); // the current cell's focus mark moves off the pick
    // Switches the shared globals to the dark scheme after the window is open, so what follows
    // shows the window repainting in the new colours.
    SchemeChange::toDark(m_globals);
    const TGlobals &g = m_globals;
    const SchemeChange::Shot shot(&w);
    // Grabs one symbol's cell from the list's viewport, using the same grid-row-to-view-row offset
    // of one.
    const auto cell = [&](int row) {
        return shot.of(list->viewport(), list->visualRect(list->model()->index(row - 1, 0)));
    };
    // differences returns an empty string when the region shows only the given colours.
    QCOMPARE(SchemeChange::differences(shot.of(w.Frame1), g.MainColor, g.MainColorTo), QString());
    QCOMPARE(SchemeChange::differences(cell(1), g.GridColor, g.GridColor, g.GridTextColor), QString());
    // The picked row keeps its inverted look, now in the dark scheme's colours.
    QCOMPARE(SchemeChange::differences(cell(2), g.GridTextColor, g.GridTextColor, g.GridColor), QString());
    QHeaderView *header = list->horizontalHeader();
    // The heading's section in the header's own coordinates, which must be drawn like an unpicked
    // cell.
    const QRect heading(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
    QCOMPARE(SchemeChange::differences(shot.of(header, heading), g.GridColor, g.GridColor, g.GridTextColor), QString());

    // The pick made before the change is still a pick: OK draws it, a click takes it back.
    byName<QPushButton>(&w, QStringLiteral("OK"))->click();
    QCOMPARE(shownBars(w), QStringList{"BBB 2710 2550"});
    // Clicking the old pick unpicks it with the new scheme's colours.
    clickCell(list, 0, 2);
    QCOMPARE(w.symbols().cellColor(0, 2), g.GridColor);
    QCOMPARE(w.symbols().cellFontColor(0, 2), g.GridTextColor);
}

void TestChartWindows::pieFollowsASchemeChange()
{
    TPieChrt1 w(
        m_prompts, m_holdings, [] { return QStringLiteral(" Total: 4,510.00"); }, m_globals);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    SchemeChange::toDark(m_globals);
    const SchemeChange::Shot shot(&w);
    // The frame must take the new scheme's main colour and its gradient end.
    QCOMPARE(SchemeChange::differences(shot.of(w.Frame1), m_globals.MainColor, m_globals.MainColorTo), QString());
}
