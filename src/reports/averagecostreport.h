// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/gridmodel.h"

#include <QDialog>
#include <QSet>
#include <functional>

struct TGlobals;
class GridView;
class Prompts;
class QFrame;
class QLabel;
class QPushButton;
class ReportCanvas;

// The average cost report: the holdings listed by symbol and name; the user marks the
// ones to print. Marks belong to symbols, so they stay with their holdings when rows
// of the holdings grid are added, deleted or moved while the window is open.
class TPrntAveC1 : public QDialog {
    Q_OBJECT
public:
    // `recalculate` revalues the holdings against their average costs before a print.
    TPrntAveC1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
               std::function<void()> recalculate, QWidget *parent = nullptr);
    ~TPrntAveC1() override;

    QFrame *Frame1 = nullptr;
    GridView *StringGrid1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *OKBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    GridModel &list() { return m_list; }
    // Whether holdings row `row` is marked for printing.
    bool isMarked(int row) const;

    void FormShow();
    void StringGrid1SelectCell(int col, int row);
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();

signals:
    void helpRequested(const QString &page);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitColors();
    void fillList();
    void paintMarks();
    bool PrintReport();

    Prompts &m_prompts;
    ReportCanvas &m_canvas;
    const GridModel &m_holdings;
    const TGlobals &m_globals;
    std::function<void()> m_recalculate;
    GridModel m_list{2, 2};
    QSet<QString> m_marked; // symbols, letter case folded
};
