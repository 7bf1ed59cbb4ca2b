// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/stocklistfile.h"
#include "support/grids.h"

#include "platform/gridmodel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "support/files.h"

using Rows = QList<QStringList>;

namespace {

// The colour the reader is given for cells.
constexpr ColorValue kGridColor = rgbColor(255, 255, 255);
// The colour that reading must clear from the rows.
constexpr ColorValue kLossColor = rgbColor(255, 0, 0);

// The name is appended to the VANTORI_FIXTURES folder given when the tests are built.
QString fixture(const char *name)
{
    return QStringLiteral(VANTORI_FIXTURES "/") + QLatin1String(name);
}

// Columns 0 to 9: the nine shown ones and the one beyond them that an eight-field line reaches.
QStringList cells(const GridModel &grid, int row)
{
    QStringList out;
    for (int col = 0; col < 10; ++col)
        out << grid.cell(col, row);
    return out;
}

// Pads a row's texts with empty strings up to the ten columns that cells() returns.
QStringList row10(const QStringList &first)
{
    QStringList out = first;
    while (out.size() < 10)
        out << QString();
    return out;
}

QStringList symbols(const GridModel &grid)
{
    QStringList out;
    for (int row = 1; row < grid.rowCount(); ++row)
        out << grid.cell(0, row);
    return out;
}

// A grid still showing an older, longer list with gain and loss colours.
void fillStale(GridModel &grid)
{
    // Five rows of old texts with loss colours, plus a text at (0,8) below the last row, so each
    // test can check that nothing old is left in the rows read or in a row added later.
    grid.setRowCount(6);
    for (int row = 1; row < 6; ++row) {
        for (int col = 0; col < 9; ++col)
            grid.setCell(col, row, QStringLiteral("old %1.%2").arg(col).arg(row));
        grid.setCellColors(7, row, kLossColor, kLossColor, kLossColor);
        grid.setCellColors(8, row, kLossColor, kLossColor, kLossColor);
    }
    grid.setCell(0, 8, QStringLiteral("old hidden"));
}

// Seven stored fields, a trailing separator and a CRLF.
const QByteArray kAbcLine("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,550.00|@|\r\n");
// Reading puts the Ext. Amt. 2,710.00 in column 6 in place of the stored 2,550.00 and puts 0.00 in
// column 8.
const QStringList kAbcRow{"ABC", "ABC Industries", "25.50", "100", "27.10", "2,710.00", "2,710.00", "", "0.00", ""};
const QStringList kEmptyRow(10, QString());

} // namespace

class TestStockListFile : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void readMissingFile();
    void readWindows1252();
    void badLineSavesBackWhole();
    void readLargeLists_data();
    void readLargeLists();
    void secondByteOrderMarkKept();
    void merge_data();
    void merge();
    void mergeKeepsTheTotalShowable();
    void toBytes_data();
    void toBytes();
    void failedSaveKeepsOldFile();
    void saveIntoMissingFolder();
    void firstDuplicateRow_data();
    void firstDuplicateRow();
    void saveManySymbols();
};

void TestStockListFile::read_data()
{
    // named lists the symbols that reading reports as unreadable.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("named");

    QTest::newRow("well-formed line") << kAbcLine << Rows{kAbcRow} << QStringList{};
    // A line without the trailing separator reads the same as kAbcLine.
    QTest::newRow("no trailing separator")
        << QByteArray("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,550.00\r\n") << Rows{kAbcRow}
        << QStringList{};
    QTest::newRow("eight fields")
        << QByteArray("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,550.00|@|note|@|\r\n")
        << Rows{{"ABC", "ABC Industries", "25.50", "100", "27.10", "2,710.00", "2,550.00", "2,550.00", "", "0.00"}}
        << QStringList{};
    // LF-only line ends, and a last line with no end at all, read like CRLF lines.
    QTest::newRow("lf line ends, last without one")
        << QByteArray("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,550.00|@|\n"
                      "XYZ|@|XYZ Fund|@|12|@|10|@|11.75|@|117.50|@|120.00|@|")
        << Rows{kAbcRow, {"XYZ", "XYZ Fund", "12", "10", "11.75", "117.50", "117.50", "", "0.00", ""}} << QStringList{};
    // Blank lines are skipped wherever they are: at the start, and two between the holdings.
    QTest::newRow("empty line skipped") << QByteArray("\r\n") + kAbcLine
                                               + "\r\n\r\nIBM|@|IBM|@|1|@|1|@|1|@|1.00|@|1.00|@|\r\n"
                                        << Rows{kAbcRow, {"IBM", "IBM", "1", "1", "1", "1.00", "1.00", "", "0.00", ""}}
                                        << QStringList{};
    // A symbol with no other field, with or without one separator, gives a row holding only that
    // symbol.
    QTest::newRow("symbol alone") << QByteArray("IBM\r\nVTI|@|\r\n") << Rows{row10({"IBM"}), row10({"VTI"})}
                                  << QStringList{};
    // A line of empty fields is not a blank line: it stays a row, with 0.00 in column 8.
    QTest::newRow("empty row") << QByteArray("|@||@||@||@||@||@||@|\r\n") + kAbcLine
                               << Rows{row10({"", "", "", "", "", "", "", "", "0.00"}), kAbcRow} << QStringList{};
    QTest::newRow("empty amounts") << QByteArray("ABC|@|ABC Industries|@||@||@||@||@||@|\r\n")
                                   << Rows{row10({"ABC", "ABC Industries", "", "", "", "", "", "", "0.00"})}
                                   << QStringList{};
    // No field is trimmed, and column 6 copies " 6.00 " with its blanks.
    QTest::newRow("blanks kept") << QByteArray(" ABC |@|  Name  |@| 1 |@|2|@|3|@| 6.00 |@|9|@|\r\n")
                                 << Rows{{" ABC ", "  Name  ", " 1 ", "2", "3", " 6.00 ", " 6.00 ", "", "0.00", ""}}
                                 << QStringList{};
    // Prices with more than two decimals are kept as written.
    QTest::newRow("price to the fraction of a penny")
        << QByteArray("VOD.L|@|Vodafone|@|0.80|@|10000|@|0.0042|@|42.00|@|40.00|@|\r\n"
                      "BP.L|@|BP|@|2.50|@|100|@|2.604|@|260.40|@|250.00|@|\r\n")
        << Rows{{"VOD.L", "Vodafone", "0.80", "10000", "0.0042", "42.00", "42.00", "", "0.00", ""},
                {"BP.L", "BP", "2.50", "100", "2.604", "260.40", "260.40", "", "0.00", ""}}
        << QStringList{};
    // An empty file still gives one empty data row, so rowCount is 2.
    QTest::newRow("empty file") << QByteArray() << Rows{kEmptyRow} << QStringList{};
    QTest::newRow("only line ends") << QByteArray("\r\n\r\n") << Rows{kEmptyRow} << QStringList{};
    // A line whose amounts do not read is kept as its seven stored fields stand, named, and
    // the reading goes on.
    QTest::newRow("letters in the first amount")
        << QByteArray("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|abc|@|2,550.00|@|\r\n") + kAbcLine
        << Rows{row10({"ABC", "ABC Industries", "25.50", "100", "27.10", "abc", "2,550.00"}), kAbcRow}
        << QStringList{"ABC"};
    QTest::newRow("letters after a good line")
        << kAbcLine + "XYZ|@|XYZ Fund|@|12|@|10|@|11.75|@|1.2.3|@|120.00|@|\r\n" + kAbcLine
        << Rows{kAbcRow, row10({"XYZ", "XYZ Fund", "12", "10", "11.75", "1.2.3", "120.00"}), kAbcRow}
        << QStringList{"XYZ"};
    // A line of only two fields is named and kept as those two fields, and reading goes on with
    // the next line.
    QTest::newRow("two fields: the symbol is the amount")
        << kAbcLine + "ABC|@|ABC Industries\r\n" + kAbcLine << Rows{kAbcRow, row10({"ABC", "ABC Industries"}), kAbcRow}
        << QStringList{"ABC"};
    // Too small for a double: nothing to show, so it reads as 0 and the reading goes on.
    QTest::newRow("tiny amount") << "TINY|@|Tiny|@|1|@|1|@|1e-400|@|1e-400|@|5.00|@|\r\n" + kAbcLine
                                 << Rows{{"TINY", "Tiny", "1", "1", "1e-400", "1e-400", "1e-400", "", "0.00", ""},
                                         kAbcRow}
                                 << QStringList{};
    // 1e308 is a finite double, yet the line is named and kept unvalued, as with the infinite and
    // NaN amounts below.
    QTest::newRow("amount too large") << kAbcLine + "BIG|@|Big|@|1|@|10|@|1e308|@|1e308|@|1e308|@|\r\n" + kAbcLine
                                      << Rows{kAbcRow, row10({"BIG", "Big", "1", "10", "1e308", "1e308", "1e308"}),
                                              kAbcRow}
                                      << QStringList{"BIG"};
    QTest::newRow("negative amount too large")
        << kAbcLine + "BIG|@|Big|@|1|@|10|@|1|@|-1e308|@|0|@|\r\n" + kAbcLine
        << Rows{kAbcRow, row10({"BIG", "Big", "1", "10", "1", "-1e308", "0"}), kAbcRow} << QStringList{"BIG"};
    QTest::newRow("infinite amount") << kAbcLine + "INF|@|Inf|@|1|@|10|@|1|@|inf|@|0|@|\r\n" + kAbcLine
                                     << Rows{kAbcRow, row10({"INF", "Inf", "1", "10", "1", "inf", "0"}), kAbcRow}
                                     << QStringList{"INF"};
    QTest::newRow("amount not a number") << kAbcLine + "NAN|@|NaN|@|1|@|10|@|1|@|NaN|@|0|@|\r\n" + kAbcLine
                                         << Rows{kAbcRow, row10({"NAN", "NaN", "1", "10", "1", "NaN", "0"}), kAbcRow}
                                         << QStringList{"NAN"};
    // The totals line must be able to add up every row it values.
    QTest::newRow("eight fields, letters in Ext. Amt.")
        << kAbcLine + "XYZ|@|Xyz|@|1|@|1|@|1|@|abc|@|1|@|1|@|\r\n" + kAbcLine
        << Rows{kAbcRow, row10({"XYZ", "Xyz", "1", "1", "1", "abc", "1"}), kAbcRow} << QStringList{"XYZ"};
    // Each BIG line carries 900 trillion. The first is valued and gets its copy in column 6. The
    // second would take the total past what the totals line can add, so it is kept unvalued and
    // named.
    const QByteArray big = "BIG|@|Big|@|1|@|1|@|1|@|900,000,000,000,000.00|@|0|@|\r\n";
    QTest::newRow("total too large") << kAbcLine + big + big + kAbcLine
                                     << Rows{kAbcRow,
                                             {"BIG", "Big", "1", "1", "1", "900,000,000,000,000.00",
                                              "900,000,000,000,000.00", "", "0.00", ""},
                                             row10({"BIG", "Big", "1", "1", "1", "900,000,000,000,000.00", "0"}),
                                             kAbcRow}
                                     << QStringList{"BIG"};
    // The first mark belongs to the file and is dropped. The second is kept as U+FEFF at the start
    // of the symbol.
    QTest::newRow("two byte order marks")
        << "\xEF\xBB\xBF\xEF\xBB\xBF" + kAbcLine << Rows{QStringList{QChar(0xFEFF) + kAbcRow[0]} + kAbcRow.mid(1)}
        << QStringList{};
}

void TestStockListFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(QStringList, named);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.Stk"));
    QVERIFY(writeBytes(path, bytes));

    // The grid starts at nine columns and two rows; fillStale then makes it six rows that reading
    // must replace.
    GridModel grid(9, 2);
    fillStale(grid);
    QStringList unreadable;
    // false reads the file in place of the grid's rows; merge() passes true to append to them.
    QVERIFY(StockListFile::readInto(grid, path, false, kGridColor, &unreadable));
    QCOMPARE(unreadable, named);

    QCOMPARE(grid.rowCount(), rows.size() + 1);
    for (int row = 1; row < grid.rowCount(); ++row) {
        QCOMPARE(cells(grid, row), rows[row - 1]);
        // Reading gives back the plain colour to Difference and Percent, where fillStale had set
        // the loss colour.
        QVERIFY(grid.cellColor(7, row) != kLossColor);
        QVERIFY(grid.cellColor(8, row) != kLossColor);
    }

    // A row added afterwards comes up empty, whatever the reading stopped at.
    grid.setRowCount(grid.rowCount() + 1);
    QCOMPARE(cells(grid, grid.rowCount() - 1), kEmptyRow);
}

void TestStockListFile::readMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    GridModel grid(9, 2);
    fillStale(grid);

    // A missing file gives false and still clears the grid to one empty row in the grid colour, so
    // rowCount is 2.
    QVERIFY(!StockListFile::readInto(grid, dir.filePath(QStringLiteral("gone.Stk")), false, kGridColor));
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(cells(grid, 1), kEmptyRow);
    QCOMPARE(grid.cellColor(7, 1), kGridColor);
    QCOMPARE(grid.cellColor(8, 1), kGridColor);

    // A folder of that name is no list either.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.Stk")));
    fillStale(grid);
    QVERIFY(!StockListFile::readInto(grid, dir.filePath(QStringLiteral("folder.Stk")), false, kGridColor));
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(cells(grid, 1), kEmptyRow);
}

void TestStockListFile::readWindows1252()
{
    GridModel grid(9, 2);
    // The fixture is in Windows-1252, and its accented names and typographic quote and dash are
    // decoded.
    QVERIFY(StockListFile::readInto(grid, fixture("windows1252.Stk"), false, kGridColor));

    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(cells(grid, 1),
             QStringList({"NESN", "Nestlé S.A.", "98.40", "50", "101.20", "5,060.00", "5,060.00", "", "0.00", ""}));
    QCOMPARE(grid.cell(1, 2), QStringLiteral("Société Générale"));
    QCOMPARE(grid.cell(1, 3), QStringLiteral("L’Oréal – Cosmétiques"));

    // Saved back as UTF-8 with every character, the old amounts now the amounts read.
    const QByteArray utf8(
        "NESN|@|Nestl\xC3\xA9 S.A.|@|98.40|@|50|@|101.20|@|5,060.00|@|5,060.00|@|\r\n"
        "GLE|@|Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale|@|24.10|@|200|@|26.35|@|5,270.00|@|5,270.00|@|\r\n"
        "OR|@|L\xE2\x80\x99Or\xC3\xA9"
        "al \xE2\x80\x93 Cosm\xC3\xA9tiques|@|380.00|@|12|@|402.50|@|4,830.00|@|4,830.00|@|\r\n");
    // toBytes writes UTF-8 with column 6 taken from Ext. Amt., so each line's last amount now
    // equals its fifth.
    QCOMPARE(StockListFile::toBytes(grid), utf8);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Europe.Stk"));
    QString error;
    QVERIFY2(StockListFile::write(path, grid, &error), qPrintable(error));
    QCOMPARE(readBytes(path), utf8);

    // Reading the saved file gives back the same ten columns for each of the three rows.
    GridModel again(9, 2);
    QVERIFY(StockListFile::readInto(again, path, false, kGridColor));
    QCOMPARE(again.rowCount(), 4);
    for (int row = 1; row < 4; ++row)
        QCOMPARE(cells(again, row), cells(grid, row));
}

void TestStockListFile::badLineSavesBackWhole()
{
    GridModel grid(9, 2);
    QStringList unreadable;
    // XYZ's line does not read, yet it stays in its place between ABC and MSFT.
    QVERIFY(StockListFile::readInto(grid, fixture("badamount.Stk"), false, kGridColor, &unreadable));
    QCOMPARE(symbols(grid), (QStringList{"ABC", "XYZ", "MSFT"}));
    QCOMPARE(unreadable, QStringList{"XYZ"});
    // The next save writes every line: the bad one exactly as it was stored.
    QCOMPARE(StockListFile::toBytes(grid),
             QByteArray("ABC|@|ABC Industries|@|25.50|@|100|@|27.10|@|2,710.00|@|2,710.00|@|\r\n"
                        "XYZ|@|XYZ Growth Fund|@|12.00|@|1000|@|11.75|@|n/a|@|12,000.00|@|\r\n"
                        "MSFT|@|Microsoft Corp.|@|310.00|@|10|@|322.40|@|3,224.00|@|3,224.00|@|\r\n"));

    // Add a row as the user would: it comes up empty.
    grid.setRowCount(grid.rowCount() + 1);
    QCOMPARE(cells(grid, 4), kEmptyRow);
}

void TestStockListFile::readLargeLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("lastSymbol");

    // A blank line and a good ABC line follow each large line, so the blank must be skipped and
    // the ABC line read.
    const QByteArray badEnd = "\r\n" + kAbcLine;
    // The line that does not read is kept, named, and the one after it is read too.
    QTest::newRow("one 800 KB line of 200,000 fields")
        << kAbcLine + QByteArray("x|@|").repeated(200000) + badEnd << 4 << "ABC";
    // A 200,000-digit amount, with or without a letter after it, must not stop the reading.
    QTest::newRow("200,000-digit amount and a letter")
        << kAbcLine + "BIG|@|Big|@|1|@|1|@|1|@|" + QByteArray(200000, '9') + "x|@|1|@|" + badEnd << 4 << "ABC";
    QTest::newRow("200,000-digit amount")
        << kAbcLine + "BIG|@|Big|@|1|@|1|@|1|@|" + QByteArray(200000, '9') + "|@|1|@|" + badEnd << 4 << "ABC";
    QTest::newRow("200,000-digit fraction")
        << kAbcLine + "LONG|@|Long|@|1|@|1|@|1|@|0." + QByteArray(200000, '9') + "|@|1|@|" + badEnd << 4 << "ABC";
    QByteArray many;
    for (int i = 0; i < 50000; ++i)
        many += "S" + QByteArray::number(i) + "|@|Holding|@|1.00|@|10|@|2.00|@|20.00|@|10.00|@|\r\n";
    // 50,000 holdings plus the heading make 50,001 rows.
    QTest::newRow("50,000 rows") << many << 50001 << "S49999";
}

void TestStockListFile::readLargeLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rowCount);
    QFETCH(QString, lastSymbol);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.Stk"));
    QVERIFY(writeBytes(path, bytes));

    GridModel grid(9, 2);
    QVERIFY(StockListFile::readInto(grid, path, false, kGridColor));
    QCOMPARE(grid.rowCount(), rowCount);
    QCOMPARE(grid.cell(0, rowCount - 1), lastSymbol);
    // Column 8 of the last row is 0.00, the value a line that reads gets.
    QCOMPARE(grid.cell(8, rowCount - 1), QStringLiteral("0.00"));
    // Nothing of a line that stopped the reading comes up in a row added later.
    grid.setRowCount(rowCount + 1);
    QCOMPARE(cells(grid, rowCount), kEmptyRow);
    // Even column 200000 of a new row is empty, so none of the 200,000 fields are left in the
    // grid.
    QCOMPARE(grid.cell(200000, rowCount), QString());
}

void TestStockListFile::secondByteOrderMarkKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("marked.Stk"));
    QVERIFY(writeBytes(path, "\xEF\xBB\xBF\xEF\xBB\xBF" + kAbcLine));

    GridModel grid(9, 2);
    QVERIFY(StockListFile::readInto(grid, path, false, kGridColor));
    QString error;
    QVERIFY2(StockListFile::write(path, grid, &error), qPrintable(error));
    // The file's own mark is gone (files are written without one); the symbol's stays.
    QCOMPARE(readBytes(path), "\xEF\xBB\xBF" + kAbcLine.mid(0, 3) + kAbcLine.mid(3).replace("2,550.00", "2,710.00"));
}

void TestStockListFile::merge_data()
{
    QTest::addColumn<QString>("merged");
    QTest::addColumn<bool>("emptyLastRow");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("symbols");

    QTest::newRow("appends after the last row")
        << fixture("windows1252.Stk") << false << true << QStringList{"ABC", "XYZ", "MSFT", "NESN", "GLE", "OR"};
    // The empty last row stays in place as an empty symbol, and the merged rows come after it.
    QTest::newRow("after an empty last row")
        << fixture("windows1252.Stk") << true << true << QStringList{"ABC", "XYZ", "MSFT", "", "NESN", "GLE", "OR"};
    // A merged bad line is kept in its place, like the rows around it.
    QTest::newRow("keeps a bad line") << fixture("badamount.Stk") << false << true
                                      << QStringList{"ABC", "XYZ", "MSFT", "ABC", "XYZ", "MSFT"};
    // A missing file gives false and leaves the three rows as they were.
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/Missing.Stk") << false << false
                                  << QStringList{"ABC", "XYZ", "MSFT"};
}

void TestStockListFile::merge()
{
    QFETCH(QString, merged);
    QFETCH(bool, emptyLastRow);
    QFETCH(bool, found);
    QFETCH(QStringList, symbols);

    GridModel grid(9, 2);
    QVERIFY(StockListFile::readInto(grid, fixture("holdings.Stk"), false, kGridColor));
    QCOMPARE(::symbols(grid), QStringList({"ABC", "XYZ", "MSFT"}));
    // The colour set on an existing row must survive the merge.
    grid.setCellColors(7, 2, kLossColor, kLossColor, kLossColor);
    const QStringList xyz = cells(grid, 2);
    if (emptyLastRow)
        grid.setRowCount(grid.rowCount() + 1);

    QCOMPARE(StockListFile::readInto(grid, merged, true, kGridColor), found);

    QCOMPARE(::symbols(grid), symbols);
    QCOMPARE(cells(grid, 2), xyz); // the rows already there stay as they were
    QCOMPARE(grid.cellColor(7, 2), kLossColor);
    // Runs for the case whose fifth symbol is NESN, checking its decoded name in row 4.
    if (symbols.size() > 4 && symbols[4] == QLatin1String("NESN"))
        QCOMPARE(grid.cell(1, 4 + int(emptyLastRow)), QStringLiteral("Nestlé S.A."));

    grid.setRowCount(grid.rowCount() + 1);
    QCOMPARE(cells(grid, grid.rowCount() - 1), kEmptyRow);
}

void TestStockListFile::mergeKeepsTheTotalShowable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("more.Stk"));
    QVERIFY(writeBytes(path, kAbcLine + "BIG|@|Big|@|1|@|1|@|1|@|800,000,000,000,000.00|@|0|@|\r\n" + kAbcLine));

    GridModel grid(9, 2);
    // OWN's 900 trillion counts towards the total, and TYPED's "abc" adds nothing. Adding BIG's
    // 800 trillion would pass the limit, so BIG is kept unvalued; both ABC lines are still read.
    setRows(grid, {{"OWN", "Own", "1", "1", "1", "900,000,000,000,000.00", "0"}, {"TYPED", "", "", "", "", "abc", ""}});
    QVERIFY(StockListFile::readInto(grid, path, true, kGridColor));
    // What the grid held counts, as far as it reads; the line that would pass the limit is
    // kept unvalued and named.
    QCOMPARE(symbols(grid), QStringList({"OWN", "TYPED", "ABC", "BIG", "ABC"}));
}

void TestStockListFile::toBytes_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("bytes");

    // With no data rows nothing is written, not even a line end.
    QTest::newRow("no data rows") << Rows{} << QByteArray();
    // An empty row is written as seven empty fields.
    QTest::newRow("one empty row") << Rows{{}} << QByteArray("|@||@||@||@||@||@||@|\r\n");
    // Columns 7 to 9 are not stored; columns 0 to 6 are written, with column 6 as held.
    QTest::newRow("difference and percent not stored")
        << Rows{{"ABC", "ABC Industries", "25.50", "100", "27.10", "2,710.00", "2,550.00", "160.00", "6.27", "x"}}
        << kAbcLine;
    // Empty and partly filled rows are written in their places, with missing fields left empty.
    QTest::newRow("empty rows kept in place")
        << Rows{{"ABC", "ABC Industries", "25.50", "100", "27.10", "2,710.00", "2,550.00"},
                {},
                {"", "", "", "5"},
                {"XYZ"}}
        << kAbcLine + "|@||@||@||@||@||@||@|\r\n|@||@||@|5|@||@||@||@|\r\nXYZ|@||@||@||@||@||@||@|\r\n";
    QTest::newRow("texts exactly as held")
        << Rows{{" abc ", "Name  with  blanks ", "1,025.5", "", "n/a", "-3.46", "0"}}
        << QByteArray(" abc |@|Name  with  blanks |@|1,025.5|@||@|n/a|@|-3.46|@|0|@|\r\n");
    QTest::newRow("utf-8")
        << Rows{{"GLE", "Société Générale €"}}
        << QByteArray("GLE|@|Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale \xE2\x82\xAC|@||@||@||@||@||@|\r\n");
}

void TestStockListFile::toBytes()
{
    QFETCH(Rows, rows);
    QFETCH(QByteArray, bytes);

    GridModel grid(9, 2);
    setRows(grid, rows);
    // The cell is written one row below the last row, so it is neither shown nor saved, and
    // rowCount does not change.
    grid.setCell(0, grid.rowCount() + 1, QStringLiteral("HIDDEN")); // not shown, so not saved
    QCOMPARE(grid.rowCount(), rows.size() + 1);

    QCOMPARE(StockListFile::toBytes(grid), bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Saved.Stk"));
    // The older, longer file is replaced completely, so nothing of it is left after the new bytes.
    QVERIFY(writeBytes(path, "an older and much longer list that the save replaces\r\n"));
    QString error;
    QVERIFY2(StockListFile::write(path, grid, &error), qPrintable(error));
    QCOMPARE(readBytes(path), bytes);
}

void TestStockListFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Stocks1.Stk"));
    QVERIFY(writeBytes(path, kAbcLine));

    GridModel grid(9, 2);
    Rows rows;
    for (int i = 0; i < 50; ++i)
        rows << QStringList{
            QStringLiteral("S%1").arg(i), QStringLiteral("Holding %1").arg(i), "1", "2", "3", "6.00", "6.00"};
    setRows(grid, rows);

    QString error;
    bool written = true;
    {
        // The write runs while FileSizeLimit full(40) is in scope and must fail; the limit ends
        // with the block.
        FileSizeLimit full(40);
        QVERIFY(full.ok());
        written = StockListFile::write(path, grid, &error);
    }
    QVERIFY(!written);
    // The error names the path it failed on.
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readBytes(path), kAbcLine);
    // The old file is unchanged and no other file is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Stocks1.Stk"});
}

void TestStockListFile::saveIntoMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    GridModel grid(9, 2);
    grid.setCell(0, 1, QStringLiteral("ABC"));
    const QString path = dir.filePath(QStringLiteral("gone/Stocks1.Stk"));
    QString error;
    // Writing into a folder that does not exist fails and names the path, and the file is not
    // created.
    QVERIFY(!StockListFile::write(path, grid, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

void TestStockListFile::firstDuplicateRow_data()
{
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<int>("row");

    // Symbols that differ only in letter case count as repeats, and the row given is the first of
    // the pair.
    QTest::newRow("letter case") << QStringList{"ABC", "abc"} << 1;
    QTest::newRow("far apart") << QStringList{"ABC", "XYZ", "MSFT", "Abc"} << 1;
    // Both XYZ (rows 1 and 5) and ABC (rows 2 and 4) repeat. The answer is 1, the lowest row that
    // has a repeat, and not the pair that closes first.
    QTest::newRow("first row that repeats") << QStringList{"XYZ", "ABC", "MSFT", "abc", "xyz"} << 1;
    QTest::newRow("lower pair") << QStringList{"XYZ", "ABC", "MSFT", "abc"} << 2;
    // Empty and all-blank symbols never count as repeats; 0 means there is none.
    QTest::newRow("two empty rows are no repeat") << QStringList{"ABC", "", "XYZ", "", "  "} << 0;
    QTest::newRow("one empty row") << QStringList{""} << 0;
    QTest::newRow("no data rows") << QStringList{} << 0;
    // Trailing blanks are not trimmed, so "IBM" and "IBM " differ.
    QTest::newRow("trailing blank differs") << QStringList{"IBM", "IBM "} << 0;
    // É and é count as different, so the case folding that matches ABC with abc does not match
    // them.
    QTest::newRow("accents not folded") << QStringList{"\u00C9DF", "\u00E9DF"} << 0;
    QTest::newRow("none") << QStringList{"ABC", "XYZ", "MSFT"} << 0;
}

void TestStockListFile::firstDuplicateRow()
{
    QFETCH(QStringList, symbols);
    QFETCH(int, row);

    GridModel grid(9, 2);
    Rows rows;
    for (const QString &s : symbols)
        rows << QStringList{s, s + QStringLiteral(" name")};
    setRows(grid, rows);
    // The cell is written at rowCount, one row past the last row, so the repeat of the first
    // symbol is not seen.
    grid.setCell(0, grid.rowCount(), symbols.value(0)); // hidden: no duplicate of anything
    QCOMPARE(StockListFile::firstDuplicateRow(grid), row);
}

void TestStockListFile::saveManySymbols()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Many.Stk"));
    // A heading plus 40,000 data rows.
    GridModel grid(9, 40001);
    for (int row = 1; row <= 40000; ++row) {
        grid.setCell(0, row, QStringLiteral("S%1").arg(row));
        grid.setCell(1, row, QStringLiteral("Holding %1").arg(row));
        grid.setCell(5, row, QStringLiteral("1,000.00"));
    }

    QCOMPARE(StockListFile::firstDuplicateRow(grid), 0);
    QString error;
    QVERIFY2(StockListFile::write(path, grid, &error), qPrintable(error));
    const QByteArray bytes = readBytes(path);
    // One CRLF for each of the 40,000 rows; the last line has its symbol, name and Ext. Amt. and
    // empty fields between.
    QCOMPARE(bytes.count("\r\n"), 40000);
    QVERIFY(bytes.endsWith("S40000|@|Holding 40000|@||@||@||@|1,000.00|@||@|\r\n"));

    // A repeat at the very end still names the first row of the pair.
    grid.setRowCount(40002);
    // "s20000" matches row 20000's "S20000" without regard to case, so the first row of the pair
    // is 20000, far from the new row 40001.
    grid.setCell(0, 40001, QStringLiteral("s20000"));
    QCOMPARE(StockListFile::firstDuplicateRow(grid), 20000);
    grid.setCell(0, 40001, QStringLiteral("s7"));
    QCOMPARE(StockListFile::firstDuplicateRow(grid), 7);
}

QTEST_GUILESS_MAIN(TestStockListFile)
#include "tst_stocklistfile.moc"
