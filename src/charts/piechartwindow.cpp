// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/piechartwindow.h"

#include "charts/chartdata.h"
#include "charts/chartlook.h"
#include "platform/errorguard.h"
#include "platform/prompts.h"
#include "platform/qtcolors.h"

#include <QChart>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QtMath>
#include <QChartView>
#include <QFrame>
#include <QHBoxLayout>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

// The slice marks, drawn by the window so they can carry a dark rim: white text has to
// read over the pale end of the background as well as over the dark one, and marks of
// neighbouring small slices must not run into each other.
class PieMarks {
public:
    // Every text and line item it makes is a child item of the chart and is listed here, so clear
    // deletes exactly what the last place call added.
    explicit PieMarks(QChart *chart) : m_chart(chart) {}

    void clear()
    {
        qDeleteAll(m_items);
        m_items.clear();
        qDeleteAll(m_lines);
        m_lines.clear();
    }

    void place(QPieSeries *series)
    {
        // Built afresh on every call; with an empty plot area, as before the first layout, no
        // marks are made.
        clear();
        const QRectF area = m_chart->plotArea();
        if (area.isEmpty())
            return;
        const QPointF center(area.left() + area.width() * series->horizontalPosition(),
                             area.top() + area.height() * series->verticalPosition());
        // Worked: a 400 by 300 plot area with pie size 0.7 gives a radius of 150 × 0.7 = 105.
        const qreal radius = std::min(area.width(), area.height()) / 2 * series->pieSize();

        struct Mark {
            QGraphicsSimpleTextItem *rim;
            QGraphicsSimpleTextItem *text;
            QRectF rect;
            bool right;
            QPointF natural; // where the mark would stand without neighbours
            QPointF edge;    // the middle of its slice's rim
        };
        QList<Mark> marks;
        for (QPieSlice *slice : series->slices()) {
            if (slice->label().isEmpty() || slice->value() <= 0)
                continue;
            const qreal angle = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2);
            // Pie angles are in degrees clockwise from twelve o'clock and screen y grows
            // downwards, hence (sin, -cos): a mid-angle of 90° points straight right, (1, 0).
            const QPointF direction(std::sin(angle), -std::cos(angle));
            QPointF centre = center;
            // An exploded slice sits radius × explodeDistanceFactor further out, and its mark
            // follows it.
            if (slice->isExploded())
                centre += direction * radius * slice->explodeDistanceFactor();
            const QPointF anchor = centre + direction * (radius + 6);

            auto *rim = new QGraphicsSimpleTextItem(slice->label(), m_chart);
            rim->setFont(slice->labelFont());
            // The rim is the same text drawn beneath with a wide, rounded, translucent dark
            // outline, which shows as a dark border round the text above it.
            rim->setPen(QPen(QColor(40, 0, 40, 170), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            rim->setBrush(QColor(40, 0, 40, 170));
            auto *text = new QGraphicsSimpleTextItem(slice->label(), m_chart);
            text->setFont(slice->labelFont());
            text->setBrush(slice->labelColor());
            m_items << rim << text;

            const QSizeF size = text->boundingRect().size();
            // Marks on the right half, straight up and down included, grow rightwards from their
            // anchor; the others end at it.
            const bool right = direction.x() >= 0;
            // Below the pie a mark hangs under its anchor, above it stands on it.
            const qreal top = anchor.y() - size.height() / 2 + direction.y() * size.height() / 2;
            const qreal left = right ? anchor.x() : anchor.x() - size.width();
            rim->setZValue(1);
            text->setZValue(2);
            marks << Mark{
                rim, text, QRectF(QPointF(left, top), size), right, QPointF(left, top), centre + direction * radius};
        }
        // Marks on one side that would overlap move apart, downwards first, then back up
        // from the bottom edge; one pushed beside the pie moves out past its rim and
        // gets a leader back to its slice.
        const qreal gap = 2;
        // Worked, with a height of 14: tops at 100 and 105 become 100 and 116, keeping the 2-pixel
        // gap; if the lowest then passes the plot area's bottom, it and any mark it presses on
        // move up.
        for (bool side : {false, true}) {
            QList<Mark *> column;
            for (Mark &m : marks)
                if (m.right == side)
                    column << &m;
            std::stable_sort(column.begin(), column.end(),
                             [](const Mark *a, const Mark *b) { return a->rect.top() < b->rect.top(); });
            for (int i = 1; i < column.size(); ++i)
                if (column[i]->rect.top() < column[i - 1]->rect.bottom() + gap)
                    column[i]->rect.moveTop(column[i - 1]->rect.bottom() + gap);
            qreal limit = area.bottom();
            for (int i = int(column.size()) - 1; i >= 0; --i) {
                if (column[i]->rect.bottom() > limit)
                    column[i]->rect.moveBottom(limit);
                limit = column[i]->rect.top() - gap;
            }
        }
        const qreal reach = radius + 6;
        for (Mark &m : marks) {
            qreal half = 0;
            // At the mark's top and bottom edges the circle of radius reach spans ±half around the
            // centre; the mark is pushed out so its inner edge clears the wider of the two.
            for (qreal y : {m.rect.top(), m.rect.bottom()}) {
                const qreal dy = y - center.y();
                // Worked: with reach 111 and an edge 60 pixels from the centre, half is √(111² −
                // 60²) ≈ 93.4; an edge beyond reach adds nothing.
                if (std::abs(dy) < reach)
                    half = std::max(half, std::sqrt(reach * reach - dy * dy));
            }
            if (m.right && m.rect.left() < center.x() + half)
                m.rect.moveLeft(center.x() + half);
            if (!m.right && m.rect.right() > center.x() - half)
                m.rect.moveRight(center.x() - half);
        }
        for (const Mark &m : marks) {
            m.rim->setPos(m.rect.topLeft());
            m.text->setPos(m.rect.topLeft());
            // Marks moved less than 3 pixels from where they would stand alone get no leader; the
            // others get one from the middle of their slice's rim to one pixel off their inner
            // edge, a wide dark line under a thin white one.
            const QPointF end(m.right ? m.rect.left() - 1 : m.rect.right() + 1, m.rect.center().y());
            if (QLineF(m.natural, m.rect.topLeft()).length() < 3)
                continue;
            const QLineF leader(m.edge, end);
            auto *under = new QGraphicsLineItem(leader, m_chart);
            under->setPen(QPen(QColor(40, 0, 40, 170), 3, Qt::SolidLine, Qt::RoundCap));
            auto *over = new QGraphicsLineItem(leader, m_chart);
            over->setPen(QPen(Qt::white, 1));
            under->setZValue(1);
            over->setZValue(2);
            m_lines << under << over;
        }
    }

    QList<QGraphicsSimpleTextItem *> items() const { return m_items; }

private:
    QChart *m_chart;
    QList<QGraphicsSimpleTextItem *> m_items;
    QList<QGraphicsLineItem *> m_lines;
};

// Defined here, where PieMarks is a complete type, as destroying m_marks needs.
TPieChrt1::~TPieChrt1() = default;

// totalsLine is called at each fill, so the pie divides by the total as it reads then, not as it
// read at construction.
TPieChrt1::TPieChrt1(Prompts &prompts, const GridModel &holdings, std::function<QString()> totalsLine,
                     const TGlobals &globals, QWidget *parent)
    : SmallDialog(prompts, parent), m_holdings(holdings), m_totalsLine(std::move(totalsLine)), m_globals(globals)
{
    setObjectName(QStringLiteral("PieChrt1"));
    setWindowTitle(QStringLiteral("Distribution of Assets"));
    setModal(false);

    addFrame();

    buildChart();

    addButtons(nullptr, QStringLiteral("OK"), QStringLiteral("Close Pie Chart Distribution Window"),
               QStringLiteral("Close Asset Distribution Window"), QStringLiteral("Help for Asset Distribution Window"));
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setStatusTip(b->toolTip());
        b->setMinimumWidth(90);
    }
    OKBtn1->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(Frame1);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Chart1, 1);
    layout->addLayout(buttons);

    setFixedSize(640, 600);
}

void TPieChrt1::buildChart()
{
    // Its own title font and a deeper blue end instead of applyChartLook; the legend is hidden
    // because the marks name the slices.
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Investment Asset Distribution"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(Qt::white);
    chart->setBackgroundBrush(ChartLook::backgroundGradient(QColor(192, 192, 192), QColor(0, 0, 244)));
    chart->setBackgroundPen(QPen(Qt::black, 1));
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 6, 0, 0));
    chart->legend()->hide();

    Series1 = new QPieSeries;
    Series1->setPieSize(0.7);
    chart->addSeries(Series1);
    m_marks = std::make_unique<PieMarks>(chart);
    // Marks are placed in chart coordinates taken from the plot area, so every resize or relayout
    // places them again.
    connect(chart, &QChart::plotAreaChanged, this, [this] { m_marks->place(Series1); });

    Chart1 = new QChartView(chart, Frame1);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setAccessibleName(QStringLiteral("Investment Asset Distribution"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setInteractive(false);
}

void TPieChrt1::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        guarded(m_prompts, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void TPieChrt1::FormShow()
{
    // Colours come first, because FillPieChart may throw, and InitColors would then be skipped.
    InitColors();
    FillPieChart();
}

void TPieChrt1::InitColors()
{
    paintFrame(m_globals.MainColor, m_globals.MainColorTo);
    ChartLook::applyTextColors(this, m_globals);
}

void TPieChrt1::FillPieChart()
{
    // Removes and deletes the previous slices before new ones are appended.
    Series1->clear();
    const ChartData::Pie pie = ChartData::pieSlices(m_holdings, m_totalsLine());
    if (auto *view = findChild<QChartView *>())
        view->chart()->setTitle(
            ChartData::titleWith(QStringLiteral("Investment Asset Distribution"), pie.currency, pie.leftOut));
    // Marks are worked out in pie.slices order and looked up by the original index i below, so the
    // sort does not mix them up.
    const QStringList marks = ChartData::sliceMarks(pie.slices);

    // Slices go round in ascending order of value, each keeping its row's colour.
    QList<int> order(pie.slices.size());
    std::iota(order.begin(), order.end(), 0);
    // Ascending by value, with equal values kept in row order, so the smallest slice starts at
    // twelve o'clock and the largest ends the circle.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return pie.slices[a].value < pie.slices[b].value; });

    QFont markFont(QStringLiteral("Arial"));
    markFont.setPixelSize(11);
    markFont.setBold(true);
    for (int i : order) {
        const ChartData::Slice &s = pie.slices[i];
        // The mark text is the slice label, kept hidden; PieMarks reads it from there.
        auto *slice = new QPieSlice(marks[i], s.value);
        slice->setColor(toQColor(s.color));
        slice->setBorderColor(QColor(64, 0, 64));
        slice->setBorderWidth(2);
        slice->setLabelFont(markFont);
        slice->setLabelColor(Qt::white);
        slice->setLabelVisible(false); // drawn by PieMarks
        if (i == pie.biggest) {
            slice->setExploded(true);
            slice->setExplodeDistanceFactor(0.15);
        }
        Series1->append(slice);
    }
    // Placed directly too, since plotAreaChanged fires only when the plot area changes, not when
    // the slices do.
    m_marks->place(Series1);
    if (!pie.error.isEmpty())
        throw AppError(pie.error);
}

void TPieChrt1::OKBtn1Click()
{
    // OK only hides the window; the next show the program asks for rebuilds the pie.
    hide();
}

QList<QGraphicsSimpleTextItem *> TPieChrt1::markItems() const
{
    return m_marks->items();
}
