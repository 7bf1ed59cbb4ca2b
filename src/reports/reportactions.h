// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/featureactions.h"
#include "reports/reportcanvas.h"

#include <functional>
#include <memory>

class GridModel;
class TPrntAveC1;
class TPrntStck1;

// The Report menu: the stock list report and the average cost report, printed on one canvas.
class ReportActions : public FeatureActions {
    Q_OBJECT
public:
    // `listsFolder` is where a report printed to a file is proposed; `recalculateAtCost`
    // revalues the holdings against their average costs, as the tool bar's Cost Amount does.
    ReportActions(Prompts &prompts, const GridModel &holdings, std::function<QString()> listsFolder,
                  std::function<void()> recalculateAtCost, QWidget *windowParent);
    ~ReportActions() override;

    void PrintcurrentStockList1Click();
    void PrintDollarCostAverages1Click();
    // Reports go to the default printer (or a PDF file) unless another canvas is handed in.
    void setReportCanvas(std::unique_ptr<ReportCanvas> canvas) { m_canvas = std::move(canvas); }
    TPrntStck1 *prntStck1() const;
    TPrntAveC1 *prntAveC1() const;

private:
    ReportCanvas &canvas();

    const GridModel &m_holdings;
    std::function<QString()> m_listsFolder;
    std::function<void()> m_recalculateAtCost;
    std::unique_ptr<ReportCanvas> m_canvas;
    QPointer<TPrntStck1> m_prntStck1;
    QPointer<TPrntAveC1> m_prntAveC1;
};
