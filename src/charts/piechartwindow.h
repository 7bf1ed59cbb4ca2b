// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QDialog>
#include <functional>
#include <memory>

class GridModel;
class Prompts;
class QChartView;
class QFrame;
class QPieSeries;
class QPushButton;
class QGraphicsSimpleTextItem;
class PieMarks;

// How the value of the open stock list spreads over its holdings: one slice per row,
// refilled each time the window is shown. Not modal; closing only hides it.
class TPieChrt1 : public QDialog {
    Q_OBJECT
public:
    // `totalsLine` gives the main window's totals line (" Total: 1,234.56") as it reads now.
    TPieChrt1(Prompts &prompts, const GridModel &holdings, std::function<QString()> totalsLine, const TGlobals &globals,
              QWidget *parent = nullptr);
    ~TPieChrt1() override;

    void FormShow();
    void InitColors();
    void FillPieChart();
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();

    QFrame *Frame1 = nullptr;
    QChartView *Chart1 = nullptr;
    QPieSeries *Series1 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;
    // The slice marks as shown (white text over a dark rim, two items each).
    QList<QGraphicsSimpleTextItem *> markItems() const;

signals:
    void helpRequested(const QString &page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildChart();

    Prompts &m_prompts;
    const GridModel &m_holdings;
    std::function<QString()> m_totalsLine;
    const TGlobals &m_globals;
    std::unique_ptr<PieMarks> m_marks;
};
