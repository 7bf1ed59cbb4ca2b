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
#include "reports/performanceactions.h"
#include "reports/performancewindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <cmath>

namespace {

// This test's dates fall in the year before the one it runs in.
int lastYear()
{
    return QDate::currentDate().year() - 1;
}

QString day(int month, int dayOfMonth)
{
    return CostAverage::formatDate(QDate(lastYear(), month, dayOfMonth));
}

double amountOf(const QString &text)
{
    bool ok = false;
    const double v = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
    return ok ? v : std::nan("");
}

} // namespace

class TestPerformanceWindow : public QObject {
    Q_OBJECT

private slots:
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

private:
    // Main.Stk: ABC priced 12.00 with 100 bought at 20.00, a 2-for-1 split, 50 sold at 12.00
    // with a fee of 5.00 that day, all last year; XYZ without records.
    TPerformance1 *start(WindowFixture &f, std::unique_ptr<ReportCanvas> canvas = nullptr);
    static QStringList row(TPerformance1 *p, int row) { return p->table().rowTexts(row); }
};

TPerformance1 *TestPerformanceWindow::start(WindowFixture &f, std::unique_ptr<ReportCanvas> canvas)
{
    f.writeList(
        QStringLiteral("Main.Stk"),
        WindowFixture::crlf(QList<QByteArray>{
            WindowFixture::line({"ABC", "ABC Industries", "10.00", "150", "12.00", "1,800.00", "1,500.00"}),
            WindowFixture::line({"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", "12,000.00"})}));
    WindowFixture::write(
        f.listsFolder() + QStringLiteral("/Main.Sdt"),
        WindowFixture::crlf(QStringList{QStringLiteral("ABC|@|Purchase|@|%1|@|100|@|20.00|@|2,000.00").arg(day(1, 10)),
                                        QStringLiteral("ABC|@|Sell|@|%1|@|-50|@|12.00|@|-600.00").arg(day(3, 10))}));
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
    if (!HoldingEvents::Write(f.listsFolder() + QStringLiteral("/Main.Sde"), {split, fee}))
        return nullptr;
    TVantori1 &w = f.startOn(QStringLiteral("Main.Stk"));
    auto *actions = w.findChild<PerformanceActions *>();
    QAction *open = w.action(QStringLiteral("Performance1"));
    if (!actions || !open || !open->isEnabled())
        return nullptr;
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
    QCOMPARE(p->table().rowTexts(0), (QStringList{"Symbol", "Invested", "Value", "Unrealised Gain", "Realised Gain",
                                                  "Dividends", "Fees", "Total Return", "Annual Return"}));
    QCOMPARE(p->table().rowCount(), 4); // ABC, XYZ, the totals
    // 150 shares left at 10.00 each after the split; 50 x (12.00 - 10.00) - 5.00 realised.
    QCOMPARE(row(p, 1).mid(0, 6), (QStringList{"ABC", "1,500.00", "1,800.00", "300.00", "95.00", "0.00"}));
    const QString annual = row(p, 1).at(PerformanceTable::kAnnual);
    QVERIFY2(annual.endsWith(QStringLiteral(" %")) && annual != QStringLiteral("0.00 %"), qPrintable(annual));
    // Nothing bought: no return, never 0 %.
    QCOMPARE(row(p, 2).at(0), QStringLiteral("XYZ"));
    QCOMPARE(row(p, 2).at(PerformanceTable::kAnnual), QStringLiteral("no return"));
    QCOMPARE(row(p, 2).at(PerformanceTable::kRealised), QStringLiteral("0.00"));
    QCOMPARE(row(p, 3).mid(0, 5), (QStringList{"Total", "1,500.00", "1,800.00", "300.00", "95.00"}));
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
    if (from.isValid()) {
        p->FromEdit->setDate(from);
        p->ToEdit->setDate(to);
    }
    p->choosePeriod(period);
    QCOMPARE(p->PeriodBox->currentText(), period);
    QCOMPARE(p->FromEdit->isVisible(), from.isValid());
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
    clickCell(p->StringGrid1, 0, row);
    p->FlowsBtn->click();
    QVERIFY(f.prompts.messages.isEmpty());
    TCashFlows1 *flows = p->cashFlows();
    QVERIFY(flows && flows->isVisible());

    const Performance::Holding &h = row == 1 ? p->figures().list.holdings[0] : p->figures().list.total;
    QVERIFY(h.annual);
    QCOMPARE(flows->table().rowCount(), int(h.flows.size()) + 1);
    // What the table lists, read back as a user would: dates and amounts.
    QList<std::pair<QDate, double>> shown;
    for (int r = 1; r < flows->table().rowCount(); ++r) {
        const auto date = CostAverage::parseDate(flows->table().cell(0, r));
        QVERIFY(date);
        shown << std::pair{*date, amountOf(flows->table().cell(2, r))};
    }
    for (int i = 0; i < h.flows.size(); ++i) {
        QCOMPARE(shown[i].first, h.flows[i].date);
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
    double sum = 0;
    for (const auto &[date, amount] : std::as_const(shown))
        sum += amount / std::pow(1 + rate, shown.first().first.daysTo(date) / 365.0);
    QVERIFY2(std::fabs(sum) < 0.01 * int(shown.size()), qPrintable(QString::number(sum)));
    QVERIFY2(flows->RateLabel->text().endsWith(QStringLiteral(" come to 0.00.")), qPrintable(flows->RateLabel->text()));
}

void TestPerformanceWindow::exportWritesTheTable()
{
    WindowFixture f;
    TPerformance1 *p = start(f);
    QVERIFY(p);
    const QString csv = f.listsFolder() + QStringLiteral("/out.csv");
    f.prompts.saveAnswers.enqueue(QString()); // cancelled: nothing written
    p->ExportBtn->click();
    QVERIFY(!QFileInfo::exists(csv));
    QCOMPARE(f.prompts.fileDialogs.last().fileName, QStringLiteral("Main Performance.csv"));
    QCOMPARE(f.prompts.fileDialogs.last().folder, f.listsFolder());

    f.prompts.saveAnswers.enqueue(csv);
    p->ExportBtn->click();
    QVERIFY(f.prompts.errorTexts().isEmpty());
    const QList<QByteArray> lines = readBytes(csv).split('\n');
    QCOMPARE(lines.size(), 5); // heading, ABC, XYZ, totals, and nothing after the last line end
    QCOMPARE(lines[0], QByteArray("Symbol,Invested,Value,Unrealised Gain,Realised Gain,Dividends,Fees,Total Return,"
                                  "Annual Return (%)\r"));
    QVERIFY2(lines[1].startsWith("ABC,1500.00,1800.00,300.00,95.00,0.00,"), lines[1].constData());
    const QString annual = p->table().cell(PerformanceTable::kAnnual, 1);
    QVERIFY2(lines[1].endsWith("," + annual.chopped(2).toUtf8() + "\r"), lines[1].constData());
    QCOMPARE(lines[2], QByteArray("XYZ,0.00,0.00,0.00,0.00,0.00,0.00,0.00,no return\r"));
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
    QCOMPARE(recording->title, QStringLiteral("Performance Report: All Time"));
    QCOMPARE(recording->ended, 1);
    QVERIFY(recording->misuse.isEmpty());
    const QStringList rows = recording->rows(1);
    QCOMPARE(rows.size(), 3);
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
    bytes += "ABC\tSplit\tnot a date\t\t\t2:1\t\r\n";
    QVERIFY(writeBytes(events, bytes));
    guarded(f.prompts, [p] { p->refresh(); }); // as the window's handlers run it
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    const QString told = f.prompts.errorTexts().first();
    QVERIFY2(told.contains(QStringLiteral("line 4")), qPrintable(told));
    QCOMPARE(p->NoteLabel->text(), told);
    QCOMPARE(p->table().rowCount(), 2); // the totals of nothing, no figures read half way
    guarded(f.prompts, [p] { p->refresh(); });
    QCOMPARE(f.prompts.errorTexts().size(), 1);
    // Mended, the figures come back.
    QVERIFY(writeBytes(events, bytes.left(bytes.lastIndexOf("ABC\tSplit\tnot"))));
    guarded(f.prompts, [p] { p->refresh(); });
    QCOMPARE(row(p, 1).at(PerformanceTable::kRealised), QStringLiteral("95.00"));
}

QTEST_MAIN(TestPerformanceWindow)
#include "tst_performancewindow.moc"
