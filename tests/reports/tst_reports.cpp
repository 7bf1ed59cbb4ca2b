// SPDX-License-Identifier: GPL-3.0-or-later
// The stock list report and the average cost report, drawn from a holdings grid on a
// recording canvas: which rows, which texts at which x, and what stops a job.
#include "recordingcanvas.h"
#include "support/grids.h"

#include "app/globals.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "quotes/valuation.h"
#include "reports/reports.h"

#include <QLocale>
#include <QtTest>

namespace {

// A fixed moment for every report, so header dates and times match between runs.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// Builds rows of nine cells that agree with one another. Quantity i at price 12.00 gives amount
// 12i; average cost 10 times quantity gives 10i in the seventh cell; the difference is 2i; and 2i
// of 10i is the 20.00 in the last cell. Row 3, for example, reads quantity 3, then 36.00, 30.00,
// 6.00.
QList<QStringList> numbered(int count)
{
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringList{QStringLiteral("S%1").arg(i),
                            QStringLiteral("Name %1").arg(i),
                            QStringLiteral("10"),
                            QStringLiteral("%1").arg(i),
                            QStringLiteral("12.00"),
                            QStringLiteral("%1.00").arg(12 * i),
                            QStringLiteral("%1.00").arg(10 * i),
                            QStringLiteral("%1.00").arg(2 * i),
                            QStringLiteral("20.00")};
    return rows;
}

QStringList texts(const QList<RecordingCanvas::Text> &list)
{
    QStringList out;
    for (const auto &t : list)
        out << t.text;
    return out;
}

// The expected text of a padded cell: the given number of blanks, then the text.
QString pad(int blanks, const QString &text)
{
    return QString(blanks, QLatin1Char(' ')) + text;
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. One test changes the shared globals' colours, so they go back to
    // defaults here. The locale is pinned so dates and number formats match the expected strings.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Globals() = TGlobals{};
    }

    void stockListPrintsSevenColumns()
    {
        GridModel grid;
        // Cells go by column: symbol, name, average cost, quantity, price, amount, old amount,
        // difference, percent.
        setRows(grid, {{"ABC", "ABC Industries International", "25.50", "1,250", "25.5", "31,875.00", "31,000.00",
                        "875.00", "2.82"},
                       {"XYZ", "XYZ Growth Fund", "12.00", "12.5", "11.75", "146.88", "150.00", "-3.12", "-2.08"}});
        RecordingCanvas canvas;
        QVERIFY(Reports::printStockList(canvas, grid, kNow));
        QCOMPARE(canvas.title, QStringLiteral("Stock List Report"));
        QCOMPARE(canvas.ended, 1);
        QCOMPARE(canvas.pages, 1);
        QVERIFY2(canvas.misuse.isEmpty(), qPrintable(canvas.misuse.join(u',')));

        // Headings at 1.1 inches (330 dots down) at their own x, 600 dots an inch across.
        QStringList headings;
        for (const auto &t : canvas.texts)
            if (t.y == 330)
                headings << QStringLiteral("%1:%2@%3pt").arg(t.x).arg(t.text).arg(t.size);
        QCOMPARE(headings,
                 (QStringList{"120:Symbol@10pt", "600:Investment Name@10pt", "1920:Quantity@10pt", "2580:Price@10pt",
                              "2940:Amount@10pt", "3420:Old Amount@10pt", "4020:Difference@10pt"}));
        // Names cut to 20 characters, quantities formatted, numbers padded; Ave. Cost and Percent left out.
        QCOMPARE(canvas.rows(1),
                 (QStringList{QStringLiteral("120:ABC | 600:ABC Industries Inter | 1920:1,250.00 | 2400:%1 | "
                                             "2820:%2 | 3420:%3 | 4020:%4")
                                  .arg(pad(6, "25.5"), pad(1, "31,875.00"), pad(1, "31,000.00"), pad(4, "875.00")),
                              QStringLiteral("120:XYZ | 600:XYZ Growth Fund | 1920:12.50 | 2400:%1 | 2820:%2 | "
                                             "3420:%3 | 4020:%4")
                                  .arg(pad(5, "11.75"), pad(4, "146.88"), pad(4, "150.00"), pad(5, "-3.12"))}));
        // Rows are 45 dots apart, 0.15 inches at 300 dots down, starting at 423 below the rule at
        // 378.
        QCOMPARE(canvas.rowYs(1), (QList<int>{423, 468}));
        // Everything below the rule is printed at 10 points.
        for (const auto &t : canvas.onPage(1))
            if (t.y > 378)
                QCOMPARE(t.size, 10);
    }

    void reportsNameTheBaseCurrency()
    {
        GridModel grid;
        setRows(grid, {{"AAPL", "Apple", "150.00", "100", "220.69", "22,069.00", "20,000.00", "2,069.00", "10.35"},
                       {"VOD.L", "Vodafone", "0.80", "1,000", "0.7214", "721.40", "700.00", "21.40", "3.06"},
                       {"SAP.DE", "SAP", "200.00", "10", "250.00", "2,750.00", "2,400.00", "350.00", "14.58"}});
        // setCellHint and setCellMark take the column, then the row, with data rows counted from
        // 1. Column 5 is the amount, row 3 the third holding and row 2 the second.
        grid.setCellHint(5, 3, QStringLiteral("1 EUR = 1.1000 USD, ECB 2026-12-11"));
        grid.setCellHint(5, 2, QStringLiteral("No GBP rate: the amount is in GBP and left out of the total"));
        grid.setCellMark(5, 2, true);

        RecordingCanvas stock;
        // With a base currency and hinted cells, the title names the currency. The marked amount,
        // which has no rate, is not printed and its symbol is listed instead, while the hinted
        // amount still prints.
        QVERIFY(Reports::printStockList(stock, grid, kNow, QStringLiteral("USD")));
        QCOMPARE(stock.title, QStringLiteral("Stock List Report (amounts in USD)"));
        const QString all = stock.rows(1).join(u'\n');
        QVERIFY2(!all.contains(QStringLiteral("721.40")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Left out, no rate into USD: VOD.L")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("2,750.00")), qPrintable(all));

        RecordingCanvas average;
        // printAverageCosts takes a test for whether a row is marked and a recalculation to run
        // first. Here every row is marked and the recalculation does nothing.
        QVERIFY(Reports::printAverageCosts(
            average, grid, [](int) { return true; }, [] {}, kNow, QStringLiteral("USD")));
        QCOMPARE(average.title, QStringLiteral("Asset Dollar Cost Average Report (amounts in USD)"));
        QStringList drawn;
        for (const auto &t : average.texts)
            drawn << t.text;
        // The average cost report also leaves out the marked amount, and the same line names its
        // symbol.
        QVERIFY(!drawn.join(u'|').contains(QStringLiteral("721.40")));
        QVERIFY(drawn.contains(QStringLiteral("Left out, no rate into USD: VOD.L")));

        // Nothing converted: the titles are as they always were.
        GridModel plain;
        setRows(plain, {{"AAPL", "Apple", "150.00", "100", "220.69", "22,069.00", "20,000.00", "2,069.00", "10.35"}});
        RecordingCanvas same;
        // A base currency alone does not change the title, since this grid has no hinted or marked
        // cell.
        QVERIFY(Reports::printStockList(same, plain, kNow, QStringLiteral("USD")));
        QCOMPARE(same.title, QStringLiteral("Stock List Report"));
    }

    void stockListRowsAndPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("lastOnPage1");
        QTest::addColumn<QString>("firstOnPage2");
        // With no rows the report still draws page 1 with its header and ends the job.
        QTest::newRow("header only") << 0 << 1 << ""
                                     << "";
        QTest::newRow("56 rows") << 56 << 1 << "S56"
                                 << "";
        QTest::newRow("57 rows") << 57 << 2 << "S56"
                                 << "S57";
        QTest::newRow("60 rows") << 60 << 2 << "S56"
                                 << "S57";
    }
    void stockListRowsAndPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(QString, lastOnPage1);
        QFETCH(QString, firstOnPage2);
        GridModel grid;
        setRows(grid, numbered(rows));
        RecordingCanvas canvas;
        QVERIFY(Reports::printStockList(canvas, grid, kNow));
        QCOMPARE(canvas.pages, pages);
        QCOMPARE(canvas.ended, 1);
        const QStringList page1 = canvas.rows(1);
        // Page 1 holds at most 56 rows. Each entry starts with the first cell's x and the symbol,
        // then " |".
        QCOMPARE(page1.size(), std::min(rows, 56));
        if (!lastOnPage1.isEmpty())
            QVERIFY2(page1.last().startsWith(QStringLiteral("120:") + lastOnPage1 + QStringLiteral(" |")),
                     qPrintable(page1.last()));
        if (pages == 2) {
            // Indexes 4 to 6 of page 2 are the page label, its number and the title, coming after
            // the date and time texts.
            QCOMPARE(texts(canvas.onPage(2)).mid(4, 3), (QStringList{"Page No.:", "2", "Stock List Report"}));
            QVERIFY(canvas.rows(2).first().startsWith(QStringLiteral("120:") + firstOnPage2 + QStringLiteral(" |")));
            // Page 2 takes the rest: 57 rows leave 1, and 60 leave 4.
            QCOMPARE(canvas.rows(2).size(), rows - 56);
        }
    }

    void stockListSkipsRowsNeverFilledIn()
    {
        // A row just added at the end and a watched holding without a quantity.
        GridModel grid;
        // Only the first row prints, and with an empty quantity, so an empty quantity raises no
        // error. The empty row leaves no line.
        setRows(grid, {{"ABC", "ABC Industries", "", "", "27.10", "0", "0", "0.00", ""}, {}});
        RecordingCanvas canvas;
        QVERIFY(Reports::printStockList(canvas, grid, kNow));
        QCOMPARE(canvas.rows(1).size(), 1);
        QVERIFY(canvas.rows(1).first().startsWith(QStringLiteral("120:ABC | 600:ABC Industries | 1920: | 2400:")));
    }

    void quantityNotANumberStopsTheJob()
    {
        GridModel grid;
        setRows(grid, numbered(3));
        // Column 3, row 2 is the second holding's quantity, which now cannot be parsed.
        grid.setCell(3, 2, QStringLiteral("ten"));
        RecordingCanvas canvas;
        try {
            Reports::printStockList(canvas, grid, kNow);
            QFAIL("the report went through");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("'ten' is not a valid floating point value"));
        }
        // A failing row aborts the job instead of ending it, and the canvas is left not running.
        QCOMPARE(canvas.aborted, 1);
        QCOMPARE(canvas.ended, 0);
        QVERIFY(!canvas.running);

        // The next print starts afresh.
        grid.setCell(3, 2, QStringLiteral("10"));
        // The same canvas takes a fresh job after the abort, and the corrected grid prints all
        // three rows.
        QVERIFY(Reports::printStockList(canvas, grid, kNow));
        QCOMPARE(canvas.ended, 1);
        QCOMPARE(canvas.rows(1).size(), 3);
        QVERIFY(canvas.misuse.isEmpty());
    }

    void declinedStockListDrawsNothing()
    {
        GridModel grid;
        setRows(grid, numbered(2));
        RecordingCanvas canvas;
        canvas.declines = true;
        QVERIFY(!Reports::printStockList(canvas, grid, kNow));
        QVERIFY(canvas.texts.isEmpty());
    }

    void averageCostPrintsMarkedRowsAfterRecalculating()
    {
        TGlobals &g = Globals();
        // The colours go into the shared globals that the recalculation receives; init resets
        // them.
        g.GainColor = 0x00ff00;
        g.LossColor = 0x0000ff;
        GridModel grid;
        setRows(grid, {{"ABC", "ABC Industries International", "15", "100", "25.5", "", "", "", ""},
                       {"XYZ", "XYZ Growth Fund", "16.667", "1,000", "11.75", "", "", "", ""},
                       {"MSFT", "Microsoft Corp.", "300", "10", "322.40", "", "", "", ""}});
        RecordingCanvas canvas;
        // -1 shows the recalculation never ran; referenceTotal receives the recalculation's total.
        int startedWhenRecalculated = -1;
        double referenceTotal = 0;
        const auto recalculate = [&] {
            startedWhenRecalculated = canvas.started;
            Valuation::costAmountMode(grid, g, referenceTotal);
        };
        QVERIFY(Reports::printAverageCosts(
            canvas, grid, [](int row) { return row != 2; }, recalculate, kNow));
        // started was 0 when the recalculation ran, so it happens before the job starts.
        QCOMPARE(startedWhenRecalculated, 0);
        QCOMPARE(canvas.title, QStringLiteral("Asset Dollar Cost Average Report"));
        QCOMPARE(canvas.ended, 1);
        // The recalculation's changes stay in the grid.
        QCOMPARE(grid.cell(6, 0), QStringLiteral("Cost Amount"));
        // Column 6 of row 0 is the heading the recalculation writes. Row 2's cost amount is 16.667
        // x 1,000 = 16,667.00, kept even though row 2 is not printed.
        QCOMPARE(grid.cell(6, 2), QStringLiteral("16,667.00"));

        QStringList headings;
        for (const auto &t : canvas.texts)
            if (t.y == 330)
                headings << QStringLiteral("%1:%2").arg(t.x).arg(t.text);
        QCOMPARE(headings, (QStringList{"120:Symbol", "600:Investment Name", "1620:Quantity", "2220:Price",
                                        "2640:Amount", "3120:Ave. Cost", "3660:Cost Amount", "4300:Difference"}));
        // ABC's 100 at 25.5 gives amount 2,550.00 and cost amount 15 x 100 = 1,500.00, a
        // difference of 1,050.00. MSFT's 10 x 322.40 = 3,224.00 against 3,000.00 leaves 224.00.
        // Names are cut to 15 characters, keeping the trailing blank in ABC Industries, and the
        // whole average cost 15 gains .00.
        QCOMPARE(canvas.rows(1),
                 (QStringList{QStringLiteral("120:ABC | 600:ABC Industries  | 1680:100.00 | 2100:%1 | 2580:%2 | "
                                             "3120:%3 | 3600:%4 | 4140:%5")
                                  .arg(pad(6, "25.5"), pad(2, "2,550.00"), pad(5, "15.00"), pad(2, "1,500.00"),
                                       pad(2, "1,050.00")),
                              QStringLiteral("120:MSFT | 600:Microsoft Corp. | 1680:10.00 | 2100:%1 | 2580:%2 | "
                                             "3120:%3 | 3600:%4 | 4140:%5")
                                  .arg(pad(4, "322.40"), pad(2, "3,224.00"), pad(4, "300.00"), pad(2, "3,000.00"),
                                       pad(4, "224.00"))}));
        // Marked rows follow one another without a gap for the unmarked one.
        QCOMPARE(canvas.rowYs(1), (QList<int>{423, 468}));
    }

    void averageCostAppendsDecimals_data()
    {
        QTest::addColumn<QString>("aveCost");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("printedCost");
        QTest::addColumn<QString>("printedPrice");
        // The average cost keeps three decimals rather than being rounded to two, and whole values
        // gain .00. Padding follows length: 16.667, with six characters, takes 4 blanks, and 25.50
        // takes 5.
        QTest::newRow("three decimals kept") << "16.667"
                                             << "25.50" << pad(4, "16.667") << pad(5, "25.50");
        QTest::newRow("whole numbers") << "15"
                                       << "25" << pad(5, "15.00") << pad(5, "25.00");
    }
    void averageCostAppendsDecimals()
    {
        QFETCH(QString, aveCost);
        QFETCH(QString, price);
        QFETCH(QString, printedCost);
        QFETCH(QString, printedPrice);
        GridModel grid;
        setRows(grid, {{"ABC", "ABC", aveCost, "1", price, "25.00", "15.00", "10.00", ""}});
        RecordingCanvas canvas;
        QVERIFY(Reports::printAverageCosts(
            canvas, grid, [](int) { return true; }, [] {}, kNow));
        QString cost, shownPrice;
        for (const auto &t : canvas.texts) {
            // The only row sits at y 423. In this report x 3120 is the average cost column and x
            // 2100 the price column.
            if (t.y != 423)
                continue;
            if (t.x == 3120)
                cost = t.text;
            if (t.x == 2100)
                shownPrice = t.text;
        }
        QCOMPARE(cost, printedCost);
        QCOMPARE(shownPrice, printedPrice);
    }

    void averageCostPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("marked"); // rows 1..marked are marked
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rowsOnPage2");
        // With nothing marked, the report still prints page 1 with its header and no rows.
        QTest::newRow("nothing marked") << 5 << 0 << 1 << 0;
        QTest::newRow("56 marked, none after") << 56 << 56 << 1 << 0;
        // The last marked row fills page 1; the unmarked rows after it still run the
        // page-break test, which opens a page holding only its header.
        QTest::newRow("56 marked, unmarked after") << 60 << 56 << 2 << 0;
        // With 57 marked rows, the 57th sits alone on page 2.
        QTest::newRow("57 marked") << 57 << 57 << 2 << 1;
    }
    void averageCostPages()
    {
        QFETCH(int, rows);
        QFETCH(int, marked);
        QFETCH(int, pages);
        QFETCH(int, rowsOnPage2);
        GridModel grid;
        setRows(grid, numbered(rows));
        RecordingCanvas canvas;
        QVERIFY(Reports::printAverageCosts(
            canvas, grid, [marked](int row) { return row <= marked; }, [] {}, kNow));
        QCOMPARE(canvas.pages, pages);
        QCOMPARE(canvas.rows(1).size(), std::min(marked, 56));
        if (pages == 2) {
            // Page 2 repeats the header: the page label and number, this report's title, then the
            // first heading.
            QCOMPARE(texts(canvas.onPage(2)).mid(4, 4),
                     (QStringList{"Page No.:", "2", "Asset Dollar Cost Average Report", "Symbol"}));
            QCOMPARE(canvas.rows(2).size(), rowsOnPage2);
        }
    }

    void averageCostNameCutToFifteen()
    {
        GridModel grid;
        setRows(grid, {{"VTSAX", "Vanguard Total Stock Market Index", "80", "1", "90", "90.00", "80.00", "10.00", ""}});
        RecordingCanvas canvas;
        QVERIFY(Reports::printAverageCosts(
            canvas, grid, [](int) { return true; }, [] {}, kNow));
        // The second cell of the row is the name, cut to its first 15 characters with the trailing
        // blank kept.
        QCOMPARE(canvas.rows(1).first().section(QStringLiteral(" | "), 1, 1), QStringLiteral("600:Vanguard Total "));
    }

    void averageCostErrors()
    {
        GridModel grid;
        setRows(grid, numbered(3));
        grid.setCell(3, 2, QStringLiteral("many"));
        RecordingCanvas canvas;

        // An unmarked row is never read.
        QVERIFY(Reports::printAverageCosts(
            canvas, grid, [](int row) { return row != 2; }, [] {}, kNow));
        QCOMPARE(canvas.ended, 1);

        try {
            Reports::printAverageCosts(
                canvas, grid, [](int) { return true; }, [] {}, kNow);
            QFAIL("the report went through");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("'many' is not a valid floating point value"));
        }
        // Once the bad row is marked, the error aborts the job. That makes one abort in all, since
        // the first job ended.
        QCOMPARE(canvas.aborted, 1);
        QVERIFY(!canvas.running);

        // A failed recalculation reports itself before any job starts.
        const int started = canvas.started;
        // The recalculation's error passes straight out of printAverageCosts.
        QVERIFY_THROWS_EXCEPTION(AppError, Reports::printAverageCosts(
                                               canvas, grid, [](int) { return true; },
                                               [] { throw AppError(QStringLiteral("recalculation failed")); }, kNow));
        // No job was started, so the count is unchanged.
        QCOMPARE(canvas.started, started);
        QVERIFY(canvas.misuse.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
