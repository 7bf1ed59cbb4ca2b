// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>

struct TGlobals;
class GridModel;
class Prompts;
class QFrame;
class QLabel;
class QPushButton;
class ReportCanvas;

// The small window that prints the stock list report of the holdings grid.
class TPrntStck1 : public QDialog {
    Q_OBJECT
public:
    TPrntStck1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
               QWidget *parent = nullptr);

    QFrame *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    void FormShow();
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();

signals:
    void helpRequested(const QString &page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool PrintReport();

    Prompts &m_prompts;
    ReportCanvas &m_canvas;
    const GridModel &m_holdings;
    const TGlobals &m_globals;
};
