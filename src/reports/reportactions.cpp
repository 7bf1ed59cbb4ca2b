// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/reportactions.h"

#include "app/globals.h"
#include "reports/averagecostreport.h"
#include "reports/printercanvas.h"
#include "reports/stocklistreport.h"

// Each menu command hands bringUp the kept QPointer and a function that builds its report window
// over the holdings grid and the shared canvas. The canvas is made on first use as a PrinterCanvas
// that proposes PDFs in the lists folder, unless setReportCanvas handed another one in earlier,
// and both windows share it. A QPointer turns null when its window is destroyed, so the accessors
// and the destructor see only windows that still exist.
ReportActions::ReportActions(Prompts &prompts, const GridModel &holdings, std::function<QString()> listsFolder,
                             std::function<void()> recalculateAtCost, QWidget *windowParent)
    : FeatureActions(prompts, windowParent), m_holdings(holdings), m_listsFolder(std::move(listsFolder)),
      m_recalculateAtCost(std::move(recalculateAtCost))
{
}

// The report windows print on the canvas: it goes after them.
ReportActions::~ReportActions()
{
    delete m_prntStck1.data();
    delete m_prntAveC1.data();
}

ReportCanvas &ReportActions::canvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<PrinterCanvas>(prompts(), m_listsFolder);
    return *m_canvas;
}

void ReportActions::PrintcurrentStockList1Click()
{
    bringUp(m_prntStck1, [this] { return new TPrntStck1(prompts(), canvas(), m_holdings, Globals(), windowParent()); });
}

void ReportActions::PrintDollarCostAverages1Click()
{
    bringUp(m_prntAveC1, [this] {
        return new TPrntAveC1(prompts(), canvas(), m_holdings, Globals(), m_recalculateAtCost, windowParent());
    });
}

TPrntStck1 *ReportActions::prntStck1() const
{
    return m_prntStck1.data();
}

TPrntAveC1 *ReportActions::prntAveC1() const
{
    return m_prntAveC1.data();
}
