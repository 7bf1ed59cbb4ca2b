// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog as a user works it from the Tools menu: pages, swatches, OK,
// Cancel, the pickers, the timer box, and what reaches the settings and the disk.
#include "support/controls.h"
#include "support/files.h"
#include "support/schemechange.h"
#include "support/windowfixture.h"

#include "app/colorscheme.h"
#include "app/settingsdialog.h"
#include "platform/qtcolors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

class TestSetConf : public QObject {
    Q_OBJECT

private slots:
    void commandOpensItsPage_data();
    void commandOpensItsPage();
    void pureRedToolbar();
    void swatchOpensTheChooserOnItsColour();
    void cancelChangesNothing();
    void okKeepsDesktopColours();
    void optionsRoundTrip();
    void stockListsPathTrailingSlash_data();
    void stockListsPathTrailingSlash();
    void timerText_data();
    void timerText();
    void badTimerTextStoresNothing();
    void unlistedIntervalKeepsTheBoxText();
    void pickingAList();
    void pickingASoundThenCancel();
    void quoteService_data();
    void quoteService();
    void greenAndRedScheme();
    void unwritableColorsFileIsReported();
    void helpNamesThePageShown();
    void buttonsFollowASchemeChange();
    void baseCurrency_data();
    void baseCurrency();
    void baseCurrencyKeptWithTheOptions();
    void fitsALaptopScreen();
};

namespace {

// Name of the colours file, appended to the fixture's program folder both to read what OK wrote
// and to check whether any file was written at all.
const QString kColors = QStringLiteral("/Colors.Ini");

// Drives one started main window and its settings dialog. Each test builds its own Session, so
// settings and files from one test do not reach the next.
struct Session {
    WindowFixture f;
    TVantori1 *w = nullptr;
    // Stays null until open() runs; button(), swatch() and the tests reach the dialog through this
    // pointer.
    TSetConf1 *dialog = nullptr;

    Session() { w = &f.start(); }
    // Opens the dialog by firing a main-window command, as the Tools menu would, then looks the
    // dialog up among the window's children. The tests expect one dialog object, reused on each
    // open, so the pointer returned stays valid across later calls.
    TSetConf1 *open(const char *command)
    {
        w->action(QLatin1String(command))->trigger();
        dialog = w->findChild<TSetConf1 *>();
        return dialog;
    }
    // Finds a button by its caption, not its object name, so "OK", "Cancel" and the scheme buttons
    // are found by the text the user sees.
    QAbstractButton *button(const QString &caption) { return byName<QAbstractButton>(dialog, caption); }
    void ok() { button(QStringLiteral("OK"))->click(); }
    void cancel() { button(QStringLiteral("Cancel"))->click(); }
    Swatch *swatch(const char *name) { return dialog->findChild<Swatch *>(QLatin1String(name)); }
    // Reads the saved colours file and splits it on CRLF. A file of 23 lines, each ending in CRLF,
    // gives 24 items, the last one empty.
    QStringList colorsFile() const
    {
        return QString::fromLatin1(readBytes(f.programFolder() + kColors)).split(QStringLiteral("\r\n"));
    }
};

// Samples a pixel on the top row, 4 pixels in from the right edge, so the check reads the end of a
// gradient rather than its start.
QColor topOf(QWidget *w)
{
    return w->grab().toImage().pixelColor(w->width() - 4, 0);
}

// The start of a gradient is drawn a shade off the colour itself.
bool isRed(const QColor &c)
{
    // Allows about 5% slack on each channel, so a shade like (243, 8, 8) still counts as red.
    return c.red() >= 240 && c.green() <= 12 && c.blue() <= 12;
}

} // namespace

// Each row pairs a command with the tab it must show and the letter kept in SettingsPage for that
// page.
void TestSetConf::commandOpensItsPage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("settingsPage");
    QTest::newRow("Set Colors") << "SetColors1"
                                << "Set Window Colors"
                                << "C";
    QTest::newRow("Set Options") << "SetOptions1"
                                 << "Set Program Options"
                                 << "O";
}

void TestSetConf::commandOpensItsPage()
{
    QFETCH(QString, command);
    QFETCH(QString, page);
    QFETCH(QString, settingsPage);

    // Every check runs on a fresh window, so the dialog is created here by the commands below, not
    // carried over from an earlier row.
    Session s;
    QVERIFY(s.w->action(command)->isEnabled());
    // Opened once on the other page first: the command still turns to its own.
    s.open(command == QLatin1String("SetColors1") ? "SetOptions1" : "SetColors1");
    // The second open() turns the existing dialog to this command's page. The count check below
    // shows no second dialog is made.
    s.open(command.toLatin1().constData());
    QVERIFY(s.dialog->isVisible());
    // The dialog is modeless, so the main window stays usable while it is shown.
    QVERIFY(!s.dialog->isModal());
    QCOMPARE(s.dialog->windowTitle(), QStringLiteral("Set Stock Quote Options"));
    QCOMPARE(s.dialog->PageControl1->tabText(s.dialog->PageControl1->currentIndex()), page);
    QCOMPARE(Globals().SettingsPage, settingsPage);
    QCOMPARE(s.w->findChildren<TSetConf1 *>().size(), 1);

    // The swatches show the colours in use, desktop colours as the desktop draws them.
    QCOMPARE(s.swatch("BText2")->color(), Globals().ToolbarColor);
    // Each swatch must start on the stored value. A mismatch here would write a changed colour on
    // OK even though the user changed nothing.
    QCOMPARE(s.swatch("EText4")->color(), Globals().GainColorTo);
    QCOMPARE(s.swatch("TText8")->color(), Globals().ButtonTextColor);
    // The swatch fill is compared as a Qt colour, because a desktop colour is stored as a
    // reference and is only resolved when drawn.
    QCOMPARE(s.swatch("BText1")->palette().color(QPalette::Base), toQColor(Globals().MainColor));
    QCOMPARE(s.button(QStringLiteral("OK"))->palette().color(QPalette::ButtonText),
             toQColor(Globals().ButtonTextColor));
    // Reopening after a close shows it again, still one dialog.
    s.cancel();
    // Cancel hides the dialog without destroying it, which is why the reopen below still finds
    // exactly one.
    QVERIFY(!s.dialog->isVisible());
    s.open(command.toLatin1().constData());
    QVERIFY(s.dialog->isVisible());
    QCOMPARE(s.w->findChildren<TSetConf1 *>().size(), 1);
}

void TestSetConf::pureRedToolbar()
{
    Session s;
    s.open("SetColors1");
    // The fixture's chooser returns queued answers in order, so this answer is used by the
    // double-click that follows.
    s.f.prompts.colorAnswers.enqueue(QColor(255, 0, 0));
    QTest::mouseDClick(s.swatch("BText2"), Qt::LeftButton);
    QCOMPARE(s.swatch("BText2")->palette().color(QPalette::Base), QColor(255, 0, 0));
    // Nothing is stored before OK.
    QCOMPARE(Globals().ToolbarColor, systemColor(22));
    s.ok();

    QVERIFY(!s.dialog->isVisible());
    // Pure red picked as QColor(255, 0, 0) is stored as 0x0000FF. That is 255, which the fourth
    // line of the file shows below.
    QCOMPARE(Globals().ToolbarColor, ColorValue(0x0000FF));
    const QStringList lines = s.colorsFile();
    QCOMPARE(lines.size(), 24); // 23 lines, each ended
    QCOMPARE(lines[3], QStringLiteral("255"));
    QCOMPARE(lines[0], QStringLiteral("-16777213"));
    // The toolbar and menu bar are repainted at once after OK, so no restart is needed to see the
    // new colour.
    QVERIFY(isRed(topOf(s.w->findChild<QToolBar *>(QStringLiteral("ToolBar1")))));
    QVERIFY(isRed(topOf(s.w->menuBar())));
    QVERIFY(s.f.prompts.messages.isEmpty());
}

void TestSetConf::swatchOpensTheChooserOnItsColour()
{
    Session s;
    // Sets a known colour first, so the chooser's start colour can be checked as (1, 2, 3).
    Globals().GainColorTo = rgbColor(1, 2, 3);
    s.open("SetColors1");
    s.f.prompts.colorAnswers.enqueue(QColor(10, 20, 30));
    QTest::mouseDClick(s.swatch("EText4"), Qt::LeftButton);
    // The chooser opens on the swatch's current colour, not on a default one.
    QCOMPARE(s.f.prompts.colorStarts, QList<QColor>{QColor(1, 2, 3)});
    QCOMPARE(s.swatch("EText4")->color(), rgbColor(10, 20, 30));
    // A cancelled chooser leaves the swatch as it was.
    s.f.prompts.colorAnswers.enqueue(QColor());
    QTest::mouseDClick(s.swatch("EText4"), Qt::LeftButton);
    QCOMPARE(s.swatch("EText4")->color(), rgbColor(10, 20, 30));
    // From the keyboard: Space on a swatch does what a double-click does.
    s.f.prompts.colorAnswers.enqueue(QColor(40, 50, 60));
    // Sends Space to a different swatch, so the keyboard path is checked on a swatch whose start
    // colour comes from MainTextColor.
    QTest::keyClick(s.swatch("TText1"), Qt::Key_Space);
    QCOMPARE(s.f.prompts.colorStarts.last(), toQColor(Globals().MainTextColor));
    QCOMPARE(s.swatch("TText1")->color(), rgbColor(40, 50, 60));
    // Numbers no swatch carries ask nothing.
    s.dialog->GetColor(0);
    s.dialog->GetColor(24);
    QCOMPARE(s.f.prompts.colorStarts.size(), 3);
    QVERIFY(s.f.prompts.unexpected.isEmpty());
}

void TestSetConf::cancelChangesNothing()
{
    Session s;
    // A full copy of the globals, so the checks after Cancel compare against the values from
    // before the dialog opened.
    const TGlobals before = Globals();
    const QColor toolbarTop = topOf(s.w->findChild<QToolBar *>(QStringLiteral("ToolBar1")));
    s.open("SetColors1");
    s.f.prompts.colorAnswers.enqueue(QColor(255, 0, 0));
    QTest::mouseDClick(s.swatch("BText2"), Qt::LeftButton);
    // Also changes a switch on the other page, so Cancel is shown to drop changes on both pages.
    byName<QCheckBox>(s.dialog, QStringLiteral("Use Bold Type on Program Text"))->setChecked(true);
    s.cancel();

    QVERIFY(!s.dialog->isVisible());
    QCOMPARE(Globals().ToolbarColor, before.ToolbarColor);
    QCOMPARE(Globals().BoldText, false);
    // Cancel must not write the colours file at all, not even with the old values.
    QVERIFY(!QFileInfo::exists(s.f.programFolder() + kColors));
    QCOMPARE(topOf(s.w->findChild<QToolBar *>(QStringLiteral("ToolBar1"))), toolbarTop);
    // Shown again: the old colour, not the one cancelled.
    s.open("SetColors1");
    // On reopen the swatches reload from the globals, so the red picked before Cancel is gone.
    QCOMPARE(s.swatch("BText2")->color(), before.ToolbarColor);
    QVERIFY(!byName<QCheckBox>(s.dialog, QStringLiteral("Use Bold Type on Program Text"))->isChecked());
}

void TestSetConf::okKeepsDesktopColours()
{
    Session s;
    // OK on the options page also saves the colours. The exact 23 lines below, negative values
    // included, must come out as written and not as resolved RGB numbers.
    s.open("SetOptions1");
    s.ok();
    QCOMPARE(s.colorsFile().mid(0, 23),
             QStringList({"-16777213", "-16777214", "-16777208", "-16777194", "8421504",   "-16777208",
                          "12632256",  "0",         "16777215",  "8421504",   "0",         "16777215",
                          "12632256",  "0",         "-16777211", "8421504",   "-16777208", "32896",
                          "8421504",   "8388608",   "32896",     "8421504",   "8388608"}));
}

void TestSetConf::optionsRoundTrip()
{
    Session s;
    // Every field is set to a value that differs from the one the toggles below produce, so each
    // switch is checked in both directions.
    TGlobals &g = Globals();
    // The leading blanks show that the list name reaches the box untrimmed.
    g.StartUpList = QStringLiteral("  Mine.Stk");
    g.StockListsPath = QStringLiteral("/data/lists");
    g.AlertSoundFile = QStringLiteral("/snd/ding.wav");
    g.BoldText = true;
    g.GridLines = false;
    g.HorzGridLines = true;
    g.VertGridLines = false;
    g.AutoTimer = true;
    g.RingAlarm = false;
    g.ShowStartTips = true;
    // 300 seconds matches the "5 minutes" item; the box has 8 items.
    g.TimerInterval = 300;
    g.TimerCount = 300000;
    s.open("SetOptions1");

    const auto box = [&s](const char *caption) { return byName<QCheckBox>(s.dialog, QLatin1String(caption)); };
    QCOMPARE(byName<QLineEdit>(s.dialog, QStringLiteral("Start Up Stock List"))->text(), g.StartUpList);
    QCOMPARE(byName<QLineEdit>(s.dialog, QStringLiteral("Stock Lists Path"))->text(), g.StockListsPath);
    QCOMPARE(byName<QLineEdit>(s.dialog, QStringLiteral("Alert Sound File Path"))->text(), g.AlertSoundFile);
    QVERIFY(box("Use Bold Type on Program Text")->isChecked());
    QVERIFY(!box("Use Grid Lines on Lists")->isChecked());
    QVERIFY(box("Use Horizontal Lines on Grids")->isChecked());
    QVERIFY(!box("Use Vertical Lines on Grids")->isChecked());
    QVERIFY(box("Use Automatic Timer to Retrieve Stock Quotes.")->isChecked());
    QVERIFY(!box("Ring Alarm with above Sound File when Stock Quotes Retrieved.")->isChecked());
    QVERIFY(box("Show Start Up Tips when program starts.")->isChecked());
    QComboBox *timer = byName<QComboBox>(s.dialog, QStringLiteral("Select Time Interval to Retrieve Stock Quotes."));
    QCOMPARE(timer->currentText(), QStringLiteral("5 minutes"));
    QCOMPARE(timer->count(), 8);

    // Turns every switch over, so each stored flag after OK must be the opposite of its start.
    for (const char *caption :
         {"Use Bold Type on Program Text", "Use Grid Lines on Lists", "Use Horizontal Lines on Grids",
          "Use Vertical Lines on Grids", "Use Automatic Timer to Retrieve Stock Quotes.",
          "Ring Alarm with above Sound File when Stock Quotes Retrieved.", "Show Start Up Tips when program starts."})
        box(caption)->toggle();
    byName<QLineEdit>(s.dialog, QStringLiteral("Start Up Stock List"))->setText(QStringLiteral("Other.Stk "));
    // The last item is stored as 1800 seconds. Changing the interval also sets TimerCount to 0, as
    // checked below.
    timer->setCurrentIndex(7);
    s.ok();

    // The trailing blank is kept, so the start-up name is stored exactly as typed.
    QCOMPARE(g.StartUpList, QStringLiteral("Other.Stk ")); // as typed
    QCOMPARE(g.BoldText, false);
    QCOMPARE(g.GridLines, true);
    QCOMPARE(g.HorzGridLines, false);
    QCOMPARE(g.VertGridLines, true);
    QCOMPARE(g.AutoTimer, false);
    QCOMPARE(g.RingAlarm, true);
    QCOMPARE(g.ShowStartTips, false);
    QCOMPARE(g.TimerInterval, 1800);
    QCOMPARE(g.TimerCount, 0);
    // The main window shows the new switches at once.
    QVERIFY(!s.w->TreeView1->font().bold());
    QVERIFY(!s.w->StringGrid1->horizontalLines());
    QVERIFY(s.w->StringGrid1->verticalLines());
}

// Only one trailing slash is removed. "/data/lists//" keeps one slash, so a path is never cut back
// further than a single character.
void TestSetConf::stockListsPathTrailingSlash_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one slash") << "/data/lists/"
                               << "/data/lists";
    QTest::newRow("two slashes") << "/data/lists//"
                                 << "/data/lists/";
}

void TestSetConf::stockListsPathTrailingSlash()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Session s;
    s.open("SetOptions1");
    QLineEdit *path = byName<QLineEdit>(s.dialog, QStringLiteral("Stock Lists Path"));
    path->clear();
    // Typed key by key, as a user would enter it, rather than set with setText.
    QTest::keyClicks(path, typed);
    s.ok();
    QCOMPARE(Globals().StockListsPath, stored);
}

void TestSetConf::timerText_data()
{
    // Rows with item -1 type the text into the editable box; other rows pick that index.
    QTest::addColumn<int>("item"); // -1: typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("interval");
    QTest::newRow("2 minutes") << 2 << QString() << 120;
    QTest::newRow("30 seconds") << 0 << QString() << 30;
    // A typed number is taken as minutes: 45 becomes 45 × 60 = 2700 seconds.
    QTest::newRow("typed 45") << -1 << "45" << 2700;
}

void TestSetConf::timerText()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(int, interval);
    Session s;
    s.open("SetOptions1");
    QComboBox *timer = byName<QComboBox>(s.dialog, QStringLiteral("Select Time Interval to Retrieve Stock Quotes."));
    if (item >= 0) {
        timer->setCurrentIndex(item);
    } else {
        // Selects the box text first, so the keys replace it instead of adding to it.
        timer->lineEdit()->selectAll();
        QTest::keyClicks(timer->lineEdit(), typed);
    }
    s.ok();
    QCOMPARE(Globals().TimerInterval, interval);
    QVERIFY(s.f.prompts.messages.isEmpty());
}

void TestSetConf::badTimerTextStoresNothing()
{
    Session s;
    // A nonzero TimerCount shows that the refused OK leaves the running count as it was.
    Globals().TimerCount = 60000;
    const TGlobals before = Globals();
    s.open("SetOptions1");
    s.f.prompts.colorAnswers.enqueue(QColor(255, 0, 0));
    // Changes a swatch by its number on a page the user is not looking at. The refusal below must
    // drop that colour too.
    s.dialog->swatchDblClick(2);
    byName<QLineEdit>(s.dialog, QStringLiteral("Start Up Stock List"))->setText(QStringLiteral("New.Stk"));
    byName<QCheckBox>(s.dialog, QStringLiteral("Use Bold Type on Program Text"))->setChecked(true);
    QComboBox *timer = byName<QComboBox>(s.dialog, QStringLiteral("Select Time Interval to Retrieve Stock Quotes."));
    timer->lineEdit()->selectAll();
    QTest::keyClicks(timer->lineEdit(), QStringLiteral("ab"));
    // The bad interval is checked before anything is stored. One error names the text, the dialog
    // stays open, and none of the changes above reaches the globals, the main window or the disk.
    s.ok();

    QCOMPARE(s.f.prompts.errorTexts(), QStringList{QStringLiteral("'ab' is not a valid integer value")});
    QVERIFY(s.dialog->isVisible());
    QCOMPARE(Globals().ToolbarColor, before.ToolbarColor);
    QCOMPARE(Globals().StartUpList, before.StartUpList);
    QCOMPARE(Globals().BoldText, false);
    QCOMPARE(Globals().TimerInterval, before.TimerInterval);
    QCOMPARE(Globals().TimerCount, 60000);
    QVERIFY(!s.w->TreeView1->font().bold());
    QVERIFY(!QFileInfo::exists(s.f.programFolder() + kColors));
}

void TestSetConf::unlistedIntervalKeepsTheBoxText()
{
    Session s;
    // 45 seconds matches no item in the list.
    Globals().TimerInterval = 45;
    s.open("SetOptions1");
    QComboBox *timer = byName<QComboBox>(s.dialog, QStringLiteral("Select Time Interval to Retrieve Stock Quotes."));
    // No item is selected (index -1), and the box shows the text "1 minute" for 45 seconds.
    QCOMPARE(timer->currentText(), QStringLiteral("1 minute"));
    QCOMPARE(timer->currentIndex(), -1);
    // The same combo pointer is still valid after reopening, because the dialog object is reused.
    timer->setCurrentIndex(3); // "5 minutes", then cancelled
    s.cancel();
    s.open("SetOptions1");
    // Reopening after Cancel does not reset the box text from the stored interval, so the text
    // left at Cancel is still shown.
    QCOMPARE(timer->currentText(), QStringLiteral("5 minutes"));
}

void TestSetConf::pickingAList()
{
    Session s;
    // Loads a real start-up list and edits one cell, so the test can show that picking another
    // list does not reload the grid.
    s.f.writeOptions(WindowFixture::options(QStringLiteral("Start.Stk"), s.f.listsFolder()));
    WindowFixture::write(s.f.listsFolder() + QStringLiteral("/Start.Stk"), WindowFixture::holdings({"AAA"}));
    s.w->LoadStartUpList();
    s.w->grid().setCell(0, 1, QStringLiteral("EDITED"));
    s.open("SetOptions1");

    s.f.prompts.openAnswers.enqueue(QStringLiteral("/D/Lists/Growth.Stk"));
    // Double-clicking the path field opens the list chooser in the stored lists folder, filtered
    // to three spellings of the extension.
    QTest::mouseDClick(byName<QLineEdit>(s.dialog, QStringLiteral("Stock Lists Path")), Qt::LeftButton);
    QCOMPARE(s.f.prompts.fileDialogs.last().folder, s.f.listsFolder());
    QCOMPARE(s.f.prompts.fileDialogs.last().filter, QStringLiteral("Stock List Files (*.Stk *.stk *.STK)"));
    // One chosen file fills two boxes: its folder goes into the path field and its name into the
    // start-up list.
    QCOMPARE(byName<QLineEdit>(s.dialog, QStringLiteral("Stock Lists Path"))->text(), QStringLiteral("/D/Lists"));
    QCOMPARE(byName<QLineEdit>(s.dialog, QStringLiteral("Start Up Stock List"))->text(), QStringLiteral("Growth.Stk"));
    // The list being edited is not read again, and nothing changes before OK.
    QCOMPARE(s.w->grid().cell(0, 1), QStringLiteral("EDITED"));
    QCOMPARE(Globals().StartUpList, QStringLiteral("Start.Stk"));

    // A cancelled chooser leaves both boxes.
    s.f.prompts.openAnswers.enqueue(QString());
    QTest::mouseDClick(byName<QLineEdit>(s.dialog, QStringLiteral("Stock Lists Path")), Qt::LeftButton);
    QCOMPARE(byName<QLineEdit>(s.dialog, QStringLiteral("Stock Lists Path"))->text(), QStringLiteral("/D/Lists"));
    s.ok();
    QCOMPARE(Globals().StockListsPath, QStringLiteral("/D/Lists"));
    QCOMPARE(Globals().StartUpList, QStringLiteral("Growth.Stk"));
    QVERIFY(s.f.prompts.unexpected.isEmpty());
}

void TestSetConf::pickingASoundThenCancel()
{
    Session s;
    Globals().AlertSoundFile = QStringLiteral("/snd/old.wav");
    s.open("SetOptions1");
    s.f.prompts.openAnswers.enqueue(QStringLiteral("/snd/new/ding.wav"));
    QTest::mouseDClick(byName<QLineEdit>(s.dialog, QStringLiteral("Alert Sound File Path")), Qt::LeftButton);
    // The sound chooser starts in the folder of the current sound file.
    QCOMPARE(s.f.prompts.fileDialogs.last().folder, QStringLiteral("/snd"));
    QCOMPARE(s.f.prompts.fileDialogs.last().filter, QStringLiteral("Wave Files (*.Wav *.wav *.WAV)"));
    QCOMPARE(byName<QLineEdit>(s.dialog, QStringLiteral("Alert Sound File Path"))->text(),
             QStringLiteral("/snd/new/ding.wav"));
    // Picking a sound stores it at once, so Cancel does not undo it, as the next check shows.
    s.cancel();
    QCOMPARE(Globals().AlertSoundFile, QStringLiteral("/snd/new/ding.wav"));

    // Without a sound yet the chooser starts in the program's folder.
    Globals().AlertSoundFile.clear();
    s.open("SetOptions1");
    s.f.prompts.openAnswers.enqueue(QString());
    QTest::mouseDClick(byName<QLineEdit>(s.dialog, QStringLiteral("Alert Sound File Path")), Qt::LeftButton);
    // With no sound set, the chooser starts in the program folder.
    QCOMPARE(s.f.prompts.fileDialogs.last().folder, s.f.programFolder());
    QCOMPARE(Globals().AlertSoundFile, QString());
}

void TestSetConf::quoteService_data()
{
    QTest::addColumn<QString>("typed");
    // The two refused rows check that the error quotes the trimmed text and that nothing else is
    // stored.
    QTest::addColumn<QString>("stored"); // "<unchanged>": refused with a message
    QTest::newRow("local server") << "http://127.0.0.1:8080"
                                  << "http://127.0.0.1:8080";
    QTest::newRow("blanks trimmed") << "  https://quotes.example.com "
                                    << "https://quotes.example.com";
    QTest::newRow("empty: the default service") << ""
                                                << "";
    QTest::newRow("no scheme") << "quotes.example.com"
                               << "<unchanged>";
    QTest::newRow("not web") << "ftp://quotes.example.com"
                             << "<unchanged>";
}

void TestSetConf::quoteService()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Session s;
    // A known old value, to tell a refused entry from an accepted one.
    Globals().QuoteService = QStringLiteral("http://old.example.com");
    s.open("SetOptions1");
    QLineEdit *box = byName<QLineEdit>(s.dialog, QStringLiteral("Quote Service"));
    QCOMPARE(box->text(), QStringLiteral("http://old.example.com"));
    box->setText(typed);
    // Also ticks the timer switch, so a refusal must drop this change as well (AutoTimer stays
    // false).
    byName<QCheckBox>(s.dialog, QStringLiteral("Use Automatic Timer to Retrieve Stock Quotes."))->setChecked(true);
    s.ok();
    if (stored == QLatin1String("<unchanged>")) {
        QCOMPARE(Globals().QuoteService, QStringLiteral("http://old.example.com"));
        QCOMPARE(Globals().AutoTimer, false);
        QCOMPARE(s.f.prompts.errorTexts().size(), 1);
        // The message starts with the typed text, trimmed and in quotes.
        QVERIFY(s.f.prompts.errorTexts().first().startsWith(QLatin1Char('\'') + typed.trimmed() + QLatin1Char('\'')));
        QVERIFY(s.dialog->isVisible());
    } else {
        QCOMPARE(Globals().QuoteService, stored);
        QCOMPARE(Globals().AutoTimer, true);
        QVERIFY(s.f.prompts.messages.isEmpty());
    }
}

void TestSetConf::greenAndRedScheme()
{
    Session s;
    s.open("SetColors1");
    // Takes a copy of the second preset, so the expected values can be built without pressing the
    // button again.
    const ColorScheme::Preset greenRed = ColorScheme::presets()[1];
    s.button(QStringLiteral("Green and red"))->click();
    // Only the swatches until OK.
    QCOMPARE(Globals().GainColor, ColorValue(0xFFFFFF));
    s.ok();
    TGlobals expected = Globals();
    // Applies the same preset to a copy of the stored globals. Each field in entries() is then
    // compared through its pointer-to-member, so every colour the scheme covers is checked.
    ColorScheme::applyPreset(greenRed, expected);
    for (const ColorScheme::Entry &e : ColorScheme::entries())
        QCOMPARE(Globals().*e.field, expected.*e.field);
    QVERIFY(Globals().GainColor != ColorValue(0xFFFFFF));

    s.open("SetColors1");
    // "Default" restores the start colours. The twelfth line of the file reads 16777215, which is
    // 0xFFFFFF.
    s.button(QStringLiteral("Default"))->click();
    s.ok();
    QCOMPARE(s.colorsFile()[11], QStringLiteral("16777215"));
    QCOMPARE(Globals().GainColor, ColorValue(0xFFFFFF));
}

void TestSetConf::unwritableColorsFileIsReported()
{
    Session s;
    const QString path = s.f.programFolder() + kColors;
    // Puts a 5-byte file in place before saving, so the checks below can show the old contents
    // survive.
    QVERIFY(writeBytes(path, "255\r\n"));
    s.open("SetColors1");
    s.f.prompts.colorAnswers.enqueue(QColor(255, 0, 0));
    s.dialog->swatchDblClick(2);
    {
        // While `full` is in scope, the save is expected to hit the limit of 4. The limit ends at
        // the closing brace, before the checks.
        FileSizeLimit full(4);
        QVERIFY(full.ok());
        s.ok();
    }
    // In use now, and the user knows it will not last.
    QCOMPARE(Globals().ToolbarColor, ColorValue(0x0000FF));
    QVERIFY(isRed(topOf(s.w->findChild<QToolBar *>(QStringLiteral("ToolBar1")))));
    QCOMPARE(s.f.prompts.errorTexts().size(), 1);
    QVERIFY(s.f.prompts.errorTexts().first().contains(path));
    QCOMPARE(readBytes(path), QByteArray("255\r\n"));
}

void TestSetConf::helpNamesThePageShown()
{
    Session s;
    s.open("SetColors1");
    QAbstractButton *help = s.button(QStringLiteral("Help"));
    QVERIFY(help);
    QVERIFY(help->isEnabled());
    // Help is seen through the helpRequested signal, whose first argument is the help page name.
    QSignalSpy spy(s.dialog, &TSetConf1::helpRequested);
    s.dialog->HelpBtnClick();
    // Index 1 is the options page, so the two requests name different pages.
    s.dialog->PageControl1->setCurrentIndex(1);
    s.dialog->HelpBtnClick();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0][0].toString(), QStringLiteral("setting_program_colors.htm"));
    QCOMPARE(spy[1][0].toString(), QStringLiteral("setting_program_options.htm"));
}

void TestSetConf::baseCurrency_data()
{
    QTest::addColumn<QString>("before"); // the base currency in use
    QTest::addColumn<QString>("shown");
    // The text after "typed: " is typed in; "typed: " alone empties the box.
    QTest::addColumn<QString>("chosen"); // an item of the box, or "typed:" and what is typed
    QTest::addColumn<QString>("stored"); // "<unchanged>": refused with the message below
    QTest::addColumn<QString>("message");
    QTest::newRow("none, then the euro") << ""
                                         << "(none)"
                                         << "EUR"
                                         << "EUR"
                                         << "";
    QTest::newRow("typed in small letters") << ""
                                            << "(none)"
                                            << "typed: chf"
                                            << "CHF"
                                            << "";
    QTest::newRow("back to none") << "GBP"
                                  << "GBP"
                                  << "(none)"
                                  << ""
                                  << "";
    QTest::newRow("emptied: none") << "GBP"
                                   << "GBP"
                                   << "typed: "
                                   << ""
                                   << "";
    QTest::newRow("a code the list does not hold") << "BRL"
                                                   << "BRL"
                                                   << "typed: BRL"
                                                   << "BRL"
                                                   << "";
    QTest::newRow("four letters") << "USD"
                                  << "USD"
                                  << "typed: EURO"
                                  << "<unchanged>"
                                  << "The base currency cannot be used. 'EURO' is not a currency code: type three "
                                     "capital letters, such as USD or EUR, or choose (none).";
    QTest::newRow("a word") << ""
                            << "(none)"
                            << "typed: dollars"
                            << "<unchanged>"
                            << "The base currency cannot be used. 'dollars' is not a currency code: type three "
                               "capital letters, such as USD or EUR, or choose (none).";
    QTest::newRow("pence") << "USD"
                           << "USD"
                           << "typed: GBX"
                           << "<unchanged>"
                           << "The base currency cannot be used. GBX is a hundredth of GBP: totals are kept in GBP, "
                              "the main unit.";
}

void TestSetConf::baseCurrency()
{
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QFETCH(QString, message);

    Session s;
    Globals().BaseCurrency = before;
    s.open("SetOptions1");
    QComboBox *box = byName<QComboBox>(s.dialog, QStringLiteral("Base Currency"));
    // An empty base currency is shown as "(none)", the first item.
    QCOMPARE(box->currentText(), shown);
    QCOMPARE(box->itemText(0), QStringLiteral("(none)"));
    for (const char *code : {"USD", "EUR", "GBP", "JPY", "CHF", "CAD", "AUD", "SEK", "NOK", "DKK", "HKD", "SGD"})
        QVERIFY2(box->findText(QLatin1String(code)) > 0, code);
    if (chosen.startsWith(QLatin1String("typed: "))) {
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        // mid(7) drops the 7 characters of "typed: ", so "typed: chf" types "chf", which is stored
        // as "CHF".
        QTest::keyClicks(box->lineEdit(), chosen.mid(7));
    } else {
        box->setCurrentIndex(box->findText(chosen));
    }
    // The timer switch shows that a refusal stores none of the other options either.
    byName<QCheckBox>(s.dialog, QStringLiteral("Use Automatic Timer to Retrieve Stock Quotes."))->setChecked(true);
    s.ok();

    if (stored == QLatin1String("<unchanged>")) {
        QCOMPARE(s.f.prompts.errorTexts(), QStringList{message});
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(Globals().BaseCurrency, before);
        QCOMPARE(Globals().AutoTimer, false);
    } else {
        QVERIFY(s.f.prompts.messages.isEmpty());
        QVERIFY(!s.dialog->isVisible());
        QCOMPARE(Globals().BaseCurrency, stored);
        QCOMPARE(Globals().AutoTimer, true);
    }
}

void TestSetConf::baseCurrencyKeptWithTheOptions()
{
    Session s;
    s.open("SetOptions1");
    QComboBox *box = byName<QComboBox>(s.dialog, QStringLiteral("Base Currency"));
    // The tooltip must mention conversion, telling the user what the base currency is for.
    QVERIFY(box->toolTip().contains(QStringLiteral("converted")));
    box->setCurrentIndex(box->findText(QStringLiteral("JPY")));
    s.ok();
    // Closing the window asks whether to save the list; Discard answers that prompt, so only the
    // options file is written.
    s.f.prompts.saveChangesAnswers.enqueue(Prompts::SaveChoice::Discard);
    s.w->close();
    // After the nineteen lines: an empty quote service line, the default days, the code.
    const QList<QByteArray> lines = readBytes(s.f.optionsPath()).split('\n');
    QCOMPARE(lines.mid(19), (QList<QByteArray>{"\r", "4\r", "JPY\r", ""}));

    // Drops the window and resets every global, so the new start must read JPY back from the
    // options file.
    s.f.window.reset();
    Globals() = TGlobals{};
    s.w = &s.f.start();
    QCOMPARE(Globals().BaseCurrency, QStringLiteral("JPY"));
    s.open("SetOptions1");
    QCOMPARE(byName<QComboBox>(s.dialog, QStringLiteral("Base Currency"))->currentText(), QStringLiteral("JPY"));
}

// A 768-pixel screen takes the dialog with its frame, and nothing on it is cut off or
// covered by another field.
void TestSetConf::fitsALaptopScreen()
{
    Session s;
    s.open("SetOptions1");
    QVERIFY(QTest::qWaitForWindowExposed(s.dialog));
    // Setting VANTORI_SHOTS to a folder saves a picture of the dialog there, to inspect by eye.
    if (const QString shots = qEnvironmentVariable("VANTORI_SHOTS"); !shots.isEmpty())
        s.dialog->grab().save(shots + QStringLiteral("/options.png"));
    // At most 740 pixels tall, leaving the rest of a 768-pixel screen for the window frame.
    QVERIFY2(s.dialog->height() <= 740, qPrintable(QString::number(s.dialog->height())));
    const QRect inside = s.dialog->rect();
    // The fields placed by hand, then those the quote source box lays out.
    QWidget *sourceBox = s.dialog->findChild<QWidget *>(QStringLiteral("QuoteSourceGroup"));
    QVERIFY(sourceBox);
    // The quote source box must be at least as tall as its layout's minimum, or its rows would be
    // squeezed.
    QVERIFY2(
        sourceBox->height() >= sourceBox->layout()->minimumSize().height(),
        qPrintable(
            QStringLiteral("%1 for %2").arg(sourceBox->height()).arg(sourceBox->layout()->minimumSize().height())));
    // Only direct children of the options tab and of the source box are compared. Siblings share
    // one parent, so their geometries are in the same coordinates.
    for (QWidget *page : {s.dialog->TabSheet2, sourceBox}) {
        const QList<QWidget *> fields = page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *w : fields) {
            // Only inside the source box must each field reach its hinted height, since that box
            // lays out its fields itself.
            if (w->isVisible() && page == sourceBox)
                QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(w->objectName()));
            if (!w->isVisible())
                continue;
            // Maps each field into dialog coordinates, so fields on the tab and in the source box
            // are checked against the same rectangle.
            const QRect r(w->mapTo(s.dialog, QPoint(0, 0)), w->size());
            QVERIFY2(inside.contains(r), qPrintable(w->objectName() + w->accessibleName()));
            for (QWidget *other : fields)
                if (other != w && other->isVisible())
                    QVERIFY2(!w->geometry().intersects(other->geometry()),
                             qPrintable(QStringLiteral("%1 [%2] over %3 [%4] %5")
                                            .arg(w->objectName(), w->accessibleName(), other->objectName(),
                                                 other->accessibleName(),
                                                 QString::fromLatin1(other->metaObject()->className()))
                                        + QStringLiteral(" %1,%2 %3x%4 / %5,%6 %7x%8")
                                              .arg(w->x())
                                              .arg(w->y())
                                              .arg(w->width())
                                              .arg(w->height())
                                              .arg(other->x())
                                              .arg(other->y())
                                              .arg(other->width())
                                              .arg(other->height())));
        }
    }
    // The three buttons must lie inside the dialog.
    for (QPushButton *b : {s.dialog->OKBtn1, s.dialog->CancelBtn, s.dialog->HelpBtn})
        QVERIFY(inside.contains(b->geometry()));
    // Room for a few lines of a test's answer.
    QVERIFY(s.dialog->TestResult->height() >= 4 * s.dialog->TestResult->fontMetrics().lineSpacing());
}

QTEST_MAIN(TestSetConf)
#include "tst_settingsdialog.moc"

// The dialog stays open over the windows it recolours: its buttons take the new colours,
// faces and text, as the other small windows' buttons do.
void TestSetConf::buttonsFollowASchemeChange()
{
    Session s;
    s.open("SetColors1");
    QVERIFY(QTest::qWaitForWindowExposed(s.dialog));
    // Switches the desktop to a dark scheme while the dialog is open.
    SchemeChange::toDark();
    const TGlobals &g = Globals();
    const SchemeChange::Shot shot(s.dialog);
    // differences returns an empty string when a button's face and text match the stored button
    // colours. A non-empty result lists what is wrong.
    for (const char *caption : {"OK", "Cancel", "Help"})
        QCOMPARE(SchemeChange::differences(shot.of(s.button(QLatin1String(caption))), g.ButtonColor, g.ButtonColorTo,
                                           g.ButtonTextColor),
                 QString());
}
