// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/featureactions.h"
#include "reports/reportcanvas.h"

#include <functional>
#include <memory>

class GridModel;
class TPerformance1;
namespace Valuation {
struct Money;
}

// The Report menu's Performance: what the holdings of the shown list earned.
class PerformanceActions : public FeatureActions {
    Q_OBJECT
public:
    // `shownList` is the file name of the stock list the grid shows, whose ledger and events
    // file are read; `listsFolder` is where an export or a report printed to a file is proposed.
    PerformanceActions(Prompts &prompts, const GridModel &holdings, std::function<QString()> shownList,
                       std::function<QString()> listsFolder, QWidget *windowParent);
    ~PerformanceActions() override;

    void Performance1Click();
    // The report goes to the default printer (or a PDF file) unless another canvas is handed in.
    void setReportCanvas(std::unique_ptr<ReportCanvas> canvas) { m_canvas = std::move(canvas); }
    TPerformance1 *performanceWindow() const;
    // The price history the time-weighted returns are read from.
    void setHistoryPath(const QString &path);
    // The base currency, the holdings' currencies and today's rates the totals convert with.
    void setMoney(std::function<const Valuation::Money *()> money);

private:
    ReportCanvas &canvas();

    const GridModel &m_holdings;
    std::function<QString()> m_shownList;
    std::function<QString()> m_listsFolder;
    QString m_historyPath;
    std::function<const Valuation::Money *()> m_money;
    std::unique_ptr<ReportCanvas> m_canvas;
    QPointer<TPerformance1> m_window;
};
