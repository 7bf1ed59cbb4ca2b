// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/histogramwindow.h"

#include "charts/chartdata.h"
#include "charts/chartlook.h"
#include "platform/errorguard.h"
#include "platform/gridtablemodel.h"
#include "platform/gridview.h"
#include "platform/prompts.h"
#include "platform/qtcolors.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLegend>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

// Bars lit from the left, like a rounded rod, in the series' own colour.
QBrush barBrush(const QColor &color)
{
    // Left to right across each bar: a lightened shade at the left edge, the plain colour at 45 %
    // of the width, then a darkened shade at the right edge.
    QLinearGradient g(0, 0, 1, 0);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, color.lighter(160));
    g.setColorAt(0.45, color);
    g.setColorAt(1, color.darker(150));
    return QBrush(g);
}

} // namespace

// Keeps references to the holdings grid and the globals, so both must outlive the window; the
// picker is filled only when the window is shown.
TGrProLos1::TGrProLos1(Prompts &prompts, const GridModel &holdings, const TGlobals &globals, QWidget *parent)
    : SmallDialog(prompts, parent), m_holdings(holdings), m_globals(globals)
{
    setObjectName(QStringLiteral("GrProLos1"));
    setWindowTitle(QStringLiteral("Profit/Loss Graph"));
    setModal(false);

    addFrame();

    m_symbols.setCell(0, 0, QStringLiteral("Symbol"));
    StringGrid1 = new GridView(&m_symbols, Frame1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    const QString pickHint = QStringLiteral("Click on Symbol to Select");
    StringGrid1->setToolTip(pickHint);
    StringGrid1->setAccessibleName(pickHint);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The pick colours are the whole story; a selection drawn over them would hide it.
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setFixedWidth(130);
    StringGrid1->installEventFilter(this);
    connect(StringGrid1, &GridView::cellClicked, this,
            [this](int col, int row) { guarded(m_prompts, [&] { StringGrid1SelectCell(col, row); }); });

    addButtons(nullptr, QStringLiteral("OK"), QStringLiteral("Select Asset Symbol to Graph"),
               QStringLiteral("Close Profit/Loss Window"), QStringLiteral("Help for Profit/Loss Window"));
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        b->setStatusTip(b->toolTip());
    OKBtn1->setDefault(true); // Enter in the symbol list draws the picks

    // Must run before the layout below, which adds Chart1, the view that buildChart creates.
    buildChart();

    auto *left = new QVBoxLayout;
    left->addWidget(StringGrid1, 1);
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setFixedWidth(130);
        left->addWidget(b);
    }
    auto *layout = new QHBoxLayout(Frame1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(left);
    layout->addWidget(Chart1, 1);

    setFixedSize(820, 520);
}

// Members are destroyed before the base class, whose teardown would otherwise delete the view as a
// child of Frame1 after m_symbols is already gone.
TGrProLos1::~TGrProLos1()
{
    // The view goes before the symbol list it shows, which is a plain member.
    delete StringGrid1;
}

void TGrProLos1::buildChart()
{
    auto *chart = new QChart;
    ChartLook::applyChartLook(chart, QStringLiteral("Profit / Loss Histogram"), QMargins(6, 6, 0, 5));

    Series1 = new QBarSet(QStringLiteral("Total Amount"));
    Series2 = new QBarSet(QStringLiteral("Ave. Cost"));
    const QColor yellow(255, 255, 0), green(0, 128, 0);
    Series1->setColor(yellow);
    Series2->setColor(green);
    Series1->setBrush(barBrush(yellow));
    Series2->setBrush(barBrush(green));
    Series1->setBorderColor(yellow.darker(200));
    Series2->setBorderColor(green.darker(200));
    for (QBarSet *set : {Series1, Series2})
        set->setLabelColor(Qt::black);

    bars = new QBarSeries;
    bars->append(Series1);
    bars->append(Series2);
    bars->setBarWidth(0.8);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    // Up to 15 significant digits, so the mark above each bar shows the amount as read rather than
    // rounded to the axis format.
    bars->setLabelsPrecision(15);
    bars->setLabelsAngle(-90);
    chart->addSeries(bars);

    symbolAxis = new QBarCategoryAxis;
    amountAxis = new QValueAxis;
    // Whole numbers on the amount axis; 0 to 100 is only the empty chart's range, which clearChart
    // restores.
    amountAxis->setLabelFormat(QStringLiteral("%.0f"));
    amountAxis->setRange(0, 100);
    chart->addAxis(symbolAxis, Qt::AlignBottom);
    chart->addAxis(amountAxis, Qt::AlignLeft);
    bars->attachAxis(symbolAxis);
    bars->attachAxis(amountAxis);
    ChartLook::applyAxisLook(symbolAxis);
    ChartLook::applyAxisLook(amountAxis);

    Chart1 = new QChartView(chart, Frame1);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setAccessibleName(QStringLiteral("Profit / Loss Histogram"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setFrameShape(QFrame::NoFrame);
}

void TGrProLos1::showEvent(QShowEvent *event)
{
    // Only a show the program asks for refills the picker; spontaneous shows from the window
    // system, such as restoring a minimised window, keep the current picks.
    if (!event->spontaneous())
        guarded(m_prompts, [this] { FormShow(); });
    QDialog::showEvent(event);
}

bool TGrProLos1::eventFilter(QObject *watched, QEvent *event)
{
    // The space bar picks the current symbol, as a click does.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        const QModelIndex current = StringGrid1->currentIndex();
        // The +1 turns the view's row into the numbering StringGrid1SelectCell checks, where row 0
        // is the header.
        if (current.isValid())
            guarded(m_prompts, [&] { StringGrid1SelectCell(current.column(), current.row() + 1); });
        // Every space bar press in the grid is consumed, even with no current cell, so the view
        // never acts on it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TGrProLos1::FormShow()
{
    ChartData::fillSymbolList(m_symbols, m_holdings, m_globals);
    // With kNoColor no row matches in InitColors, so every row is painted unpicked.
    m_pickShown = kNoColor; // a list filled afresh has no picks
    InitColors();
}

void TGrProLos1::InitColors()
{
    const TGlobals &g = m_globals;
    paintFrame(g.MainColor, g.MainColorTo);
    ChartLook::applyTextColors(this, g);
    StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    StringGrid1->setGridLines(true, true);
    StringGrid1->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: %2; border: 0px; border-bottom: 1px solid %2;"
                       " padding: 3px; font-weight: bold; }")
            .arg(toQColor(g.GridColor).name(), toQColor(g.GridTextColor).name()));
    // A pick is told by its colour, so the picks painted in the colours before a change of
    // scheme are found by those and painted again in the new ones.
    for (int row = 1; row < m_symbols.rowCount(); ++row) {
        // With picks last painted black and a new GridTextColor of white, the rows found in black
        // are painted picked in white and every other row unpicked.
        if (m_pickShown != kNoColor && m_symbols.cellColor(0, row) == m_pickShown)
            m_symbols.setCellColors(0, row, g.GridTextColor, g.GridTextColor, g.GridColor);
        else
            m_symbols.setCellColors(0, row, g.GridColor, g.GridColor, g.GridTextColor);
    }
    // Set only after the loop, which still needs the old pick colour.
    m_pickShown = g.GridTextColor;
}

void TGrProLos1::StringGrid1SelectCell(int col, int row)
{
    // Clicks on the header row, outside the list or outside column 0 change nothing.
    if (col != 0 || row < 1 || row >= m_symbols.rowCount())
        return;
    ChartData::togglePick(m_symbols, row, m_globals);
}

void TGrProLos1::clearChart()
{
    // Empties both bar sets and the categories but keeps them attached to the series and axes
    // built once in buildChart.
    Series1->remove(0, Series1->count());
    Series2->remove(0, Series2->count());
    symbolAxis->clear();
    amountAxis->setRange(0, 100);
}

void TGrProLos1::OKBtn1Click()
{
    clearChart();
    const ChartData::Histogram h = ChartData::histogramBars(m_symbols, m_holdings, m_globals);
    // findChild returns the first chart view under the window, Chart1 here.
    if (auto *view = findChild<QChartView *>())
        view->chart()->setTitle(ChartData::titleWith(QStringLiteral("Profit / Loss Histogram"), h.currency, h.leftOut));
    QStringList categories;
    double low = 0, high = 0;
    for (int i = 0; i < h.totals.size(); ++i) {
        // The axis takes each text once; a repeated or empty symbol still needs a place.
        QString label = h.totals[i].label.isNull() ? QStringLiteral("") : h.totals[i].label;
        // Worked: a second "ABC" gets one zero-width space and a third gets two, so they look the
        // same on the axis but differ as texts.
        while (categories.contains(label))
            label += QChar(0x200B);
        categories << label;
        Series1->append(h.totals[i].y);
        // costs[i] pairs with totals[i], since histogramBars appends both or neither.
        Series2->append(h.costs[i].y);
        // low and high start at 0, so the range always takes in zero.
        low = std::min({low, h.totals[i].y, h.costs[i].y});
        high = std::max({high, h.totals[i].y, h.costs[i].y});
    }
    symbolAxis->append(categories);
    // Many pairs leave too little room under each for a symbol written across.
    symbolAxis->setLabelsAngle(categories.size() > 8 ? -90 : 0);
    if (!h.totals.isEmpty()) {
        // Head room above the tallest bar for its standing mark.
        const double room = (high - low) * 0.25;
        // Worked: bars from 0 to 1,000 give room 250 and a range of 0 to 1,250; bars from -400 to
        // 0 give -500 to 0; bars all at 0 give 0 to 1, so the range never collapses.
        amountAxis->setRange(low < 0 ? low - room : 0, high > 0 ? high + room : 0 + (low < 0 ? 0 : 1));
        amountAxis->applyNiceNumbers();
    }
    // Reported after the chart is drawn; the parse error is raised last, over the bars made before
    // it.
    if (!h.gone.isEmpty())
        m_prompts.error(QStringLiteral("No longer in the stock list: %1").arg(h.gone.join(QStringLiteral(", "))));
    if (!h.error.isEmpty())
        throw AppError(h.error);
}
