// SPDX-License-Identifier: GPL-3.0-or-later
// The colour scheme on the main window as a user sees it: which colours the menus, tool
// bar, buttons, tree and grid are drawn in, bold type, and the grid's lines.
#include "support/controls.h"
#include "support/schemechange.h"
#include "support/windowfixture.h"

#include "app/colorscheme.h"
#include "app/settingsevents.h"
#include "platform/qtcolors.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Each slot starts its own WindowFixture and window, so no state from one test is assumed by the
// next.
class TestColorScheme : public QObject {
    Q_OBJECT

private slots:
    void defaultSchemeWithoutColorsFile();
    void colorsFileIsReadAtStartUp();
    void schemeSignalRecoloursTheWindow();
    void darkSchemeOnAShownList();
    void cellsTakeTheNewSchemeColours();
    void gridLines_data();
    void gridLines();
    void boldText_data();
    void boldText();
    void systemColorsFollowTheDesktop_data();
    void systemColorsFollowTheDesktop();
};

namespace {

// The widget is rendered anew on each call, so the pixel shows its current look at widget
// coordinates.
QColor pixel(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixelColor(at);
}

// Gradients and anti-aliasing leave a pixel near, not on, the colour asked for.
bool near(const QColor &a, const QColor &b, int tolerance = 14)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

#define QVERIFY_NEAR(actual, expected)                                                                                 \
    QVERIFY2(near((actual), (expected)),                                                                               \
             qPrintable(QStringLiteral("%1 is not near %2").arg((actual).name(), (expected).name())))

// Searches all descendants by object name; findChild returns nullptr if no button has that name.
QToolButton *toolButton(TVantori1 &w, const char *name)
{
    return w.findChild<QToolButton *>(QLatin1String(name));
}

// Colours from the user's point of view: the scheme's colours for each place.
void checkScheme(TVantori1 &w, const TGlobals &g)
{
    // Points four pixels in from the right edge lie past the buttons. The top row must show
    // ToolbarColor and the row two above the bottom ToolbarColorTo, so the bar is a vertical
    // gradient between the two. The menu bar is checked against the same pair.
    QToolBar *bar = w.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    QVERIFY_NEAR(pixel(bar, {bar->width() - 4, 0}), toQColor(g.ToolbarColor));
    QVERIFY_NEAR(pixel(bar, {bar->width() - 4, bar->height() - 2}), toQColor(g.ToolbarColorTo));
    QMenuBar *menus = w.menuBar();
    QVERIFY_NEAR(pixel(menus, {menus->width() - 4, 0}), toQColor(g.ToolbarColor));
    QVERIFY_NEAR(pixel(menus, {menus->width() - 4, menus->height() - 1}), toQColor(g.ToolbarColorTo));

    // Top centre and bottom left are sampled a few pixels in from the edge, away from any border.
    QToolButton *open = toolButton(w, "TOpenBtn");
    const int mid = open->height() / 2;
    QVERIFY_NEAR(pixel(open, {open->width() / 2, 2}), toQColor(g.ButtonColor));
    QVERIFY_NEAR(pixel(open, {3, mid + 2}), toQColor(g.ButtonColor)); // the mirror half starts again
    QVERIFY_NEAR(pixel(open, {3, open->height() - 3}), toQColor(g.ButtonColorTo));
    QCOMPARE(open->palette().color(QPalette::ButtonText), toQColor(g.ButtonTextColor));

    // The bottom-right corner of the viewport lies below the nodes, so only the background shows
    // there.
    QWidget *tree = w.TreeView1->viewport();
    QVERIFY_NEAR(pixel(tree, {tree->width() - 3, tree->height() - 3}), toQColor(g.TreeColor));
    QCOMPARE(w.TreeView1->palette().color(QPalette::Text), toQColor(g.TreeTextColor));
    QCOMPARE(w.TreeView1->palette().color(QPalette::WindowText), toQColor(g.TreeTextColor));

    // The grid is filled with its colour; the gradient to the end colour shows through
    // only in the no-fill look of the Ave. Cost column.
    QWidget *grid = w.StringGrid1->viewport();
    // Row 0, column 1 of the model, a plain text cell.
    const QRect cell = w.StringGrid1->visualRect(w.StringGrid1->model()->index(0, 1));
    QVERIFY_NEAR(pixel(grid, cell.center()), toQColor(g.GridColor));
    QVERIFY_NEAR(pixel(grid, {grid->width() / 2, grid->height() - 2}), toQColor(g.GridColor));
    // Fill is switched back on at once, so the checks that follow see the usual solid look.
    w.StringGrid1->setSolidFill(false);
    QVERIFY_NEAR(pixel(grid, {grid->width() / 2, grid->height() - 2}), toQColor(g.GridColorTo));
    w.StringGrid1->setSolidFill(true);
    QCOMPARE(w.StringGrid1->palette().color(QPalette::Text), toQColor(g.GridTextColor));
    QCOMPARE(w.StringGrid1->horizontalHeader()->palette().color(QPalette::ButtonText), toQColor(g.GridTextColor));

    QCOMPARE(w.palette().color(QPalette::Window), toQColor(g.MainColor));
    QCOMPARE(w.palette().color(QPalette::WindowText), toQColor(g.MainTextColor));
}

// A scheme with a colour of its own in every place, no two alike.
void strongScheme(TGlobals &g)
{
    g.MainColor = rgbColor(40, 40, 70);
    g.MainColorTo = rgbColor(90, 90, 140);
    g.MainTextColor = rgbColor(250, 250, 210);
    g.ToolbarColor = rgbColor(255, 0, 0);
    g.ToolbarColorTo = rgbColor(0, 0, 160);
    g.ToolbarTextColor = rgbColor(255, 255, 255);
    g.TreeColor = rgbColor(255, 240, 200);
    g.TreeTextColor = rgbColor(90, 30, 0);
    g.GridColor = rgbColor(220, 255, 220);
    g.GridColorTo = rgbColor(30, 120, 60);
    g.GridTextColor = rgbColor(0, 40, 0);
    g.ButtonColor = rgbColor(250, 200, 0);
    g.ButtonColorTo = rgbColor(150, 60, 0);
    g.ButtonTextColor = rgbColor(20, 0, 60);
}

} // namespace

// No Colors.Ini is written, so every entry in use must equal its default. Starting the window must
// not create the file.
void TestColorScheme::defaultSchemeWithoutColorsFile()
{
    WindowFixture f;
    TVantori1 &w = f.start();
    TGlobals defaults;
    ColorScheme::setDefaults(defaults);
    // e.field is a pointer to a member of TGlobals, applied here to the globals the window uses.
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        QCOMPARE(Globals().*e.field, e.defaultValue);
    checkScheme(w, defaults);
    QVERIFY(!QFileInfo::exists(f.programFolder() + QStringLiteral("/Colors.Ini")));
}

// The scheme is written before the window starts, so only reading it at start-up can make the
// window show it.
void TestColorScheme::colorsFileIsReadAtStartUp()
{
    WindowFixture f;
    TGlobals wanted;
    ColorScheme::setDefaults(wanted);
    strongScheme(wanted);
    QVERIFY(ColorScheme::writeFile(f.programFolder() + QStringLiteral("/Colors.Ini"), wanted));
    const QByteArray before = WindowFixture::read(f.programFolder() + QStringLiteral("/Colors.Ini"));

    TVantori1 &w = f.start();
    checkScheme(w, wanted);
    w.close();
    // Start-up and shutdown only read it.
    QCOMPARE(WindowFixture::read(f.programFolder() + QStringLiteral("/Colors.Ini")), before);
}

// Globals are changed in place and only the signal is sent. The window must recolour itself
// without a restart.
void TestColorScheme::schemeSignalRecoloursTheWindow()
{
    WindowFixture f;
    TVantori1 &w = f.start();
    strongScheme(Globals());
    emit settingsEvents().schemeChanged();
    checkScheme(w, Globals());
}

// A list on screen when the scheme turns dark: its texts, the tree and the bars take the
// new colours.
void TestColorScheme::darkSchemeOnAShownList()
{
    WindowFixture f;
    // The options name Main.Stk as the start-up list, so the window opens with its two holdings.
    // Waiting for exposure makes sure it has been painted before the scheme changes.
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Main.Stk"),
                         WindowFixture::holdings({QStringLiteral("ABC"), QStringLiteral("XYZ")}));
    f.writeOptions(WindowFixture::options(QStringLiteral("Main.Stk"), f.listsFolder()));
    TVantori1 &w = f.start();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(f.symbols(), QStringList({"ABC", "XYZ"}));
    SchemeChange::toDark();
    const TGlobals &g = Globals();
    // One shot of the whole window is taken after the change. Each check passes only when
    // differences returns an empty string for the region it is given.
    const SchemeChange::Shot shot(&w);
    using SchemeChange::differences;
    QToolBar *bar = w.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    const QRect barEnd(bar->width() - 12, 0, 12, bar->height()); // past the last button
    QCOMPARE(differences(shot.of(bar, barEnd), g.ToolbarColor, g.ToolbarColorTo), QString());
    QCOMPARE(differences(shot.of(toolButton(w, "TOpenBtn")), g.ButtonColor, g.ButtonColorTo, g.ButtonTextColor),
             QString());
    QWidget *tree = w.TreeView1->viewport();
    const QRect treeEnd(0, tree->height() - 12, tree->width(), 12); // below the last node
    QCOMPARE(differences(shot.of(tree, treeEnd), g.TreeColor, g.TreeColor), QString());
    // The text colour is checked on a node that is not selected; kAny leaves its background
    // unchecked.
    QTreeWidgetItem *unselected = nullptr;
    for (int i = 0; i < w.library().nodeCount() && !unselected; ++i)
        if (!w.library().nodeAt(i)->isSelected())
            unselected = w.library().nodeAt(i);
    QVERIFY(unselected);
    QCOMPARE(differences(shot.of(tree, w.TreeView1->visualItemRect(unselected)), SchemeChange::kAny, SchemeChange::kAny,
                         g.TreeTextColor),
             QString());
    GridView *grid = w.StringGrid1;
    const QRect symbol = grid->visualRect(grid->model()->index(0, 0));
    QCOMPARE(differences(shot.of(grid->viewport(), symbol), g.GridColor, g.GridColor, g.GridTextColor), QString());
    QHeaderView *header = grid->horizontalHeader();
    // The first header section spans its position in the viewport and its full size.
    const QRect heading(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
    QCOMPARE(differences(shot.of(header, heading), g.GridColor, g.GridColor, g.GridTextColor), QString());
}

// Cells painted before the change take the new scheme's colours at once: gains and losses
// their new colours, the Ave. Cost text of the holding last clicked the new grid text.
void TestColorScheme::cellsTakeTheNewSchemeColours()
{
    WindowFixture f;
    // With cost 100.00, GAN's value of 120.00 makes a gain; with cost 500.00, LOS's value of
    // 400.00 makes a loss. Both colourings therefore appear in rows 1 and 2.
    WindowFixture::write(f.listsFolder() + QStringLiteral("/Main.Stk"),
                         WindowFixture::crlf(QList<QByteArray>{
                             WindowFixture::line({"GAN", "Gain Corp", "10.00", "10", "12.00", "120.00", "100.00"}),
                             WindowFixture::line({"LOS", "Loss Corp", "50.00", "10", "40.00", "400.00", "500.00"})}));
    f.writeOptions(WindowFixture::options(QStringLiteral("Main.Stk"), f.listsFolder()));
    TVantori1 &w = f.start();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    GridView *grid = w.StringGrid1;
    w.action(QStringLiteral("TCalcBtn2"))->trigger(); // gains and losses against the cost
    clickCell(grid, 2, 1);                            // the Purchases button, then away from it
    // The grid's row 1 is model row 0, so the Purchases button sits in model index (0, 2).
    const QPointer<QWidget> button = grid->indexWidget(grid->model()->index(0, 2));
    // The QPointer turns null when the button widget is destroyed, which the wait below relies on.
    QVERIFY(button);
    clickCell(grid, 0, 2);
    // After the click away, ButtonRow still records holding 1 as the one last clicked.
    QCOMPARE(w.ButtonRow, 1);
    // QTRY_VERIFY polls, because the button may be removed only after control returns to the event
    // loop.
    QTRY_VERIFY(!button);
    SchemeChange::toDark();
    const TGlobals &g = Globals();
    using SchemeChange::differences;
    // A fresh shot is taken for each cell because cellRect may scroll the grid, which makes any
    // earlier shot stale.
    const auto cell = [&](int col, int row) {
        const QRect r = cellRect(grid, col, row); // scrolled into sight first
        return SchemeChange::Shot(&w).of(grid->viewport(), r);
    };
    // Columns 7 and 8 hold gains and losses; each must show its gradient and text colour.
    for (int col : {7, 8}) {
        QCOMPARE(differences(cell(col, 1), g.GainColor, g.GainColorTo, g.GainTextColor), QString());
        QCOMPARE(differences(cell(col, 2), g.LossColor, g.LossColorTo, g.LossTextColor), QString());
    }
    // Only the text colour is checked on the Ave. Cost cell of the holding last clicked; its
    // background is not.
    QCOMPARE(differences(cell(2, 1), SchemeChange::kAny, SchemeChange::kAny, g.GridTextColor), QString());
    QCOMPARE(differences(cell(1, 1), g.GridColor, g.GridColor, g.GridTextColor), QString());
}

// With no switch on there are no lines and the width is 0. GridLines alone gives both directions.
// A horizontal or vertical switch overrides GridLines: with GridLines and horizontal on, only
// horizontal lines are drawn, and with both direction switches on, both are drawn.
void TestColorScheme::gridLines_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("horizontalOnly");
    QTest::addColumn<bool>("verticalOnly");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("width");

    QTest::newRow("no switch") << false << false << false << false << false << 0;
    QTest::newRow("grid lines") << true << false << false << true << true << 1;
    QTest::newRow("horizontal") << false << true << false << true << false << 1;
    QTest::newRow("vertical") << false << false << true << false << true << 1;
    QTest::newRow("horizontal and vertical") << false << true << true << true << true << 1;
    QTest::newRow("grid lines, horizontal wins") << true << true << false << true << false << 1;
    QTest::newRow("grid lines, vertical wins") << true << false << true << false << true << 1;
    QTest::newRow("all three") << true << true << true << true << true << 1;
}

void TestColorScheme::gridLines()
{
    QFETCH(bool, all);
    QFETCH(bool, horizontalOnly);
    QFETCH(bool, verticalOnly);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    QFETCH(int, width);

    WindowFixture f;
    TVantori1 &w = f.start();
    // Lines from an earlier scheme must not linger.
    Globals().GridLines = true;
    w.ApplyColorScheme();
    Globals().GridLines = all;
    Globals().HorzGridLines = horizontalOnly;
    Globals().VertGridLines = verticalOnly;
    w.ApplyColorScheme();

    QCOMPARE(w.StringGrid1->horizontalLines(), horizontal);
    QCOMPARE(w.StringGrid1->verticalLines(), vertical);
    QCOMPARE(w.StringGrid1->lineWidth(), width);

    // What is drawn: the grid text colour under and beside a plain cell, or none.
    Globals().GridTextColor = rgbColor(255, 0, 255);
    w.ApplyColorScheme();
    const QRect cell = w.StringGrid1->visualRect(w.StringGrid1->model()->index(0, 1));
    const QImage shot = w.StringGrid1->viewport()->grab().toImage();
    const QColor line = toQColor(Globals().GridTextColor);
    QCOMPARE(shot.pixelColor(cell.center().x(), cell.bottom()) == line, horizontal);
    QCOMPARE(shot.pixelColor(cell.right(), cell.center().y()) == line, vertical);
}

void TestColorScheme::boldText_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("bold") << true;
    QTest::newRow("plain") << false;
}

void TestColorScheme::boldText()
{
    QFETCH(bool, bold);
    WindowFixture f;
    TVantori1 &w = f.start();
    // The opposite value is applied first, so the second apply must actually change the font.
    Globals().BoldText = !bold;
    w.ApplyColorScheme();
    Globals().BoldText = bold;
    w.ApplyColorScheme();

    QCOMPARE(w.TreeView1->font().bold(), bold);
    QCOMPARE(w.StringGrid1->font().bold(), bold);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusLabel"))->font().bold(), bold);
    // These ten tool buttons follow the bold switch.
    for (const char *name : {"TOpenBtn", "TRefreshBtn", "TNewBtn", "TSaveBtn", "TAddBtn", "TDeleteBtn", "TRunBtn",
                             "TPrintBtn", "TMergeBtn", "THelpBtn"})
        QVERIFY2(toolButton(w, name)->font().bold() == bold, name);
    // The arrow and calculation buttons stay plain whatever the switch says.
    for (const char *name : {"TUpBtn", "TDownBtn", "TCalcBtn", "TCalcBtn2"})
        QVERIFY2(!toolButton(w, name)->font().bold(), name);
}

void TestColorScheme::systemColorsFollowTheDesktop_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("role");

    // Each row maps a system colour index to the palette group and role it must show. An index
    // with no entry, such as 99, falls back to the active Window colour.
    QTest::newRow("2 active caption") << 2 << int(QPalette::Active) << int(QPalette::Highlight);
    QTest::newRow("3 inactive caption") << 3 << int(QPalette::Active) << int(QPalette::Window);
    QTest::newRow("5 window background") << 5 << int(QPalette::Active) << int(QPalette::Base);
    QTest::newRow("8 window text") << 8 << int(QPalette::Active) << int(QPalette::Text);
    QTest::newRow("15 button face") << 15 << int(QPalette::Active) << int(QPalette::Button);
    QTest::newRow("17 grey text") << 17 << int(QPalette::Disabled) << int(QPalette::Text);
    QTest::newRow("22 light 3-D edge") << 22 << int(QPalette::Active) << int(QPalette::Light);
    QTest::newRow("24 tooltip background") << 24 << int(QPalette::Active) << int(QPalette::ToolTipBase);
    QTest::newRow("99 unknown") << 99 << int(QPalette::Active) << int(QPalette::Window);
}

void TestColorScheme::systemColorsFollowTheDesktop()
{
    QFETCH(int, index);
    QFETCH(int, group);
    QFETCH(int, role);

    // A desktop palette in which every colour differs, so the test sees which one is taken.
    const QPalette old = QApplication::palette();
    QPalette desktop;
    // With n counting across all three groups, each colour gets red n, green 255-n and blue 7n mod
    // 256. For example, n=0 gives (0,255,0) and n=1 gives (1,254,7), so no two roles look alike.
    int n = 0;
    for (int gr : {QPalette::Active, QPalette::Disabled, QPalette::Inactive})
        for (int r = 0; r < QPalette::NColorRoles; ++r, ++n)
            desktop.setColor(QPalette::ColorGroup(gr), QPalette::ColorRole(r), QColor(n, 255 - n, (n * 7) % 256));
    QApplication::setPalette(desktop);
    // The system colour is resolved to a real colour by toQColor while the test palette is in
    // force. The application palette is restored before any comparison, so a failed compare cannot
    // leave it changed.
    const QColor shown = toQColor(systemColor(index));
    QApplication::setPalette(old);

    QCOMPARE(shown, desktop.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
    // The stored value itself stays the system colour.
    QCOMPARE(systemColor(index), ColorValue(0xFF000000u + quint32(index)));
}

QTEST_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"
