// SPDX-License-Identifier: GPL-3.0-or-later
// The Value chart window as a user drives it: opened from the Graphs menu on the shown
// list, following another list, the periods and their date labels, moving and zooming,
// what it says when closes are missing, and Fetch History against a local stand-in.
#include "quotes/quoteserver.h"
#include "support/dailychart.h"
#include "support/windowfixture.h"

#include "charts/chartactions.h"
#include "charts/valuechartwindow.h"
#include "quotes/historyfetch.h"
#include "quotes/pricehistory.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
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

QPushButton *periodButton(const TValueChart1 &w, const QString &text)
{
    for (QPushButton *p : std::as_const(w.PeriodButtons))
        if (p->text() == text)
            return p;
    return nullptr;
}

// The date labels drawn under the plot, left to right, with the x of their middle in the
// scene, once the chart has laid itself out.
QList<std::pair<double, QString>> dateLabelsAt(const TValueChart1 &w)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QRectF plot = w.Chart1->chart()->plotArea();
    QList<std::pair<double, QString>> found;
    const QList<QGraphicsItem *> items = w.Chart1->scene()->items();
    for (QGraphicsItem *item : items) {
        const auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        const QRectF r = text->sceneBoundingRect();
        if (r.top() >= plot.bottom() && r.center().x() >= plot.left() - 2 && r.center().x() <= plot.right() + 2)
            found.append({r.center().x(), text->toPlainText()});
    }
    std::sort(found.begin(), found.end());
    return found;
}

QStringList dateLabels(const TValueChart1 &w)
{
    QStringList out;
    for (const auto &f : dateLabelsAt(w))
        out << f.second;
    return out;
}

constexpr double kDayMs = 24.0 * 3600 * 1000;

// A label that does not stand at the day it names: the first of its year or month, or its
// day; empty when each does, within a pixel or so.
QString labelPlaceFault(const TValueChart1 &w)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QChart *chart = w.Chart1->chart();
    const QRectF plot = chart->plotArea();
    const double msPerPixel =
        (double(w.DateAxis->max().toMSecsSinceEpoch()) - double(w.DateAxis->min().toMSecsSinceEpoch())) / plot.width();
    for (const auto &[x, label] : dateLabelsAt(w)) {
        const double at =
            chart->mapToValue(chart->mapFromScene(QPointF(x, plot.center().y())), w.ValueLines.first()).x();
        QDate named = english.toDate(label, QStringLiteral("yyyy"));
        if (!named.isValid())
            named = english.toDate(label, QStringLiteral("MMM yyyy"));
        if (!named.isValid()) {
            // A day without its year: the one nearest the place it stands.
            const QDate near = xDay(at);
            for (int y : {near.year() - 1, near.year(), near.year() + 1}) {
                const QDate d = english.toDate(label + QStringLiteral(" %1").arg(y), QStringLiteral("d MMM yyyy"));
                if (d.isValid() && (!named.isValid() || std::abs(d.daysTo(near)) < std::abs(named.daysTo(near))))
                    named = d;
            }
        }
        if (!named.isValid() || std::abs(at - dayX(named)) > std::max(3 * msPerPixel, 0.6 * kDayMs))
            return QStringLiteral("%1 stands at %2").arg(label, xDay(at).toString(Qt::ISODate));
    }
    return {};
}

// Whether `label` is a day written as `format`; days without their year are read in a leap
// year, so 29 Feb is one.
bool readsAs(const QString &label, const QString &format)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return format.contains(QLatin1String("yyyy"))
               ? english.toDate(label, format).isValid()
               : english.toDate(label + QStringLiteral(" 2024"), format + QStringLiteral(" yyyy")).isValid();
}

// Whether every label reads as a day in one of the ways the axis writes days, and no
// two neighbours read the same.
QString labelFault(const QStringList &labels)
{
    if (labels.size() < 2)
        return QStringLiteral("fewer than two labels: ") + labels.join(u'|');
    for (const QString &l : labels) {
        bool read = false;
        for (const char *format : {"yyyy", "MMM yyyy", "d MMM"})
            read = read || readsAs(l, QString::fromLatin1(format));
        if (!read)
            return QStringLiteral("not a day: ") + l;
    }
    for (qsizetype i = 1; i < labels.size(); ++i)
        if (labels[i] == labels[i - 1])
            return QStringLiteral("the same twice: ") + labels.join(u'|');
    return {};
}

// What the stand-in serves: a close for every weekday, different per symbol and day.
double servedClose(const QString &symbol, const QDate &d)
{
    const double base = symbol == QLatin1String("ABC") ? 100 : 50;
    return base + double(d.toJulianDay() % 37) * 0.5 + double(d.toJulianDay() % 5) * 0.01;
}

QuoteServer::Answer servedHistory(const QuoteServer::Seen &seen)
{
    QuoteServer::Answer a;
    a.status = 0;
    if (!seen.target.startsWith("/v8/finance/chart/"))
        return a;
    const auto [first, end] = DailyChart::askedDays(seen.target);
    QList<DailyChart::Row> rows;
    for (QDate d = first; d < end; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            rows << DailyChart::Row{QDateTime(d, QTime(14, 30), QTimeZone::utc()).toSecsSinceEpoch(),
                                    servedClose(seen.symbol, d)};
    a.status = 200;
    a.contentType = "application/json";
    a.body = DailyChart::answer(seen.symbol, QStringLiteral("America/New_York"), rows);
    return a;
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
    void dateLabelsDifferAlongTheAxis_data();
    void dateLabelsDifferAlongTheAxis();
    void firstClickOnAPeriodTakes_data();
    void firstClickOnAPeriodTakes();
    void fetchHistoryDrawsTheFetchedCloses();
    void fetchHistoryThatFailsNamesTheSymbol_data();
    void fetchHistoryThatFailsNamesTheSymbol();

private:
    // The history the window reads: where it looks for the fixture's settings folder.
    void storeHistory(const QList<PriceHistory::Series> &series);
    void startOnAlpha();
    // Alpha with ABC's closes stored up to the end of May 2024 and none of DEF's.
    void startOnAlphaHalfFetched();
    // Gamma holds OLD, bought once on `first`, with closes stored from 2012 on.
    void startOnGamma(const QDate &first);
    // The window on the shown list, opened as the Graphs menu opens it.
    TValueChart1 *openChart();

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

void TestValueChart::startOnGamma(const QDate &first)
{
    m_f->writeList(QStringLiteral("Gamma.Stk"), WindowFixture::holdings({"OLD"}));
    WindowFixture::write(
        m_f->listsFolder() + QStringLiteral("/Gamma.Sdt"),
        ledger({{"OLD", "Purchase", first.toString(QStringLiteral("M/d/yyyy")), "10", "20.00", "200.00"}}));
    storeHistory({rising(QStringLiteral("OLD"), QDate(2012, 1, 2), 20, 0.01)});
    m_f->startOn(QStringLiteral("Gamma.Stk"));
}

void TestValueChart::startOnAlphaHalfFetched()
{
    startOnAlpha();
    PriceHistory::Series abc;
    abc.symbol = QStringLiteral("ABC");
    abc.currency = QStringLiteral("USD");
    for (QDate d(2022, 1, 3); d <= QDate(2024, 5, 31); d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            abc.closes << PriceHistory::Close{d, servedClose(abc.symbol, d)};
    QVERIFY(QFile::remove(m_historyPath));
    storeHistory({abc});
}

TValueChart1 *TestValueChart::openChart()
{
    m_f->window->action(QStringLiteral("ValueChart1"))->trigger();
    TValueChart1 *w = m_f->window->charts().valueChart();
    if (w)
        w->setToday(kToday);
    return w;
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

void TestValueChart::dateLabelsDifferAlongTheAxis_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("first"); // the purchase
    QTest::addColumn<QString>("format");
    const QDate first(2023, 1, 2);
    QTest::newRow("1 Month") << "1 Month" << first << "d MMM";
    QTest::newRow("6 Months") << "6 Months" << first << "MMM yyyy";
    QTest::newRow("This Year") << "This Year" << first << "MMM yyyy";
    QTest::newRow("1 Year") << "1 Year" << first << "MMM yyyy";
    QTest::newRow("5 Years") << "5 Years" << first << "yyyy";
    QTest::newRow("All, a year and a half") << "All" << first << "MMM yyyy";
    QTest::newRow("All, two and a half years") << "All" << QDate(2022, 1, 3) << "MMM yyyy";
    QTest::newRow("All, three and a half years") << "All" << QDate(2021, 1, 4) << "yyyy";
    QTest::newRow("All, twelve years") << "All" << QDate(2012, 6, 1) << "yyyy";
}

void TestValueChart::dateLabelsDifferAlongTheAxis()
{
    QFETCH(QString, button);
    QFETCH(QDate, first);
    QFETCH(QString, format);
    startOnGamma(first);
    TValueChart1 *w = openChart();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QPushButton *b = periodButton(*w, button);
    QVERIFY(b);
    b->click();

    QStringList labels = dateLabels(*w);
    QVERIFY2(labelFault(labels).isEmpty(), qPrintable(labelFault(labels)));
    QVERIFY2(labelPlaceFault(*w).isEmpty(), qPrintable(labelPlaceFault(*w)));
    // Written the way that suits the span: years, months or days.
    for (const QString &l : std::as_const(labels))
        QVERIFY2(readsAs(l, format), qPrintable(labels.join(u'|')));

    // Zoomed in step by step down to a few days, then moved along: still no label twice.
    for (int step = 0; step < 30; ++step) {
        QTest::keyClick(w->Chart1, Qt::Key_Plus);
        if (step % 3 == 0)
            QTest::keyClick(w->Chart1, Qt::Key_Left);
        labels = dateLabels(*w);
        QVERIFY2(labelFault(labels).isEmpty(),
                 qPrintable(QStringLiteral("after %1 zooms: ").arg(step + 1) + labelFault(labels)));
        QVERIFY2(labelPlaceFault(*w).isEmpty(),
                 qPrintable(QStringLiteral("after %1 zooms: ").arg(step + 1) + labelPlaceFault(*w)));
    }
    QVERIFY2(readsAs(labels.first(), QStringLiteral("d MMM")), qPrintable(labels.join(u'|'))); // days at the closest
}

void TestValueChart::firstClickOnAPeriodTakes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed"); // in the benchmark box, not yet drawn
    for (const Period p : periods()) {
        QTest::newRow(qPrintable(periodName(p))) << periodName(p) << QString();
        QTest::newRow(qPrintable(periodName(p) + QStringLiteral(", a benchmark typed"))) << periodName(p) << "IDX";
    }
}

void TestValueChart::firstClickOnAPeriodTakes()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    startOnAlpha();
    m_f->window->action(QStringLiteral("ValueChart1"))->trigger();
    TValueChart1 *w = m_f->window->charts().valueChart();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QPushButton *b = periodButton(*w, button);
    QVERIFY(b);
    if (!typed.isEmpty()) {
        w->BenchmarkEdit->setFocus();
        QTest::keyClicks(w->BenchmarkEdit, typed);
    }
    // One click of the mouse, on a window just opened.
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->isChecked());
    const Period p = periods().at(w->PeriodButtons.indexOf(b));
    QCOMPARE(w->period(), p);
    const QDate today = QDate::currentDate();
    const QDate from = periodRange(p, today, QDate(2023, 1, 2)).first;
    QCOMPARE(w->shown().from, from);
    QCOMPARE(axisFrom(*w), from);
    for (QPushButton *other : std::as_const(w->PeriodButtons))
        QCOMPARE(other->isChecked(), other == b);
}

void TestValueChart::fetchHistoryDrawsTheFetchedCloses()
{
    startOnAlphaHalfFetched();
    QuoteServer server;
    QVERIFY(server.isListening());
    server.route = servedHistory;

    TValueChart1 *w = openChart();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->historyFetch().setBaseUrl(QUrl(server.service()));
    QVERIFY(w->MissingLabel->text().contains(QStringLiteral("No closes stored for DEF")));
    QSignalSpy fetched(w, &TValueChart1::historyFetched);
    QTest::mouseClick(w->FetchBtn, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w->StatusLine->text(), QStringLiteral("History fetched."), 20000);
    QCOMPARE(fetched.size(), 1);

    // ABC from the day after its last stored close, DEF five years back; both to today.
    QMap<QString, std::pair<QDate, QDate>> asked;
    for (const QuoteServer::Seen &seen : std::as_const(server.seen))
        asked.insert(seen.symbol, DailyChart::askedDays(seen.target));
    QCOMPARE(server.seen.size(), 2);
    QCOMPARE(asked.value(QStringLiteral("ABC")), std::make_pair(QDate(2024, 6, 1), kToday.addDays(1)));
    QCOMPARE(asked.value(QStringLiteral("DEF")), std::make_pair(kToday.addYears(-5), kToday.addDays(1)));

    // The year shown is drawn whole from the fetched closes: 10 ABC, 5 after the sale, 4 DEF.
    QVERIFY2(w->MissingLabel->isHidden(), qPrintable(w->MissingLabel->text()));
    QTRY_VERIFY(w->drawnValuePoints().size() > 200);
    const QList<QPointF> points = w->drawnValuePoints();
    QCOMPARE(xDay(points.last().x()), kToday);
    for (const QPointF &p : points) {
        const QDate d = xDay(p.x());
        const double abcHeld = d < QDate(2024, 3, 1) ? 10 : 5;
        const double expected =
            abcHeld * servedClose(QStringLiteral("ABC"), d) + 4 * servedClose(QStringLiteral("DEF"), d);
        QVERIFY2(qAbs(p.y() - expected) < 1e-6, qPrintable(d.toString(Qt::ISODate)));
    }

    // Up to date: a second press asks for nothing.
    server.seen.clear();
    QTest::mouseClick(w->FetchBtn, Qt::LeftButton);
    QTRY_COMPARE(fetched.size(), 2);
    QCOMPARE(server.seen.size(), 0);
    QCOMPARE(w->StatusLine->text(), QStringLiteral("History fetched."));
    QCOMPARE(w->drawnValuePoints(), points);
    QCOMPARE(m_f->prompts.errorTexts(), QStringList());
}

void TestValueChart::fetchHistoryThatFailsNamesTheSymbol_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("a failing service") << 500 << QByteArray("Internal Server Error");
    QTest::newRow("a page, not a history") << 200 << QByteArray("<html><body>Will be right back</body></html>");
    QTest::newRow("JSON of another kind") << 200 << QByteArray("{\"finance\":{\"result\":[]}}");
}

void TestValueChart::fetchHistoryThatFailsNamesTheSymbol()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    startOnAlphaHalfFetched();
    QuoteServer server;
    QVERIFY(server.isListening());
    server.route = [status, body](const QuoteServer::Seen &seen) {
        if (seen.symbol != QLatin1String("DEF"))
            return servedHistory(seen);
        QuoteServer::Answer a;
        a.status = status;
        a.body = body;
        return a;
    };
    TValueChart1 *w = openChart();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->historyFetch().setBaseUrl(QUrl(server.service()));
    QSignalSpy fetched(w, &TValueChart1::historyFetched);
    w->FetchBtn->click();
    QVERIFY(fetched.wait(20000));
    QVERIFY(w->isVisible());
    QVERIFY(w->FetchBtn->isEnabled());
    QVERIFY2(w->StatusLine->text().startsWith(QStringLiteral("Not fetched: DEF: ")), qPrintable(w->StatusLine->text()));
    QVERIFY2(!w->StatusLine->text().contains(QStringLiteral("ABC")), qPrintable(w->StatusLine->text()));
    QVERIFY2(w->MissingLabel->text().contains(QStringLiteral("No closes stored for DEF")),
             qPrintable(w->MissingLabel->text()));
    QCOMPARE(m_f->prompts.errorTexts(), QStringList());
}

QTEST_MAIN(TestValueChart)
#include "tst_valuechart.moc"
