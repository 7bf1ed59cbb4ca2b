// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's report commands: each opens its report window.
#include "mainwindow/mainwindow.h"

#include "reports/printercanvas.h"
#include "reports/averagecostreport.h"
#include "reports/stocklistreport.h"

// Made on first use and then shared by both report windows. The folder function is asked again at
// each call, so it follows later changes to the options: the set stock lists folder, or
// ListsFolder when that is blank.
ReportCanvas &TVantori1::reportCanvas()
{
    if (!m_reportCanvas) {
        m_reportCanvas = std::make_unique<PrinterCanvas>(prompts(), [this] {
            const QString folder = Globals().StockListsPath;
            return folder.trimmed().isEmpty() ? ListsFolder : folder;
        });
    }
    return *m_reportCanvas;
}

// Replaces the canvas that later reportCanvas calls hand back; once one is set, no PrinterCanvas
// is made.
void TVantori1::setReportCanvas(std::unique_ptr<ReportCanvas> canvas)
{
    m_reportCanvas = std::move(canvas);
}

void TVantori1::PrintcurrentStockList1Click()
{
    // Each report window is built once, parented to the main window; later clicks only show it
    // again and bring it to the front.
    if (!m_prntStck1) {
        m_prntStck1 = new TPrntStck1(prompts(), reportCanvas(), m_grid, Globals(), this);
        connect(m_prntStck1, &TPrntStck1::helpRequested, this, &TVantori1::OpenHelpPage);
    }
    m_prntStck1->show();
    m_prntStck1->raise();
    m_prntStck1->activateWindow();
}

void TVantori1::PrintDollarCostAverages1Click()
{
    if (!m_prntAveC1) {
        // The report revalues against average costs as the tool bar's Cost Amount button does.
        m_prntAveC1 = new TPrntAveC1(
            prompts(), reportCanvas(), m_grid, Globals(), [this] { TCalcBtn2Click(); }, this);
        connect(m_prntAveC1, &TPrntAveC1::helpRequested, this, &TVantori1::OpenHelpPage);
    }
    m_prntAveC1->show();
    m_prntAveC1->raise();
    m_prntAveC1->activateWindow();
}

TPrntStck1 *TVantori1::prntStck1() const
{
    return m_prntStck1;
}

TPrntAveC1 *TVantori1::prntAveC1() const
{
    return m_prntAveC1;
}
