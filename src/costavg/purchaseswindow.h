// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"
#include "platform/gridmodel.h"

#include <QDate>
#include <QRect>
#include <QMainWindow>
#include <QStringList>
#include <functional>

class GridView;
class Prompts;
class QAction;
class QLabel;
class QToolBar;
namespace HoldingEvents {
struct Event;
}

// The purchases and sales of one holding: shown from the holding's "Purchases" button,
// kept in the stock list's ledger, and on closing turned into the holding's quantity
// and average cost. It keeps to the holding, list and ledger it was shown for, whatever
// the main window shows meanwhile.
class TCostAve1 : public QMainWindow {
    Q_OBJECT
public:
    // `holdings` is the main window's grid; `shownList` gives the file name of the stock
    // list it shows now (empty when it shows none).
    TCostAve1(Prompts &prompts, GridModel &holdings, const TGlobals &globals, std::function<QString()> shownList,
              QWidget *parent = nullptr);
    ~TCostAve1() override;

    // Shows the purchases of holdings row `row`. A window already shown for that holding is
    // only brought to the front; shown for another, it offers to close and show this one.
    void showFor(int row);

    GridModel &grid() { return m_rows; }
    GridView *StringGrid1 = nullptr;
    // The holding's dividends, fees and splits, kept in the events file beside the ledger.
    GridModel &eventGrid() { return m_events; }
    GridView *EventGrid1 = nullptr;
    // The average cost the rows give, splits applied, and the shares it is spread over.
    QLabel *CostLabel = nullptr;
    QString eventsPath() const { return m_holding.events; }
    QAction *action(const QString &objectName) const;
    // The ledger the window reads and writes; empty when the list has no file yet.
    QString ledgerPath() const { return m_holding.ledger; }
    int holdingRow() const { return m_holding.row; }

    void TAddBtnClick();
    void TDeleteBtnClick();
    void TAddEventBtnClick();
    void TDeleteEventBtnClick();
    void TCalcBtnClick();
    void TSaveBtnClick();
    void Exit1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();

    static QString helpPage() { return QStringLiteral("enter_and_maintain_cost averaging.htm"); }

    // Where the window's frame of `frameSize` stands beside the main window's frame `beside`:
    // 495 px in from the main window's right edge, 10 px below the top of the `available`
    // part of the screen, and whole on that part; a frame larger than it is cut to fit.
    static QRect placeBeside(const QRect &beside, const QSize &frameSize, const QRect &available);

signals:
    void helpRequested(const QString &page);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Holding {
        int row = 0;
        QString symbol;
        QString name;
        QString list;   // file name of the stock list; empty when it has no file
        QString ledger; // empty with the list
        QString events; // empty with the list
    };

    void buildActions();
    void FormShow();
    // Beside the main window and whole on its screen (see placeBeside).
    void place();
    void InitColors();
    void loadLedger();
    // False when the window is to stay open (the user chose to mend the rows).
    bool FormClose();
    // The holdings row of the holding, -1 when the main window no longer shows it.
    int currentHoldingRow() const;
    QList<QStringList> rowTexts() const;
    void appendRows(const QList<QStringList> &rows);
    void loadEvents();
    QList<QStringList> eventTexts() const;
    // The events the second grid shows; throws AppError naming a row that cannot be used.
    QList<HoldingEvents::Event> eventsShown() const;
    QDate firstPurchase() const;
    void showCost();
    template <typename F>
    bool handler(F &&f);

    Prompts &m_prompts;
    GridModel &m_holdings;
    const TGlobals &m_globals;
    std::function<QString()> m_shownList;
    GridModel m_rows{5, 1};
    GridModel m_events{6, 1};
    QToolBar *m_eventBar = nullptr;
    Holding m_holding;
    QList<QStringList> m_onDisk; // the holding's rows as the ledger held them at load or save
    bool m_loading = false;
};
