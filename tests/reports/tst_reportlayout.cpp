// SPDX-License-Identifier: GPL-3.0-or-later
// The page every report shares: header texts and positions, row spacing, page breaks,
// number padding and quantities, on a recording canvas at a fixed resolution.
#include "recordingcanvas.h"

#include "platform/apperror.h"
#include "reports/reportlayout.h"

#include <QLocale>
#include <QtTest>

namespace {

// A fixed moment handed to every layout, so the header's date and time texts come out the same on
// every run and can be compared as literal strings.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// Heading offsets are in inches from the left edge. At 600 dots an inch across, 0.2 lands at x 120
// and 3.2 at x 1920, which are the positions the header tests expect.
QList<ReportLayout::Heading> twoHeadings()
{
    return {{QStringLiteral("Symbol"), 0.2}, {QStringLiteral("Quantity"), 3.2}};
}

// Packs page, point size, position and text into one string. A whole page then compares as one
// list, and a failure names the exact text that moved.
QString describe(const RecordingCanvas::Text &t)
{
    return QStringLiteral("p%1 %2pt (%3,%4) %5").arg(t.page).arg(t.size).arg(t.x).arg(t.y).arg(t.text);
}

QStringList described(const QList<RecordingCanvas::Text> &texts)
{
    QStringList out;
    for (const auto &t : texts)
        out << describe(t);
    return out;
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function. The locale test changes the default, so resetting it here
    // keeps the expected US date and time strings valid for whatever runs next.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void headerTextsAndPositions()
    {
        RecordingCanvas canvas;
        ReportLayout layout(canvas, QStringLiteral("Stock List Report"), twoHeadings(), kNow);
        // start returns true only when the canvas takes the job, and page 1's header is drawn
        // during this call, before any row.
        QVERIFY(layout.start());
        QCOMPARE(canvas.title, QStringLiteral("Stock List Report"));
        const QString rule(154, QLatin1Char('-'));
        // 600 dots an inch across, 300 down; the title is 17 x 15 x 5 = 1275 wide and
        // centred on 8.3 inches: (4980 - 1275) / 2 = 1852.5, a half that goes to the even 1852.
        const QStringList expected{
            QStringLiteral("p1 8pt (120,60) Date:"),
            QStringLiteral("p1 8pt (420,60) 3/5/24"),
            QStringLiteral("p1 8pt (120,96) Time:"),
            QStringLiteral("p1 8pt (420,96) 2:07:09 PM"),
            QStringLiteral("p1 8pt (4200,60) Page No.:"),
            QStringLiteral("p1 8pt (4680,60) 1"),
            QStringLiteral("p1 15pt (1852,180) Stock List Report"),
            QStringLiteral("p1 10pt (120,330) Symbol"),
            QStringLiteral("p1 10pt (1920,330) Quantity"),
            QStringLiteral("p1 10pt (120,378) ") + rule,
        };
        // The list compares in order: date and time labels and values, page label and number,
        // title, headings, then the rule. A change in drawing order fails here too.
        QCOMPARE(described(canvas.texts), expected);
        // After page 1's header the counter already reads 2, one past the page just drawn.
        QCOMPARE(layout.pageCounter(), 2);
        // The row position stays at the rule's line, 1.26 inches or 378 dots down at 300 dots an
        // inch. Each row moves it on before drawing, so the first row sits below the rule.
        QCOMPARE(layout.rowPosition(), 1.26 * 300);
        layout.finish();
        // finish must end the job exactly once. misuse collects anything the recording canvas
        // flagged, and its joined text becomes the failure message.
        QCOMPARE(canvas.ended, 1);
        QVERIFY2(canvas.misuse.isEmpty(), qPrintable(canvas.misuse.join(u',')));
    }

    // Each row pairs a default locale with the date and time texts expected in the header, all for
    // the same fixed moment.
    void dateAndTimeFollowTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "3/5/24"
                               << "2:07:09 PM";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "05.03.24"
                               << "14:07:09";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "05/03/2024"
                               << "14:07:09";
    }
    void dateAndTimeFollowTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QLocale::setDefault(locale);
        RecordingCanvas canvas;
        // With no headings and a one-letter title, the first four texts are still date label,
        // date, time label and time, so indexes 1 and 3 hold the values.
        ReportLayout layout(canvas, QStringLiteral("T"), {}, kNow);
        QVERIFY(layout.start());
        QCOMPARE(canvas.texts.at(1).text, date);
        QCOMPARE(canvas.texts.at(3).text, time);
    }

    // Only the page width scales with resolution; the title's width is 75 per character at every
    // resolution. At 300: 8.3 x 300 = 2490, and (2490 - 17 x 75) / 2 = 607.5, which goes to 608.
    // The 32-character title at 600 gives (4980 - 2400) / 2 = 1290.
    void titleCentredOnTheDesignedWidth_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("x");
        // (8.3 x dpi - chars x 75) / 2, halves to the even unit.
        QTest::newRow("600 even half") << 600 << "Stock List Report" << 1852;
        QTest::newRow("600 long title") << 600 << "Asset Dollar Cost Average Report" << 1290;
        QTest::newRow("300 odd half") << 300 << "Stock List Report" << 608; // 607.5
        QTest::newRow("1200") << 1200 << "Stock List Report" << 4342;       // 4342.5
    }
    void titleCentredOnTheDesignedWidth()
    {
        QFETCH(int, dpi);
        QFETCH(QString, title);
        QFETCH(int, x);
        RecordingCanvas canvas;
        // Only the horizontal resolution changes here; the x under test depends on it alone.
        canvas.resX = dpi;
        ReportLayout layout(canvas, title, {}, kNow);
        QVERIFY(layout.start());
        // Index 6 is the title, since the six date, time and page texts come before it.
        QCOMPARE(canvas.texts.at(6).text, title);
        QCOMPARE(canvas.texts.at(6).x, x);
    }

    // A page takes 56 rows, so the 57th and the 113th rows each open a new page.
    void pageHoldsFiftySixRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("56 rows") << 56 << 1;
        QTest::newRow("57 rows") << 57 << 2;
        QTest::newRow("112 rows") << 112 << 2;
        QTest::newRow("113 rows") << 113 << 3;
    }
    void pageHoldsFiftySixRows()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        RecordingCanvas canvas;
        ReportLayout layout(canvas, QStringLiteral("Stock List Report"), twoHeadings(), kNow);
        QVERIFY(layout.start());
        // Each row is one cell at 0.2 inches, so every row text starts at x 120.
        for (int i = 1; i <= rows; ++i)
            layout.addRow({{0.2, QStringLiteral("R%1").arg(i)}});
        layout.finish();
        QCOMPARE(canvas.pages, pages);
        for (int page = 1; page <= pages; ++page) {
            // Gathers the plain texts of one page in drawing order, so the header can be checked
            // by index.
            const QStringList texts = [&] {
                QStringList out;
                for (const auto &t : canvas.onPage(page))
                    out << t.text;
                return out;
            }();
            // Every page carries the whole header with its own number.
            QCOMPARE(texts.mid(0, 10),
                     (QStringList{"Date:", "3/5/24", "Time:", "2:07:09 PM", "Page No.:", QString::number(page),
                                  "Stock List Report", "Symbol", "Quantity", QString(154, QLatin1Char('-'))}));
            // Rows on this page: with 57 rows, page 1 takes rows 1 to 56, and page 2 starts at row
            // 57 and holds min(56, 57 - 57 + 1) = 1 row.
            const QList<int> ys = canvas.rowYs(page);
            const int first = (page - 1) * 56 + 1;
            const int count = std::min(56, rows - first + 1);
            QCOMPARE(ys.size(), count);
            // 1.41 inches for the first row of a page, 9.66 for the 56th.
            QCOMPARE(ys.first(), 423);
            // The last row is only checked on a full page: 1.26 + 56 x 0.15 = 9.66 inches, or 2898
            // dots. The same 0.15-inch step gives the first row's 1.41.
            if (count == 56)
                QCOMPARE(ys.last(), 2898);
            // Each page's first row is numbered (page - 1) x 56 + 1, so page 2 starts with R57 at
            // x 120.
            QCOMPARE(canvas.rows(page).first(), QStringLiteral("120:R%1").arg(first));
        }
    }

    void rowPositionIsRoundedOnlyWhenDrawn()
    {
        // At 96 dots an inch a row is 14.4 dots: rounding each step would drift.
        RecordingCanvas canvas;
        // Both resolutions are set to 96, so the one-inch cell lands at x 96 as well.
        canvas.resX = canvas.resY = 96;
        ReportLayout layout(canvas, QStringLiteral("T"), {}, kNow);
        QVERIFY(layout.start());
        for (int i = 0; i < 5; ++i)
            layout.addRow({{1.0, QStringLiteral("x")}});
        // The positions keep their fraction: 1.26 x 96 = 120.96, then 135.36, 149.76, 164.16,
        // 178.56 and 192.96, rounded only when drawn to 135, 150, 164, 179, 193. Rounding the
        // start to 121 and adding 14 each step would give 135, 149, 163 instead.
        QCOMPARE(canvas.rowYs(1), (QList<int>{135, 150, 164, 179, 193}));
        QCOMPARE(canvas.texts.last().x, 96);
    }

    // Ties go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2. Anything off the half rounds to
    // the nearer integer. The last row checks that 1.26 x 300, whatever error the product carries
    // in binary, still gives 378.
    void toDeviceRoundsHalvesToEven_data()
    {
        QTest::addColumn<double>("units");
        QTest::addColumn<int>("device");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("2.5001") << 2.5001 << 3;
        QTest::newRow("1852.5") << 1852.5 << 1852;
        QTest::newRow("607.5") << 607.5 << 608;
        QTest::newRow("378") << 1.26 * 300 << 378;
    }
    void toDeviceRoundsHalvesToEven()
    {
        QFETCH(double, units);
        QFETCH(int, device);
        QCOMPARE(ReportText::toDevice(units), device);
    }

    // Below four characters, the expected blanks are two for each character short of ten (1 gives
    // 18, 3 gives 14, empty gives 20). From four characters they are one per character short of
    // ten (4 gives 6, 9 gives 1). From ten on there are none, so longer text comes back unpadded
    // rather than cut.
    void padNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("blanks");
        QTest::newRow("one digit") << "7" << 18;
        QTest::newRow("three characters") << "0.5" << 14;
        QTest::newRow("four characters") << "25.5" << 6;
        QTest::newRow("five characters") << "25.50" << 5;
        QTest::newRow("eight characters") << "2,550.00" << 2;
        QTest::newRow("nine characters") << "12,550.00" << 1;
        QTest::newRow("ten characters") << "125,550.00" << 0;
        QTest::newRow("twelve characters") << "1,234,567.89" << 0;
        QTest::newRow("empty") << "" << 20;
    }
    void padNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, blanks);
        // The expected string is the blanks followed by the unchanged text, so padding never
        // alters or trims the number itself.
        QCOMPARE(ReportText::PadNumber(text), QString(blanks, QLatin1Char(' ')) + text);
    }

    // Grouping commas are dropped before parsing, and the value prints with two decimals and
    // grouping. 1234567.125 gives 1,234,567.13, a half that goes up here, unlike toDevice. Empty
    // text gives empty text with no error. The message quotes the text after its commas are gone,
    // so 1,2x shows as 12x.
    void quantity_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("error");
        QTest::newRow("thousands") << "1,250"
                                   << "1,250.00"
                                   << "";
        QTest::newRow("one decimal") << "12.5"
                                     << "12.50"
                                     << "";
        QTest::newRow("zero") << "0"
                              << "0.00"
                              << "";
        QTest::newRow("fraction") << ".5"
                                  << "0.50"
                                  << "";
        QTest::newRow("millions") << "1234567.125"
                                  << "1,234,567.13"
                                  << "";
        QTest::newRow("three decimals") << "16.667"
                                        << "16.67"
                                        << "";
        QTest::newRow("negative") << "-5"
                                  << "-5.00"
                                  << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("letters") << "abc"
                                 << ""
                                 << "'abc' is not a valid floating point value";
        QTest::newRow("commas removed in message") << "1,2x"
                                                   << ""
                                                   << "'12x' is not a valid floating point value";
    }
    void quantity()
    {
        QFETCH(QString, cell);
        QFETCH(QString, printed);
        QFETCH(QString, error);
        // A row that expects a message must throw. If quantity returns normally, the empty-error
        // check fails; if it throws, the message must match exactly.
        try {
            QCOMPARE(ReportText::quantity(cell), printed);
            QVERIFY2(error.isEmpty(), "no error was raised");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), error);
        }
    }

    // withDecimals appends .00 only to whole numbers, keeping their grouping. Text that already
    // has decimals stays as it is, so 16.667 keeps three places where quantity would print 16.67.
    void withDecimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("whole") << "15"
                               << "15.00";
        QTest::newRow("three decimals") << "16.667"
                                        << "16.667";
        QTest::newRow("two decimals") << "25.50"
                                      << "25.50";
        QTest::newRow("grouped whole") << "1,500"
                                       << "1,500.00";
    }
    void withDecimals()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QCOMPARE(ReportText::withDecimals(text), printed);
    }

    void declinedJobDrawsNothing()
    {
        RecordingCanvas canvas;
        // declines makes the canvas refuse the job.
        canvas.declines = true;
        ReportLayout layout(canvas, QStringLiteral("T"), twoHeadings(), kNow);
        // A refused job returns false from start, draws nothing, not even the header, and leaves
        // no misuse behind.
        QVERIFY(!layout.start());
        QVERIFY(canvas.texts.isEmpty());
        QVERIFY(canvas.misuse.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
