// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "app/smalldialog.h"
#include "platform/gridmodel.h"

class GridView;
class Prompts;
class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChartView;
class QValueAxis;

// Bars of the amount and the comparison amount of the holdings the user picks from the
// open stock list. Not modal; closing only hides it, and the last chart stays until OK.
class TGrProLos1 : public SmallDialog {
    Q_OBJECT
public:
    TGrProLos1(Prompts &prompts, const GridModel &holdings, const TGlobals &globals, QWidget *parent = nullptr);
    ~TGrProLos1() override;

    void FormShow();
    // Picked symbols stay picked, in the new colours.
    void InitColors() override;
    void StringGrid1SelectCell(int col, int row);
    void OKBtn1Click() override;

    GridModel &symbols() { return m_symbols; }

    GridView *StringGrid1 = nullptr;
    QChartView *Chart1 = nullptr;
    QBarSet *Series1 = nullptr; // "Total Amount"
    QBarSet *Series2 = nullptr; // "Ave. Cost"
    QBarSeries *bars = nullptr;
    QBarCategoryAxis *symbolAxis = nullptr;
    QValueAxis *amountAxis = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString helpPage() const override { return QStringLiteral("profit__loss_histogram.htm"); }

private:
    void buildChart();
    void clearChart();

    const GridModel &m_holdings;
    const TGlobals &m_globals;
    GridModel m_symbols{1, 2};
    ColorValue m_pickShown = kNoColor; // the colour picks were last painted in
};
