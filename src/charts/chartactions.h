// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/featureactions.h"

#include <functional>

class GridModel;
class TGrProLos1;
class TPieChrt1;

// The Graphs menu: the pie chart of the holdings and the profit and loss histogram.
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

private:
    const GridModel &m_holdings;
    std::function<QString()> m_totalsLine;
    QPointer<TPieChrt1> m_pieChart;
    QPointer<TGrProLos1> m_histogram;
};
