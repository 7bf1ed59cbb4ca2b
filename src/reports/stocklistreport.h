// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/smalldialog.h"

struct TGlobals;
class GridModel;
class Prompts;
class QLabel;
class ReportCanvas;

// The small window that prints the stock list report of the holdings grid.
class TPrntStck1 : public SmallDialog {
    Q_OBJECT
public:
    TPrntStck1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
               QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;

    void FormShow();
    void InitColors() override;
    void OKBtn1Click() override;

protected:
    void showEvent(QShowEvent *event) override;
    QString helpPage() const override { return QStringLiteral("using_vantori.htm"); }

private:
    bool PrintReport();

    ReportCanvas &m_canvas;
    const GridModel &m_holdings;
    const TGlobals &m_globals;
};
