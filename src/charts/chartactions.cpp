// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chartactions.h"

#include "app/globals.h"
#include "charts/histogramwindow.h"
#include "charts/piechartwindow.h"

// The holdings are kept by reference and must outlive these actions.
ChartActions::ChartActions(Prompts &prompts, const GridModel &holdings, std::function<QString()> totalsLine,
                           QWidget *windowParent)
    : FeatureActions(prompts, windowParent), m_holdings(holdings), m_totalsLine(std::move(totalsLine))
{
}

void ChartActions::PieChartDistribution1Click()
{
    // Globals() and windowParent() are read when the lambda runs, not when the action is built.
    bringUp(m_pieChart,
            [this] { return new TPieChrt1(prompts(), m_holdings, m_totalsLine, Globals(), windowParent()); });
}

void ChartActions::ProfitLossHistogram1Click()
{
    bringUp(m_histogram, [this] { return new TGrProLos1(prompts(), m_holdings, Globals(), windowParent()); });
}

void ChartActions::ValueChart1Click()
{
    // m_valueSources is passed as it stands when the window is built, so setValueChartSources must
    // come before the first click.
    bringUp(m_valueChart,
            [this] { return new TValueChart1(prompts(), m_holdings, Globals(), m_valueSources, windowParent()); });
}

TPieChrt1 *ChartActions::pieChart() const
{
    // This is null until the window is built, and null again after it is deleted, since m_pieChart
    // is a QPointer.
    return m_pieChart.data();
}

TGrProLos1 *ChartActions::histogram() const
{
    return m_histogram.data();
}
