// SPDX-License-Identifier: GPL-3.0-or-later
// The Value chart window as a user drives it: opened from the Graphs menu on the shown
// list, following another list, the periods, moving and zooming, and what it says when
// closes are missing.
#include "support/windowfixture.h"

#include "charts/chartactions.h"
#include "charts/valuechartwindow.h"
#include "quotes/pricehistory.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QtTest>

using namespace ValueChartData;

namespace {

const QDate kToday(2024, 6, 28);

QByteArray ledger(const QList<QStringList> &records)
{
    QByteArray out;
    for (const QStringList &r : records)
        out += r.join(QStringLiteral("|@|")).toUtf8() + "\r\n";
    return out;
}

// Weekday closes from `from` to kToday: start, rising by `step` a day.
PriceHistory::Series rising(const QString &symbol, const QDate &from, double start, double step)
{
    PriceHistory::Series s;
    s.symbol = symbol;
    s.currency = QStringLiteral("USD");
    double close = start;
    for (QDate d = from; d <= kToday; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        s.closes << PriceHistory::Close{d, close};
        close += step;
    }
    return s;
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QDate axisFrom(const TValueChart1 &w)
{
    return xDay(double(w.DateAxis->min().toMSecsSinceEpoch()) + 12 * 3600 * 1000);
}

} // namespace

class TestValueChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensOnTheShownListAndFollowsAnother();
    void periodButtonsChangeTheRange_data();
    void periodButtonsChangeTheRange();
    void oneHoldingAndTheBenchmark();
    void movingAndZoomingKeepTheLineThin();

private:
    // The history the window reads: where it looks for the fixture's settings folder.
    void storeHistory(const QList<PriceHistory::Series> &series);
    void startOnAlpha();

    std::unique_ptr<WindowFixture> m_f;
    QString m_historyPath;
};

void TestValueChart::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestValueChart::init()
{
    m_f = std::make_unique<WindowFixture>();
    // The fixture's program keeps its settings beside itself, and the history with them.
    m_historyPath = PriceHistory::defaultPath(ProgramFolders::portable(m_f->programFolder()));
}

void TestValueChart::cleanup()
{
    m_f.reset();
    QFile::remove(m_historyPath);
}

void TestValueChart::storeHistory(const QList<PriceHistory::Series> &series)
{
    PriceHistory::Store store;
    QString error;
    QVERIFY2(store.open(m_historyPath, &error), qPrintable(error));
    for (const PriceHistory::Series &s : series)
        QVERIFY2(store.store(s, &error), qPrintable(error));
    store.close();
}

// Alpha holds ABC (bought 2023-01-02, some sold in March 2024) and DEF; Beta holds XYZ,
// whose closes were never fetched.
void TestValueChart::startOnAlpha()
{
    m_f->writeList(QStringLiteral("Alpha.Stk"), WindowFixture::holdings({"ABC", "DEF"}));
    m_f->writeList(QStringLiteral("Beta.Stk"), WindowFixture::holdings({"XYZ"}));
    WindowFixture::write(m_f->listsFolder() + QStringLiteral("/Alpha.Sdt"),
                         ledger({{"ABC", "Purchase", "1/2/2023", "10", "100.00", "1,000.00"},
                                 {"DEF", "Purchase", "6/1/2023", "4", "50.00", "200.00"},
                                 {"ABC", "Sell", "3/1/2024", "-5", "120.00", "-600.00"}}));
    WindowFixture::write(m_f->listsFolder() + QStringLiteral("/Beta.Sdt"),
                         ledger({{"XYZ", "Purchase", "2/1/2024", "7", "10.00", "70.00"}}));
    storeHistory({rising(QStringLiteral("ABC"), QDate(2022, 1, 3), 90, 0.1),
                  rising(QStringLiteral("DEF"), QDate(2023, 1, 2), 50, 0),
                  rising(QStringLiteral("IDX"), QDate(2020, 1, 1), 300, 0.5)});
    m_f->startOn(QStringLiteral("Alpha.Stk"));
}

void TestValueChart::opensOnTheShownListAndFollowsAnother()
{
    startOnAlpha();
    TVantori1 &main = *m_f->window;
    QAction *open = main.action(QStringLiteral("ValueChart1"));
    QCOMPARE(open->text(), QStringLiteral("Value Chart..."));
    open->trigger();
    TValueChart1 *w = main.charts().valueChart();
    QVERIFY(w && w->isVisible());
    QVERIFY(!w->isModal());
    w->setToday(kToday);
    QCOMPARE(w->windowTitle(), QStringLiteral("Value Chart - Alpha.Stk"));
    QCOMPARE(comboTexts(w->SymbolCombo), (QStringList{"Whole list", "ABC", "DEF"}));
    QVERIFY2(w->MissingLabel->isHidden(), qPrintable(w->MissingLabel->text()));
    QTRY_VERIFY(w->drawnValuePoints().size() > 200); // a close a weekday, once the chart has its width
    // The last day: 5 ABC at the close of that day plus 4 DEF at 50.
    const PriceHistory::Series abc = rising(QStringLiteral("ABC"), QDate(2022, 1, 3), 90, 0.1);
    QCOMPARE(w->drawnValuePoints().last().y(), 5 * abc.closes.last().close + 200);
    // The year shown holds only the sale; DEF was bought before it.
    QCOMPARE(w->PurchaseMarks->count(), 0);
    QCOMPARE(w->SaleMarks->count(), 1);
    QVERIFY(w->ReturnLabel->text().startsWith(QStringLiteral("Time-weighted return: ")));
    open->trigger();
    QCOMPARE(main.charts().valueChart(), w);

    main.TreeView1->setCurrentItem(main.library().nodeAt(main.FindListNode(QStringLiteral("beta.stk"))));
    main.TreeView1DblClick();
    QCOMPARE(main.CurrentListName, QStringLiteral("Beta.Stk"));
    QTRY_COMPARE(w->loadedList(), QStringLiteral("Beta.Stk"));
    QCOMPARE(comboTexts(w->SymbolCombo), (QStringList{"Whole list", "XYZ"}));
    QVERIFY(w->MissingLabel->isVisible());
    QVERIFY2(w->MissingLabel->text().contains(QStringLiteral("No closes stored for XYZ")),
             qPrintable(w->MissingLabel->text()));
    QVERIFY(w->drawnValuePoints().isEmpty()); // nothing drawn as a value of 0
    QCOMPARE(w->ReturnLabel->text(), QStringLiteral("Time-weighted return: no return"));
    QCOMPARE(m_f->prompts.errorTexts(), QStringList());
}

void TestValueChart::periodButtonsChangeTheRange_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("from");
    QTest::newRow("1 Month") << "1 Month" << QDate(2024, 5, 28);
    QTest::newRow("6 Months") << "6 Months" << QDate(2023, 12, 28);
    QTest::newRow("This Year") << "This Year" << QDate(2024, 1, 1);
    QTest::newRow("1 Year") << "1 Year" << QDate(2023, 6, 28);
    QTest::newRow("5 Years") << "5 Years" << QDate(2019, 6, 28); // the line starts with the first purchase
    QTest::newRow("All") << "All" << QDate(2023, 1, 2);          // the first purchase
}

void TestValueChart::periodButtonsChangeTheRange()
{
    QFETCH(QString, button);
    QFETCH(QDate, from);
    startOnAlpha();
    m_f->window->action(QStringLiteral("ValueChart1"))->trigger();
    TValueChart1 *w = m_f->window->charts().valueChart();
    w->setToday(kToday);
    QPushButton *b = nullptr;
    for (QPushButton *p : std::as_const(w->PeriodButtons))
        if (p->text() == button)
            b = p;
    QVERIFY(b);
    b->click();
    QVERIFY(b->isChecked());
    QCOMPARE(w->shown().from, from);
    QCOMPARE(w->shown().to, kToday);
    QCOMPARE(axisFrom(*w), from);
    const QList<QPointF> points = w->drawnValuePoints();
    QVERIFY(!points.isEmpty());
    // The first weekday with a close, and nothing before the first purchase.
    const QDate lineFrom = std::max(from, QDate(2023, 1, 2));
    QVERIFY(xDay(points.first().x()) >= lineFrom);
    QVERIFY(xDay(points.first().x()) <= lineFrom.addDays(3));
    QCOMPARE(xDay(points.last().x()), kToday);
}

void TestValueChart::oneHoldingAndTheBenchmark()
{
    startOnAlpha();
    m_f->window->action(QStringLiteral("ValueChart1"))->trigger();
    TValueChart1 *w = m_f->window->charts().valueChart();
    w->setToday(kToday);
    w->SymbolCombo->setCurrentIndex(w->SymbolCombo->findText(QStringLiteral("DEF")));
    emit w->SymbolCombo->activated(w->SymbolCombo->currentIndex());
    // DEF alone: four shares at a close that never moves.
    for (const QPointF &p : w->drawnValuePoints())
        QCOMPARE(p.y(), 200.0);
    QCOMPARE(w->ReturnLabel->text(), QStringLiteral("Time-weighted return: 0.00 %"));
    QVERIFY(!w->BenchmarkLine->isVisible());

    // Return in the box draws the benchmark and leaves the window open.
    w->BenchmarkEdit->setFocus();
    w->BenchmarkEdit->setText(QStringLiteral("IDX"));
    QTest::keyClick(w->BenchmarkEdit, Qt::Key_Return);
    QVERIFY(w->isVisible());
    QVERIFY(w->BenchmarkLine->isVisible());
    QCOMPARE(w->BenchmarkLine->name(), QStringLiteral("IDX"));
    QVERIFY(w->BenchmarkLine->count() > 200);
    QVERIFY(w->BenchmarkReturnLabel->text().startsWith(QStringLiteral("IDX: Time-weighted return: ")));

    w->BenchmarkEdit->setText(QStringLiteral("NONE"));
    emit w->BenchmarkEdit->editingFinished();
    QCOMPARE(w->BenchmarkLine->count(), 0);
    QVERIFY2(w->MissingLabel->text().contains(QStringLiteral("No closes stored for the benchmark NONE")),
             qPrintable(w->MissingLabel->text()));
}

void TestValueChart::movingAndZoomingKeepTheLineThin()
{
    startOnAlpha();
    m_f->window->action(QStringLiteral("ValueChart1"))->trigger();
    TValueChart1 *w = m_f->window->charts().valueChart();
    w->setToday(kToday);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->setPeriod(Period::All);
    const QDate from = axisFrom(*w);

    QTest::keyClick(w->Chart1, Qt::Key_Left);
    QVERIFY(axisFrom(*w) < from);
    QTest::keyClick(w->Chart1, Qt::Key_Plus);
    const double span = double(w->DateAxis->max().toMSecsSinceEpoch() - w->DateAxis->min().toMSecsSinceEpoch());
    QTest::keyClick(w->Chart1, Qt::Key_Plus);
    const double closer = double(w->DateAxis->max().toMSecsSinceEpoch() - w->DateAxis->min().toMSecsSinceEpoch());
    QVERIFY(closer < span * 0.9);
    // A drag to the left brings later days in.
    const QDate before = axisFrom(*w);
    const QPoint mid = w->Chart1->rect().center();
    QTest::mousePress(w->Chart1->viewport(), Qt::LeftButton, {}, mid);
    QTest::mouseMove(w->Chart1->viewport(), mid - QPoint(100, 0));
    QTest::mouseRelease(w->Chart1->viewport(), Qt::LeftButton, {}, mid - QPoint(100, 0));
    QVERIFY(axisFrom(*w) > before);
    // No more than two points a pixel column, whatever is in view.
    QVERIFY(w->drawnValuePoints().size() <= 2 * int(w->Chart1->chart()->plotArea().width()) + 4);

    w->ResetZoomBtn->click();
    QCOMPARE(axisFrom(*w), from);
    QVERIFY(!w->drawnValuePoints().isEmpty());
    QCOMPARE(xDay(w->drawnValuePoints().last().x()), kToday);
}

QTEST_MAIN(TestValueChart)
#include "tst_valuechart.moc"
