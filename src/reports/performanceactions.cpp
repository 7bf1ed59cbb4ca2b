// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/performanceactions.h"

#include "app/globals.h"
#include "reports/performancewindow.h"
#include "reports/printercanvas.h"

// Only stores what it is given: the canvas and the window are made on first use.
PerformanceActions::PerformanceActions(Prompts &prompts, const GridModel &holdings, std::function<QString()> shownList,
                                       std::function<QString()> listsFolder, QWidget *windowParent)
    : FeatureActions(prompts, windowParent), m_holdings(holdings), m_shownList(std::move(shownList)),
      m_listsFolder(std::move(listsFolder))
{
}

// The window prints on the canvas: it goes first.
PerformanceActions::~PerformanceActions()
{
    // QPointer is null when the window is already gone, and deleting null does nothing.
    delete m_window.data();
}

ReportCanvas &PerformanceActions::canvas()
{
    // A canvas handed in through setReportCanvas before this call is kept; otherwise the printer
    // canvas is made once here.
    if (!m_canvas)
        m_canvas = std::make_unique<PrinterCanvas>(prompts(), m_listsFolder);
    return *m_canvas;
}

void PerformanceActions::Performance1Click()
{
    // The factory gives a new window the history path and money set so far; later changes reach an
    // open window through the setters.
    bringUp(m_window, [this] {
        auto *window =
            new TPerformance1(prompts(), canvas(), m_holdings, Globals(), m_shownList, m_listsFolder, windowParent());
        window->setHistoryPath(m_historyPath);
        window->setMoney(m_money);
        return window;
    });
}

void PerformanceActions::setHistoryPath(const QString &path)
{
    m_historyPath = path;
    // An open window gets the new path at once; a window made later takes it from m_historyPath.
    if (m_window)
        m_window->setHistoryPath(path);
}

void PerformanceActions::setMoney(std::function<const Valuation::Money *()> money)
{
    m_money = std::move(money);
    if (m_window)
        m_window->setMoney(m_money);
}

TPerformance1 *PerformanceActions::performanceWindow() const
{
    return m_window.data();
}
