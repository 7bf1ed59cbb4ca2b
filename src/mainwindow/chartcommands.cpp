// SPDX-License-Identifier: GPL-3.0-or-later
// The Graphs menu of the main window.
#include "mainwindow/mainwindow.h"

#include "charts/histogramwindow.h"
#include "charts/piechartwindow.h"

#include <QLabel>

namespace {

// Also brings an already-open window back to the front and gives it focus.
void bringUp(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void TVantori1::PieChartDistribution1Click()
{
    // Created on first use with the main window as parent, then reused. Label1's text is read
    // through the lambda each time it is needed, not copied once.
    if (!m_pieChart) {
        m_pieChart = new TPieChrt1(
            prompts(), m_grid, [this] { return Label1->text(); }, Globals(), this);
        connect(m_pieChart, &TPieChrt1::helpRequested, this, &TVantori1::OpenHelpPage);
    }
    bringUp(m_pieChart);
}

void TVantori1::ProfitLossHistogram1Click()
{
    if (!m_histogram) {
        // Like the pie chart, it is made once and kept.
        m_histogram = new TGrProLos1(prompts(), m_grid, Globals(), this);
        connect(m_histogram, &TGrProLos1::helpRequested, this, &TVantori1::OpenHelpPage);
    }
    bringUp(m_histogram);
}

TPieChrt1 *TVantori1::pieChart() const
{
    return m_pieChart;
}

TGrProLos1 *TVantori1::histogram() const
{
    return m_histogram;
}
