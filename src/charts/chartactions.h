// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "charts/valuechartwindow.h"
#include "platform/featureactions.h"

#include <functional>

class GridModel;
class TGrProLos1;
class TPieChrt1;

// The Graphs menu: the pie chart of the holdings, the profit and loss histogram and the
// value over time.
class ChartActions : public FeatureActions {
    Q_OBJECT
public:
    // `totalsLine` is the totals text the pie chart shows under its title.
    ChartActions(Prompts &prompts, const GridModel &holdings, std::function<QString()> totalsLine,
                 QWidget *windowParent);

    void PieChartDistribution1Click();
    void ProfitLossHistogram1Click();
    TPieChrt1 *pieChart() const;
    TGrProLos1 *histogram() const;
    // Where the value chart finds the shown list, its ledger and the price history.
    void setValueChartSources(TValueChart1::Sources sources) { m_valueSources = std::move(sources); }
    void ValueChart1Click();
    TValueChart1 *valueChart() const { return m_valueChart.data(); }

private:
    const GridModel &m_holdings;
    std::function<QString()> m_totalsLine;
    QPointer<TPieChrt1> m_pieChart;
    QPointer<TGrProLos1> m_histogram;
    TValueChart1::Sources m_valueSources;
    QPointer<TValueChart1> m_valueChart;
};
