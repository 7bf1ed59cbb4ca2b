// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/smalldialog.h"
#include "platform/gridmodel.h"

#include <QSet>
#include <functional>

struct TGlobals;
class GridView;
class Prompts;
class QLabel;
class ReportCanvas;

// The average cost report: the holdings listed by symbol and name; the user marks the
// ones to print. Marks belong to symbols, so they stay with their holdings when rows
// of the holdings grid are added, deleted or moved while the window is open.
class TPrntAveC1 : public SmallDialog {
    Q_OBJECT
public:
    // `recalculate` revalues the holdings against their average costs before a print.
    TPrntAveC1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
               std::function<void()> recalculate, QWidget *parent = nullptr);
    ~TPrntAveC1() override;

    GridView *StringGrid1 = nullptr;
    QLabel *Label1 = nullptr;

    GridModel &list() { return m_list; }
    // Whether holdings row `row` is marked for printing.
    bool isMarked(int row) const;

    void FormShow();
    void StringGrid1SelectCell(int col, int row);
    void OKBtn1Click() override;
    // Marked holdings stay marked, in the new colours.
    void InitColors() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString helpPage() const override { return QStringLiteral("print_dollar_cost_averaging_repo.htm"); }

private:
    void fillList();
    void paintMarks();
    bool PrintReport();

    ReportCanvas &m_canvas;
    const GridModel &m_holdings;
    const TGlobals &m_globals;
    std::function<void()> m_recalculate;
    GridModel m_list{2, 2};
    QSet<QString> m_marked; // symbols, letter case folded
};
