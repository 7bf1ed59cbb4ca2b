// SPDX-License-Identifier: GPL-3.0-or-later
// The two report windows and the main window's report commands: what the user clicks,
// what the label says, and the PDF written when the machine has no printer.
#include "recordingcanvas.h"
#include "support/controls.h"
#include "support/grids.h"
#include "support/schemechange.h"
#include "support/windowfixture.h"

#include "app/settings.h"
#include "mainwindow/mainwindow.h"
#include "platform/gridtablemodel.h"
#include "platform/gridview.h"
#include "reports/printercanvas.h"
#include "reports/averagecostreport.h"
#include "reports/stocklistreport.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fills `count` data rows of nine columns. Row i holds symbol Si, quantity i, price 12.50, amount
// 12i.50, old amount 10i.00 and difference 2i.50, so row 3 gives "36.50", "30.00" and "6.50".
// Columns 2 and 8 are the same on every row.
void fillHoldings(GridModel &grid, int count)
{
    GridRows rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringList{QStringLiteral("S%1").arg(i),
                            QStringLiteral("Holding number %1").arg(i),
                            QStringLiteral("10.00"),
                            QStringLiteral("%1").arg(i),
                            QStringLiteral("12.50"),
                            QStringLiteral("%1.50").arg(12 * i),
                            QStringLiteral("%1.00").arg(10 * i),
                            QStringLiteral("%1.50").arg(2 * i),
                            QStringLiteral("25.00")};
    setRows(grid, rows);
}

// Three holdings in five columns. The XYZ quantity "1,000" carries a grouping comma, which the
// reports must read as one thousand.
void fillThree(GridModel &grid)
{
    setRows(grid, {{"ABC", "ABC Industries", "25.50", "100", "27.10"},
                   {"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75"},
                   {"MSFT", "Microsoft Corp.", "310.00", "10", "322.40"}});
}

// Text of a PDF's pages as pdftotext lays them out.
QStringList pdfPages(const QString &path)
{
    // An empty result means pdftotext is not on PATH. The hint is then returned as the only page,
    // so the failing comparison shows it.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {QStringLiteral("pdftotext is missing: install poppler-utils (tools/setup does)")};
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most thirty seconds. A timeout or a nonzero exit returns the tool's error output as
    // the single page.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError())};
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty last piece,
    // which the next lines drop. Without that, a two-page file would count as three.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Words of each line of a page, blanks between them squeezed to one.
QStringList lines(const QString &page)
{
    // Blank lines are skipped, and simplified() trims each line and collapses its runs of spaces.
    // Column gaps of any width then compare as single spaces.
    QStringList out;
    for (const QString &l : page.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            out << l.simplified();
    return out;
}

void click(QPushButton *button)
{
    // A disabled button records a failure and returns before any click happens.
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Names the look of the symbol and name cells of list row `row`. "marked" is the inverted grid
// colours (background in text colour, text in grid colour), "plain" is the normal ones, and
// anything else is "other". It returns one word when both cells agree, otherwise "symbol/name",
// e.g. "marked/plain".
QString markOf(const GridModel &list, int row)
{
    const TGlobals &g = Globals();
    const auto look = [&](int col) {
        const GridModel::Cell c = list.cellData(col, row);
        if (c.color == g.GridTextColor && c.colorTo == g.GridTextColor && c.fontColor == g.GridColor)
            return QStringLiteral("marked");
        if (c.color == g.GridColor && c.colorTo == g.GridColor && c.fontColor == g.GridTextColor)
            return QStringLiteral("plain");
        return QStringLiteral("other");
    };
    const QString symbol = look(0);
    return symbol == look(1) ? symbol : symbol + QStringLiteral("/") + look(1);
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so a scheme change or locale set by one test never reaches
    // the next.
    void init()
    {
        // US English makes numbers format as "1,000.00" and "2,550.00", as the expected texts
        // below assume.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Globals() = TGlobals{};
        // The colours markOf and the scheme checks compare against come from these defaults.
        Settings::SetDefaultColors(Globals());
    }

    void stockListWindowLayout()
    {
        ScriptedPrompts prompts;
        RecordingCanvas canvas;
        GridModel grid;
        TPrntStck1 w(prompts, canvas, grid, Globals());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Print Stock List"));
        // The exact size and button geometry are fixed.
        QCOMPARE(w.size(), QSize(370, 146));
        // The outcome label stays hidden until a print finishes.
        QVERIFY(!w.Label1->isVisible());
        QCOMPARE(w.OKBtn1->accessibleName(), QStringLiteral("Print"));
        QCOMPARE(w.CancelBtn->accessibleName(), QStringLiteral("Cancel"));
        QCOMPARE(w.HelpBtn->accessibleName(), QStringLiteral("Help"));
        QCOMPARE(w.OKBtn1->geometry(), QRect(15, 80, 75, 25));
        QCOMPARE(w.CancelBtn->geometry(), QRect(148, 80, 75, 25));
        QCOMPARE(w.HelpBtn->geometry(), QRect(276, 80, 75, 25));
        QVERIFY(w.HelpBtn->isEnabled());
        QSignalSpy help(&w, &TPrntStck1::helpRequested);
        // Calls the handler directly and checks the help topic carried by the signal.
        w.HelpBtnClick();
        QCOMPARE(help.size(), 1);
        QCOMPARE(help.first().first().toString(), QStringLiteral("using_vantori.htm"));
        click(w.CancelBtn);
        QVERIFY(!w.isVisible());
    }

    void printedOnAPrinterSaysReportPrinted()
    {
        ScriptedPrompts prompts;
        RecordingCanvas canvas;
        GridModel grid;
        fillHoldings(grid, 3);
        TPrntStck1 w(prompts, canvas, grid, Globals());
        w.show();
        click(w.OKBtn1);
        // One finished job, with one recorded row per holding.
        QCOMPARE(canvas.ended, 1);
        QCOMPARE(canvas.rows(1).size(), 3);
        QVERIFY(w.Label1->isVisible());
        QCOMPARE(w.Label1->text(), QStringLiteral("Report Printed"));
        QVERIFY(prompts.messages.isEmpty());

        // Declined the next time: the label no longer claims a print.
        canvas.declines = true;
        click(w.OKBtn1);
        QVERIFY(!w.Label1->isVisible());
        QVERIFY(prompts.messages.isEmpty());
    }

    // The file name proposed for a report saved as PDF holds no character some file systems
    // refuse: no colon, no slash of a date.
    void pdfNameIsAPlainFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "Stock List Report"
                               << "Stock List Report.pdf";
        QTest::newRow("colon") << "Performance Report: All Time"
                               << "Performance Report - All Time.pdf";
        QTest::newRow("dates") << "Performance Report: 1/1/2025 to 3/31/2025"
                               << "Performance Report - 1-1-2025 to 3-31-2025.pdf";
        QTest::newRow("currency") << "Performance Report: 2025 (totals in USD)"
                                  << "Performance Report - 2025 (totals in USD).pdf";
    }

    // Each data row gives a report title and the file name the save dialog must propose for it.
    // The empty save answer declines, so beginJob returns false and nothing is written. The dialog
    // caption must still contain the unchanged title.
    void pdfNameIsAPlainFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QTemporaryDir folder;
        ScriptedPrompts prompts;
        PrinterCanvas canvas(
            prompts, [&] { return folder.path(); }, PrinterCanvas::Target::PdfFile);
        prompts.saveAnswers << QString(); // declined: nothing printed
        QVERIFY(!canvas.beginJob(title));
        QCOMPARE(prompts.fileDialogs.size(), 1);
        QCOMPARE(prompts.fileDialogs.first().fileName, fileName);
        QVERIFY2(prompts.fileDialogs.first().caption.contains(title), qPrintable(prompts.fileDialogs.first().caption));
    }

    // Sixty holdings at 56 rows per page make two pages: rows 1–56 on page 1 and 57–60 on page 2.
    void stockListAsPdfWithoutPrinter()
    {
        QTemporaryDir folder;
        ScriptedPrompts prompts;
        PrinterCanvas canvas(
            prompts, [&] { return folder.path(); }, PrinterCanvas::Target::PdfFile);
        GridModel grid;
        fillHoldings(grid, 60);
        const QString path = folder.filePath(QStringLiteral("Stock List Report.pdf"));
        // The save answer is queued before the click, because the dialog is answered from this
        // list.
        prompts.saveAnswers << path;
        TPrntStck1 w(prompts, canvas, grid, Globals());
        w.show();
        click(w.OKBtn1);

        // On failure, the collected error texts are printed instead of a bare false.
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.errorTexts().join(u'\n')));
        QCOMPARE(prompts.fileDialogs.size(), 1);
        QCOMPARE(prompts.fileDialogs.first().folder, folder.path());
        QCOMPARE(prompts.fileDialogs.first().fileName, QStringLiteral("Stock List Report.pdf"));
        QVERIFY(w.Label1->isVisible());
        QCOMPARE(w.Label1->text(), QStringLiteral("Report saved as Stock List Report.pdf"));
        QCOMPARE(w.Label1->toolTip(), path);
        QCOMPARE(canvas.savedFile(), path);
        // A PDF file begins with the bytes "%PDF".
        QVERIFY(WindowFixture::read(path).startsWith("%PDF"));
        // Nothing left beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Stock List Report.pdf")});

        const QStringList pages = pdfPages(path);
        QCOMPARE(pages.size(), 2);
        // Seven headings. The constant columns 2 and 8 of fillHoldings are not printed.
        const QString heading = QStringLiteral("Symbol Investment Name Quantity Price Amount Old Amount Difference");
        for (int p = 0; p < 2; ++p) {
            const QStringList l = lines(pages[p]);
            // Each page has at least its five heading lines before any data row.
            QVERIFY2(l.size() > 5, qPrintable(pages[p]));
            QVERIFY2(l[0].startsWith(QStringLiteral("Date: "))
                         && l[0].endsWith(QStringLiteral("Page No.: %1").arg(p + 1)),
                     qPrintable(l[0]));
            QVERIFY2(l[1].startsWith(QStringLiteral("Time: ")), qPrintable(l[1]));
            QCOMPARE(l[2], QStringLiteral("Stock List Report"));
            QCOMPARE(l[3], heading);
            QVERIFY(l[4].startsWith(QStringLiteral("-----")));
            // Page 0 starts at row 1 and page 1 at row 57. The second page holds 60 − 56 = 4 rows.
            const int first = p * 56 + 1;
            const int count = p == 0 ? 56 : 4;
            QCOMPARE(l.size(), 5 + count);
            for (int i = 0; i < count; ++i) {
                const int n = first + i;
                // For n = 57 this expects "S57 Holding number 57 57.00 12.50 684.50 570.00
                // 114.50". The quantity is printed with two decimals.
                QCOMPARE(l[5 + i], QStringLiteral("S%1 Holding number %1 %1.00 12.50 %2.50 %3.00 %4.50")
                                       .arg(n)
                                       .arg(12 * n)
                                       .arg(10 * n)
                                       .arg(2 * n));
            }
        }
    }

    // Row 4's quantity is set to "ten", which cannot be read as a number. Two save answers are
    // queued because the test prints twice to the same path.
    void failedReportLeavesTheOldFileWhole()
    {
        QTemporaryDir folder;
        ScriptedPrompts prompts;
        PrinterCanvas canvas(
            prompts, [&] { return folder.path(); }, PrinterCanvas::Target::PdfFile);
        GridModel grid;
        fillHoldings(grid, 5);
        grid.setCell(3, 4, QStringLiteral("ten"));
        const QString path = folder.filePath(QStringLiteral("Holdings.pdf"));
        // An existing file at the chosen path, which the failed print must not touch.
        WindowFixture::write(path, "an older report");
        prompts.saveAnswers << path << path;
        TPrntStck1 w(prompts, canvas, grid, Globals());
        w.show();

        click(w.OKBtn1);
        QCOMPARE(prompts.errorTexts(), QStringList{QStringLiteral("'ten' is not a valid floating point value")});
        QVERIFY(!w.Label1->isVisible());
        // After the failure the old bytes are unchanged, and no other file is left in the folder.
        QCOMPARE(WindowFixture::read(path), QByteArray("an older report"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Holdings.pdf")});

        // Mended, the next print goes through.
        grid.setCell(3, 4, QStringLiteral("10"));
        click(w.OKBtn1);
        // Still only the first error, so the second print raised none.
        QCOMPARE(prompts.errorTexts().size(), 1);
        QVERIFY(w.Label1->isVisible());
        QVERIFY(WindowFixture::read(path).startsWith("%PDF"));
        QCOMPARE(lines(pdfPages(path).value(0)).value(9).section(u' ', 0, 0), QStringLiteral("S5"));
    }

    // Declining the save dialog prints nothing. It shows no message, keeps the label hidden and
    // leaves the folder empty.
    void saveDeclinedWritesNothing()
    {
        QTemporaryDir folder;
        ScriptedPrompts prompts;
        PrinterCanvas canvas(
            prompts, [&] { return folder.path(); }, PrinterCanvas::Target::PdfFile);
        GridModel grid;
        fillHoldings(grid, 2);
        prompts.saveAnswers << QString();
        TPrntStck1 w(prompts, canvas, grid, Globals());
        w.show();
        click(w.OKBtn1);
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(!w.Label1->isVisible());
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    void averageCostWindowMarksRows()
    {
        ScriptedPrompts prompts;
        RecordingCanvas canvas;
        GridModel grid;
        fillThree(grid);
        int recalculated = 0;
        // The last argument counts how often the window asks for the cost recalculation before
        // printing.
        TPrntAveC1 w(prompts, canvas, grid, Globals(), [&] { ++recalculated; });
        w.show();
        // Waiting for the window to be exposed lets the mouse clicks on cells land.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Average Cost Report"));
        QCOMPARE(w.StringGrid1->accessibleName(), QStringLiteral("Click on Symbol to Select"));
        QCOMPARE(w.OKBtn1->toolTip(), QStringLiteral("Print Average Cost Report"));
        QVERIFY(w.HelpBtn->isEnabled());
        const GridModel &list = w.list();
        // The list is a heading row plus one row per holding, with only the symbol and name
        // columns.
        QCOMPARE(list.rowCount(), 4);
        QCOMPARE(list.rowTexts(0), (QStringList{"Symbol", "Asset Name"}));
        QCOMPARE(list.rowTexts(2), (QStringList{"XYZ", "XYZ Growth Fund"}));
        QCOMPARE(markOf(list, 2), QStringLiteral("plain"));

        // Data row 2 (XYZ) is view row 1, as cellRect maps it. A click on the symbol cell marks
        // the row.
        clickCell(w.StringGrid1, 0, 2);
        QCOMPARE(markOf(list, 2), QStringLiteral("marked"));
        QCOMPARE(markOf(list, 1), QStringLiteral("plain"));
        clickCell(w.StringGrid1, 1, 2); // the name cell of a marked row unmarks it
        QCOMPARE(markOf(list, 2), QStringLiteral("plain"));
        clickCell(w.StringGrid1, 1, 2);
        QCOMPARE(markOf(list, 2), QStringLiteral("marked"));

        click(w.OKBtn1);
        // Each print runs the recalculation once.
        QCOMPARE(recalculated, 1);
        QCOMPARE(canvas.title, QStringLiteral("Asset Dollar Cost Average Report"));
        QCOMPARE(canvas.rows(1).size(), 1);
        // Only the marked XYZ row is printed. Its quantity "1,000" comes out as "1,000.00" under
        // the US locale.
        QVERIFY(canvas.rows(1).first().startsWith(QStringLiteral("120:XYZ | 600:XYZ Growth Fund | 1680:1,000.00")));
        QVERIFY(w.Label1->isVisible());
        QCOMPARE(w.Label1->text(), QStringLiteral("Report Printed"));
        // Printing keeps the marks; showing the window again clears them.
        QCOMPARE(markOf(list, 2), QStringLiteral("marked"));
        // Hiding and showing the window again resets every mark to plain.
        w.hide();
        w.show();
        QCOMPARE(markOf(list, 2), QStringLiteral("plain"));

        QSignalSpy help(&w, &TPrntAveC1::helpRequested);
        w.HelpBtnClick();
        // value() yields an empty variant when no signal arrived, so a missing signal fails the
        // comparison without indexing past the end.
        QCOMPARE(help.value(0).value(0).toString(), QStringLiteral("print_dollar_cost_averaging_repo.htm"));
    }

    // Marks belong to holdings, not to row positions. They move with a moved row, and do not pass
    // to another holding that takes a deleted row's place.
    void marksStayWithTheirHoldings()
    {
        ScriptedPrompts prompts;
        RecordingCanvas canvas;
        GridModel grid;
        fillThree(grid);
        TPrntAveC1 w(prompts, canvas, grid, Globals(), [] {});
        w.show();
        w.StringGrid1SelectCell(0, 2); // XYZ
        // XYZ moves from row 2 to row 1, and its mark follows it.
        grid.moveRow(2, 1);
        QCOMPARE(w.list().rowTexts(1), (QStringList{"XYZ", "XYZ Growth Fund"}));
        QCOMPARE(markOf(w.list(), 1), QStringLiteral("marked"));
        QCOMPARE(markOf(w.list(), 2), QStringLiteral("plain"));

        // A row added at the end appears unmarked.
        grid.setRowCount(5);
        QCOMPARE(w.list().rowCount(), 5);
        QCOMPARE(markOf(w.list(), 4), QStringLiteral("plain"));

        // Deleting the first row shifts the rows below up, as the main window does.
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 9; ++c)
                grid.setCell(c, r, grid.cell(c, r + 1));
        grid.clearRow(4);
        grid.setRowCount(4);
        QCOMPARE(w.list().rowTexts(1), (QStringList{"ABC", "ABC Industries"}));
        QCOMPARE(markOf(w.list(), 1), QStringLiteral("plain"));
        click(w.OKBtn1);
        // With no marked holding, the print records no rows.
        QVERIFY(canvas.rows(1).isEmpty());

        // Key board: Space marks the current row.
        w.StringGrid1->setFocus();
        // The current cell is MSFT's symbol, so Space marks MSFT.
        w.StringGrid1->focusCell(0, 2);
        QTest::keyClick(w.StringGrid1, Qt::Key_Space);
        QCOMPARE(markOf(w.list(), 2), QStringLiteral("marked"));
        click(w.OKBtn1);
        QCOMPARE(canvas.rows(1).size(), 1);
        QVERIFY(canvas.rows(1).first().startsWith(QStringLiteral("120:MSFT |")));
    }

    void mainWindowOpensTheReports()
    {
        WindowFixture f;
        TVantori1 &w = f.start();
        auto canvas = std::make_unique<RecordingCanvas>();
        // The raw pointer stays usable after ownership of the canvas moves to the reports object.
        RecordingCanvas *recording = canvas.get();
        w.reports().setReportCanvas(std::move(canvas));
        fillThree(w.grid());

        // With holdings present, all three report commands are enabled.
        for (const char *name : {"TPrintBtn", "PrintcurrentStockList1", "PrintDollarCostAverages1"})
            QVERIFY2(w.action(QString::fromLatin1(name))->isEnabled(), name);
        w.action(QStringLiteral("TPrintBtn"))->trigger();
        TPrntStck1 *stock = w.reports().prntStck1();
        QVERIFY(stock && stock->isVisible());
        stock->hide();
        w.action(QStringLiteral("PrintcurrentStockList1"))->trigger();
        // The second command shows the same stock list window again rather than a new one.
        QCOMPARE(w.reports().prntStck1(), stock);
        QVERIFY(stock->isVisible());
        click(stock->OKBtn1);
        QCOMPARE(recording->rows(1).size(), 3);

        w.action(QStringLiteral("PrintDollarCostAverages1"))->trigger();
        TPrntAveC1 *average = w.reports().prntAveC1();
        QVERIFY(average && average->isVisible());
        // The average cost list is built from the main window's grid, so row 3 is MSFT.
        QCOMPARE(average->list().rowTexts(3), (QStringList{"MSFT", "Microsoft Corp."}));
        // Marks ABC, data row 1.
        average->StringGrid1SelectCell(0, 1);
        click(average->OKBtn1);
        QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
        // The main window's cost recalculation ran: heading, amounts, totals and change.
        QCOMPARE(w.grid().cell(6, 0), QStringLiteral("Cost Amount"));
        QCOMPARE(w.grid().cell(6, 1), QStringLiteral("2,550.00"));
        QVERIFY(w.changeShown());
        // The total is quantity times current price: 2,710 + 11,750 + 3,224 = 17,684.00.
        QCOMPARE(w.Label1->text(), QStringLiteral(" Total: 17,684.00"));
        QCOMPARE(recording->rows(1).size(), 1);
        QVERIFY(recording->rows(1).first().contains(QStringLiteral("3600:  2,550.00")));
    }

    // The window open when the scheme turns dark: the panel, the outcome line and the buttons.
    void stockListWindowFollowsASchemeChange()
    {
        ScriptedPrompts prompts;
        RecordingCanvas canvas;
        GridModel grid;
        fillHoldings(grid, 2);
        TPrntStck1 w(prompts, canvas, grid, Globals());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Printing first makes the outcome label visible, so its colours appear in the captured
        // shot.
        click(w.OKBtn1);
        QVERIFY(w.Label1->isVisible());
        // Colours are read from Globals only after the switch, because the scheme change replaces
        // them.
        SchemeChange::toDark();
        const TGlobals &g = Globals();
        const SchemeChange::Shot shot(&w);
        using SchemeChange::kAny;
        // An empty string means the captured area matches the colours. kAny leaves the label's
        // background unchecked, so only its text colour is compared.
        QCOMPARE(SchemeChange::differences(shot.of(w.Frame1), g.MainColor, g.MainColorTo), QString());
        QCOMPARE(SchemeChange::differences(shot.of(w.Label1), kAny, kAny, g.MainTextColor), QString());
        // The lower half of each button mirrors the upper.
        for (QPushButton *b : {w.OKBtn1, w.CancelBtn, w.HelpBtn})
            QCOMPARE(SchemeChange::differences(shot.of(b), g.ButtonColor, g.ButtonColor, g.ButtonTextColor), QString());
    }

    // The list recoloured with its marks: a marked holding stays marked, in the new colours.
    void averageCostWindowFollowsASchemeChange()
    {
        ScriptedPrompts prompts;
        RecordingCanvas canvas;
        GridModel grid;
        fillThree(grid);
        TPrntAveC1 w(prompts, canvas, grid, Globals(), [] {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // XYZ is marked before the switch, so its mark must carry over into the dark colours.
        clickCell(w.StringGrid1, 0, 2);
        SchemeChange::toDark();
        const TGlobals &g = Globals();
        QCOMPARE(markOf(w.list(), 1), QStringLiteral("plain"));
        QCOMPARE(markOf(w.list(), 2), QStringLiteral("marked"));
        const SchemeChange::Shot shot(&w);
        // Maps data row `row` to view row `row - 1`, as cellRect does, but without scrolling, so
        // the shot taken earlier still matches.
        const auto cell = [&](int col, int row) {
            return shot.of(w.StringGrid1->viewport(),
                           w.StringGrid1->visualRect(w.StringGrid1->tableModel()->index(row - 1, col)));
        };
        QCOMPARE(SchemeChange::differences(shot.of(w.Frame1), g.MainColor, g.MainColorTo), QString());
        // A plain cell has a grid-coloured background and text-coloured type, and a marked cell
        // has the two swapped.
        QCOMPARE(SchemeChange::differences(cell(1, 1), g.GridColor, g.GridColor, g.GridTextColor), QString());
        QCOMPARE(SchemeChange::differences(cell(1, 2), g.GridTextColor, g.GridTextColor, g.GridColor), QString());
        QHeaderView *header = w.StringGrid1->horizontalHeader();
        // The area of the first heading section, in the header's own coordinates.
        const QRect heading(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
        QCOMPARE(SchemeChange::differences(shot.of(header, heading), g.GridColor, g.GridColor, g.GridTextColor),
                 QString());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
