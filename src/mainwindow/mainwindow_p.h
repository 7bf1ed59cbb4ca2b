// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window keeps for itself; only its own sources read it.
#include "mainwindow/mainwindow.h"
#include "quotes/valuation.h"

#include <QSet>
#include <optional>
#include <vector>

class GridHistory;
class PerformanceActions;
class QLineEdit;
class QSplitter;
class QTimer;
class RowCommands;
class SettingsActions;
class TransferActions;

struct TVantori1::Private {
    QString settingsFolder; // options and colours files
    QString listsFolder;    // the stock lists folder when the options name none
    QString historyPath;    // the price history: in the user's data folder unless portable
    WindowGeometry geometry;
    QString listFolder; // where bare list names are found: the folder the list of files was last read from
    QStringList listFiles;
    QString shownList;            // file name of the list the grid was read from (a merge adds to it); empty for none
    QString unreachableListsPath; // the folder setting that could not be opened at start
    QString startFile;            // a stock list named on the command line
    QLabel *statusLabel = nullptr;
    QSplitter *splitter = nullptr;
    bool shown = false;
    int loading = 0;  // reading a list into the grid is not a change to it
    int treeBusy = 0; // the tree is being rebuilt: no second rebuild inside it
    int saving = 0;   // a save reads the list back: its steps stay undoable
    GridHistory *history = nullptr;
    QSet<QString> startUpReports;
    QStringList pendingReports; // damaged-list warnings waiting for the command to end
    RowCommands *rows = nullptr;
    SettingsActions *settings = nullptr;
    LibraryTree *library = nullptr;
    QAction *label2Action = nullptr;       // the change label is hidden through its action
    QList<QToolButton *> captionedButtons; // before the totals: they show captions when there is room
    int captionsWidth = 0;                 // what their captions add to the tool bar
    bool fittingBar = false;
    QuoteRetrieval *quotes = nullptr;
    ChartActions *charts = nullptr;
    ReportActions *reports = nullptr;
    HelpActions *help = nullptr;
    CostAverageActions *costAverage = nullptr;
    MergeActions *merge = nullptr;
    TransferActions *transfer = nullptr;
    PerformanceActions *performance = nullptr;
    std::optional<Valuation::Colors> paintedCells; // the scheme the grid's cells were painted in
    // The file the grid last read the shown list from, and a digest of its bytes then: a
    // change since is another program's (a price update from the command line) and is
    // never written over unasked.
    QString diskPath;
    QByteArray diskDigest;
    QByteArray toldDigest; // the change on disk the user was last told of
    // The list's rows (stored fields) and its ledger's lines as the grid read them: what a
    // save over another program's change tells that program's work from the user's by.
    QList<QStringList> rowsRead;
    QStringList ledgerRead;
    int sortColumn = -1; // the heading the list was last sorted by, -1 for none
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    int headingPressed = -1; // the heading a left press began on, -1 for none or its edge
    int headingPressedWidth = 0;
    QWidget *filterBar = nullptr;
    QLineEdit *filterBox = nullptr;
    std::vector<char> hiddenAtSave; // per row: hidden by the filter when the list was saved
    QString totalsLine = QStringLiteral(
        " Total: 0.00");          // " Total: " and the amount, as the totals label shows it without the filter's note
    QLabel *todayLabel = nullptr; // the list's change today
    QLabel *gainLabel = nullptr;  // its gain against the cost
    QLabel *allListsLabel = nullptr; // the value of all lists together
    QTimer *figuresDue = nullptr;
    bool baseAsked = false;         // the question which currency to total in, once per run
    bool severalCurrencies = false; // the shown list holds amounts in more than one currency
    QString shownBase;              // the base currency the grid's amounts were converted into
};
