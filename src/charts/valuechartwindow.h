// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "app/smalldialog.h"
#include "charts/valuechartdata.h"

#include <QChartView>
#include <QDate>
#include <QPointer>
#include <functional>
#include <memory>

class GridModel;
class HistoryFetch;
class QButtonGroup;
class QComboBox;
class QCategoryAxis;
class QDateTimeAxis;
class QLabel;
class QLineEdit;
class QLineSeries;
class QNetworkAccessManager;
class QScatterSeries;
class QTimer;
class QValueAxis;

// The chart's view: the wheel and the + and - keys zoom in time around the pointer, a drag
// or the arrow keys move along it, a drag with Shift held marks a stretch to zoom into.
class ValueChartView : public QChartView {
    Q_OBJECT
public:
    explicit ValueChartView(QChart *chart, QWidget *parent = nullptr);

signals:
    // `factor` < 1 zooms in, around the x value `centre`.
    void zoomRequested(double factor, double centre);
    // Moves the shown stretch by `pixels` (positive: later days).
    void panRequested(double pixels);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dragging = false;
    double m_lastX = 0;
};

// The value over time of the shown stock list, or of one of its holdings, from the
// ledger's purchases and sales and the stored daily closes; with the purchases and sales
// marked, a benchmark line and the time-weighted return of the period. Not modal; it
// follows the list the main window shows.
class TValueChart1 : public SmallDialog {
    Q_OBJECT
public:
    struct Sources {
        std::function<QString()> shownList;       // file name of the shown stock list; empty for none
        std::function<QString()> listsFolder;     // where the lists and their ledgers are
        QString historyPath;                      // the price history file (PriceHistory::defaultPath)
        QNetworkAccessManager *network = nullptr; // none: the window makes its own
        QString settingsFolder;                   // the symbol facts and today's rates; empty: none
    };
    TValueChart1(Prompts &prompts, const GridModel &holdings, const TGlobals &globals, Sources sources,
                 QWidget *parent = nullptr);
    ~TValueChart1() override;

    void FormShow();
    void InitColors() override;
    void OKBtn1Click() override;
    // Reads the shown list's ledger and the stored closes again and draws them.
    void reload();
    void setPeriod(ValueChartData::Period period);
    ValueChartData::Period period() const { return m_period; }
    // The day the periods end on; today unless set.
    void setToday(const QDate &today);
    void ResetZoomClick();
    void FetchHistoryClick();
    // Moves or zooms the shown stretch of time, as the mouse and keys do.
    void panBy(double pixels);
    void zoomBy(double factor, double centre);

    const ValueChartData::Chart &shown() const { return m_chartData; }
    QString loadedList() const { return m_list; }
    HistoryFetch &historyFetch();
    // The points of the drawn lines (after thinning to the chart's width).
    QList<QPointF> drawnValuePoints() const;

    QComboBox *SymbolCombo = nullptr;
    QList<QPushButton *> PeriodButtons;
    QPushButton *ResetZoomBtn = nullptr;
    QLineEdit *BenchmarkEdit = nullptr;
    QPushButton *FetchBtn = nullptr;
    QLabel *ReturnLabel = nullptr;
    QLabel *BenchmarkReturnLabel = nullptr;
    QLabel *MissingLabel = nullptr; // over the chart, what it cannot show
    QLabel *StatusLine = nullptr;
    ValueChartView *Chart1 = nullptr;
    QList<QLineSeries *> ValueLines; // one per unbroken stretch
    QLineSeries *BenchmarkLine = nullptr;
    QScatterSeries *PurchaseMarks = nullptr;
    QScatterSeries *SaleMarks = nullptr;
    QDateTimeAxis *DateAxis = nullptr;  // the days in view, unseen: the lines are drawn on it
    QCategoryAxis *DayLabels = nullptr; // the days written under the chart, each at its own day
    QValueAxis *ValueAxis = nullptr;

signals:
    // A fetch ended and the chart shows what it brought.
    void historyFetched(const QStringList &problems);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QString helpPage() const override { return QStringLiteral("value_chart.htm"); }
    // Return in the benchmark box draws the benchmark; it does not close the window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyBenchmark();
    void buildChart();
    bool openStore();
    void loadHistory();
    void loadRates();
    void rebuild();     // the period's data, the whole period in view
    void drawVisible(); // the lines thinned for the stretch in view
    void showMarkerTip(const QPointF &point, bool state, bool purchase);
    void placeMissingLabel();
    void followList();

    const GridModel &m_holdings;
    const TGlobals &m_globals;
    Sources m_sources;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    std::unique_ptr<PriceHistory::Store> m_store;
    bool m_storeOpen = false;
    QString m_storeError;
    QPointer<HistoryFetch> m_fetch;
    QTimer *m_follow = nullptr;

    QString m_list; // the list whose ledger is loaded
    QList<ValueHistory::Trade> m_trades;
    QStringList m_ledgerProblems;
    ValueChartData::Context m_context; // the recorded dividends, the base currency and the rates of each day
    QMap<QString, PriceHistory::Series> m_history;
    PriceHistory::Series m_benchmark;
    QString m_benchmarkSymbol;
    ValueChartData::Period m_period = ValueChartData::Period::Year;
    QDate m_today;
    ValueChartData::Chart m_chartData;
    bool m_drawing = false;
    int m_columnsDrawn = 0; // the plot's width in pixels when the lines were thinned
};
