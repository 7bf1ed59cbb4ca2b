// SPDX-License-Identifier: GPL-3.0-or-later
// The Performance window of the shown list: its cells, the periods, the cash flows behind an
// annual return, the CSV export and the printed report.
#include "recordingcanvas.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/windowfixture.h"

#include "costavg/averagecost.h"
#include "costavg/holdingevents.h"
#include "platform/errorguard.h"
#include "quotes/eurorates.h"
#include "quotes/pricehistory.h"
#include "quotes/symbolfacts.h"
#include "reports/performanceactions.h"
#include "reports/performancewindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// This test's dates fall in the year before the one it runs in.
int lastYear()
{
    // Computed on each call from today's date. The records therefore always fall in the year that
    // "Last Year" covers and never in "This Year".
    return QDate::currentDate().year() - 1;
}

QString day(int month, int dayOfMonth)
{
    // Ledger lines carry their dates in CostAverage's text form, the form the window's parser
    // reads. The tests read dates back from cells with CostAverage::parseDate.
    return CostAverage::formatDate(QDate(lastYear(), month, dayOfMonth));
}

double amountOf(const QString &text)
{
    bool ok = false;
    // Cells show grouped amounts such as "1,800.00", so the commas are removed before parsing,
    // giving 1800. Text that does not parse, including an empty cell, gives NaN rather than 0. A
    // caller can then catch it with std::isnan.
    const double v = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
    return ok ? v : std::nan("");
}

QDate lastYearOn(int month, int dayOfMonth)
{
    // Unformatted date in the same year as day(), for stored closes and holding events.
    return QDate(lastYear(), month, dayOfMonth);
}

// Another program holding the price history's write lock.
class HistoryLock {
public:
    explicit HistoryLock(const QString &path)
    {
        // A named connection of its own, apart from any connection the program opens. The lock
        // counts only if both the open and the exclusive transaction succeed, so a test can assert
        // it before relying on it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        m_locked = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    // Ends the transaction with ROLLBACK, so the file is left exactly as it was. The test compares
    // the file's bytes before and after.
    ~HistoryLock()
    {
        {
            // The inner scope drops this QSqlDatabase handle before removeDatabase. Qt expects no
            // live handle when it removes a connection. Passing false fetches the connection
            // without reopening it.
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    bool locked() const { return m_locked; }

private:
    // One fixed connection name, so only one HistoryLock should exist at a time. A second
    // addDatabase under the same name would replace the first.
    static QString name() { return QStringLiteral("another-program"); }
    bool m_locked = false;
};

} // namespace

class TestPerformanceWindow : public QObject {
    Q_OBJECT

private slots:
    // Every expected figure in these tests is written with US English grouping and decimals, as in
    // "1,800.00", so the default locale is fixed before any window formats a number.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void splitAndSaleShowInTheCells();
    void realisedGainFollowsThePeriod_data();
    void realisedGainFollowsThePeriod();
    void cashFlowsAreTheFlowsOfTheReturn_data();
    void cashFlowsAreTheFlowsOfTheReturn();
    void exportWritesTheTable();
    void printsThroughTheReportCanvas();
    void followsTheShownList();
    void escapeCloses();
    void damagedEventsFileIsToldOnce();
    void timeWeightedFromTheStoredCloses_data();
    void timeWeightedFromTheStoredCloses();
    void timeWeightedWithoutAHistory_data();
    void timeWeightedWithoutAHistory();
    void cashFlowsListTheDailyValues_data();
    void cashFlowsListTheDailyValues();
    void historyOfAnInstalledProgramIsInTheDataFolder_data();
    void historyOfAnInstalledProgramIsInTheDataFolder();
    void twoCurrenciesTotalInTheBase();
    void holdingWithoutRecordsHasNoFalseValue();
    void helpCountsTheFeeOfASaleOnce();

private:
    // Main.Stk: ABC priced 12.00 with 100 bought at 20.00, a 2-for-1 split, 50 sold at 12.00
    // with a fee of 5.00 that day, all last year; XYZ without records.
    TPerformance1 *start(WindowFixture &f, std::unique_ptr<ReportCanvas> canvas = nullptr);
    // Row 0 of the table is the heading, so holding rows are numbered from 1.
    static QStringList row(TPerformance1 *p, int row) { return p->table().rowTexts(row); }
    // History.Stk with `symbols`, each bought last year: AAA 10 at 10.00 on 2 June, BBB 10 at
    // 10.00 on 4 June, CCC 5 at 20.00 on 2 June. Stored closes: AAA 10, 11, 11, 12.10 from
    // 2 to 5 June, BBB 10, 11 on 4 and 5 June, none of CCC. So AAA and BBB together are
    // worth 100, 110, 210 after 100 more is put in, and 231.
    // `installed`: started as a program installed for the user, with these folders.
    TPerformance1 *startWithHistory(WindowFixture &f, const QStringList &symbols, bool storeCloses = true,
                                    const ProgramFolders *installed = nullptr);
    // Reads from row 1 to the last row, and the last row is the totals. A list of two holdings
    // therefore yields three entries: each holding's, then the total's.
    static QStringList timeWeightedColumn(TPerformance1 *p)
    {
        QStringList out;
        for (int r = 1; r < p->table().rowCount(); ++r)
            out << p->table().cell(PerformanceTable::kTimeWeighted, r);
        return out;
    }
};

TPerformance1 *TestPerformanceWindow::startWithHistory(WindowFixture &f, const QStringList &symbols, bool storeCloses,
                                                       const ProgramFolders *installed)
{
    QList<QByteArray> lines;
    QStringList ledger;
    for (const QString &s : symbols) {
        // Every symbol gets the same list line. What distinguishes them is the ledger entry built
        // just below.
        lines << WindowFixture::line({s, s + QStringLiteral(" Holdings"), "10.00", "10", "12.10", "121.00", "100.00"});
        // AAA is bought on 2 June and BBB on 4 June. Any other symbol, CCC in these tests, gets 5
        // at 20.00 on 2 June.
        if (s == QStringLiteral("AAA"))
            ledger << QStringLiteral("AAA|@|Purchase|@|%1|@|10|@|10.00|@|100.00").arg(day(6, 2));
        else if (s == QStringLiteral("BBB"))
            ledger << QStringLiteral("BBB|@|Purchase|@|%1|@|10|@|10.00|@|100.00").arg(day(6, 4));
        else
            ledger << QStringLiteral("%1|@|Purchase|@|%2|@|5|@|20.00|@|100.00").arg(s, day(6, 2));
    }
    // Both the list and its ledger are written with CRLF line ends.
    f.writeList(QStringLiteral("History.Stk"), WindowFixture::crlf(lines));
    WindowFixture::write(f.listsFolder() + QStringLiteral("/History.Sdt"), WindowFixture::crlf(ledger));
    // With storeCloses false no history file is opened or made. timeWeightedWithoutAHistory relies
    // on this to test a missing or locked file.
    if (storeCloses) {
        PriceHistory::Store store;
        QString error;
        // The store sits where the window will look for it: in the installed folders when given,
        // else beside the portable program. Any failure returns nullptr, so the caller's
        // QVERIFY(p) fails.
        if (!store.open(PriceHistory::defaultPath(installed ? *installed : ProgramFolders::portable(f.programFolder())),
                        &error))
            return nullptr;
        PriceHistory::Series aaa{QStringLiteral("AAA"), QStringLiteral("USD"), {}, {}, {}};
        // AAA gains 10 % from 10 to 11, stays flat, then gains 10 % from 11 to 12.10. That is 1.1
        // × 1 × 1.1 = 1.21, the 21 % the tests expect.
        aaa.closes = {{lastYearOn(6, 2), 10}, {lastYearOn(6, 3), 11}, {lastYearOn(6, 4), 11}, {lastYearOn(6, 5), 12.1}};
        PriceHistory::Series bbb{QStringLiteral("BBB"), QStringLiteral("USD"), {}, {}, {}};
        // BBB has closes only from its purchase day, 10 to 11: 10 %.
        bbb.closes = {{lastYearOn(6, 4), 10}, {lastYearOn(6, 5), 11}};
        if (!store.store(QList<PriceHistory::Series>{aaa, bbb}, &error))
            return nullptr;
    }
    // An installed program finds its list through Options.Ini in its settings folder. That file
    // names History.Stk in the fixture's lists folder.
    if (installed)
        WindowFixture::write(
            installed->settings + QStringLiteral("/Options.Ini"),
            WindowFixture::crlf(WindowFixture::options(QStringLiteral("History.Stk"), f.listsFolder())));
    TVantori1 &w = installed ? f.start(*installed) : f.startOn(QStringLiteral("History.Stk"));
    auto *actions = w.findChild<PerformanceActions *>();
    QAction *open = w.action(QStringLiteral("Performance1"));
    // A missing PerformanceActions or a missing or disabled Performance action yields nullptr
    // instead of a crash.
    if (!actions || !open || !open->isEnabled())
        return nullptr;
    open->trigger();
    TPerformance1 *p = actions->performanceWindow();
    // Waits until the window is exposed, so later clicks, visibility checks and column widths act
    // on a shown window.
    if (p && !QTest::qWaitForWindowExposed(p))
        return nullptr;
    return p;
}

TPerformance1 *TestPerformanceWindow::start(WindowFixture &f, std::unique_ptr<ReportCanvas> canvas)
{
    // ABC: 150 shares priced 12.00. XYZ: 1,000 shares at 11.75 with no ledger entry.
    f.writeList(
        QStringLiteral("Main.Stk"),
        WindowFixture::crlf(QList<QByteArray>{
            WindowFixture::line({"ABC", "ABC Industries", "10.00", "150", "12.00", "1,800.00", "1,500.00"}),
            WindowFixture::line({"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", "12,000.00"})}));
    // Bought 100 at 20.00 on 10 January; sold 50 at 12.00 on 10 March (the sale is written as -50
    // and -600.00).
    WindowFixture::write(
        f.listsFolder() + QStringLiteral("/Main.Sdt"),
        WindowFixture::crlf(QStringList{QStringLiteral("ABC|@|Purchase|@|%1|@|100|@|20.00|@|2,000.00").arg(day(1, 10)),
                                        QStringLiteral("ABC|@|Sell|@|%1|@|-50|@|12.00|@|-600.00").arg(day(3, 10))}));
    // The 2-for-1 split on 10 February turns 100 at 20.00 into 200 at 10.00. After selling 50, 150
    // remain at 10.00: 1,500.00 invested.
    HoldingEvents::Event split;
    split.symbol = QStringLiteral("ABC");
    split.kind = HoldingEvents::Kind::Split;
    split.date = QDate(lastYear(), 2, 10);
    split.ratioNew = 2;
    split.ratioOld = 1;
    HoldingEvents::Event fee;
    fee.symbol = QStringLiteral("ABC");
    fee.kind = HoldingEvents::Kind::Fee;
    fee.date = QDate(lastYear(), 3, 10);
    fee.amount = 5;
    // The fee shares the sale's date, 10 March. helpCountsTheFeeOfASaleOnce relies on that.
    if (!HoldingEvents::Write(f.listsFolder() + QStringLiteral("/Main.Sde"), {split, fee}))
        return nullptr;
    TVantori1 &w = f.startOn(QStringLiteral("Main.Stk"));
    auto *actions = w.findChild<PerformanceActions *>();
    QAction *open = w.action(QStringLiteral("Performance1"));
    if (!actions || !open || !open->isEnabled())
        return nullptr;
    // The canvas is set before the window opens, so printing goes to the given canvas.
    if (canvas)
        actions->setReportCanvas(std::move(canvas));
    open->trigger();
    TPerformance1 *p = actions->performanceWindow();
    if (p && !QTest::qWaitForWindowExposed(p))
        return nullptr;
    return p;
}

void TestPerformanceWindow::splitAndSaleShowInTheCells()
{
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QStringLiteral("Performance of Main"));
    QCOMPARE(p->table().rowTexts(0),
             (QStringList{"Symbol", "Invested", "Value", "Unrealised Gain", "Realised Gain", "Dividends", "Fees",
                          "Total Return", "Annual Return", "Time-Weighted", "Currency"}));
    // A list in one currency has no currency to tell apart.
    QVERIFY(p->StringGrid1->isColumnHidden(PerformanceTable::kCurrency));
    QCOMPARE(p->table().rowCount(), 4); // ABC, XYZ, the totals
    // 150 shares left at 10.00 each after the split; 50 x (12.00 - 10.00) - 5.00 realised.
    QCOMPARE(row(p, 1).mid(0, 6), (QStringList{"ABC", "1,500.00", "1,800.00", "300.00", "95.00", "0.00"}));
    const QString annual = row(p, 1).at(PerformanceTable::kAnnual);
    QVERIFY2(annual.endsWith(QStringLiteral(" %")) && annual != QStringLiteral("0.00 %"), qPrintable(annual));
    // Nothing bought: no return, never 0 %.
    QCOMPARE(row(p, 2).at(0), QStringLiteral("XYZ"));
    // XYZ has nothing recorded, so its annual cell reads "no return" while its realised gain is a
    // plain 0.00.
    QCOMPARE(row(p, 2).at(PerformanceTable::kAnnual), QStringLiteral("no return"));
    QCOMPARE(row(p, 2).at(PerformanceTable::kRealised), QStringLiteral("0.00"));
    QCOMPARE(row(p, 3).mid(0, 5), (QStringList{"Total", "1,500.00", "1,800.00", "300.00", "95.00"}));
    // XYZ adds nothing to the totals, so the list's annual return must equal ABC's exactly.
    QCOMPARE(row(p, 3).at(PerformanceTable::kAnnual), annual); // the list is ABC alone
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestPerformanceWindow::realisedGainFollowsThePeriod_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("from"); // for Dates...
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("realised");

    const int y = lastYear();
    // The sale on 10 March falls within All Time, Last Year and 1 to 31 March, so 95.00 is
    // realised. It falls outside This Year and outside 1 January to 9 March, which ends the day
    // before, so 0.00.
    QTest::newRow("all time") << "All Time" << QDate() << QDate() << "95.00";
    QTest::newRow("last year") << "Last Year" << QDate() << QDate() << "95.00";
    QTest::newRow("this year") << "This Year" << QDate() << QDate() << "0.00";
    QTest::newRow("dates around the sale") << "Dates..." << QDate(y, 3, 1) << QDate(y, 3, 31) << "95.00";
    QTest::newRow("dates before the sale") << "Dates..." << QDate(y, 1, 1) << QDate(y, 3, 9) << "0.00";
}

void TestPerformanceWindow::realisedGainFollowsThePeriod()
{
    QFETCH(QString, period);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, realised);

    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    // Dates are set before the period is chosen, so choosing "Dates..." picks up this range.
    if (from.isValid()) {
        p->FromEdit->setDate(from);
        p->ToEdit->setDate(to);
    }
    p->choosePeriod(period);
    QCOMPARE(p->PeriodBox->currentText(), period);
    // The date editors show only for "Dates...", whose rows are the only ones with valid dates.
    QCOMPARE(p->FromEdit->isVisible(), from.isValid());
    // QTRY_COMPARE keeps polling, giving the window time to recompute after the period changes.
    // The totals row is then checked directly.
    QTRY_COMPARE(row(p, 1).at(PerformanceTable::kRealised), realised);
    QCOMPARE(row(p, 3).at(PerformanceTable::kRealised), realised);
}

void TestPerformanceWindow::cashFlowsAreTheFlowsOfTheReturn_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("holding") << 1;
    QTest::newRow("totals") << 3;
}

void TestPerformanceWindow::cashFlowsAreTheFlowsOfTheReturn()
{
    QFETCH(int, row);
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    // Selecting a cell in the row picks the holding, or the totals, whose flows the button opens.
    clickCell(p->StringGrid1, 0, row);
    p->FlowsBtn->click();
    QVERIFY(f.prompts.messages.isEmpty());
    TCashFlows1 *flows = p->cashFlows();
    QVERIFY(flows && flows->isVisible());

    // Row 1 is ABC, the first holding; row 3 is the totals. The dialog must list exactly that
    // holding's flows.
    const Performance::Holding &h = row == 1 ? p->figures().list.holdings[0] : p->figures().list.total;
    QVERIFY(h.annual);
    // One heading row plus one row per flow.
    QCOMPARE(flows->table().rowCount(), int(h.flows.size()) + 1);
    // What the table lists, read back as a user would: dates and amounts.
    QList<std::pair<QDate, double>> shown;
    for (int r = 1; r < flows->table().rowCount(); ++r) {
        const auto date = CostAverage::parseDate(flows->table().cell(0, r));
        QVERIFY(date);
        // Column 0 holds the date and column 2 the amount, parsed back from their shown text.
        shown << std::pair{*date, amountOf(flows->table().cell(2, r))};
    }
    for (int i = 0; i < h.flows.size(); ++i) {
        QCOMPARE(shown[i].first, h.flows[i].date);
        // Cells are rounded to cents, so each amount must match within half a cent.
        QVERIFY(std::fabs(shown[i].second - h.flows[i].amount) < 0.005);
    }
    // The money put in and the value today are among them.
    QVERIFY(std::any_of(shown.begin(), shown.end(),
                        [](const auto &s) { return s.first == QDate(lastYear(), 1, 10) && s.second == -2000.0; }));
    QVERIFY(std::any_of(shown.begin(), shown.end(),
                        [](const auto &s) { return s.first == QDate::currentDate() && s.second == 1800.0; }));
    // Discounted at the annual return the window shows, they come to nil within a cent.
    const double rate = *h.annual;
    QCOMPARE(row == 1 ? p->table().cell(PerformanceTable::kAnnual, 1) : p->table().cell(PerformanceTable::kAnnual, 3),
             QStringLiteral("%1 %").arg(QString::number(rate * 100, 'f', 2)));
    // Each amount is discounted by (1 + rate) raised to its days after the first flow, divided by
    // 365. At the true annual return the sum is zero.
    double sum = 0;
    for (const auto &[date, amount] : std::as_const(shown))
        sum += amount / std::pow(1 + rate, shown.first().first.daysTo(date) / 365.0);
    // The allowed error grows by one cent per flow, since each flow was read back rounded.
    QVERIFY2(std::fabs(sum) < 0.01 * int(shown.size()), qPrintable(QString::number(sum)));
    QVERIFY2(flows->RateLabel->text().endsWith(QStringLiteral(" come to 0.00.")), qPrintable(flows->RateLabel->text()));
}

void TestPerformanceWindow::exportWritesTheTable()
{
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    const QString csv = f.listsFolder() + QStringLiteral("/out.csv");
    // An empty answer stands for a cancelled save dialog, and no file may appear. The dialog must
    // still propose "Main Performance.csv" in the lists folder.
    f.prompts.saveAnswers.enqueue(QString()); // cancelled: nothing written
    p->ExportBtn->click();
    QVERIFY(!QFileInfo::exists(csv));
    QCOMPARE(f.prompts.fileDialogs.last().fileName, QStringLiteral("Main Performance.csv"));
    QCOMPARE(f.prompts.fileDialogs.last().folder, f.listsFolder());

    f.prompts.saveAnswers.enqueue(csv);
    p->ExportBtn->click();
    QVERIFY(f.prompts.errorTexts().isEmpty());
    const QList<QByteArray> lines = readBytes(csv).split('\n');
    // Four CRLF lines split on '\n' give five pieces. Each of the first four keeps its '\r', and
    // the last piece is empty because the file ends with a line end.
    QCOMPARE(lines.size(), 5); // heading, ABC, XYZ, totals, and nothing after the last line end
    // The CSV heading stops at Annual Return, with the percent sign in the heading. The
    // Time-Weighted and Currency columns of the window are not written.
    QCOMPARE(lines[0], QByteArray("Symbol,Invested,Value,Unrealised Gain,Realised Gain,Dividends,Fees,Total Return,"
                                  "Annual Return (%)\r"));
    // Amounts are written without thousands separators, unlike the cells.
    QVERIFY2(lines[1].startsWith("ABC,1500.00,1800.00,300.00,95.00,0.00,"), lines[1].constData());
    const QString annual = p->table().cell(PerformanceTable::kAnnual, 1);
    // The annual figure equals the cell's text with its " %" removed by chopped(2).
    QVERIFY2(lines[1].endsWith("," + annual.chopped(2).toUtf8() + "\r"), lines[1].constData());
    // Nothing recorded of XYZ: no value, rather than a false 0.00.
    QCOMPARE(lines[2], QByteArray("XYZ,0.00,,0.00,0.00,0.00,0.00,0.00,no return\r"));
    QVERIFY2(lines[3].startsWith("Total,1500.00,1800.00,300.00,95.00,0.00,"), lines[3].constData());
    QCOMPARE(lines[4], QByteArray());
}

void TestPerformanceWindow::printsThroughTheReportCanvas()
{
    WindowFixture f;
    auto canvas = std::make_unique<RecordingCanvas>();
    RecordingCanvas *recording = canvas.get();
    TPerformance1 *p = start(f, std::move(canvas));
    QVERIFY(p);
    p->OKBtn1->click();
    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
    // The report title carries the period's name, here the default, All Time.
    QCOMPARE(recording->title, QStringLiteral("Performance Report: All Time"));
    // The canvas records how often the report was ended. Exactly one page run, with no misuse
    // recorded, is expected.
    QCOMPARE(recording->ended, 1);
    QVERIFY(recording->misuse.isEmpty());
    const QStringList rows = recording->rows(1);
    // One printed row each for ABC, XYZ and the totals, with no heading among them.
    QCOMPARE(rows.size(), 3);
    // Each expected piece pairs a position with the padded text of a cell: symbol, invested,
    // value, unrealised, realised.
    QVERIFY2(rows[0].startsWith(QStringLiteral("120:ABC | 600:  1,500.00 | 1080:  1,800.00 | 1560:    300.00 | "
                                               "2100:     95.00 |")),
             qPrintable(rows[0]));
    QVERIFY2(rows[1].endsWith(QStringLiteral("no return")), qPrintable(rows[1]));
    QVERIFY2(rows[2].startsWith(QStringLiteral("120:Total |")), qPrintable(rows[2]));
    QVERIFY(p->Label1->isVisible());
    QCOMPARE(p->Label1->text(), QStringLiteral("Report Printed"));
}

void TestPerformanceWindow::followsTheShownList()
{
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    // Column 4 of the main grid holds the price. At 14.00 the value becomes 150 × 14.00 = 2,100.00
    // and the gain 600.00, and the window must follow without being reopened.
    f.window->grid().setCell(4, 1, QStringLiteral("14.00"));
    QTRY_COMPARE(row(p, 1).mid(0, 4), (QStringList{"ABC", "1,500.00", "2,100.00", "600.00"}));
    // A holding added to the list gets its row.
    const int added = f.window->grid().rowCount();
    f.window->grid().setRowCount(added + 1);
    f.window->grid().setCell(0, added, QStringLiteral("NEW"));
    QTRY_COMPARE(p->table().rowCount(), 5);
    QCOMPARE(row(p, 3).at(0), QStringLiteral("NEW"));
    QCOMPARE(row(p, 4).at(0), QStringLiteral("Total"));
}

void TestPerformanceWindow::escapeCloses()
{
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    // Activation is asynchronous, so the test waits before sending Escape to the window.
    p->activateWindow();
    QTRY_VERIFY(p->isActiveWindow());
    QTest::keyClick(p, Qt::Key_Escape);
    QVERIFY(!p->isVisible());
}

// A damaged line is named once; the window, activated again, does not repeat it.
void TestPerformanceWindow::damagedEventsFileIsToldOnce()
{
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    const QString events = f.listsFolder() + QStringLiteral("/Main.Sde");
    QByteArray bytes = readBytes(events);
    // A split line whose date field cannot be parsed, appended as the file's fourth line. The
    // message must name it.
    bytes += "ABC\tSplit\tnot a date\t\t\t2:1\t\r\n";
    QVERIFY(writeBytes(events, bytes));
    // guarded runs refresh as the window's handlers do, so the error reaches the prompts rather
    // than escaping the test.
    guarded(f.prompts, [p] { p->refresh(); }); // as the window's handlers run it
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    const QString told = f.prompts.errorTexts().first();
    QVERIFY2(told.contains(QStringLiteral("line 4")), qPrintable(told));
    QCOMPARE(p->NoteLabel->text(), told);
    // Only the heading and the totals row remain. Figures are not shown from a file read only in
    // part.
    QCOMPARE(p->table().rowCount(), 2); // the totals of nothing, no figures read half way
    // The same damage must not be reported again on a second refresh.
    guarded(f.prompts, [p] { p->refresh(); });
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    // Mended, the figures come back.
    QVERIFY(writeBytes(events, bytes.left(bytes.lastIndexOf("ABC\tSplit\tnot"))));
    guarded(f.prompts, [p] { p->refresh(); });
    QCOMPARE(row(p, 1).at(PerformanceTable::kRealised), QStringLiteral("95.00"));
}

void TestPerformanceWindow::timeWeightedFromTheStoredCloses_data()
{
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("from"); // for Dates...
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("column"); // each holding's, then the total's

    // 10 % to the deposit, 10 % after it: 21 % whatever was put in.
    QTest::newRow("deposit between two rises") << QStringList{"AAA", "BBB"} << "All Time" << QDate() << QDate()
                                               << QStringList{"21.00 %", "10.00 %", "21.00 %"};
    QTest::newRow("last year") << QStringList{"AAA", "BBB"} << "Last Year" << QDate() << QDate()
                               << QStringList{"21.00 %", "10.00 %", "21.00 %"};
    // From 110 on 3 June: flat to the deposit, then 10 %.
    QTest::newRow("dates after the first rise") << QStringList{"AAA", "BBB"} << "Dates..." << lastYearOn(6, 3)
                                                << lastYearOn(6, 5) << QStringList{"10.00 %", "10.00 %", "10.00 %"};
    // Bought before the period and no close within it: nothing to measure.
    QTest::newRow("this year") << QStringList{"AAA", "BBB"} << "This Year" << QDate() << QDate()
                               << QStringList{"no return", "no return", "no return"};
    // Without closes of CCC neither it nor the list can be valued.
    QTest::newRow("a holding without closes") << QStringList{"AAA", "CCC"} << "All Time" << QDate() << QDate()
                                              << QStringList{"21.00 %", "no history", "no history"};
}

void TestPerformanceWindow::timeWeightedFromTheStoredCloses()
{
    QFETCH(QStringList, symbols);
    QFETCH(QString, period);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, column);

    WindowFixture f;
    TPerformance1 *p = startWithHistory(f, symbols);
    QVERIFY(p);
    if (from.isValid()) {
        p->FromEdit->setDate(from);
        p->ToEdit->setDate(to);
    }
    p->choosePeriod(period);
    QTRY_COMPARE(timeWeightedColumn(p), column);
    // The totals row's index equals the number of expected entries, because rows start at 1 after
    // the heading.
    QCOMPARE(p->table().cell(PerformanceTable::kSymbol, int(column.size())), QStringLiteral("Total"));
    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
}

void TestPerformanceWindow::timeWeightedWithoutAHistory_data()
{
    QTest::addColumn<bool>("locked"); // else there is no history file at all
    QTest::newRow("no history file") << false;
    QTest::newRow("history locked by another program") << true;
}

// The history is a cache the window only reads: without it the column says so, never 0 %,
// nothing is made and the other figures are all there.
void TestPerformanceWindow::timeWeightedWithoutAHistory()
{
    QFETCH(bool, locked);
    WindowFixture f;
    const QString history = PriceHistory::defaultPath(ProgramFolders::portable(f.programFolder()));
    std::unique_ptr<HistoryLock> lock;
    if (locked) {
        {
            PriceHistory::Store store;
            PriceHistory::Series aaa{QStringLiteral("AAA"), QStringLiteral("USD"), {{lastYearOn(6, 2), 10}}, {}, {}};
            QVERIFY(store.open(history));
            QVERIFY(store.store(aaa));
        }
        lock = std::make_unique<HistoryLock>(history);
        QVERIFY(lock->locked());
    }
    // A snapshot of the locked file, to show the window wrote nothing to it.
    const QByteArray before = locked ? readBytes(history) : QByteArray();
    TPerformance1 *p = startWithHistory(f, {"AAA", "BBB"}, false);
    QVERIFY(p);
    // Every time-weighted cell, the totals' included, says "no history" rather than a number.
    QCOMPARE(timeWeightedColumn(p), (QStringList{"no history", "no history", "no history"}));
    // The other figures still come from the list and ledger: 200.00 invested for two purchases of
    // 100, and 2 × 121.00 = 242.00 in value.
    QCOMPARE(row(p, 3).mid(0, 3), (QStringList{"Total", "200.00", "242.00"}));
    QVERIFY(row(p, 1).at(PerformanceTable::kAnnual).endsWith(QStringLiteral(" %")));
    // When there was no file, opening the window must not create one.
    QCOMPARE(QFileInfo::exists(history), locked);
    if (locked)
        QCOMPARE(readBytes(history), before);
    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
}

void TestPerformanceWindow::cashFlowsListTheDailyValues_data()
{
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("days");      // listed; 0: none, and the dialog says why
    QTest::addColumn<bool>("dividend"); // AAA paid 5.00 on its second day, as recorded
    // AAA has closes from 2 to 5 June, so 4 days; BBB from 4 to 5 June, so 2 days. The list spans
    // AAA's 4 days, and CCC, with no closes, has none.
    QTest::newRow("holding bought before a deposit") << QStringList{"AAA", "BBB"} << 1 << 4 << false;
    QTest::newRow("holding bought with the deposit") << QStringList{"AAA", "BBB"} << 2 << 2 << false;
    QTest::newRow("the list") << QStringList{"AAA", "BBB"} << 3 << 4 << false;
    QTest::newRow("holding without closes") << QStringList{"AAA", "CCC"} << 2 << 0 << false;
    QTest::newRow("holding with a recorded dividend") << QStringList{"AAA", "BBB"} << 1 << 4 << true;
    QTest::newRow("the list with a recorded dividend") << QStringList{"AAA", "BBB"} << 3 << 4 << true;
}

void TestPerformanceWindow::cashFlowsListTheDailyValues()
{
    QFETCH(QStringList, symbols);
    QFETCH(int, row);
    QFETCH(int, days);
    QFETCH(bool, dividend);

    WindowFixture f;
    if (dividend) {
        // A holding event of 5.00 for AAA dated 3 June, written to History.Sde for AAA alone.
        HoldingEvents::Event paid;
        paid.symbol = QStringLiteral("AAA");
        paid.date = lastYearOn(6, 3);
        paid.amount = 5;
        QVERIFY(HoldingEvents::WriteFor(f.listsFolder() + QStringLiteral("/History.Sde"), paid.symbol, {paid}));
    }
    TPerformance1 *p = startWithHistory(f, symbols);
    QVERIFY(p);
    clickCell(p->StringGrid1, 0, row);
    p->FlowsBtn->click();
    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
    TCashFlows1 *flows = p->cashFlows();
    QVERIFY(flows && flows->isVisible());
    const QString shown = p->table().cell(PerformanceTable::kTimeWeighted, row);
    GridModel &values = flows->values();
    // One heading row plus one row per valued day. With no days, only the heading remains and the
    // grid is hidden.
    QCOMPARE(values.rowCount(), days + 1);
    QCOMPARE(flows->ValuesGrid->isVisible(), days > 0);
    if (days == 0) {
        QCOMPARE(shown, QStringLiteral("no history"));
        QCOMPARE(flows->ValuesLabel->text(), QStringLiteral("Time-weighted return: no history."));
        return;
    }
    QCOMPARE(values.rowTexts(0), (QStringList{"Date", "Value", "Flow", "Dividends"}));
    QVERIFY2(flows->ValuesLabel->text().startsWith(QStringLiteral("Time-weighted return: ") + shown + u','),
             qPrintable(flows->ValuesLabel->text()));
    // The return the window shows, worked out again from the rows listed, as a user would.
    double growth = 1;
    QDate previousDay;
    double previous = 0;
    double dividends = 0;
    for (int r = 1; r < values.rowCount(); ++r) {
        const auto date = CostAverage::parseDate(values.cell(0, r));
        QVERIFY(date);
        // Days must be listed in strictly rising order; the chaining above depends on it.
        QVERIFY(!previousDay.isValid() || *date > previousDay);
        const double value = amountOf(values.cell(1, r));
        const double flow = amountOf(values.cell(2, r));
        // An empty dividend cell counts as 0. amountOf would give NaN for it.
        const double paid = values.cell(3, r).isEmpty() ? 0 : amountOf(values.cell(3, r));
        QVERIFY(!std::isnan(value) && !std::isnan(flow) && !std::isnan(paid));
        dividends += paid;
        if (r > 1)
            growth *= (value - flow + paid) / previous;
        previousDay = *date;
        previous = value;
    }
    QCOMPARE(QStringLiteral("%1 %").arg(QString::number((growth - 1) * 100, 'f', 2)), shown);
    // A dividend the user recorded is part of what the holding earned, as in the Value chart.
    QCOMPARE(dividends, dividend ? 5.0 : 0.0);
    // The first day's money is what bought the holding.
    QCOMPARE(values.cell(2, 1), QStringLiteral("100.00"));
}

void TestPerformanceWindow::historyOfAnInstalledProgramIsInTheDataFolder_data()
{
    QTest::addColumn<bool>("installed"); // for the user; else portable, its settings beside it
    QTest::newRow("portable") << false;
    QTest::newRow("installed for the user") << true;
}

// Installed, the price history is the user's data, kept with the user's other data and not
// among the settings; a portable copy keeps it in its settings folder, beside itself.
void TestPerformanceWindow::historyOfAnInstalledProgramIsInTheDataFolder()
{
    QFETCH(bool, installed);
    QTemporaryDir data;
    QTemporaryDir config;
    // On Linux, QStandardPaths takes the user's data folder from XDG_DATA_HOME. Pointing it at a
    // temporary folder keeps the test's history file there. The scope guard restores or unsets it
    // on any exit.
    const QByteArray was = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([&] {
        if (was.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", was);
    });

    WindowFixture f;
    const ProgramFolders folders = installed ? ProgramFolders{f.programFolder(), config.path(), f.listsFolder(), true}
                                             : ProgramFolders::portable(f.programFolder());
    const QString history = PriceHistory::defaultPath(folders);
    QCOMPARE(QFileInfo(history).fileName(), QStringLiteral("PriceHistory.sqlite"));
    if (installed) {
        // Installed, the history sits under the redirected data folder, not under the settings
        // folder given in config.
        QVERIFY2(history.startsWith(data.path() + u'/'), qPrintable(history));
    } else {
        // Portable, the history sits beside the program in its folder.
        QCOMPARE(history, f.programFolder() + QStringLiteral("/PriceHistory.sqlite"));
    }

    TPerformance1 *p = startWithHistory(f, {"AAA", "BBB"}, true, installed ? &folders : nullptr);
    QVERIFY(p);
    // With the closes stored where the program looks, the same figures as the All Time case must
    // appear.
    QCOMPARE(timeWeightedColumn(p), (QStringList{"21.00 %", "10.00 %", "21.00 %"}));
    QVERIFY(QFileInfo::exists(history));
    // Nothing of it among the settings of an installed program.
    QCOMPARE(QFileInfo::exists(config.path() + QStringLiteral("/PriceHistory.sqlite")), false);
    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
}

// AAA in dollars, VOD.L in pounds, the totals in dollars: VOD.L's purchase at the rate
// stored for its day, its value at today's rate; each row says its currency.
void TestPerformanceWindow::twoCurrenciesTotalInTheBase()
{
    WindowFixture f;
    // Stores AAA as USD and VOD.L as GBP. merge returns an empty string when it succeeds.
    SymbolFacts facts(f.programFolder() + QLatin1Char('/') + SymbolFacts::fileName());
    for (const auto &[symbol, currency] : {std::pair{"AAA", "USD"}, std::pair{"VOD.L", "GBP"}})
        QCOMPARE(facts.merge(QLatin1String(symbol), SymbolFacts::Reported{QLatin1String(currency), QString(), QString(),
                                                                          QStringLiteral("yahoo")}),
                 QString());
    QVERIFY(facts.save());
    EuroRates::Table today;
    today.date = QDate::currentDate().addDays(-1);
    today.source = QStringLiteral("ECB");
    // Rates per euro: 1.05 / 0.875 gives 1 GBP = 1.20 USD for today's values.
    today.perEuro = {{QStringLiteral("USD"), 1.05}, {QStringLiteral("GBP"), 0.875}}; // 1 GBP = 1.20 USD
    QVERIFY(EuroRates::writeCache(f.programFolder() + QLatin1Char('/') + EuroRates::cacheFileName(), today));
    {
        PriceHistory::Store store;
        QVERIFY(store.open(PriceHistory::defaultPath(ProgramFolders::portable(f.programFolder()))));
        // Rates stored for 15 March: 1.10 / 0.85 gives 1 GBP ≈ 1.2941 USD. The cash flows show
        // this rate for VOD.L's purchase, which is dated 16 March.
        QVERIFY(store.storeRates(lastYearOn(3, 15), {{QStringLiteral("USD"), 1.10}, {QStringLiteral("GBP"), 0.85}}));
    }
    f.writeList(QStringLiteral("World.Stk"),
                WindowFixture::crlf(QList<QByteArray>{
                    WindowFixture::line({"AAA", "AAA Inc", "10.00", "10", "12.00", "120.00", "100.00"}),
                    WindowFixture::line({"VOD.L", "Vodafone", "1.00", "100", "1.10", "132.00", "100.00"})}));
    WindowFixture::write(f.listsFolder() + QStringLiteral("/World.Sdt"),
                         WindowFixture::crlf(QStringList{
                             QStringLiteral("AAA|@|Purchase|@|%1|@|10|@|10.00|@|100.00").arg(day(3, 15)),
                             QStringLiteral("VOD.L|@|Purchase|@|%1|@|100|@|1.00|@|100.00").arg(day(3, 16))}));
    // The answer is queued before start, since the base currency is asked for once the main window
    // stands.
    f.prompts.itemAnswers << QStringLiteral("USD"); // the currency to total in, asked once
    TVantori1 &w = f.startOn(QStringLiteral("World.Stk"));
    QTRY_COMPARE(f.prompts.itemOffers.size(), 1); // asked once the main window stands
    auto *actions = w.findChild<PerformanceActions *>();
    QVERIFY(actions);
    w.action(QStringLiteral("Performance1"))->trigger();
    TPerformance1 *p = actions->performanceWindow();
    QVERIFY(p && QTest::qWaitForWindowExposed(p));

    QVERIFY(!p->StringGrid1->isColumnHidden(PerformanceTable::kCurrency));
    QCOMPARE(row(p, 1).at(PerformanceTable::kCurrency), QStringLiteral("USD"));
    // VOD.L's row stays in pounds: 100 × 1.00 invested, 100 × 1.10 = 110.00 in value.
    QCOMPARE(row(p, 2).mid(0, 3), (QStringList{"VOD.L", "100.00", "110.00"}));
    QCOMPARE(row(p, 2).at(PerformanceTable::kCurrency), QStringLiteral("GBP"));
    // 100 GBP at 1.10 / 0.85 = 129.41 put in, 110 GBP at 1.20 = 132.00 today.
    QCOMPARE(row(p, 3).mid(0, 4), (QStringList{"Total", "229.41", "252.00", "22.59"}));
    QCOMPARE(row(p, 3).at(PerformanceTable::kCurrency), QStringLiteral("USD"));
    QVERIFY2(p->NoteLabel->text().contains(QStringLiteral("Totals in USD: each amount at the ECB rate of its day")),
             qPrintable(p->NoteLabel->text()));
    // Every heading shows whole.
    for (int c = 0; c < PerformanceTable::kColumns; ++c) {
        QFont bold = p->StringGrid1->horizontalHeader()->font();
        bold.setBold(true);
        QVERIFY2(p->StringGrid1->columnWidth(c) >= QFontMetrics(bold).horizontalAdvance(row(p, 0).at(c)),
                 qPrintable(row(p, 0).at(c)));
    }

    clickCell(p->StringGrid1, 0, 3);
    p->FlowsBtn->click();
    TCashFlows1 *flows = p->cashFlows();
    QVERIFY(flows && flows->isVisible());
    // Column 3 of the flows shows the conversion rate, and it is visible only when currencies are
    // mixed.
    QVERIFY(!flows->StringGrid1->isColumnHidden(3));
    QCOMPARE(flows->table().cell(3, 0), QStringLiteral("Rate"));
    // Row 2 is VOD.L's purchase: −129.41 USD, with the rate and the date of the rate it used.
    QCOMPARE(flows->table().rowTexts(2).mid(1),
             (QStringList{"VOD.L Purchase 100 @ 1.00", "-129.41",
                          QStringLiteral("1 GBP = 1.2941 USD, ECB %1").arg(lastYearOn(3, 15).toString(Qt::ISODate))}));
    QCOMPARE(flows->table().cell(3, 1), QString()); // AAA's dollars convert at no rate
    QVERIFY2(f.prompts.errorTexts().isEmpty(), qPrintable(f.prompts.errorTexts().join(u'\n')));
}

// XYZ is in the list (1,000 at 11.75) with no purchase recorded: the window cannot say what
// it earned, and a Value of 0.00 would be false.
void TestPerformanceWindow::holdingWithoutRecordsHasNoFalseValue()
{
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    QCOMPARE(row(p, 2).at(PerformanceTable::kSymbol), QStringLiteral("XYZ"));
    QCOMPARE(row(p, 2).at(PerformanceTable::kValue), QString());
    // The empty cell carries a hint explaining why no value is shown.
    const QString why = p->table().cellData(PerformanceTable::kValue, 2).hint;
    QVERIFY2(why.contains(QStringLiteral("No purchase recorded")), qPrintable(why));
    // The totals are those of what was recorded: ABC's.
    QCOMPARE(row(p, 3).at(PerformanceTable::kValue), QStringLiteral("1,800.00"));
}

// ABC's fee of 5.00 on the day of its sale is taken off that sale's realised gain, and shows
// among the fees; the total return counts it once. The help page must say so.
void TestPerformanceWindow::helpCountsTheFeeOfASaleOnce()
{
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    // 300.00 + 95.00 + 0.00 - 5.00 would be 390.00: the fee is not taken twice.
    QCOMPARE(row(p, 1).mid(PerformanceTable::kUnrealised, 5),
             (QStringList{"300.00", "95.00", "0.00", "5.00", "395.00"}));
    // The help page is read from the data folder named when the tests are built.
    const QString page = QString::fromUtf8(readBytes(QStringLiteral(VANTORI_DATA_DIR "/Help/performance.htm")));
    // Finds a table row whose first cell is the heading and returns the text of the next cell with
    // spaces simplified. It returns an empty string when no such row exists.
    const auto cellOf = [&page](const QString &heading) {
        const QString start = QStringLiteral("<tr><td>%1</td><td>").arg(heading);
        const qsizetype at = page.indexOf(start);
        if (at < 0)
            return QString();
        const qsizetype from = at + start.size();
        return page.mid(from, page.indexOf(QStringLiteral("</td>"), from) - from).simplified();
    };
    const QString total = cellOf(QStringLiteral("Total Return"));
    QVERIFY2(!total.isEmpty(), "no Total Return row");
    // The Total Return text must not end by subtracting fees, and it must say fees are counted
    // once.
    QVERIFY2(!total.endsWith(QStringLiteral("minus fees.")), qPrintable(total));
    QVERIFY2(total.contains(QStringLiteral("once")), qPrintable(total));
    const QString fees = cellOf(QStringLiteral("Fees"));
    QVERIFY2(fees.contains(QStringLiteral("sale")), qPrintable(fees));
}

// QTEST_MAIN provides main, creating the application object that widgets need and running each
// private slot in turn.
QTEST_MAIN(TestPerformanceWindow)
#include "tst_performancewindow.moc"
