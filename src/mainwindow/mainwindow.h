// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/folders.h"
#include "app/settings.h"
#include "platform/errorguard.h"
#include "platform/gridmodel.h"
#include "quotes/valuation.h"
#include "reports/reportcanvas.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <optional>
#include <memory>

class GridView;
class TSetConf1;
class Prompts;
class QLabel;
class QSplitter;
class QTimer;
class QFileSystemWatcher;
class QTreeWidget;
class QTreeWidgetItem;
class QuoteRetrieval;
class Shell;
class SoundPlayer;
class QAction;
class QToolButton;
class TGrProLos1;
class TPieChrt1;
class TPrntAveC1;
class TPrntStck1;
class TCostAve1;
class HelpDesk;
class TQuikTips1;
class TAbout1;

// The desktop services the main window reaches; tests hand in scripted ones.
struct PlatformServices {
    Prompts *prompts = nullptr;
    Shell *shell = nullptr;
    SoundPlayer *sound = nullptr;
};

// The main window: the library tree of stock lists beside the holdings grid, the
// menus and tool bar, and the state every other window reads.
class TVantori1 : public QMainWindow {
    Q_OBJECT
public:
    // `programFolder` empty means the folder of the executable.
    explicit TVantori1(PlatformServices services, const QString &programFolder = QString(), QWidget *parent = nullptr);
    // Installed for everyone: the program's files, the settings and the lists apart.
    TVantori1(PlatformServices services, const ProgramFolders &folders, QWidget *parent = nullptr);
    ~TVantori1() override;

    // State shared with the other windows.
    bool MergeMode = false;
    bool StartUpDone = false;
    WindowGeometry Geometry;
    double ReferenceTotal = 0.0;
    QString TreeListName;
    QString ProgramFolder;  // the program's own files: help pages, tips, pictures, default list
    QString SettingsFolder; // options and colours files
    QString ListsFolder;    // the stock lists folder when the options name none
    QString CurrentListPath;
    QString CurrentListName;
    int ButtonCol = 0;
    int ButtonRow = 0;
    int DuplicateRow = 0;

    GridModel &grid() { return m_grid; }
    GridView *StringGrid1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    Prompts &prompts() { return *m_services.prompts; }

    // Start-up, options and shutdown.
    void FormShow();
    void LoadStartUpList();
    void FormClose();
    void ApplyColorScheme();

    // Colour scheme and settings dialog.
    bool ReadColorsFile();
    void SetColors1Click();
    void SetOptions1Click();
    // The settings dialog, made on first use and kept, hidden, for the rest of the run.
    TSetConf1 *settingsDialog();

    // Stock list file.
    void ReadStockList();
    bool HasDuplicateSymbols();
    void TSaveBtnClick();
    void TOpenBtnClick();
    void TNewBtnClick();

    // Library tree.
    void BuildListTree();
    void AddHoldingNodes(const QString &listName);
    void addHoldingNodesFrom(const GridModel &grid, QTreeWidgetItem *parent);
    // A node per list of the folder, indexed, with the holding nodes of every list but
    // `shown` read from its file; the tree is emptied first, the nodes not yet in it.
    QList<QTreeWidgetItem *> makeListNodes(const QString &shown);
    void markLoss(QTreeWidgetItem *node);
    int FindListNode(const QString &lowerName) const;
    // The list node of that name (given in lower case), through the index kept with the tree.
    QTreeWidgetItem *findListItem(const QString &lowerName) const;
    QTreeWidgetItem *nodeAt(int index) const;
    int nodeCount() const;
    QStringList holdingTextsOfCurrentList() const;
    void RestoreOldAmounts();
    // Re-reads the stock lists folder into the tree, then marks the holdings at a loss.
    void TRefreshBtnClick();
    // Marks the holdings whose symbol shows a loss in the grid; collapses the lists.
    void markLossesInTree();
    // The tree from the folder as it is now; the grid and the list it shows stay as they are.
    void rereadLibrary();
    void TreeView1DblClick();
    void deleteSelectedList();
    bool nodeShowsLoss(const QTreeWidgetItem *node) const;

    // Row and clipboard commands.
    void TAddBtnClick();
    void TDeleteBtnClick();
    void TUpBtnClick();
    void TDownBtnClick();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Clear1Click();
    void WindowsCalculator1Click();
    void Exit1Click();

    // Quotes and valuation. Get Quotes, Stop and the automatic timer run in the retrieval;
    // the window shows its progress, the totals and its summary.
    QuoteRetrieval &quotes() { return *m_quotes; }
    void ShowTotals();
    void TCalcBtnClick();
    void TCalcBtn2Click();

    // Unsaved changes: any change to the list's rows marks it; Save, and reading a list,
    // clear the mark. Before the list would be replaced or the window closed the user is
    // asked; false means: leave everything as it is.
    bool saveChangesFirst();
    bool listModified() const { return isWindowModified(); }
    // The caption as the desktop shows it ("*" where the list has unsaved changes).
    QString caption() const;
    // Charts.
    void PieChartDistribution1Click();
    void ProfitLossHistogram1Click();
    TPieChrt1 *pieChart() const;
    TGrProLos1 *histogram() const;
    // Printed reports.
    void PrintcurrentStockList1Click();
    void PrintDollarCostAverages1Click();
    // Reports go to the default printer (or a PDF file) unless another canvas is handed in.
    void setReportCanvas(std::unique_ptr<ReportCanvas> canvas);
    TPrntStck1 *prntStck1() const;
    TPrntAveC1 *prntAveC1() const;

    // The folder bare list names are found in: the one the list of files was last read from.
    QString listFolder() const { return m_listFolder; }
    QString resolveListPath(const QString &path) const;
    QStringList listFiles() const { return m_listFiles; }
    // Reads the "*.Stk" names of `folder`; false when it cannot be entered.
    bool pointFileListAt(const QString &folder);

    QAction *action(const QString &objectName) const;
    // The status bar's own line: retrieval progress and its summary. Hints shown while
    // the mouse passes over a button cover it only for that moment.
    void setStatusText(const QString &text);
    QString statusText() const;
    // The change label sits in the tool bar and is shown or hidden as a whole.
    void showChange(bool visible);
    bool changeShown() const;
    // The window is never so narrow that the totals go behind the tool bar's overflow button.
    void keepTotalsInSight();
    // The tool bar buttons before the totals, which show captions when there is room.
    QList<QToolButton *> captionedButtons() const { return m_captionedButtons; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildContextMenus(); // right-click menus of the grid and the tree
    void buildCentral();
    void applyStoredGeometry();
    void connectQuotes();
    void setRetrievalShown(bool running);
    void showRecalculation(const Valuation::Recalculation &r, const QString &done);
    void listChanged();
    // False, after saying why, when the list file cannot be opened.
    bool listReadable(const QString &path);
    void selectShownList();
    void reportUnreadableLines(const QString &path, const QStringList &symbols);
    void updateCaption();
    void setGridBackground();
    // Every event handler runs through here: an error becomes a message.
    template <typename F>
    void handler(F &&f)
    {
        guarded(prompts(), std::forward<F>(f));
    }

    PlatformServices m_services;
    GridModel m_grid{9, 4};
    QSplitter *m_splitter = nullptr;
    QAction *m_label2Action = nullptr;
    QLabel *m_statusLabel = nullptr;
    QString m_listFolder;
    QString m_unreachableListsPath; // the folder setting that could not be opened at start
    QStringList m_listFiles;
    QHash<QString, QTreeWidgetItem *> m_listNodes; // folded list name -> its node
    bool m_shown = false;
    QuoteRetrieval *m_quotes = nullptr;
    int m_loading = 0;    // reading a list into the grid is not a change to it
    int m_movingRows = 0; // rows moved whole keep their amounts
    QSet<QString> m_startUpReports;
    QStringList m_pendingReports; // damaged-list warnings waiting for the command to end
    int m_treeBusy = 0;           // the tree is being rebuilt: no second rebuild inside it
    QList<QToolButton *> m_captionedButtons;
    int m_captionsWidth = 0; // what the captions of those buttons add to the tool bar
    bool m_fittingBar = false;
    QFileSystemWatcher *m_watcher = nullptr; // the tree follows the folder
    QTimer *m_watchDelay = nullptr;
    void watchLibrary();
    QPointer<TSetConf1> m_setConf;

    // Charts.
    QPointer<TPieChrt1> m_pieChart;
    QPointer<TGrProLos1> m_histogram;

    // Printed reports.
    ReportCanvas &reportCanvas();
    std::unique_ptr<ReportCanvas> m_reportCanvas;
    QPointer<TPrntStck1> m_prntStck1;
    QPointer<TPrntAveC1> m_prntAveC1;

    // ---- Installed program: a stock list named on the command line.
public:
    // Opened once start-up is done and the window is up; a file that is no stock list is reported.
    void openAtStart(const QString &path) { m_startFile = path; }
    void openListFile(const QString &path);

private:
    QString m_startFile;

    // ---- Cost averaging: the Purchases button, the grid's looks, the quote page, merging.
public:
    void StringGrid1ClickCell(int col, int row);
    void StringGrid1SelectCell(int col, int row);
    void StringGrid1DblClickCell(int col, int row);
    void StringGrid1ButtonClick();
    void TMergeBtnClick();
    // Keeps the ledger records of a list merged into the grid until the grid is saved.
    void MergeLedgers(const QString &mergedList);
    // File name of the stock list the grid shows (a merge adds to it); empty for none.
    QString shownListName() const { return m_shownList; }
    TCostAve1 *costAverageWindow() const;

private:
    void connectCellEvents();
    // After the list is saved as `savedList`: the ledger beside it gets the shown list's
    // own records (when saved under another name) and those of the lists merged in.
    void saveLedgerWith(const QString &savedList);
    QString m_shownList;
    QList<QPair<QString, QStringList>> m_mergedRecords; // source ledger -> its records
    QPointer<TCostAve1> m_costAve;

    // ---- Help: the viewer, the tips window and the about box.
public:
    // Every Help button and command ends here: the viewer comes up on `page`, a file name
    // under "Help". A window with a Help button needs one line:
    //     connect(window, &Window::helpRequested, this, &TVantori1::OpenHelpPage);
    void OpenHelpPage(const QString &page);
    void HelpTableofContents1Click();
    void QuickTips1Click();
    void AboutVantori1Click();
    HelpDesk &helpDesk();
    TQuikTips1 *quickTips();
    TAbout1 *aboutBox();

private:
    void showTips();
    HelpDesk *m_helpDesk = nullptr;
    QPointer<TQuikTips1> m_quikTips;
    QPointer<TAbout1> m_about;
};
