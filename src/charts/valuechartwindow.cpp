// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/valuechartwindow.h"

#include "charts/chartlook.h"
#include "costavg/ledger.h"
#include "lists/gridtext.h"
#include "platform/errorguard.h"
#include "platform/gridmodel.h"
#include "platform/prompts.h"
#include "platform/qtcolors.h"
#include "quotes/historyfetch.h"
#include "quotes/symbolfacts.h"

#include <QButtonGroup>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QCategoryAxis>
#include <QDateTimeAxis>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScatterSeries>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using namespace ValueChartData;

namespace {

const QColor kValueColor(0, 0, 128);
const QColor kBenchmarkColor(200, 90, 0);
const QColor kPurchaseColor(0, 140, 0);
const QColor kSaleColor(200, 0, 0);
// One day in milliseconds, the distance between two dayX values. It is used for the half-day
// margins and for the narrowest zoom.
constexpr double kDayMs = 24.0 * 3600 * 1000;

// `format` is a QLocale date format, and `count` is the most labels allowed.
struct DateTicks {
    QString format;
    int count = 2;
};

// How the dates under the chart write the stretch in view: years while at least four fit,
// then months, then days; never more labels than the width has room for.
DateTicks dateTicks(double spanMs, double width)
{
    struct Unit {
        double days;
        const char *format;
    };
    static const Unit units[] = {{366.5, "yyyy"}, {31.5, "MMM yyyy"}, {1.05, "d MMM"}};
    // Label room is one per 80 pixels, from 2 to 8: a width of 900 allows 8.
    const int most = std::clamp(int(width / 80), 2, 8);
    const double days = spanMs / kDayMs;
    for (const Unit &u : units) {
        // Example: about 1096 days. For years, floor(1096 / 366.5) + 1 = 3, fewer than 4, so
        // months are tried. For months, floor(1096 / 31.5) + 1 = 35, enough. That gives "MMM yyyy"
        // with a count of clamp(35, 2, 8) = 8.
        const int fit = int(std::floor(days / u.days)) + 1;
        // Days are the last unit and are taken whatever fits. On a narrow chart with room for only
        // 2 labels, years are taken as soon as two fit.
        if (fit >= std::min(4, most) || &u == &units[std::size(units) - 1])
            return {QString::fromLatin1(u.format), std::clamp(fit, 2, most)};
    }
    return {};
}

// The days labelled between `from` and `to`: the first of each year or month, or each day,
// as `ticks` writes them, every so many so that no more than its count stand.
QList<QDate> labelDays(const QDate &from, const QDate &to, const DateTicks &ticks)
{
    QList<QDate> all;
    // An invalid or reversed range gives no labels.
    if (!from.isValid() || !to.isValid() || to < from)
        return all;
    if (ticks.format == QLatin1String("yyyy")) {
        // Labels start at the first 1 January on or after `from`; the months below start at the
        // first 1st of a month on or after it.
        for (int y = from.year() + (from == QDate(from.year(), 1, 1) ? 0 : 1); y <= to.year(); ++y)
            all << QDate(y, 1, 1);
    } else if (ticks.format == QLatin1String("MMM yyyy")) {
        QDate d(from.year(), from.month(), 1);
        if (d < from)
            d = d.addMonths(1);
        for (; d <= to; d = d.addMonths(1))
            all << d;
    } else {
        for (QDate d = from; d <= to; d = d.addDays(1))
            all << d;
    }
    const int most = std::max(2, ticks.count);
    // The step is a rounded-up division: 35 months with room for 8 give a step of (35 + 7) / 8 =
    // 5.
    const qsizetype step = std::max<qsizetype>(1, (all.size() + most - 1) / most);
    if (step == 1)
        return all;
    // Round steps: every other year, each quarter, each week, counted from a fixed start.
    QList<QDate> kept;
    for (const QDate &d : std::as_const(all)) {
        // The index is counted from a fixed origin (the year, months since year 0, the Julian
        // day), not from `from`. Panning therefore keeps labelling the same years, months or days
        // instead of shifting them.
        const qint64 index = ticks.format == QLatin1String("yyyy")       ? d.year()
                             : ticks.format == QLatin1String("MMM yyyy") ? qint64(d.year()) * 12 + d.month() - 1
                                                                         : d.toJulianDay();
        if (index % step == 0)
            kept << d;
    }
    return kept;
}

} // namespace

// ---- ValueChartView ----

ValueChartView::ValueChartView(QChart *chart, QWidget *parent) : QChartView(chart, parent)
{
    // The horizontal rubber band gives Shift+drag zoom, since mousePressEvent passes Shift+left to
    // the base view. Strong focus lets the arrow, + and - keys reach keyPressEvent.
    setRubberBand(QChartView::HorizontalRubberBand);
    setFocusPolicy(Qt::StrongFocus);
}

void ValueChartView::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units. Touchpads can give fractions of a notch, and the factor
    // follows them smoothly.
    const double steps = event->angleDelta().y() / 120.0;
    // A purely horizontal scroll is ignored so it can go on to the parent.
    if (steps == 0) {
        event->ignore();
        return;
    }
    // The pointer is mapped from view to scene, to the chart item, and to axis values. The zoom
    // then holds the day under the pointer in place.
    const QPointF value = chart()->mapToValue(chart()->mapFromScene(mapToScene(event->position().toPoint())));
    // 0.8 per notch forward narrows the span (zooms in), and 1.25 per notch back widens it.
    emit zoomRequested(std::pow(0.8, steps), value.x());
    event->accept();
}

void TValueChart1::applyBenchmark()
{
    guarded(m_prompts, [this] {
        // m_benchmarkSymbol is what loadHistory last read. After Enter has applied a symbol, the
        // editingFinished that follows on leaving the field finds it unchanged and does nothing.
        if (BenchmarkEdit->text().trimmed() == m_benchmarkSymbol)
            return;
        loadHistory();
        rebuild();
    });
}

bool TValueChart1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == BenchmarkEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true keeps Enter from reaching the dialog, whose default OK button would hide
        // the window. The text is selected so the next symbol typed replaces it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applyBenchmark();
            BenchmarkEdit->selectAll();
            return true;
        }
    }
    return SmallDialog::eventFilter(watched, event);
}

void ValueChartView::keyPressEvent(QKeyEvent *event)
{
    // A key press moves one tenth of the plot's width. + and - zoom about the middle of the plot,
    // and = works like + so the unshifted key also zooms in.
    const double step = chart()->plotArea().width() / 10;
    const double centre = chart()->mapToValue(chart()->plotArea().center()).x();
    switch (event->key()) {
    case Qt::Key_Left:
        emit panRequested(-step);
        break;
    case Qt::Key_Right:
        emit panRequested(step);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        emit zoomRequested(0.8, centre);
        break;
    case Qt::Key_Minus:
        emit zoomRequested(1.25, centre);
        break;
    default:
        QChartView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ValueChartView::mousePressEvent(QMouseEvent *event)
{
    // A left drag without Shift pans. Shift+left goes to QChartView, whose rubber band zooms into
    // the marked stretch.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier)) {
        m_dragging = true;
        m_lastX = event->position().x();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void ValueChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const double x = event->position().x();
        // Moving the pointer 10 pixels right pans by -10, so earlier days come in from the left
        // under the pointer.
        emit panRequested(m_lastX - x); // the days follow the pointer
        m_lastX = x;
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void ValueChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        unsetCursor();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

// ---- TValueChart1 ----

TValueChart1::TValueChart1(Prompts &prompts, const GridModel &holdings, const TGlobals &globals, Sources sources,
                           QWidget *parent)
    : SmallDialog(prompts, parent), m_holdings(holdings), m_globals(globals), m_sources(std::move(sources)),
      m_store(std::make_unique<PriceHistory::Store>())
{
    setObjectName(QStringLiteral("ValueChart1"));
    setWindowTitle(QStringLiteral("Value Chart"));
    setModal(false);
    setSizeGripEnabled(true);
    addFrame();

    SymbolCombo = new QComboBox(Frame1);
    SymbolCombo->setObjectName(QStringLiteral("SymbolCombo"));
    SymbolCombo->setToolTip(QStringLiteral("The whole list or one holding"));
    SymbolCombo->setAccessibleName(QStringLiteral("Show"));
    SymbolCombo->setMinimumContentsLength(12);
    // QComboBox::activated comes only from the user. The setCurrentIndex in reload therefore does
    // not start a second rebuild.
    connect(SymbolCombo, &QComboBox::activated, this, [this] { guarded(m_prompts, [this] { rebuild(); }); });

    auto *periodGroup = new QButtonGroup(this);
    const QList<Period> all = periods();
    for (int i = 0; i < all.size(); ++i) {
        auto *b = new QPushButton(periodName(all[i]), Frame1);
        b->setObjectName(QStringLiteral("PeriodBtn%1").arg(i));
        b->setCheckable(true);
        b->setToolTip(QStringLiteral("Show %1").arg(periodName(all[i])));
        // The id of each button is its index in periods(), the same index setPeriod and the
        // constructor use to check it.
        periodGroup->addButton(b, i);
        PeriodButtons << b;
        const Period p = all[i];
        // The outer lambda holds its own copy of `p`. The inner lambda takes it by reference only
        // while it runs.
        connect(b, &QPushButton::clicked, this, [this, p] { guarded(m_prompts, [&] { setPeriod(p); }); });
    }
    ResetZoomBtn = new QPushButton(QStringLiteral("Reset Zoom"), Frame1);
    ResetZoomBtn->setObjectName(QStringLiteral("ResetZoomBtn"));
    ResetZoomBtn->setToolTip(QStringLiteral("Show the whole period again"));
    connect(ResetZoomBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { ResetZoomClick(); }); });

    BenchmarkEdit = new QLineEdit(Frame1);
    BenchmarkEdit->setObjectName(QStringLiteral("BenchmarkEdit"));
    BenchmarkEdit->setPlaceholderText(QStringLiteral("e.g. an index fund"));
    BenchmarkEdit->setToolTip(QStringLiteral("A symbol the same purchases and sales could have bought instead"));
    BenchmarkEdit->setAccessibleName(QStringLiteral("Benchmark"));
    BenchmarkEdit->setMaximumWidth(140);
    // editingFinished also fires when the field loses focus, so leaving it applies the symbol as
    // Enter does.
    connect(BenchmarkEdit, &QLineEdit::editingFinished, this, [this] { applyBenchmark(); });
    BenchmarkEdit->installEventFilter(this);
    FetchBtn = new QPushButton(QStringLiteral("Fetch History"), Frame1);
    FetchBtn->setObjectName(QStringLiteral("FetchBtn"));
    FetchBtn->setToolTip(
        QStringLiteral("Fetch the daily closes not stored yet of the list's symbols and the benchmark"));
    connect(FetchBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { FetchHistoryClick(); }); });

    ReturnLabel = new QLabel(Frame1);
    ReturnLabel->setObjectName(QStringLiteral("ReturnLabel"));
    QFont bold = ReturnLabel->font();
    bold.setBold(true);
    ReturnLabel->setFont(bold);
    ReturnLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BenchmarkReturnLabel = new QLabel(Frame1);
    BenchmarkReturnLabel->setObjectName(QStringLiteral("BenchmarkReturnLabel"));
    BenchmarkReturnLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusLine = new QLabel(Frame1);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setAccessibleName(QStringLiteral("Status"));
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A fetch that fails for several symbols says so at length: the line wraps rather than
    // running under the buttons.
    StatusLine->setWordWrap(true);
    // The ignored width keeps a long message from raising the window's minimum width; the text
    // wraps instead.
    StatusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    addButtons(nullptr, QStringLiteral("OK"), QStringLiteral("Close Value Chart Window"),
               QStringLiteral("Close Value Chart Window"), QStringLiteral("Help for Value Chart Window"));
    OKBtn1->setDefault(true);

    // buildChart must run before the layout, which places Chart1 and needs it to exist.
    buildChart();

    auto *top = new QHBoxLayout;
    auto *showLabel = new QLabel(QStringLiteral("&Show:"), Frame1);
    showLabel->setBuddy(SymbolCombo);
    top->addWidget(showLabel);
    top->addWidget(SymbolCombo);
    top->addSpacing(12);
    top->setSpacing(4);
    for (QPushButton *b : std::as_const(PeriodButtons))
        top->addWidget(b);
    top->addSpacing(12);
    top->addWidget(ResetZoomBtn);
    top->addStretch(1);

    auto *benchRow = new QHBoxLayout;
    auto *benchLabel = new QLabel(QStringLiteral("&Benchmark:"), Frame1);
    benchLabel->setBuddy(BenchmarkEdit);
    benchRow->addWidget(benchLabel);
    benchRow->addWidget(BenchmarkEdit);
    benchRow->addWidget(FetchBtn);
    benchRow->addSpacing(16);
    benchRow->addWidget(ReturnLabel);
    benchRow->addSpacing(16);
    benchRow->addWidget(BenchmarkReturnLabel);
    benchRow->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(StatusLine, 1);
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setFixedWidth(90);
        bottom->addWidget(b);
    }

    auto *layout = new QVBoxLayout(Frame1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(Chart1, 1);
    layout->addLayout(benchRow);
    layout->addLayout(bottom);

    // The list in the main window is read again when the grid changes: another list
    // opened there shows here once the grid has it.
    m_follow = new QTimer(this);
    // A zero-interval single-shot timer merges a burst of grid signals into one followList call
    // once control returns to the event loop.
    m_follow->setSingleShot(true);
    m_follow->setInterval(0);
    connect(m_follow, &QTimer::timeout, this, [this] { guarded(m_prompts, [this] { followList(); }); });
    connect(&m_holdings, &GridModel::rowCountChanged, m_follow, qOverload<>(&QTimer::start));
    connect(&m_holdings, &GridModel::textChanged, m_follow, qOverload<>(&QTimer::start));

    PeriodButtons[periods().indexOf(m_period)]->setChecked(true);
    resize(900, 600);
    setMinimumSize(700, 440);
}

TValueChart1::~TValueChart1() = default;

void TValueChart1::buildChart()
{
    auto *chart = new QChart;
    ChartLook::applyChartLook(chart, QStringLiteral("Value over Time"), QMargins(6, 6, 6, 5));

    DateAxis = new QDateTimeAxis;
    DateAxis->setFormat(QStringLiteral("MMM yyyy"));
    DateAxis->setTickCount(7);
    ValueAxis = new QValueAxis;
    ValueAxis->setLabelFormat(QStringLiteral("%.0f"));
    // The same 0 to 100 range drawVisible uses when there is nothing to show.
    ValueAxis->setRange(0, 100);
    chart->addAxis(DateAxis, Qt::AlignBottom);
    chart->addAxis(ValueAxis, Qt::AlignLeft);
    ChartLook::applyAxisLook(DateAxis);
    ChartLook::applyAxisLook(ValueAxis);
    // A date axis spaces its labels evenly, so "2023" could stand in May. The days are
    // written by a category axis instead, each label at the first day of its year or month,
    // or at its day; the date axis keeps the range the lines are drawn on.
    DateAxis->setVisible(false);
    DayLabels = new QCategoryAxis;
    // Labels sit on their own value (the first day of the year or month) instead of centred
    // between category bounds.
    DayLabels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(DayLabels, Qt::AlignBottom);
    ChartLook::applyAxisLook(DayLabels);

    // The value lines are not made here. drawVisible adds one per unbroken segment, after these
    // series.
    BenchmarkLine = new QLineSeries;
    BenchmarkLine->setName(QStringLiteral("Benchmark"));
    BenchmarkLine->setPen(QPen(kBenchmarkColor, 1.5, Qt::DashLine));
    PurchaseMarks = new QScatterSeries;
    PurchaseMarks->setName(QStringLiteral("Purchases"));
    PurchaseMarks->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    PurchaseMarks->setMarkerSize(9);
    PurchaseMarks->setColor(kPurchaseColor);
    PurchaseMarks->setBorderColor(Qt::white);
    SaleMarks = new QScatterSeries;
    SaleMarks->setName(QStringLiteral("Sales"));
    SaleMarks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    SaleMarks->setMarkerSize(9);
    SaleMarks->setColor(kSaleColor);
    SaleMarks->setBorderColor(Qt::white);
    for (QXYSeries *s : {static_cast<QXYSeries *>(BenchmarkLine), static_cast<QXYSeries *>(PurchaseMarks),
                         static_cast<QXYSeries *>(SaleMarks)}) {
        chart->addSeries(s);
        s->attachAxis(DateAxis);
        s->attachAxis(ValueAxis);
    }
    // The hovered point is matched against the markers' own points in showMarkerTip.
    connect(PurchaseMarks, &QScatterSeries::hovered, this,
            [this](const QPointF &p, bool state) { showMarkerTip(p, state, true); });
    connect(SaleMarks, &QScatterSeries::hovered, this,
            [this](const QPointF &p, bool state) { showMarkerTip(p, state, false); });

    Chart1 = new ValueChartView(chart, Frame1);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setAccessibleName(QStringLiteral("Value over Time"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setToolTip(QStringLiteral("Drag or use the arrow keys to move along; wheel or + and - to zoom; "
                                      "Shift+drag to zoom into a stretch"));
    connect(Chart1, &ValueChartView::panRequested, this, [this](double px) { panBy(px); });
    connect(Chart1, &ValueChartView::zoomRequested, this, [this](double f, double c) { zoomBy(f, c); });
    // Pans, zooms and rubber-band zooms all redraw through this signal. m_drawing lets
    // ResetZoomClick set the range without a redraw here, and then redraw once itself.
    connect(DateAxis, &QDateTimeAxis::rangeChanged, this, [this] {
        if (!m_drawing)
            guarded(m_prompts, [this] { drawVisible(); });
    });
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF &area) {
        placeMissingLabel();
        // A wider chart has room for more points; drawn once the layout has settled.
        if (int(area.width()) != m_columnsDrawn)
            QMetaObject::invokeMethod(
                this, [this] { guarded(m_prompts, [this] { drawVisible(); }); }, Qt::QueuedConnection);
    });

    // MissingLabel is a child of the view, so it floats over the plot. It stays hidden until
    // rebuild has something to say.
    MissingLabel = new QLabel(Chart1);
    MissingLabel->setObjectName(QStringLiteral("MissingLabel"));
    MissingLabel->setWordWrap(true);
    MissingLabel->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(255, 255, 224, 225); color: #800000; border: 1px solid #800000; padding: 3px; }"));
    MissingLabel->hide();
}

void TValueChart1::showEvent(QShowEvent *event)
{
    // Only a show the program asked for reloads the list. Spontaneous shows, which come from the
    // window system, leave the chart as it was.
    if (!event->spontaneous())
        guarded(m_prompts, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void TValueChart1::resizeEvent(QResizeEvent *event)
{
    SmallDialog::resizeEvent(event);
    placeMissingLabel();
}

void TValueChart1::FormShow()
{
    InitColors();
    reload();
}

void TValueChart1::InitColors()
{
    paintFrame(m_globals.MainColor, m_globals.MainColorTo);
    ChartLook::applyTextColors(this, m_globals);
}

// OK only hides the window, so the list, period, zoom and benchmark are still there at the next
// show (where FormShow reloads).
void TValueChart1::OKBtn1Click()
{
    hide();
}

void TValueChart1::setToday(const QDate &today)
{
    // An invalid date goes back to the current date, since every user checks isValid. A hidden
    // window only redraws when it is next shown.
    m_today = today;
    if (isVisible())
        rebuild();
}

HistoryFetch &TValueChart1::historyFetch()
{
    // The fetcher is made on first use. The store is opened first (the fetcher is handed it either
    // way), and the window's own network manager is made only when none was supplied.
    if (!m_fetch) {
        openStore();
        QNetworkAccessManager *network = m_sources.network;
        if (!network) {
            m_ownNetwork = std::make_unique<QNetworkAccessManager>();
            network = m_ownNetwork.get();
        }
        m_fetch = new HistoryFetch(*network, *m_store, this);
        connect(m_fetch, &HistoryFetch::progress, StatusLine, &QLabel::setText);
        // When a fetch ends, the button comes back, the outcome is stated, the new closes are read
        // and the chart is redrawn. Only then is historyFetched sent.
        connect(m_fetch, &HistoryFetch::finished, this, [this](const QStringList &problems) {
            guarded(m_prompts, [&] {
                FetchBtn->setEnabled(true);
                StatusLine->setText(
                    problems.isEmpty()
                        ? QStringLiteral("History fetched.")
                        : QStringLiteral("Not fetched: %1").arg(GridText::nameSome(problems, 4, QStringLiteral("; "))));
                loadHistory();
                rebuild();
                emit historyFetched(problems);
            });
        });
    }
    return *m_fetch;
}

bool TValueChart1::openStore()
{
    // Only success is remembered. A failed open is tried again on the next call.
    if (m_storeOpen)
        return true;
    QString error;
    m_storeOpen = m_store->open(m_sources.historyPath, &error);
    // The history is only a cache: without it the chart says so and the program goes on.
    m_storeError = m_storeOpen ? QString() : QStringLiteral("The price history cannot be opened: %1").arg(error);
    if (m_storeOpen && !error.isEmpty())
        StatusLine->setText(error); // a damaged one was put aside and a new one begun
    return m_storeOpen;
}

void TValueChart1::reload()
{
    // A source without its callback counts as no list and no folder.
    m_list = m_sources.shownList ? m_sources.shownList() : QString();
    m_trades.clear();
    m_ledgerProblems.clear();
    // The events, base, currencies and rates are reset, and loadHistory refills what it can.
    m_context = {};
    if (!m_list.isEmpty()) {
        const QString folder = m_sources.listsFolder ? m_sources.listsFolder() : QString();
        const LedgerTrades read = readTrades(Ledger::LedgerPath(folder, m_list));
        m_trades = read.trades;
        if (!read.error.isEmpty())
            m_ledgerProblems << read.error;
        if (!read.skipped.isEmpty())
            m_ledgerProblems << QStringLiteral("Ledger records left out: %1")
                                    .arg(GridText::nameSome(read.skipped, 3, QStringLiteral("; ")));
        QString why; // the recorded dividends count in the return
        if (!HoldingEvents::Read(HoldingEvents::EventsPath(folder, m_list), &m_context.events, &why))
            m_ledgerProblems << why;
    }
    setWindowTitle(m_list.isEmpty() ? QStringLiteral("Value Chart") : QStringLiteral("Value Chart - %1").arg(m_list));

    // The symbol shown is kept across a reload while the new ledger still has it. Otherwise the
    // view falls back to the whole list, whose data is the empty string.
    const QString was = SymbolCombo->currentData().toString();
    SymbolCombo->clear();
    SymbolCombo->addItem(QStringLiteral("Whole list"), QString());
    for (const QString &s : symbolsOf(m_trades))
        SymbolCombo->addItem(s, s);
    const int keep = SymbolCombo->findData(was);
    SymbolCombo->setCurrentIndex(keep < 0 ? 0 : keep);

    // History is loaded after m_trades is set, because its symbols come from the trades. rebuild
    // reads the combo just filled.
    loadHistory();
    rebuild();
}

void TValueChart1::followList()
{
    // Only a different list name reloads, and only while the window is shown. A hidden window
    // reloads when it is next shown anyway.
    if (isVisible() && (m_sources.shownList ? m_sources.shownList() : QString()) != m_list)
        reload();
}

void TValueChart1::loadHistory()
{
    // Everything is cleared first, so a store that cannot be opened leaves no stale closes. The
    // chart then reports the missing closes along with the store error.
    m_history.clear();
    m_benchmark = {};
    // This is the only place m_benchmarkSymbol is set, and applyBenchmark compares the field
    // against it.
    m_benchmarkSymbol = BenchmarkEdit->text().trimmed();
    if (!openStore())
        return;
    for (const QString &s : symbolsOf(m_trades))
        m_history.insert(s, m_store->series(s));
    if (!m_benchmarkSymbol.isEmpty())
        m_benchmark = m_store->series(m_benchmarkSymbol);
    loadRates();
}

void TValueChart1::loadRates()
{
    // The currencies the history does not name come from the symbol facts; each day's rates
    // from the history, today's from the cached table.
    m_context.base = m_globals.BaseCurrency;
    m_context.currencies.clear();
    EuroRates::Table today;
    // Without a settings folder there are no symbol facts and today's table stays empty.
    if (!m_sources.settingsFolder.isEmpty()) {
        SymbolFacts facts(QDir(m_sources.settingsFolder).filePath(SymbolFacts::fileName()));
        facts.load();
        for (const QString &s : facts.symbols())
            m_context.currencies.insert(s, facts.fact(s).effectiveCurrency());
        today = EuroRates::readCache(QDir(m_sources.settingsFolder).filePath(EuroRates::cacheFileName())).table;
    }
    // The currencies asked for are the base, each history's, the benchmark's and the facts',
    // without empty or repeated entries.
    QStringList currencies{m_context.base};
    for (const PriceHistory::Series &s : std::as_const(m_history))
        currencies << s.currency;
    currencies << m_benchmark.currency << m_context.currencies.values();
    currencies.removeAll(QString());
    currencies.removeDuplicates();
    m_context.rates = DayRates(m_store.get(), currencies, today);
}

void TValueChart1::setPeriod(Period period)
{
    m_period = period;
    // The button is checked here too, so a call from code shows the same period the chart does.
    PeriodButtons[periods().indexOf(period)]->setChecked(true);
    rebuild();
}

void TValueChart1::rebuild()
{
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    // m_trades is in date order, so this is the list's first trade. With one holding selected, All
    // still starts at the list's first trade.
    const QDate first = m_trades.isEmpty() ? today : m_trades.first().date;
    const auto [from, to] = periodRange(m_period, today, first);
    const QString symbol = SymbolCombo->currentData().toString();
    m_chartData =
        build(tradesOf(m_trades, symbol), m_history, from, to, m_benchmarkSymbol, m_benchmark, QLocale(), m_context);

    // Everything goes to MissingLabel, one sentence a line: ledger problems, store error, list
    // state, then what the chart could not show and how it counted.
    QStringList notes = m_ledgerProblems;
    if (!m_storeError.isEmpty())
        notes << m_storeError;
    if (m_list.isEmpty())
        notes << QStringLiteral("No stock list is open.");
    else if (m_trades.isEmpty())
        notes << QStringLiteral("The list's ledger has no purchases or sales: enter them with the Purchases button.");
    notes << m_chartData.missing << m_chartData.notes;
    MissingLabel->setText(notes.join(QLatin1Char('\n')));
    MissingLabel->setVisible(!notes.isEmpty());
    placeMissingLabel();

    // The existing lines are renamed here; drawVisible gives new lines the name as it makes them.
    for (QLineSeries *line : std::as_const(ValueLines))
        line->setName(m_chartData.valueName);
    ReturnLabel->setText(m_chartData.returnText);
    BenchmarkReturnLabel->setText(
        m_benchmarkSymbol.isEmpty() ? QString()
                                    : QStringLiteral("%1: %2").arg(m_benchmarkSymbol, m_chartData.benchmarkReturnText));
    BenchmarkLine->setName(m_benchmarkSymbol.isEmpty() ? QStringLiteral("Benchmark") : m_benchmarkSymbol);
    BenchmarkLine->setVisible(!m_benchmarkSymbol.isEmpty());
    // Hiding a series does not hide its legend entry, so the marker is hidden as well.
    const QList<QLegendMarker *> benchMarkers = Chart1->chart()->legend()->markers(BenchmarkLine);
    for (QLegendMarker *m : benchMarkers)
        m->setVisible(!m_benchmarkSymbol.isEmpty());

    QList<QPointF> purchases, sales;
    for (const Marker &m : std::as_const(m_chartData.markers))
        (m.purchase ? purchases : sales) << m.at;
    PurchaseMarks->replace(purchases);
    SaleMarks->replace(sales);

    // Every rebuild shows the whole period again, dropping any zoom.
    ResetZoomClick();
}

void TValueChart1::ResetZoomClick()
{
    // Half a day on each side puts the range from the first day's midnight to the midnight after
    // the last day, so the end points do not sit on the edges.
    const double from = dayX(m_chartData.from.isValid() ? m_chartData.from : QDate::currentDate()) - kDayMs / 2;
    double to = dayX(m_chartData.to.isValid() ? m_chartData.to : QDate::currentDate()) + kDayMs / 2;
    m_drawing = true;
    DateAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(from)), QDateTime::fromMSecsSinceEpoch(qint64(to)));
    m_drawing = false;
    // drawVisible is called even when the range did not change, because then rangeChanged does not
    // fire, yet the data did.
    drawVisible();
}

void TValueChart1::panBy(double pixels)
{
    QChart *chart = Chart1->chart();
    // Pixels become milliseconds in proportion to the span. 60 pixels on a 600-pixel plot showing
    // 30 days is 3 days. The width of at least 1 avoids dividing by zero before the layout. The
    // new range redraws through rangeChanged.
    const double width = std::max(1.0, chart->plotArea().width());
    const double lo = double(DateAxis->min().toMSecsSinceEpoch());
    const double hi = double(DateAxis->max().toMSecsSinceEpoch());
    const double shift = (hi - lo) * pixels / width;
    DateAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(lo + shift)),
                       QDateTime::fromMSecsSinceEpoch(qint64(hi + shift)));
}

void TValueChart1::zoomBy(double factor, double centre)
{
    const double lo = double(DateAxis->min().toMSecsSinceEpoch());
    const double hi = double(DateAxis->max().toMSecsSinceEpoch());
    // A centre outside the view, such as the middle of the plot before a range exists, is replaced
    // by the middle of the range.
    if (!(centre > lo && centre < hi))
        centre = (lo + hi) / 2;
    // No closer than a few days: one close a day leaves nothing to see in less.
    const double span = std::max((hi - lo) * factor, 5 * kDayMs);
    // The centre keeps its fraction of the span. lo 0, hi 100 days, centre 25 and factor 0.8 give
    // a span of 80, newLo = 25 - 0.25 × 80 = 5, and hi 85, with the centre still a quarter of the
    // way in.
    const double newLo = centre - (centre - lo) / (hi - lo) * span;
    DateAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(newLo)),
                       QDateTime::fromMSecsSinceEpoch(qint64(newLo + span)));
}

void TValueChart1::drawVisible()
{
    QChart *chart = Chart1->chart();
    const double lo = double(DateAxis->min().toMSecsSinceEpoch());
    const double hi = double(DateAxis->max().toMSecsSinceEpoch());
    m_columnsDrawn = int(chart->plotArea().width());
    // At least 50 columns are used even before the layout, when the plot can be 0 wide.
    const int columns = std::max(50, m_columnsDrawn);

    // The stretch in view decides how its days are written.
    const DateTicks ticks = dateTicks(hi - lo, std::max(columns, 400));
    const QList<QDate> days = labelDays(xDay(lo), xDay(hi), ticks);
    // All old labels go before the new ones are added. Only days strictly inside the view are
    // labelled.
    for (const QString &label : DayLabels->categoriesLabels())
        DayLabels->remove(label);
    DayLabels->setStartValue(lo);
    const QLocale locale;
    for (const QDate &d : days) {
        const double x = dayX(d);
        if (x > lo && x < hi)
            DayLabels->append(locale.toString(d, ticks.format), x);
    }
    DayLabels->setRange(lo, hi);

    // One line series per unbroken stretch of the value.
    const qsizetype had = ValueLines.size();
    // At least one value line is kept even without segments, so the legend always has one value
    // entry. Only the first line's legend marker is shown.
    while (ValueLines.size() < std::max<qsizetype>(1, m_chartData.segments.size())) {
        auto *line = new QLineSeries;
        line->setName(m_chartData.valueName);
        line->setPen(QPen(kValueColor, 2));
        chart->addSeries(line);
        line->attachAxis(DateAxis);
        line->attachAxis(ValueAxis);
        const QList<QLegendMarker *> markers = chart->legend()->markers(line);
        for (QLegendMarker *m : markers)
            m->setVisible(ValueLines.isEmpty());
        ValueLines << line;
    }
    // Lines beyond the segment count are taken off the chart and deleted.
    while (ValueLines.size() > std::max<qsizetype>(1, m_chartData.segments.size())) {
        QLineSeries *line = ValueLines.takeLast();
        chart->removeSeries(line);
        delete line;
    }
    // The marks go back over new lines: they are drawn in the order added, and must stay
    // on top to be seen and hovered.
    if (ValueLines.size() > had) {
        for (QScatterSeries *marks : {PurchaseMarks, SaleMarks}) {
            chart->removeSeries(marks);
            chart->addSeries(marks);
            marks->attachAxis(DateAxis);
            marks->attachAxis(ValueAxis);
        }
    }

    double low = 0, high = 0;
    bool any = false;
    const auto include = [&](const QList<QPointF> &points) {
        for (const QPointF &p : points) {
            // Only points inside the view set the height. The neighbours downsample keeps just
            // outside it do not stretch the axis.
            if (p.x() < lo || p.x() > hi)
                continue;
            low = any ? std::min(low, p.y()) : p.y();
            high = any ? std::max(high, p.y()) : p.y();
            any = true;
        }
    };
    for (qsizetype i = 0; i < ValueLines.size(); ++i) {
        const QList<QPointF> drawn =
            i < m_chartData.segments.size() ? downsample(m_chartData.segments[i], lo, hi, columns) : QList<QPointF>();
        ValueLines[i]->replace(drawn);
        include(drawn);
    }
    const QList<QPointF> bench = downsample(m_chartData.benchmark, lo, hi, columns);
    BenchmarkLine->replace(bench);
    include(bench);

    // The values in view fill the height, with a little room above and below.
    if (any) {
        // The room is 8 % of the spread, but at least 1 % of the top plus 1, so a flat line still
        // has height. low = high = 1000 gives room 11, so 989 to 1011 before nice numbers. A
        // non-negative low is not taken below 0.
        const double room = std::max((high - low) * 0.08, std::abs(high) * 0.01 + 1);
        ValueAxis->setRange(low >= 0 ? std::max(0.0, low - room) : low - room, high + room);
        ValueAxis->applyNiceNumbers();
    } else {
        ValueAxis->setRange(0, 100);
    }
}

// These are the points as drawn (in view and downsampled), the value lines one after another.
QList<QPointF> TValueChart1::drawnValuePoints() const
{
    QList<QPointF> out;
    for (const QLineSeries *line : ValueLines)
        out += line->points();
    return out;
}

void TValueChart1::showMarkerTip(const QPointF &point, bool state, bool purchase)
{
    if (!state) {
        QToolTip::hideText();
        return;
    }
    QStringList texts;
    for (const Marker &m : std::as_const(m_chartData.markers))
        if (m.purchase == purchase && m.at == point)
            texts << m.text;
    QToolTip::showText(QCursor::pos(), texts.join(QLatin1Char('\n')), Chart1);
}

void TValueChart1::placeMissingLabel()
{
    // A hidden label is not placed. rebuild places it once it is shown.
    if (!MissingLabel || !MissingLabel->isVisible())
        return;
    const QRectF area = Chart1->chart()->plotArea();
    // The label is inset 8 pixels from the plot's top left and wraps within the plot's width less
    // 16, but is never narrower than 120.
    const QPoint topLeft = Chart1->mapFromScene(area.topLeft()) + QPoint(8, 8);
    MissingLabel->setMaximumWidth(std::max(120, int(area.width()) - 16));
    MissingLabel->adjustSize();
    MissingLabel->move(topLeft);
    MissingLabel->raise();
}

void TValueChart1::FetchHistoryClick()
{
    // historyFetch() tries to open the store, which sets m_storeOpen and m_storeError, so it comes
    // before the check.
    HistoryFetch &fetch = historyFetch();
    if (!m_storeOpen) {
        StatusLine->setText(m_storeError);
        return;
    }
    QStringList symbols = symbolsOf(m_trades);
    const QString bench = BenchmarkEdit->text().trimmed();
    // The benchmark is added unless it is already among the list's symbols, spelled the same.
    if (!bench.isEmpty() && !symbols.contains(bench))
        symbols << bench;
    if (symbols.isEmpty()) {
        StatusLine->setText(QStringLiteral("The list has no purchases or sales, so there is no history to fetch."));
        return;
    }
    // The button stays disabled until the fetch's finished signal enables it again.
    FetchBtn->setEnabled(false);
    StatusLine->setText(
        QStringLiteral("Fetching the history of %1...").arg(GridText::nameSome(symbols, 5, QStringLiteral(", "))));
    if (!fetch.fetch(symbols, m_today.isValid() ? m_today : QDate::currentDate()))
        StatusLine->setText(QStringLiteral("A fetch is already under way.")); // its end redraws the chart
}
