// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chartlook.h"

#include "platform/qtcolors.h"

#include <QAbstractAxis>
#include <QChart>
#include <QLegend>
#include <QLinearGradient>
#include <QWidget>

namespace ChartLook {

QBrush backgroundGradient(const QColor &start, const QColor &end)
{
    // Runs from (0, 1) to (0, 0) in bounding-box units: y = 1 is the bottom edge of whatever the
    // brush fills, so `start` sits at the bottom and `end` at the top at any size.
    QLinearGradient g(0, 1, 0, 0);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, start);
    g.setColorAt(1, end);
    return QBrush(g);
}

void applyChartLook(QChart *chart, const QString &title, const QMargins &margins)
{
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    // Scales the chart's current title font rather than setting a fixed size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(Qt::black);
    chart->setBackgroundBrush(backgroundGradient(QColor(192, 192, 192), QColor(74, 165, 255)));
    chart->setBackgroundPen(QPen(Qt::black, 1));
    chart->setBackgroundRoundness(0);
    // The chart's gradient shows through the plot area.
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(margins);
    // Amounts read as everywhere else in the program: "," between thousands.
    chart->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Makes the chart's number labels follow the locale set just above.
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setLabelColor(Qt::black);
}

void applyAxisLook(QAbstractAxis *axis)
{
    axis->setLabelsColor(Qt::black);
    axis->setLinePenColor(QColor(40, 40, 40));
    axis->setGridLineColor(QColor(255, 255, 255, 110));
}

void applyTextColors(QWidget *window, const TGlobals &g)
{
    // Only the WindowText role changes; every other palette role keeps its value.
    QPalette pal = window->palette();
    pal.setColor(QPalette::WindowText, toQColor(g.MainTextColor));
    window->setPalette(pal);
    QFont f = window->font();
    f.setBold(false);
    window->setFont(f);
}

} // namespace ChartLook
