// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "platform/gridmodel.h"

#include <QDialog>

class GridView;
class Prompts;
class QFrame;
class QPushButton;
class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChartView;
class QValueAxis;

// Bars of the amount and the comparison amount of the holdings the user picks from the
// open stock list. Not modal; closing only hides it, and the last chart stays until OK.
class TGrProLos1 : public QDialog {
    Q_OBJECT
public:
    TGrProLos1(Prompts &prompts, const GridModel &holdings, const TGlobals &globals, QWidget *parent = nullptr);
    ~TGrProLos1() override;

    void FormShow();
    void InitColors();
    void StringGrid1SelectCell(int col, int row);
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();

    GridModel &symbols() { return m_symbols; }

    QFrame *Frame1 = nullptr;
    GridView *StringGrid1 = nullptr;
    QChartView *Chart1 = nullptr;
    QBarSet *Series1 = nullptr; // "Total Amount"
    QBarSet *Series2 = nullptr; // "Ave. Cost"
    QBarSeries *bars = nullptr;
    QBarCategoryAxis *symbolAxis = nullptr;
    QValueAxis *amountAxis = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

signals:
    void helpRequested(const QString &page);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildChart();
    void clearChart();

    Prompts &m_prompts;
    const GridModel &m_holdings;
    const TGlobals &m_globals;
    GridModel m_symbols{1, 2};
};
