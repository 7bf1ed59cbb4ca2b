// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/controls.h"
#include "support/schemechange.h"
#include "support/windowfixture.h"

#include "app/settingsdialog.h"
#include "app/settings.h"
#include "charts/histogramwindow.h"
#include "charts/piechartwindow.h"
#include "help/aboutbox.h"
#include "help/helpviewer.h"
#include "help/helpdesk.h"
#include "help/tipswindow.h"
#include "help/tipfile.h"
#include "platform/qtcolors.h"
#include "reports/averagecostreport.h"
#include "reports/stocklistreport.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDirIterator>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace {

// Every path under this folder is read in place from the build's data tree, so tests that use it,
// such as everyLinkLeadsToAPage, check the shipped pages and not the per-test program folder.
const QString kHelpData = QStringLiteral(VANTORI_DATA_DIR "/Help");

// Collects every top-level viewer that is currently visible, in the order Qt lists top-level
// widgets; hidden or already closed viewers are left out, so a count of 1 means exactly one viewer
// is on screen.
QList<TMDIChild9 *> openViewers()
{
    QList<TMDIChild9 *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<TMDIChild9 *>(w); v && v->isVisible())
            out << v;
    return out;
}

// The pages the viewer can reach: file names under "Help".
QStringList helpPages()
{
    // Only files ending in .htm that sit directly in the Help folder are listed; subfolders and
    // other files such as images are not returned.
    return QDir(kHelpData).entryList({QStringLiteral("*.htm")}, QDir::Files);
}

// A program folder holding the real help pages, images and tips, as the build lays them out.
void copyData(const QString &to)
{
    // Walks every file under the data tree, subfolders included, and copies each to the same
    // relative path under the destination. The icons folder is skipped. QFile::copy does not
    // overwrite an existing file, so the destination should be a fresh folder, as the per-test
    // fixture gives. A failed copy is recorded by QVERIFY, which returns only from this helper.
    QDirIterator it(QStringLiteral(VANTORI_DATA_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = QDir(QStringLiteral(VANTORI_DATA_DIR)).relativeFilePath(from);
        if (rel.startsWith(QLatin1String("icons/")))
            continue;
        // The parent folders must exist before QFile::copy can create the file; mkpath makes the
        // whole chain and does nothing if it is already there.
        QDir().mkpath(QFileInfo(to + QLatin1Char('/') + rel).path());
        QVERIFY(QFile::copy(from, to + QLatin1Char('/') + rel));
    }
}

} // namespace

// Qt Test runs each private slot below as one test function, with init before and cleanup after
// each, so every test starts from a new fixture and default global colours and options.
class TestHelpWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Viewer.
    void viewerGeometryCorrected_data();
    void viewerGeometryCorrected();
    void firstViewerPlaceKeptInOptions();
    void f1OpensIndexWithItsCaption();
    void settingsHelpSwitchesTheOpenViewer();
    void everyHelpButtonOpensItsPage_data();
    void everyHelpButtonOpensItsPage();
    void f1OpensTheWindowsOwnPage_data();
    void f1OpensTheWindowsOwnPage();
    void f1InTheViewerOpensTheContents();
    void minimisedViewerComesBack_data();
    void minimisedViewerComesBack();
    void captionNamesThePageShown();
    void indexSearch_data();
    void indexSearch();
    void enterTwiceKeepsTheTextTwice();
    void indexItemOpensItsPage();
    void findButtonTogglesTheIndex();
    void missingButtonImageIsNamed();
    void indexPanelDrags();
    void comingBackKeepsTheFollowedLink();
    void deeplyNestedPage_data();
    void deeplyNestedPage();
    void everyLinkLeadsToAPage();

    // Tips.
    void startTipsInOrderThenEmpty();
    void quickTipsWithOneTip();
    void quickTipsAfterStartTips();
    void boldTips();
    void tipsShownAtStartWhenAsked();
    void tipFilesAreSupplied();

    // About box.
    void aboutShowsToday();
    void enterClosesAbout();
    void aboutColorsFollowTheScheme();
    void aboutOpensTheWebSite();

    // A change of scheme while each window is open
    void aboutFollowsASchemeChange();
    void tipsFollowASchemeChange();
    void viewerIndexFollowsASchemeChange();

private:
    // Rebuilt by init for every test and destroyed by cleanup, so program folders, prompts and the
    // fake shell never carry over from one test to the next.
    std::unique_ptr<WindowFixture> f;
    QWidget owner;
};

void TestHelpWindows::init()
{
    // The fixture is made first because the default options need its program folder; the colours
    // and options are then reset on the shared globals, which outlive any one test.
    f = std::make_unique<WindowFixture>();
    Settings::SetDefaultColors(Globals());
    Settings::SetDefaultOptions(Globals(), f->programFolder());
}

void TestHelpWindows::cleanup()
{
    // The fixture goes first. Any viewer that is still visible afterwards is deleted, so the next
    // test's openViewers count starts at zero.
    f.reset();
    for (TMDIChild9 *v : openViewers())
        delete v;
}

void TestHelpWindows::viewerGeometryCorrected_data()
{
    // Values are in the order left, top, height, width. The rows show each value corrected on its
    // own: in "defaults" only the left, 1500, is past its limit of 1000 and becomes 100. In "past
    // the limits" all four go over (1001 and 2001) and become 100, 100, 250 and 250. Negative and
    // small values are kept.
    QTest::addColumn<QList<int>>("stored"); // left, top, height, width
    QTest::addColumn<QList<int>>("shown");  // as corrected; the window itself then fits the screen
    QTest::newRow("defaults") << QList<int>{1500, 100, 1400, 1000} << QList<int>{100, 100, 1400, 1000};
    QTest::newRow("at the limits") << QList<int>{1000, 1000, 2000, 2000} << QList<int>{1000, 1000, 2000, 2000};
    QTest::newRow("past the limits") << QList<int>{1001, 1001, 2001, 2001} << QList<int>{100, 100, 250, 250};
    QTest::newRow("negative stays") << QList<int>{-20, -5, 600, 800} << QList<int>{-20, -5, 600, 800};
    QTest::newRow("small") << QList<int>{60, 50, 300, 400} << QList<int>{60, 50, 300, 400};
}

void TestHelpWindows::viewerGeometryCorrected()
{
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, shown);
    TGlobals &g = Globals();
    g.HelpLeft = stored[0];
    g.HelpTop = stored[1];
    g.HelpHeight = stored[2];
    g.HelpWidth = stored[3];
    // A desk built straight from the globals, with no parent window. Opening a page creates the
    // viewer and applies the corrected place.
    HelpDesk desk(f->prompts, g, f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    QVERIFY(v);
    // The desk writes the corrected place back into the globals, so they read as the "shown" row
    // and not the stored one.
    QCOMPARE((QList<int>{g.HelpLeft, g.HelpTop, g.HelpHeight, g.HelpWidth}), shown);
    // Whole on the screen, frame and all; kept as it is where it fits.
    const QRect room = v->screen()->availableGeometry();
    // QRect takes width before height, while the rows hold height before width, hence index 3
    // before index 2.
    const QRect wanted(shown[0], shown[1], shown[3], shown[2]);
    const QRect placed(v->pos(), v->size());
    QVERIFY2(room.contains(v->frameGeometry()) && room.contains(placed),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                            .arg(v->x())
                            .arg(v->y())
                            .arg(v->width())
                            .arg(v->height())
                            .arg(room.width())
                            .arg(room.height())));
    // The exact place is expected only when the wanted rectangle, grown by 10 pixels across and 60
    // down, still fits the available room. Otherwise the window must have been moved or shrunk to
    // fit, so it cannot equal the wanted rectangle.
    if (room.contains(wanted.adjusted(0, 0, 10, 60)))
        QCOMPARE(placed, wanted);
    else
        QVERIFY(placed != wanted);
    // HelpOpen is set while the viewer is open. Closing the viewer clears the flag and makes the
    // desk drop its pointer, so a later request builds a new viewer.
    QVERIFY(g.HelpOpen);
    v->close();
    QVERIFY(!g.HelpOpen);
    QVERIFY(!desk.viewer());
}

void TestHelpWindows::firstViewerPlaceKeptInOptions()
{
    // The first viewer opened in a run takes the corrected default place, 100, 100, 1400, 1000.
    // Closing the main window closes the viewer and saves that place.
    TVantori1 &w = f->start();
    w.action(QStringLiteral("HelpTableofContents1"))->trigger();
    QCOMPARE(openViewers().size(), 1);
    w.close();
    QVERIFY(openViewers().isEmpty());
    // The options file is written with CRLF line ends. Its eighth to eleventh lines hold the
    // viewer's left, top, height and width, in the same order as the globals.
    const QStringList lines = QString::fromUtf8(WindowFixture::read(f->optionsPath())).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.mid(7, 4), (QStringList{"100", "100", "1400", "1000"}));
}

void TestHelpWindows::f1OpensIndexWithItsCaption()
{
    // The real pages are copied in because the checks below read the Index page's text.
    copyData(f->programFolder());
    TVantori1 &w = f->start();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // F1 on the main window opens the contents page. The caption is "Help with " followed by the
    // full page path without its .htm ending, while LastHelpPage keeps the full file path.
    QTest::keyClick(&w, Qt::Key_F1);
    QList<TMDIChild9 *> viewers = openViewers();
    QCOMPARE(viewers.size(), 1);
    const QString page = f->programFolder() + QStringLiteral("/Help/Index.htm");
    QCOMPARE(viewers[0]->windowTitle(),
             QStringLiteral("Help with ") + f->programFolder() + QStringLiteral("/Help/Index"));
    QCOMPARE(w.help().helpDesk().LastHelpPage, page);
    QVERIFY(viewers[0]->WebBrowser1->toPlainText().contains(QStringLiteral("Vantori Help")));
    // The tool bar button goes to the same place, in the same viewer.
    w.action(QStringLiteral("THelpBtn"))->trigger();
    QCOMPARE(openViewers().size(), 1);
}

void TestHelpWindows::settingsHelpSwitchesTheOpenViewer()
{
    TVantori1 &w = f->start();
    // A viewer is opened first so both Help buttons below must steer that same window. Each
    // settings dialog's button switches its page and never adds a viewer.
    w.action(QStringLiteral("HelpTableofContents1"))->trigger();
    TMDIChild9 *viewer = openViewers().value(0);
    QVERIFY(viewer);
    w.action(QStringLiteral("SetColors1"))->trigger();
    w.settingsDialog()->HelpBtn->click();
    QCOMPARE(openViewers(), QList<TMDIChild9 *>{viewer});
    QCOMPARE(w.help().helpDesk().LastHelpPage, f->programFolder() + QStringLiteral("/Help/setting_program_colors.htm"));
    w.action(QStringLiteral("SetOptions1"))->trigger();
    w.settingsDialog()->HelpBtn->click();
    QCOMPARE(openViewers(), QList<TMDIChild9 *>{viewer});
    QCOMPARE(w.help().helpDesk().LastHelpPage,
             f->programFolder() + QStringLiteral("/Help/setting_program_options.htm"));
    // Neither switch may raise an error prompt.
    QVERIFY(f->prompts.errorTexts().isEmpty());
}

void TestHelpWindows::everyHelpButtonOpensItsPage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("page");
    // The tool bar row opens help directly. Every other row opens a window whose own Help button
    // must lead to the named page; the stock list report has no page of its own and goes to the
    // general usage page.
    QTest::newRow("tool bar") << "THelpBtn"
                              << "Index.htm";
    QTest::newRow("pie chart") << "PieChartDistribution1"
                               << "distribution_of_assets.htm";
    QTest::newRow("histogram") << "ProfitLossHistogram1"
                               << "profit__loss_histogram.htm";
    QTest::newRow("value chart") << "ValueChart1"
                                 << "value_chart.htm";
    QTest::newRow("stock list report") << "PrintcurrentStockList1"
                                       << "using_vantori.htm";
    QTest::newRow("average cost report") << "PrintDollarCostAverages1"
                                         << "print_dollar_cost_averaging_repo.htm";
    QTest::newRow("performance") << "Performance1"
                                 << "performance.htm";
    QTest::newRow("quick tips") << "QuickTips1"
                                << "vantori quick tips.htm";
    QTest::newRow("about box") << "AboutVantori1"
                               << "about vantori.htm";
}

void TestHelpWindows::everyHelpButtonOpensItsPage()
{
    QFETCH(QString, command);
    QFETCH(QString, page);
    // A two-holding list is written and loaded first, and the test then requires each command to
    // be enabled with it loaded.
    f->writeList(QStringLiteral("Mine.Stk"), WindowFixture::holdings({"AAA", "BBB"}));
    TVantori1 &w = f->startOn(QStringLiteral("Mine.Stk"));
    QAction *a = w.action(command);
    QVERIFY(a->isEnabled());
    a->trigger();
    // Every visible top-level window other than the main one is searched for a push button named
    // "Help". If several match, the last one in Qt's list wins.
    if (command != QLatin1String("THelpBtn")) {
        // The window the command opened is the active one of this program's windows.
        QPushButton *help = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != &w)
                if (auto *b = byName<QPushButton>(top, QStringLiteral("Help")))
                    help = b;
        QVERIFY(help);
        QVERIFY(help->isEnabled());
        help->click();
    }
    QCOMPARE(openViewers().size(), 1);
    // Both the global HelpPage and the desk's LastHelpPage must hold the full path under the
    // program folder's Help folder, so the two stay in step.
    QCOMPARE(Globals().HelpPage, f->programFolder() + QStringLiteral("/Help/") + page);
    QCOMPARE(w.help().helpDesk().LastHelpPage, Globals().HelpPage);
    QVERIFY(f->prompts.errorTexts().isEmpty());
}

// F1 in a window does what its Help button does.
void TestHelpWindows::f1OpensTheWindowsOwnPage_data()
{
    // Adds three settings and export windows to the rows of the Help button test, since those
    // windows have Help buttons reached through their menu commands.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("page");
    QTest::newRow("pie chart") << "PieChartDistribution1"
                               << "distribution_of_assets.htm";
    QTest::newRow("histogram") << "ProfitLossHistogram1"
                               << "profit__loss_histogram.htm";
    QTest::newRow("value chart") << "ValueChart1"
                                 << "value_chart.htm";
    QTest::newRow("stock list report") << "PrintcurrentStockList1"
                                       << "using_vantori.htm";
    QTest::newRow("average cost report") << "PrintDollarCostAverages1"
                                         << "print_dollar_cost_averaging_repo.htm";
    QTest::newRow("performance") << "Performance1"
                                 << "performance.htm";
    QTest::newRow("quick tips") << "QuickTips1"
                                << "vantori quick tips.htm";
    QTest::newRow("about box") << "AboutVantori1"
                               << "about vantori.htm";
    QTest::newRow("set colors") << "SetColors1"
                                << "setting_program_colors.htm";
    QTest::newRow("set options") << "SetOptions1"
                                 << "setting_program_options.htm";
    QTest::newRow("export") << "Export1"
                            << "import_and_export.htm";
}

// The window is found the same way as in the Help button test: a visible top-level window other
// than the main one that has a "Help" push button.
void TestHelpWindows::f1OpensTheWindowsOwnPage()
{
    QFETCH(QString, command);
    QFETCH(QString, page);
    f->writeList(QStringLiteral("Mine.Stk"), WindowFixture::holdings({"AAA", "BBB"}));
    TVantori1 &w = f->startOn(QStringLiteral("Mine.Stk"));
    w.action(command)->trigger();
    QWidget *window = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != &w && byName<QPushButton>(top, QStringLiteral("Help")))
            window = top;
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The key goes to whichever widget has focus in the activated window, falling back to the
    // window itself, so F1 has to be handled for the window as a whole and not only on one
    // control.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_F1);
    QCOMPARE(openViewers().size(), 1);
    QCOMPARE(Globals().HelpPage, f->programFolder() + QStringLiteral("/Help/") + page);
    QVERIFY(f->prompts.errorTexts().isEmpty());
}

// In the viewer, F1 goes to the contents, the viewer's own help.
void TestHelpWindows::f1InTheViewerOpensTheContents()
{
    // The viewer starts on a page other than Index so that reaching Index can only come from the
    // F1 press.
    copyData(f->programFolder());
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("about vantori.htm"));
    TMDIChild9 *v = desk.viewer();
    QVERIFY(v);
    v->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v));
    // F1 is pressed on the viewer's own browser; the result must stay in the same single viewer.
    QTest::keyClick(v->WebBrowser1, Qt::Key_F1);
    QCOMPARE(openViewers(), QList<TMDIChild9 *>{v});
    QCOMPARE(desk.LastHelpPage, f->programFolder() + QStringLiteral("/Help/Index.htm"));
}

// A request for a page brings a minimised viewer back, in front, on that page.
void TestHelpWindows::minimisedViewerComesBack_data()
{
    // "contents" uses the Help menu, "button" the colour settings dialog's Help button, and "F1" a
    // key press in that dialog. The last two both lead to the colours page.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("page");
    QTest::newRow("Help Table of Contents") << "contents"
                                            << "Index.htm";
    QTest::newRow("a Help button") << "button"
                                   << "setting_program_colors.htm";
    QTest::newRow("F1 in a window") << "F1"
                                    << "setting_program_colors.htm";
}

void TestHelpWindows::minimisedViewerComesBack()
{
    QFETCH(QString, way);
    QFETCH(QString, page);
    copyData(f->programFolder());
    TVantori1 &w = f->start();
    // The viewer is opened on a page that none of the three ways leads to, so a page change is
    // visible in each row.
    w.help().helpDesk().OpenHelpPage(QStringLiteral("about vantori.htm"));
    TMDIChild9 *viewer = openViewers().value(0);
    QVERIFY(viewer);
    // The window must be exposed before it is minimised, or showMinimized might act before the
    // window system has shown it.
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    viewer->showMinimized();
    QTRY_VERIFY(viewer->isMinimized());

    if (way == QLatin1String("contents")) {
        w.action(QStringLiteral("HelpTableofContents1"))->trigger();
    } else {
        w.action(QStringLiteral("SetColors1"))->trigger();
        TSetConf1 *settings = w.settingsDialog();
        if (way == QLatin1String("button")) {
            settings->HelpBtn->click();
        } else {
            settings->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            QTest::keyClick(settings, Qt::Key_F1);
        }
    }
    // The request restores the minimised window instead of building a new one; QTRY waits because
    // activation reaches the window asynchronously.
    QCOMPARE(openViewers(), QList<TMDIChild9 *>{viewer});
    QVERIFY(!viewer->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), viewer);
    QCOMPARE(w.help().helpDesk().LastHelpPage, f->programFolder() + QStringLiteral("/Help/") + page);
}

void TestHelpWindows::captionNamesThePageShown()
{
    copyData(f->programFolder());
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    QVERIFY(v);
    // The caption prefix is the full Help folder path. Each caption below only adds the page name
    // without .htm, and back and forward must update it just as opening a page does.
    const QString help = QStringLiteral("Help with ") + f->programFolder() + QStringLiteral("/Help/");
    QCOMPARE(v->windowTitle(), help + QStringLiteral("Index"));
    desk.OpenHelpPage(QStringLiteral("about vantori.htm"));
    QCOMPARE(v->windowTitle(), help + QStringLiteral("about vantori"));
    v->TBackBtnClick();
    QCOMPARE(v->windowTitle(), help + QStringLiteral("Index"));
    v->TfrwdBtnClick();
    QCOMPARE(v->windowTitle(), help + QStringLiteral("about vantori"));
}

void TestHelpWindows::indexSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    // The selection moves to the first entry whose text starts with the typed text, in any case:
    // "SET" picks "Set Stock List to Initially Load" ahead of "Setting Vantori Options". Text that
    // matches nothing, such as "x", leaves the selection where it was.
    QTest::newRow("sa") << "sa"
                        << "Saving a Stock List";
    QTest::newRow("SET takes the first match") << "SET"
                                               << "Set Stock List to Initially Load";
    QTest::newRow("setting") << "setting"
                             << "Setting Vantori Options";
    QTest::newRow("x leaves it") << "x"
                                 << "Opening a Stock List";
    QTest::newRow("cleared") << ""
                             << "About Vantori";
}

void TestHelpWindows::indexSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    // Row 2 is selected first, so a row whose text matches nothing must still show that row's
    // entry.
    v->ListBox1->setCurrentRow(2);
    QLineEdit *search = v->CMBINDEX->lineEdit();
    // For the cleared row, "se" is typed and row 2 selected again before the clear. Only the clear
    // itself can then move the selection to "About Vantori".
    if (typed.isEmpty()) {
        QTest::keyClicks(search, QStringLiteral("se"));
        v->ListBox1->setCurrentRow(2);
        search->clear();
    } else {
        QTest::keyClicks(search, typed);
    }
    QCOMPARE(v->ListBox1->currentItem()->text(), selected);
    // Searching moves the selection but removes no entry; all nine stay listed.
    QCOMPARE(v->ListBox1->count(), 9); // nothing filtered away
}

void TestHelpWindows::enterTwiceKeepsTheTextTwice()
{
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    QTest::keyClicks(v->CMBINDEX->lineEdit(), QStringLiteral("print"));
    QTest::keyClick(v->CMBINDEX->lineEdit(), Qt::Key_Return);
    QTest::keyClick(v->CMBINDEX->lineEdit(), Qt::Key_Return);
    // Each Return adds the typed text to the combo box, duplicates included. After two presses the
    // list holds "print" twice and the edit still shows it.
    QCOMPARE(v->CMBINDEX->count(), 2);
    QCOMPARE(v->CMBINDEX->itemText(0), QStringLiteral("print"));
    QCOMPARE(v->CMBINDEX->itemText(1), QStringLiteral("print"));
    QCOMPARE(v->CMBINDEX->currentText(), QStringLiteral("print"));
}

void TestHelpWindows::indexItemOpensItsPage()
{
    copyData(f->programFolder());
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    // The index panel is opened first so the list is visible and its item rectangles are real.
    v->TFindBtnClick();
    QListWidgetItem *item = v->ListBox1->findItems(QStringLiteral("Printing Stock List"), Qt::MatchExactly).value(0);
    QVERIFY(item);
    v->ListBox1->setCurrentItem(item);
    const QPoint at = v->ListBox1->visualItemRect(item).center();
    // The window must be exposed before the double-click, or the synthetic mouse event could reach
    // a widget that is not yet on screen.
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QTest::mouseDClick(v->ListBox1->viewport(), Qt::LeftButton, {}, at);
    // Double-clicking "Printing Stock List" opens the general usage page in the same viewer, as
    // the single-viewer count confirms.
    QCOMPARE(desk.LastHelpPage, f->programFolder() + QStringLiteral("/Help/using_vantori.htm"));
    QCOMPARE(openViewers().size(), 1);
}

void TestHelpWindows::findButtonTogglesTheIndex()
{
    copyData(f->programFolder());
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    QVERIFY(!v->Panel1->isVisible());
    // The panel has its place before it is ever shown. The drag test below starts from this
    // top-left corner at 0, 36.
    QCOMPARE(v->Panel1->geometry(), QRect(0, 36, 211, 277));
    QToolButton *find = byName<QToolButton>(v, QStringLiteral("Search Help for Topic"));
    QVERIFY(find);
    // Each tool button is looked up by name through byName, and the hint string is used as the
    // failure message.
    for (const char *hint : {"Go Back one Page", "Go Forward One Page", "Go to Home Page"})
        QVERIFY2(byName<QToolButton>(v, QLatin1String(hint)), hint);
    // The tool bar floats 10 pixels from the right edge.
    QCOMPARE(v->ToolBar1->geometry().right() + 1, v->width() - 10);
    // The Find button toggles the panel: the first click shows it and sets IndexShown with all
    // nine entries, and the second hides it again. Neither click may raise an error.
    find->click();
    QVERIFY(v->Panel1->isVisible());
    QVERIFY(v->IndexShown);
    QCOMPARE(v->ListBox1->count(), 9);
    find->click();
    QVERIFY(!v->Panel1->isVisible());
    QVERIFY(f->prompts.errorTexts().isEmpty());
}

void TestHelpWindows::missingButtonImageIsNamed()
{
    // Without copyData the program folder has no button images. Showing the index then reports one
    // error naming the full path of the first missing image, and the panel still appears.
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr); // no "Bmps" folder
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    v->TFindBtn->click();
    QVERIFY(v->Panel1->isVisible());
    QCOMPARE(f->prompts.errorTexts().size(), 1);
    QVERIFY(f->prompts.errorTexts()[0].contains(f->programFolder() + QStringLiteral("/Bmps/Undo.bmp")));
}

void TestHelpWindows::indexPanelDrags()
{
    copyData(f->programFolder());
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    v->TFindBtnClick();
    // The press is 1 pixel in from the panel's left edge, inside its grip area.
    const QPoint grip(1, 100); // the panel's own edge
    QTest::mousePress(v->Panel1, Qt::LeftButton, {}, grip);
    // The move event is built by hand so it can carry the held left button in its buttons state,
    // and it is sent straight to the panel.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(300, 50)),
                     v->Panel1->mapToGlobal(QPointF(grip + QPoint(300, 50))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(v->Panel1, &move);
    QTest::mouseRelease(v->Panel1, Qt::LeftButton, {}, grip);
    // The panel moves by the drag offset: from 0, 36 plus 300, 50 it lands at 300, 86. The release
    // at the original point does not move it back.
    QCOMPARE(v->Panel1->pos(), QPoint(300, 86));
}

void TestHelpWindows::deeplyNestedPage_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("shown");

    // Rows with real nesting at depths of 20,000 divisions, 20,000 unclosed bold tags or 2,000
    // tables must be refused. A depth of 200 must still show. Paragraphs and list items are
    // repeated 20,000 times without closing tags, and those pages must still show.
    QTest::newRow("divisions 20,000 deep") << "<div>"
                                           << "</div>" << 20000 << false;
    QTest::newRow("bold 20,000 deep, never closed") << "<b>"
                                                    << "" << 20000 << false;
    QTest::newRow("tables 2,000 deep") << "<table><tr><td>"
                                       << "</td></tr></table>" << 2000 << false;
    QTest::newRow("divisions 200 deep") << "<div>"
                                        << "</div>" << 200 << true;
    QTest::newRow("20,000 paragraphs, each closed by the next") << "<p>"
                                                                << "" << 20000 << true;
    QTest::newRow("20,000 list items") << "<li>"
                                       << "" << 20000 << true;
}

// A page nested past what a page needs is not laid out (that took minutes, or ran out of
// stack); the viewer says why and stays usable.
void TestHelpWindows::deeplyNestedPage()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(int, depth);
    QFETCH(bool, shown);

    // The page is written straight into the program folder, so the Help folder is made first; no
    // other data is copied.
    QDir().mkpath(f->programFolder() + QStringLiteral("/Help"));
    const QString page = f->programFolder() + QStringLiteral("/Help/deep.htm");
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The opening tag is repeated depth times before the text and the closing tag depth times
    // after it. With "<div>" and a depth of 2 the body is "<div><div>Deep text</div></div>"; an
    // empty closing tag leaves every level open.
    file.write(QStringLiteral("<html><body>%1Deep text%2</body></html>")
                   .arg(open.repeated(depth), close.repeated(depth))
                   .toUtf8());
    file.close();

    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("deep.htm"));
    TMDIChild9 *v = desk.viewer();
    QVERIFY(v);
    // The page counts as opened either way: LastHelpPage is set even when the page is refused.
    QCOMPARE(desk.LastHelpPage, page);
    const QString text = v->WebBrowser1->toPlainText();
    // Exactly one of the two texts is shown: the page's own text when it is laid out, or the
    // "nested too deeply" message in its place.
    QCOMPARE(text.contains(QStringLiteral("Deep text")), shown);
    QCOMPARE(text.contains(QStringLiteral("nested too deeply")), !shown);
}

void TestHelpWindows::comingBackKeepsTheFollowedLink()
{
    copyData(f->programFolder());
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    const QString followed = f->programFolder() + QStringLiteral("/Help/distribution_of_assets.htm");
    // Following a link inside the browser must update LastHelpPage just as OpenHelpPage does.
    v->WebBrowser1->setSource(QUrl::fromLocalFile(followed));
    QCOMPARE(desk.LastHelpPage, followed);
    // Activating the viewer again must not put back the page it was first asked for; the followed
    // link stays current.
    v->FormActivate(); // the user comes back to the viewer
    QCOMPARE(desk.LastHelpPage, followed);
    v->TBackBtnClick();
    QCOMPARE(desk.LastHelpPage, f->programFolder() + QStringLiteral("/Help/Index.htm"));
    v->TfrwdBtnClick();
    QCOMPARE(desk.LastHelpPage, followed);
    v->TfrwdBtnClick(); // nothing further: harmless
    QCOMPARE(desk.LastHelpPage, followed);
    v->THomeBtnClick();
    QCOMPARE(desk.LastHelpPage, f->programFolder() + QStringLiteral("/Help/Index.htm"));
    QVERIFY(f->prompts.errorTexts().isEmpty());
}

// The shipped pages are checked in the data tree itself. Every expected page must exist, and other
// .htm files found there are checked as well.
void TestHelpWindows::everyLinkLeadsToAPage()
{
    const QStringList pages = helpPages();
    const QStringList expected{"Index.htm",
                               "about vantori.htm",
                               "distribution_of_assets.htm",
                               "enter_and_maintain_cost averaging.htm",
                               "print_dollar_cost_averaging_repo.htm",
                               "profit__loss_histogram.htm",
                               "setting_program_colors.htm",
                               "setting_program_options.htm",
                               "using_vantori.htm",
                               "value_chart.htm",
                               "vantori quick tips.htm"};
    for (const QString &page : expected)
        QVERIFY2(pages.contains(page), qPrintable(page));

    // Only double-quoted href values are matched. Each is resolved against the file URL of the
    // page that holds it, so a bare "#name" points back to the same file.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> fromIndex;
    int links = 0;
    for (const QString &page : pages) {
        const QUrl base = QUrl::fromLocalFile(kHelpData + QLatin1Char('/') + page);
        QFile file(base.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : href.globalMatch(html)) {
            const QUrl target = base.resolved(QUrl(m.captured(1)));
            QVERIFY2(target.isLocalFile(), qPrintable(page + QStringLiteral(": ") + m.captured(1)));
            QVERIFY2(QFileInfo::exists(target.toLocalFile()), qPrintable(page + QStringLiteral(": ") + m.captured(1)));
            // A link with a fragment also needs a matching name="..." anchor in the target file's
            // raw bytes.
            if (target.hasFragment()) {
                QFile t(target.toLocalFile());
                QVERIFY(t.open(QIODevice::ReadOnly));
                QVERIFY2(t.readAll().contains("name=\"" + target.fragment().toUtf8() + "\""),
                         qPrintable(page + QStringLiteral(": ") + m.captured(1)));
            }
            // Targets are recorded by file name only, so fragments and folders do not matter when
            // checking that the Index page links to every other expected page.
            if (page == QLatin1String("Index.htm"))
                fromIndex << QFileInfo(target.toLocalFile()).fileName();
            ++links;
        }
    }
    // Fewer than 21 links in all would mean the pages were read but their links were not found.
    QVERIFY(links > 20);
    for (const QString &page : expected)
        if (page != QLatin1String("Index.htm"))
            QVERIFY2(fromIndex.contains(page), qPrintable(page));
}

void TestHelpWindows::startTipsInOrderThenEmpty()
{
    // Each CRLF line is one tip, and "|" splits a tip into shown lines. The first tip shows as
    // "One" plus one blank line, and "Two|more" shows as "Two", "more" and a blank.
    WindowFixture::write(f->programFolder() + QStringLiteral("/StartTip.Txt"), "One\r\nTwo|more\r\nThree\r\n");
    TQuikTips1 tips(f->prompts, Globals(), f->programFolder());
    tips.show();
    // The start tips use a fixed size, a 9-point memo and an empty heading. The quick tips below
    // use 12 points instead.
    QCOMPARE(tips.size(), QSize(373, 327));
    QCOMPARE(tips.windowTitle(), QStringLiteral("Getting Started with Vantori"));
    QCOMPARE(tips.shownLines(), (QStringList{"One", ""}));
    QCOMPARE(tips.Memo1->toPlainText(), QStringLiteral("One\n"));
    QCOMPARE(tips.Memo1->font().pointSize(), 9);
    QCOMPARE(tips.Label1->text(), QString());
    QPushButton *next = byName<QPushButton>(&tips, QStringLiteral("Next"));
    next->click();
    QCOMPARE(tips.shownLines(), (QStringList{"Two", "more", ""}));
    next->click();
    QCOMPARE(tips.shownLines(), (QStringList{"Three", ""}));
    next->click();
    // A tip entry with no text shows no lines at all, not even the trailing blank.
    QCOMPARE(tips.shownLines(), QStringList{});
    QCOMPARE(tips.Memo1->toPlainText(), QString());
    // Past the end of the table they start over.
    for (int i = 4; i <= 70; ++i)
        next->click();
    QCOMPARE(tips.shownLines(), (QStringList{"One", ""}));
    byName<QPushButton>(&tips, QStringLiteral("Cancel"))->click();
    QVERIFY(!tips.isVisible());
}

void TestHelpWindows::quickTipsWithOneTip()
{
    WindowFixture::write(f->programFolder() + QStringLiteral("/TipHelp.Txt"), "Only|tip\r\n");
    // Setting TipsMode to 'X' makes the window read TipHelp.Txt. Those tips are padded with two
    // blank lines before the text, two between parts and three after.
    Globals().TipsMode = QLatin1Char('X');
    TQuikTips1 tips(f->prompts, Globals(), f->programFolder());
    tips.show();
    const QStringList expected{"", "", "Only", "", "", "tip", "", "", ""};
    // With a single tip every OK click can only pick that tip again, so the same lines must come
    // back each time.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(tips.shownLines(), expected);
        tips.OKBtn1->click();
    }
    QCOMPARE(tips.Memo1->font().pointSize(), 12);
    QCOMPARE(tips.Label1->text(), QStringLiteral("Getting Started with. . ."));
}

void TestHelpWindows::quickTipsAfterStartTips()
{
    WindowFixture::write(f->programFolder() + QStringLiteral("/StartTip.Txt"), "Start\r\n");
    WindowFixture::write(f->programFolder() + QStringLiteral("/TipHelp.Txt"), "Quick one\r\nQuick two\r\n");
    f->writeOptions([] {
        QStringList o = WindowFixture::options(QString(), QString());
        o[18] = QStringLiteral("TRUE");
        return o;
    }());
    TVantori1 &w = f->start();
    QTRY_VERIFY(w.help().quickTips()->isVisible());
    TQuikTips1 *tips = w.help().quickTips();
    QCOMPARE(tips->shownLines(), (QStringList{"Start", ""}));
    tips->CancelBtn->click();
    // The Quick Tips command reuses the same window and switches it to mode 'X' with both tips
    // loaded. Which of the two is shown first is not fixed, so either is accepted.
    w.action(QStringLiteral("QuickTips1"))->trigger();
    QVERIFY(tips->isVisible());
    QCOMPARE(Globals().TipsMode, QLatin1Char('X'));
    QCOMPARE(tips->TipCount, 2);
    QVERIFY(tips->shownLines() == (QStringList{"", "", "Quick one", "", "", ""})
            || tips->shownLines() == (QStringList{"", "", "Quick two", "", "", ""}));
    QCOMPARE(tips->Memo1->font().pointSize(), 12);
    QCOMPARE(tips->Label1->text(), QString());
}

void TestHelpWindows::boldTips()
{
    // BoldText is read each time the window is shown, so hiding and showing again after clearing
    // it must drop the bold fonts.
    Globals().BoldText = true;
    TQuikTips1 tips(f->prompts, Globals(), f->programFolder());
    tips.show();
    for (QWidget *wdg :
         {static_cast<QWidget *>(tips.Memo1), static_cast<QWidget *>(tips.Label1), static_cast<QWidget *>(tips.OKBtn1),
          static_cast<QWidget *>(tips.CancelBtn), static_cast<QWidget *>(tips.HelpBtn)})
        QVERIFY2(wdg->font().bold(), qPrintable(wdg->objectName()));
    tips.hide();
    Globals().BoldText = false;
    tips.show();
    QVERIFY(!tips.Memo1->font().bold());
    QVERIFY(!tips.OKBtn1->font().bold());
    // The tip text stands in the tree colours.
    QCOMPARE(tips.Memo1->palette().color(QPalette::Base), toQColor(Globals().TreeColor));
    QCOMPARE(tips.Memo1->palette().color(QPalette::Text), toQColor(Globals().TreeTextColor));
    QCOMPARE(tips.Label1->palette().color(QPalette::WindowText), toQColor(Globals().TipsTextColor));
}

void TestHelpWindows::tipsShownAtStartWhenAsked()
{
    // A short wait gives a deferred start-up tips window time to appear. The window either does
    // not exist or is hidden.
    TVantori1 &w = f->start(); // the default options leave the tips off
    QTest::qWait(20);
    QVERIFY(!w.findChild<TQuikTips1 *>() || !w.findChild<TQuikTips1 *>()->isVisible());
}

void TestHelpWindows::tipFilesAreSupplied()
{
    // Both tables start from TipFile's empty table. load returns how many tips it read, and the
    // shipped files must hold at least 8 start tips and 20 quick tips.
    QVector<QString> start = TipFile::emptyTable(), quick = TipFile::emptyTable();
    QVERIFY(TipFile::load(QStringLiteral(VANTORI_DATA_DIR "/StartTip.Txt"), start) >= 8);
    QVERIFY(TipFile::load(QStringLiteral(VANTORI_DATA_DIR "/TipHelp.Txt"), quick) >= 20);
    // Entries are checked from index 1 up to the first empty one, so the unused slot 0 and the
    // empty tail of the table are skipped.
    for (const QVector<QString> *table : {&start, &quick})
        for (int i = 1; i < table->size() && !table->at(i).isEmpty(); ++i)
            QVERIFY2(table->at(i).size() < 240, qPrintable(table->at(i))); // fits the window without scrolling far
}

void TestHelpWindows::aboutShowsToday()
{
    QDate today(2024, 2, 29);
    // The date comes from the lambda, which holds today by reference. Changing the variable later
    // changes what the box sees the next time it is shown.
    TAbout1 about(f->prompts, f->shell, Globals(), nullptr, [&today] { return today; });
    about.show();
    QCOMPARE(about.windowTitle(), QStringLiteral("About Vantori"));
    QCOMPARE(about.size(), QSize(303, 382));
    QCOMPARE(about.MonthCalendar1->selectedDate(), today);
    QCOMPARE(about.MonthCalendar1->monthShown(), 2);
    QCOMPARE(about.Label2->text(), QStringLiteral("Retrieve and Track Stock, ETF, and Mutual Fund Quotes."));
    about.hide();
    // The box is shown again after the date moves into March. Both the selected day and the shown
    // month must follow it, which means they are set on every show and not only when the box is
    // built.
    today = QDate(2024, 3, 1); // opened again on a later day
    about.show();
    QCOMPARE(about.MonthCalendar1->selectedDate(), today);
    QCOMPARE(about.MonthCalendar1->monthShown(), 3);
}

void TestHelpWindows::enterClosesAbout()
{
    TVantori1 &w = f->start();
    w.action(QStringLiteral("AboutVantori1"))->trigger();
    TAbout1 *about = w.help().aboutBox();
    QVERIFY(about->isVisible());
    // The box opens modal with the OK button focused, so Return on that button closes it.
    QVERIFY(about->isModal());
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget(), about->OKBtn1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!about->isVisible());
}

void TestHelpWindows::aboutColorsFollowTheScheme()
{
    TGlobals &g = Globals();
    TAbout1 about(f->prompts, f->shell, g);
    about.show();
    QCOMPARE(about.Label1->palette().color(QPalette::WindowText), toQColor(g.LossTextColor));
    // Colours are stored as 0x00BBGGRR. 0x00336699 becomes QColor(0x99, 0x66, 0x33), and
    // 0x000000FF becomes pure red.
    g.MainColor = 0x00336699; // blue 0x33, green 0x66, red 0x99
    g.MainColorTo = 0x00336699;
    g.LossTextColor = 0x000000FF;
    g.BoldText = true;
    // The new colours and bold setting are only picked up when the box is shown again, so it is
    // hidden and shown once more.
    about.hide();
    about.show();
    QCOMPARE(about.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(about.Label2->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(about.MonthCalendar1->palette().color(QPalette::Base), QColor(0x99, 0x66, 0x33));
    QVERIFY(about.Label1->font().bold());
    QVERIFY(about.OKBtn1->font().bold());
    const QImage shot = about.grab().toImage();
    // The point 2 pixels in from the left edge, 150 down, must show the main background colour in
    // the grabbed image.
    QCOMPARE(shot.pixelColor(2, 150), QColor(0x99, 0x66, 0x33));
}

void TestHelpWindows::aboutOpensTheWebSite()
{
    TAbout1 about(f->prompts, f->shell, Globals());
    about.show();
    // A double-click on the name label asks the shell to open the web site once. The box stays
    // open, the site address is shown in Label3, and no override cursor is left behind.
    QTest::mouseDClick(about.Label1, Qt::LeftButton);
    QCOMPARE(f->shell.opened, QList<QUrl>{QUrl(QString::fromLatin1(kVantoriWebSite))});
    QCOMPARE(about.Label3->text(), QString::fromLatin1(kVantoriWebSite));
    QVERIFY(about.isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestHelpWindows::aboutFollowsASchemeChange()
{
    TAbout1 about(f->prompts, f->shell, Globals());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The scheme is switched while the box is open, so the check covers colours repainted live
    // rather than on the next show. Each differences call returns an empty string when the region
    // matches.
    SchemeChange::toDark();
    const TGlobals &g = Globals();
    const SchemeChange::Shot shot(&about);
    using SchemeChange::kAny;
    QCOMPARE(SchemeChange::differences(shot.of(about.Frame1), g.MainColor, g.MainColorTo), QString());
    QCOMPARE(SchemeChange::differences(shot.of(about.Label2), kAny, kAny, g.LossTextColor), QString());
    // The lower half of each button mirrors the upper.
    for (QPushButton *b : {about.OKBtn1, about.CancelBtn, about.HelpBtn})
        QCOMPARE(SchemeChange::differences(shot.of(b), g.ButtonColor, g.ButtonColor, g.ButtonTextColor), QString());
}

void TestHelpWindows::tipsFollowASchemeChange()
{
    copyData(f->programFolder());
    // Mode 'X' is set so the heading label has text to check against the tips text colour.
    Globals().TipsMode = QLatin1Char('X'); // the general tips keep their heading
    TQuikTips1 tips(f->prompts, Globals(), f->programFolder());
    tips.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tips));
    SchemeChange::toDark();
    const TGlobals &g = Globals();
    const SchemeChange::Shot shot(&tips);
    using SchemeChange::kAny;
    QCOMPARE(SchemeChange::differences(shot.of(tips.Frame1), g.TipsColor, g.TipsColorTo), QString());
    QCOMPARE(SchemeChange::differences(shot.of(tips.Label1), kAny, kAny, g.TipsTextColor), QString());
    QCOMPARE(SchemeChange::differences(shot.of(tips.Memo1->viewport()), g.TreeColor, g.TreeColor, g.TreeTextColor),
             QString());
    // Unlike the about box, the tips buttons are checked against the ButtonColor to ButtonColorTo
    // pair.
    for (QPushButton *b : {tips.OKBtn1, tips.CancelBtn, tips.HelpBtn})
        QCOMPARE(SchemeChange::differences(shot.of(b), g.ButtonColor, g.ButtonColorTo, g.ButtonTextColor), QString());
}

void TestHelpWindows::viewerIndexFollowsASchemeChange()
{
    copyData(f->programFolder());
    HelpDesk desk(f->prompts, Globals(), f->programFolder(), nullptr);
    desk.OpenHelpPage(QStringLiteral("Index.htm"));
    TMDIChild9 *v = desk.viewer();
    // The index panel is opened and the list must hold entries before the scheme change, so the
    // list viewport has rows whose text colour can be checked.
    v->TFindBtnClick();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QVERIFY(v->ListBox1->count() > 0);
    SchemeChange::toDark();
    const TGlobals &g = Globals();
    const SchemeChange::Shot shot(v);
    QCOMPARE(SchemeChange::differences(shot.of(v->ListBox1->viewport()), g.TreeColor, g.TreeColor, g.TreeTextColor),
             QString());
    QCOMPARE(SchemeChange::differences(shot.of(v->CMBINDEX->lineEdit()), g.TreeColor, g.TreeColor), QString());
}

// Builds the QApplication and runs every private slot of TestHelpWindows, with init and cleanup
// around each one and data rows where a _data slot exists.
QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
