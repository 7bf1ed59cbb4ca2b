// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "app/smalldialog.h"

#include <functional>
#include <memory>

class GridModel;
class Prompts;
class QChartView;
class QPieSeries;
class QGraphicsSimpleTextItem;
class PieMarks;

// How the value of the open stock list spreads over its holdings: one slice per row,
// refilled each time the window is shown. Not modal; closing only hides it.
class TPieChrt1 : public SmallDialog {
    Q_OBJECT
public:
    // `totalsLine` gives the main window's totals line (" Total: 1,234.56") as it reads now.
    TPieChrt1(Prompts &prompts, const GridModel &holdings, std::function<QString()> totalsLine, const TGlobals &globals,
              QWidget *parent = nullptr);
    ~TPieChrt1() override;

    void FormShow();
    void InitColors() override;
    void FillPieChart();
    void OKBtn1Click() override;

    QChartView *Chart1 = nullptr;
    QPieSeries *Series1 = nullptr;
    // The slice marks as shown (white text over a dark rim, two items each).
    QList<QGraphicsSimpleTextItem *> markItems() const;

protected:
    void showEvent(QShowEvent *event) override;
    QString helpPage() const override { return QStringLiteral("distribution_of_assets.htm"); }

private:
    void buildChart();

    const GridModel &m_holdings;
    std::function<QString()> m_totalsLine;
    const TGlobals &m_globals;
    std::unique_ptr<PieMarks> m_marks;
};
