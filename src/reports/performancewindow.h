// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/smalldialog.h"
#include "platform/gridmodel.h"
#include "reports/performancetable.h"

#include <QPointer>
#include <functional>

struct TGlobals;
class GridView;
class Prompts;
class QComboBox;
class QDateEdit;
class QLabel;
class QTimer;
class ReportCanvas;
namespace Valuation {
struct Money;
}

// The dated flows one annual return was solved from, their sum and their sum discounted
// at the solved rate, which is nil when the rate is right; below them the daily values the
// time-weighted return comes from.
class TCashFlows1 : public SmallDialog {
    Q_OBJECT
public:
    TCashFlows1(Prompts &prompts, const TGlobals &globals, QWidget *parent = nullptr);
    ~TCashFlows1() override;

    void showFlows(const QString &caption, const PerformanceTable::FlowTable &flows);

    GridModel &table() { return m_table; }
    // The daily values the time-weighted return is worked out from: date, value, flow.
    GridModel &values() { return m_values; }
    GridView *StringGrid1 = nullptr;
    QLabel *SumLabel = nullptr;
    QLabel *RateLabel = nullptr;
    QLabel *ValuesLabel = nullptr;
    GridView *ValuesGrid = nullptr; // shown when there are daily values

    void OKBtn1Click() override { CancelBtnClick(); }
    void InitColors() override;

protected:
    QString helpPage() const override { return QStringLiteral("performance.htm"); }

private:
    const TGlobals &m_globals;
    GridModel m_table{4, 1};
    GridModel m_values{4, 1};
};

// What each holding of the shown list earned over a period, and the list's totals; the
// flows behind a row's annual return, the table as CSV, and the same table printed.
class TPerformance1 : public SmallDialog {
    Q_OBJECT
public:
    // `shownList` gives the file name of the list the grid shows (empty for none): its ledger
    // and events file are read. `exportFolder` is where the CSV file is proposed.
    TPerformance1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
                  std::function<QString()> shownList, std::function<QString()> exportFolder, QWidget *parent = nullptr);
    ~TPerformance1() override;

    GridModel &table() { return m_table; }
    GridView *StringGrid1 = nullptr;
    QComboBox *PeriodBox = nullptr;
    QDateEdit *FromEdit = nullptr;
    QDateEdit *ToEdit = nullptr;
    QLabel *NoteLabel = nullptr;
    QLabel *Label1 = nullptr; // where the report went
    QPushButton *FlowsBtn = nullptr;
    QPushButton *ExportBtn = nullptr;

    // Where the stored daily closes for the time-weighted returns are read; empty: none.
    void setHistoryPath(const QString &path) { m_historyPath = path; }
    // The base currency, the holdings' currencies and today's rates; none: nothing converts.
    void setMoney(std::function<const Valuation::Money *()> money) { m_money = std::move(money); }
    // Works the figures out again from the grid and the files as they are now.
    void refresh();
    const PerformanceTable::Figures &figures() const { return m_figures; }
    Performance::Period period() const;
    // The period chosen by its name in the list ("All Time", "Last Year", "Dates...").
    void choosePeriod(const QString &name);
    void ShowCashFlowsClick();
    void ExportClick();
    // Print.
    void OKBtn1Click() override;
    void InitColors() override;
    TCashFlows1 *cashFlows() const { return m_flows.data(); }

    static QString datesItem() { return QStringLiteral("Dates..."); }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    QString helpPage() const override { return QStringLiteral("performance.htm"); }

private:
    void fillPeriods();
    void fillTable();
    void scheduleRefresh();

    ReportCanvas &m_canvas;
    const GridModel &m_holdings;
    const TGlobals &m_globals;
    std::function<QString()> m_shownList;
    std::function<QString()> m_exportFolder;
    QString m_historyPath;
    std::function<const Valuation::Money *()> m_money;
    GridModel m_table{PerformanceTable::kColumns, 1};
    PerformanceTable::Figures m_figures;
    QList<Performance::Period> m_periods;
    QTimer *m_due = nullptr;
    QPointer<TCashFlows1> m_flows;
    bool m_filling = false;
    QString m_told; // the last read error shown
};
