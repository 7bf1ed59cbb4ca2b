// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/folders.h"
#include "app/settings.h"
#include "platform/errorguard.h"
#include "platform/gridmodel.h"
#include "platform/platformservices.h"
#include "quotes/valuation.h"

#include <QMainWindow>
#include <memory>

class ChartActions;
class CostAverageActions;
class GridView;
class HelpActions;
class LibraryTree;
class MergeActions;
class QLabel;
class QToolButton;
class QTreeWidget;
class QuoteRetrieval;
class ReportActions;
class TSetConf1;
class TransferActions;

// The main window: the library tree of stock lists beside the holdings grid, the menus and
// tool bar, and the state every other window reads. Each feature plugs in through its actions
// object, which owns the feature's windows; the window keeps a command row for each command.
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
    double ReferenceTotal = 0.0;
    QString TreeListName;
    QString ProgramFolder; // the program's own files: help pages, tips, pictures, default list
    QString CurrentListPath;
    QString CurrentListName;
    int ButtonCol = 0;
    int ButtonRow = 0;
    int DuplicateRow = 0;
    GridView *StringGrid1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QLabel *Label1 = nullptr; // the total of the list
    QLabel *Label2 = nullptr; // its change since the last save

    // The parts the window is made of.
    GridModel &grid() { return m_grid; }
    LibraryTree &library();
    // Get Quotes, Stop and the timer run in the retrieval; the window shows what it says.
    QuoteRetrieval &quotes();
    ChartActions &charts();
    ReportActions &reports();
    HelpActions &help();
    CostAverageActions &costAverage();
    TransferActions &transfer();
    TSetConf1 *settingsDialog();
    QAction *action(const QString &objectName) const;

    // What the window shows of itself: unsaved changes ("*" in the caption), the status bar's
    // own line (hints cover it only while the mouse passes a button), the change label, the
    // tool bar buttons that drop their captions when room is short.
    bool listModified() const { return isWindowModified(); }
    QString caption() const;
    void setStatusText(const QString &text);
    QString statusText() const;
    void showChange(bool visible);
    bool changeShown() const;
    QList<QToolButton *> captionedButtons() const;
    // A stock list named on the command line: opened once start-up is done and the window is up.
    void openAtStart(const QString &path);

    // What other windows and start-up call.
    void LoadStartUpList();
    void ApplyColorScheme();
    int FindListNode(const QString &lowerName) const;
    void RestoreOldAmounts();
    void TRefreshBtnClick();
    void TreeView1DblClick();
    void StringGrid1ClickCell(int col, int row);
    void StringGrid1SelectCell(int col, int row);
    void ShowTotals();
    // Which currency to total a list in that holds several (`held`), the locale's first;
    // false when the user declined. Sets the base currency of the settings.
    bool askBaseCurrency(const QStringList &held);
    // Values the grid again when Set Options chose another base currency.
    void followBaseCurrency();
    // The totals line without what it says of hidden rows: the figure other windows show.
    QString totalsLine() const;
    // A click on a column heading: sorts by it, the same heading again the other way.
    void sortByHeading(int col);
    // Every Help button and command ends here: the viewer comes up on `page`, under "Help".
    void OpenHelpPage(const QString &page);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The commands of the menus, the tool bar and the grid.
    void FormShow();
    void FormClose();
    bool ReadColorsFile();
    void ReadStockList();
    bool HasDuplicateSymbols();
    void TSaveBtnClick(bool askName = false); // asks only for a new list, or when asked to
    void TOpenBtnClick();
    void TNewBtnClick();
    void TMergeBtnClick();
    void BuildListTree();
    void StringGrid1DblClickCell(int col, int row);
    void StringGrid1ButtonClick();
    void WindowsCalculator1Click();
    void Exit1Click();
    void TCalcBtnClick();
    void TCalcBtn2Click();

    Prompts &prompts() { return *m_services.prompts; }
    void buildFeatures();
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildContextMenus(); // right-click menus of the grid and the tree
    void buildCentral();
    void connectCellEvents();
    void connectQuotes();
    void setRetrievalShown(bool running);
    void showRecalculation(const Valuation::Recalculation &r, const QString &done);
    // The figures beside the total: today's change and the gain against the cost in the
    // status bar, the value of all lists above the tree. They follow the grid and the tree.
    void buildFigures();
    void scheduleFigures();
    void showFigures();
    void applyStoredGeometry();
    void openListFile(const QString &path);
    // Before the list would be replaced or the window closed: false means leave everything.
    bool saveChangesFirst();
    void listChanged();
    bool listReadable(const QString &path); // false, after saying why, when it cannot be opened
    void reportUnreadableLines(const QString &path, const QStringList &symbols);
    void updateCaption();
    void setGridBackground();
    // The window is never so narrow that the totals go behind the tool bar's overflow button.
    void keepTotalsInSight();
    QString resolveListPath(const QString &path) const;
    bool pointFileListAt(const QString &folder); // false when the folder cannot be entered
    void selectShownList();
    void rereadLibrary(); // the tree from the folder as it is now; the grid stays as it is
    // The shown list's file holds other bytes than the grid last read from it or wrote.
    bool shownListChangedOnDisk() const;
    // After a change in the folder: a shown list changed on disk is read again when the grid
    // holds nothing unsaved, else the user is told.
    void followShownListOnDisk();
    void deleteSelectedList();
    // Sort by heading and the filter box (sortfilter.cpp).
    void buildSortAndFilter();
    void forgetSort();
    void openFilter();
    void closeFilter();
    void applyFilter();
    bool filterKey(QEvent *event);
    bool headingMouse(QEvent *event);
    void setTotalsLine(const QString &line);

    PlatformServices m_services;
    GridModel m_grid{9, 4};
    struct Private;
    std::unique_ptr<Private> d;
};
