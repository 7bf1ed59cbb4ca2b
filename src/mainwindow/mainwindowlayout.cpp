// SPDX-License-Identifier: GPL-3.0-or-later
// Menus and tool bar of the main window.
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindow_p.h"

#include "charts/chartactions.h"
#include "app/settingsactions.h"
#include "help/helpactions.h"
#include "mainwindow/rowcommands.h"
#include "platform/gridhistory.h"
#include "platform/gridview.h"
#include "quotes/quoteretrieval.h"
#include "reports/performanceactions.h"
#include "reports/reportactions.h"
#include "transfer/transferactions.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLayout>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

#include <functional>
#include <utility>

namespace {

// Loads the picture from the program's resources by bare name: icon("save") reads
// ":/icons/save.svg".
QIcon icon(const char *name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

// "Save Stock List (Ctrl+S)": a tooltip tells the key as well.
QString withShortcut(const QString &tip, const QKeySequence &key)
{
    // A command without a key keeps its tip as it is, with no empty "()" after it.
    if (key.isEmpty())
        return tip;
    // NativeText writes the key the way the platform shows it, so the same row reads Ctrl+S on one
    // system and the native symbol form on another.
    return QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText));
}

} // namespace

// Builds one QAction per row of the table, named by the row's object name so that action(), the
// menus, the tool bar and the right-click menus can all look it up by that name. It must run
// before those builders, and after StringGrid1, TreeView1 and d->history exist, because it uses
// all three.
void TVantori1::buildActions()
{
    // One command: its object name, its text (an '&' marks the menu mnemonic), an optional icon
    // name, an optional key, an optional hint used as the status tip and the tool bar tip, and the
    // function it runs.
    struct Command {
        const char *name;
        const char *text;
        const char *iconName;
        QKeySequence shortcut;
        const char *hint;
        std::function<void(TVantori1 &)> run;
    };
    // Commands whose windows are still to come stay in place, disabled (run == nullptr).
    const Command commands[] = {
        // File menu
        {"OpenStockList1", "Open Stock List", "open", QKeySequence(Qt::CTRL | Qt::Key_O), nullptr,
         &TVantori1::TOpenBtnClick},
        {"AddStocksorFundstoAccount1", "Save Stock List", "save", QKeySequence(Qt::CTRL | Qt::Key_S), nullptr,
         [](TVantori1 &w) { w.TSaveBtnClick(); }},
        {"SaveAs1", "Save Stock List &As...", nullptr, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), nullptr,
         [](TVantori1 &w) { w.TSaveBtnClick(true); }},
        {"CreateNewStockList1", "Create New Stock List", "new", QKeySequence(Qt::CTRL | Qt::Key_N), nullptr,
         &TVantori1::TNewBtnClick},
        {"MergeStockLists1", "Merge Stock Lists", "merge", QKeySequence(Qt::CTRL | Qt::Key_M), nullptr,
         &TVantori1::TMergeBtnClick},
        {"Import1", "&Import...", nullptr, QKeySequence(), nullptr, [](TVantori1 &w) { w.transfer().Import1Click(); }},
        {"Export1", "&Export...", nullptr, QKeySequence(), nullptr, [](TVantori1 &w) { w.transfer().Export1Click(); }},
        {"Exit1", "Exit", "exit", QKeySequence(Qt::Key_F12), nullptr, &TVantori1::Exit1Click},
        // Edit menu
        {"Undo1", "&Undo", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z), nullptr,
         [](TVantori1 &w) {
             // An undo can change amounts in any cell, so the totals label is computed again
             // straight after it; redo below does the same for the same reason.
             w.d->history->undo();
             w.ShowTotals();
         }},
        {"Redo1", "&Redo", nullptr, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), nullptr,
         [](TVantori1 &w) {
             w.d->history->redo();
             w.ShowTotals();
         }},
        {"Cut1", "Cut", "cut", QKeySequence(Qt::CTRL | Qt::Key_X), nullptr,
         [](TVantori1 &w) { w.d->rows->Cut1Click(); }},
        {"Copy1", "&Copy", "copy", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr,
         [](TVantori1 &w) { w.d->rows->Copy1Click(); }},
        {"Paste1", "&Paste", "paste", QKeySequence(Qt::CTRL | Qt::Key_V), nullptr,
         [](TVantori1 &w) { w.d->rows->Paste1Click(); }},
        {"Clear1", "C&lear", nullptr, QKeySequence(Qt::Key_Delete), nullptr,
         [](TVantori1 &w) { w.d->rows->Clear1Click(); }},
        {"AddRow1", "&Add Row", "addrow", QKeySequence(Qt::CTRL | Qt::Key_Plus), nullptr,
         [](TVantori1 &w) { w.d->rows->TAddBtnClick(); }},
        {"DeleteRow1", "&Delete Row", "deleterow", QKeySequence(Qt::CTRL | Qt::Key_Minus), nullptr,
         [](TVantori1 &w) { w.d->rows->TDeleteBtnClick(); }},
        {"MoveUp1", "Move &Up", "up", QKeySequence(Qt::ALT | Qt::Key_Up), nullptr,
         [](TVantori1 &w) { w.d->rows->TUpBtnClick(); }},
        {"MoveDown1", "Move Do&wn", "down", QKeySequence(Qt::ALT | Qt::Key_Down), nullptr,
         [](TVantori1 &w) { w.d->rows->TDownBtnClick(); }},
        {"Filter1", "&Filter Rows...", nullptr, QKeySequence(Qt::CTRL | Qt::Key_F), nullptr, &TVantori1::openFilter},
        // View and Quotes menus
        {"Refresh1", "&Refresh", "refresh", QKeySequence(Qt::CTRL | Qt::Key_F5), nullptr, &TVantori1::TRefreshBtnClick},
        {"GetQuotes1", "&Get Quotes", "getquotes", QKeySequence(Qt::Key_F5), nullptr,
         [](TVantori1 &w) { w.quotes().startOrStop(); }},
        {"RecalculateLastSave1", "Recalculate (&Last Save)", "calc", QKeySequence(Qt::Key_F9), nullptr,
         &TVantori1::TCalcBtnClick},
        {"RecalculateCost1", "Recalculate (&Cost)", "calc2", QKeySequence(Qt::SHIFT | Qt::Key_F9), nullptr,
         &TVantori1::TCalcBtn2Click},
        // Right-click menu of the tree
        {"OpenList1", "&Open", "open", QKeySequence(Qt::Key_Return), nullptr, &TVantori1::TreeView1DblClick},
        {"DeleteList1", "&Delete", nullptr, QKeySequence(Qt::Key_Delete), nullptr, &TVantori1::deleteSelectedList},
        // Graphs, Report, Tools, Help menus
        {"PieChartDistribution1", "Pie Chart Distribution", "piechart", QKeySequence(), nullptr,
         [](TVantori1 &w) { w.charts().PieChartDistribution1Click(); }},
        {"ProfitLossHistogram1", "Profit / Loss Histogram", "histogram", QKeySequence(), nullptr,
         [](TVantori1 &w) { w.charts().ProfitLossHistogram1Click(); }},
        {"ValueChart1", "Value Chart...", nullptr, QKeySequence(), nullptr,
         [](TVantori1 &w) { w.charts().ValueChart1Click(); }},
        {"PrintcurrentStockList1", "Print Current Stock List", "printlist", QKeySequence(Qt::CTRL | Qt::Key_P), nullptr,
         [](TVantori1 &w) { w.reports().PrintcurrentStockList1Click(); }},
        {"PrintDollarCostAverages1", "Print Dollar Cost Averages", "printavg", QKeySequence(Qt::CTRL | Qt::Key_R),
         nullptr, [](TVantori1 &w) { w.reports().PrintDollarCostAverages1Click(); }},
        {"Performance1", "&Performance...", nullptr, QKeySequence(), nullptr,
         [](TVantori1 &w) { w.d->performance->Performance1Click(); }},
        {"SetColors1", "Set Colors", "colors", QKeySequence(), nullptr,
         [](TVantori1 &w) { w.d->settings->SetColors1Click(); }},
        {"SetOptions1", "Set Options", "options", QKeySequence(), nullptr,
         [](TVantori1 &w) { w.d->settings->SetOptions1Click(); }},
        {"WindowsCalculator1", "Calculator", "calculator", QKeySequence(), nullptr,
         &TVantori1::WindowsCalculator1Click},
        {"HelpTableofContents1", "Help Table of Contents", "help", QKeySequence(Qt::Key_F1), nullptr,
         [](TVantori1 &w) { w.help().HelpTableofContents1Click(); }},
        {"QuickTips1", "Quick Tips", "tips", QKeySequence(), nullptr, [](TVantori1 &w) { w.help().QuickTips1Click(); }},
        {"AboutVantori1", "About Vantori", "about", QKeySequence(), nullptr,
         [](TVantori1 &w) { w.help().AboutVantori1Click(); }},
        // Tool bar
        {"TOpenBtn", "Open", "open", QKeySequence(), "Open Stock List", &TVantori1::TOpenBtnClick},
        {"TRefreshBtn", "Refresh", "refresh", QKeySequence(), nullptr, &TVantori1::TRefreshBtnClick},
        {"TNewBtn", "New", "new", QKeySequence(), "Create New Stock List", &TVantori1::TNewBtnClick},
        {"TSaveBtn", "Save", "save", QKeySequence(), "Save Stock List", [](TVantori1 &w) { w.TSaveBtnClick(); }},
        {"TAddBtn", "Add Row", "addrow", QKeySequence(), "Add Row to Grid",
         [](TVantori1 &w) { w.d->rows->TAddBtnClick(); }},
        {"TDeleteBtn", "Delete Row", "deleterow", QKeySequence(), "Delete Row From Grid",
         [](TVantori1 &w) { w.d->rows->TDeleteBtnClick(); }},
        {"TRunBtn", "Get Quotes", "getquotes", QKeySequence(), nullptr, [](TVantori1 &w) { w.quotes().startOrStop(); }},
        {"TPrintBtn", "Print", "print", QKeySequence(), "Print current Stock List",
         [](TVantori1 &w) { w.reports().PrintcurrentStockList1Click(); }},
        {"TMergeBtn", "Merge", "merge", QKeySequence(), "Merge Stock Lists", &TVantori1::TMergeBtnClick},
        {"TUpBtn", "Move Up", "up", QKeySequence(), "Move Highlighted Stock Up one",
         [](TVantori1 &w) { w.d->rows->TUpBtnClick(); }},
        {"TDownBtn", "Move Down", "down", QKeySequence(), "Move Highlighted Stock Down one",
         [](TVantori1 &w) { w.d->rows->TDownBtnClick(); }},
        {"TCalcBtn", "Recalculate (Last Save)", "calc", QKeySequence(),
         "Recalculate Totals using  Last Save Difference", &TVantori1::TCalcBtnClick},
        {"TCalcBtn2", "Recalculate (Cost)", "calc2", QKeySequence(),
         "Recalculate Totals using Average Price Difference", &TVantori1::TCalcBtn2Click},
        {"THelpBtn", "Help", "help", QKeySequence(), "Help with Stock List",
         [](TVantori1 &w) { w.help().HelpTableofContents1Click(); }},
        // Only while quotes are being fetched
        {"StopQuotes1", "Stop Getting Quotes", "stop", QKeySequence(Qt::Key_Escape), nullptr,
         [](TVantori1 &w) { w.quotes().stop(); }},
    };
    // Every row becomes an action parented to the window, so the window owns and deletes them all.
    for (const Command &s : commands) {
        auto *a = new QAction(QString::fromLatin1(s.text), this);
        a->setObjectName(QString::fromLatin1(s.name));
        // Rows with a null icon name, such as SaveAs1 or Import1, show as text only in their
        // menus.
        if (s.iconName)
            a->setIcon(icon(s.iconName));
        // An empty key sets no shortcut at all. WindowShortcut lets the key fire wherever focus is
        // inside this window; a few actions are narrowed to one pane further down.
        if (!s.shortcut.isEmpty()) {
            a->setShortcut(s.shortcut);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        const QString hint = s.hint ? QString::fromLatin1(s.hint) : QString();
        // With no hint, the tip is the text without its mnemonic marker. For example, "Save Stock
        // List &As..." with Ctrl+Shift+S becomes "Save Stock List As... (Ctrl+Shift+S)".
        a->setToolTip(withShortcut(hint.isEmpty() ? a->text().remove(QLatin1Char('&')) : hint, s.shortcut));
        // Rows without a hint get an empty status tip, so passing over them leaves the status
        // bar's own line alone.
        a->setStatusTip(hint);
        if (s.run) {
            // The function is copied out of the row because the table is a local array that is
            // gone once buildActions returns, while the connection lives on.
            const auto run = s.run;
            // A command works on what the user sees: a cell still being edited counts.
            connect(a, &QAction::triggered, this, [this, run] {
                guarded(prompts(), [this, run] {
                    // Committing first writes a half-typed cell into the grid, so Save, Get Quotes
                    // and the rest see the value the user typed. Without it, that edit would be
                    // left out or lost.
                    StringGrid1->commitEdit();
                    run(*this);
                });
            });
        } else {
            // A row without a function stays as a greyed-out entry.
            a->setEnabled(false);
        }
        // Adding the action to the window is what makes its key live for actions that appear only
        // on the tool bar or in a right-click menu.
        addAction(a);
    }

    // A tool bar button names the key of its menu item.
    const std::pair<const char *, const char *> keyOf[] = {
        {"TOpenBtn", "OpenStockList1"},
        {"TRefreshBtn", "Refresh1"},
        {"TNewBtn", "CreateNewStockList1"},
        {"TSaveBtn", "AddStocksorFundstoAccount1"},
        {"TAddBtn", "AddRow1"},
        {"TDeleteBtn", "DeleteRow1"},
        {"TRunBtn", "GetQuotes1"},
        {"TPrintBtn", "PrintcurrentStockList1"},
        {"TMergeBtn", "MergeStockLists1"},
        {"TUpBtn", "MoveUp1"},
        {"TDownBtn", "MoveDown1"},
        {"TCalcBtn", "RecalculateLastSave1"},
        {"TCalcBtn2", "RecalculateCost1"},
        {"THelpBtn", "HelpTableofContents1"},
    };
    // Tool bar rows carry no key of their own, so their tip borrows the key of the matching menu
    // item and replaces the tip set above. For example, TSaveBtn with hint "Save Stock List" and
    // Ctrl+S from AddStocksorFundstoAccount1 gives "Save Stock List (Ctrl+S)". TRefreshBtn has no
    // hint, so it gives "Refresh (Ctrl+F5)". Both names in each pair must exist in the table,
    // because the results of action() are used unchecked.
    for (const auto &[button, item] : keyOf) {
        QAction *a = action(QString::fromLatin1(button));
        const QString tip = a->statusTip().isEmpty() ? a->text().remove(QLatin1Char('&')) : a->statusTip();
        a->setToolTip(withShortcut(tip, action(QString::fromLatin1(item))->shortcut()));
    }

    // Keys that belong to one pane: Delete clears cells in the grid and deletes a list in
    // the tree, and Return opens the list under the cursor.
    for (const char *name : {"Clear1", "OpenList1", "DeleteList1"})
        action(QString::fromLatin1(name))->setShortcutContext(Qt::WidgetShortcut);
    // Return on the main keys and Enter on the keypad both open a list. The action is added to the
    // tree so that its widget-bound shortcut can fire while the tree has focus. Clear1 and
    // DeleteList1 share Delete, so bound to the whole window the two would clash.
    QAction *openList = action(QStringLiteral("OpenList1"));
    openList->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    TreeView1->addAction(openList);

    // Undo and Redo name the step they take back or make again: "Undo Paste".
    QAction *undo = action(QStringLiteral("Undo1"));
    QAction *redo = action(QStringLiteral("Redo1"));
    // Redo answers both Ctrl+Shift+Z and Ctrl+Y. The tip below uses only the first of these keys.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The actions follow the history's undo stack; the history keeps ownership of it.
    const QUndoStack *steps = d->history->stack();
    // An empty step name leaves the bare verb. For example, step "Paste" gives the text "&Undo
    // Paste" and the tip "Undo Paste (Ctrl+Z)"; when nothing is left to undo, the text is just
    // "&Undo".
    const auto name = [](QAction *a, const QString &verb, const QString &step) {
        const QString text = step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
        a->setText(QLatin1Char('&') + text);
        a->setToolTip(withShortcut(text, a->shortcut()));
    };
    connect(steps, &QUndoStack::undoTextChanged, undo,
            [undo, name](const QString &step) { name(undo, QStringLiteral("Undo"), step); });
    connect(steps, &QUndoStack::redoTextChanged, redo,
            [redo, name](const QString &step) { name(redo, QStringLiteral("Redo"), step); });
    // Undo and Redo grey out exactly when the stack has nothing to take back or make again.
    connect(steps, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(steps, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The stack signals only changes, so the starting state is copied once here.
    undo->setEnabled(steps->canUndo());
    redo->setEnabled(steps->canRedo());

    // The enabled state of Stop stands for "a retrieval is running"; Get Quotes in the menu is
    // kept as its opposite. The tool bar's TRunBtn is not tied to this.
    QAction *stop = action(QStringLiteral("StopQuotes1"));
    QAction *getQuotes = action(QStringLiteral("GetQuotes1"));
    connect(stop, &QAction::enabledChanged, getQuotes, [getQuotes](bool running) { getQuotes->setEnabled(!running); });
    // Stop starts enabled like every other row, so disabling it here emits enabledChanged and
    // switches Get Quotes on.
    stop->setEnabled(false);
}

// Lays out the menu bar from named actions; the order of the add calls is the order the user sees.
// The same action object may also sit on the tool bar or in a right-click menu, so enabling it or
// relabelling it changes it everywhere at once.
void TVantori1::buildMenus()
{
    auto add = [this](QMenu *menu, const char *name) { menu->addAction(action(QString::fromLatin1(name))); };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "OpenStockList1");
    add(file, "AddStocksorFundstoAccount1");
    add(file, "SaveAs1");
    add(file, "CreateNewStockList1");
    add(file, "MergeStockLists1");
    file->addSeparator();
    add(file, "Import1");
    add(file, "Export1");
    // This separator and the ones after Tools and Help get object names so they can be found by
    // name; the other separators have none.
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    add(file, "Exit1");

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, "Undo1");
    add(edit, "Redo1");
    edit->addSeparator();
    add(edit, "Cut1");
    add(edit, "Copy1");
    add(edit, "Paste1");
    add(edit, "Clear1");
    edit->addSeparator();
    add(edit, "AddRow1");
    add(edit, "DeleteRow1");
    add(edit, "MoveUp1");
    add(edit, "MoveDown1");

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    add(view, "Refresh1");
    add(view, "Filter1");

    QMenu *quotes = menuBar()->addMenu(QStringLiteral("&Quotes"));
    add(quotes, "GetQuotes1");
    add(quotes, "StopQuotes1");
    quotes->addSeparator();
    add(quotes, "RecalculateLastSave1");
    add(quotes, "RecalculateCost1");

    QMenu *graphs = menuBar()->addMenu(QStringLiteral("&Graphs"));
    add(graphs, "PieChartDistribution1");
    add(graphs, "ProfitLossHistogram1");
    add(graphs, "ValueChart1");

    QMenu *report = menuBar()->addMenu(QStringLiteral("&Report"));
    add(report, "PrintcurrentStockList1");
    add(report, "PrintDollarCostAverages1");
    report->addSeparator();
    add(report, "Performance1");

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    add(tools, "SetColors1");
    add(tools, "SetOptions1");
    tools->addSeparator()->setObjectName(QStringLiteral("N3"));
    add(tools, "WindowsCalculator1");

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "HelpTableofContents1");
    add(help, "QuickTips1");
    help->addSeparator()->setObjectName(QStringLiteral("N1"));
    add(help, "AboutVantori1");
}

// Builds the right-click menus of the grid and the tree from named actions. In each item list,
// nullptr stands for a separator.
void TVantori1::buildContextMenus()
{
    auto menuOf = [this](QWidget *owner, const char *name, std::initializer_list<const char *> items) {
        auto *menu = new QMenu(owner);
        menu->setObjectName(QString::fromLatin1(name));
        for (const char *item : items) {
            if (item)
                menu->addAction(action(QString::fromLatin1(item)));
            else
                menu->addSeparator();
        }
        return menu;
    };

    QMenu *gridMenu = menuOf(StringGrid1, "GridMenu",
                             {"Undo1", "Redo1", nullptr, "Cut1", "Copy1", "Paste1", "Clear1", nullptr, "AddRow1",
                              "DeleteRow1", "MoveUp1", "MoveDown1"});
    // With a custom policy, the grid reports the click position in viewport coordinates, so the
    // position is mapped from the viewport and not from the grid widget.
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this, gridMenu](const QPoint &pos) { gridMenu->popup(StringGrid1->viewport()->mapToGlobal(pos)); });

    // The tree menu reuses OpenList1 and DeleteList1, the same actions that carry Return and
    // Delete in the tree.
    QMenu *treeMenu = menuOf(TreeView1, "TreeMenu", {"OpenList1", "DeleteList1", nullptr, "Refresh1"});
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this, treeMenu](const QPoint &pos) {
        // The menu works on the node it was opened on; only a list can be opened or deleted.
        QTreeWidgetItem *node = TreeView1->itemAt(pos);
        if (node)
            TreeView1->setCurrentItem(node);
        // Only top-level nodes count as lists. A right-click on a child node or on empty space
        // greys out Open and Delete, and leaves only Refresh usable.
        const bool onList = node && !node->parent();
        action(QStringLiteral("OpenList1"))->setEnabled(onList);
        action(QStringLiteral("DeleteList1"))->setEnabled(onList);
        treeMenu->popup(TreeView1->viewport()->mapToGlobal(pos));
    });
    // The greying above is meant for the menu alone. Without re-enabling here, a right-click on
    // empty space would leave Return and Delete dead in the tree.
    connect(treeMenu, &QMenu::aboutToHide, this, [this] {
        // Return keeps opening lists once the menu is gone.
        action(QStringLiteral("OpenList1"))->setEnabled(true);
        action(QStringLiteral("DeleteList1"))->setEnabled(true);
    });
}

// Places the named actions on a movable tool bar, with the totals labels between the file buttons
// and the row-moving and recalculating buttons. It must run after buildActions. It expects Label1
// to be null on entry, because that is how add() tells the buttons before the totals from those
// after them.
void TVantori1::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Tool Bar"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->setIconSize(QSize(24, 24));
    // Captions sit under the icons by default; keepTotalsInSight switches the buttons before the
    // totals to pictures alone when the window is too narrow.
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    auto add = [this, bar](const char *name, bool iconOnly = false) {
        QAction *a = action(QString::fromLatin1(name));
        bar->addAction(a);
        // widgetForAction gives the button the bar made for the action. Naming it after the action
        // lets findChild below, and other code, reach the button itself.
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a))) {
            button->setObjectName(QString::fromLatin1(name));
            // A screen reader hears the hint when there is one, else the caption: "Open Stock
            // List" rather than "Open".
            button->setAccessibleName(a->statusTip().isEmpty() ? a->text().remove(QLatin1Char('&')) : a->statusTip());
            if (iconOnly)
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            else if (!Label1)
                d->captionedButtons << button; // before the totals: they drop their captions when room is short
        }
    };
    add("TOpenBtn");
    add("TRefreshBtn");
    add("TNewBtn");
    add("TSaveBtn");
    bar->addSeparator();
    add("TAddBtn");
    add("TDeleteBtn");
    bar->addSeparator();
    add("TRunBtn");
    add("TPrintBtn");
    add("TMergeBtn");
    bar->addSeparator();

    // Created only after the first ten buttons are added, so that add() has put exactly those
    // buttons into captionedButtons.
    Label1 = new QLabel(QStringLiteral(" Total: 0.00"));
    Label1->setObjectName(QStringLiteral("Label1"));
    // No fixed accessible name: a screen reader then reads the text, amount and all.
    Label1->setAccessibleDescription(QStringLiteral("Total of the list"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // The 130 and 64 set here are only floors; keepTotalsInSight raises them to the width the
    // current text needs.
    Label1->setMinimumWidth(130);
    Label1->setContentsMargins(4, 0, 8, 0);
    // An amount is never cut: the labels are as wide as their texts.
    Label1->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    bar->addWidget(Label1);
    Label2 = new QLabel(QStringLiteral("0.00"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAccessibleDescription(QStringLiteral("Change of the total"));
    Label2->setMinimumWidth(64);
    Label2->setContentsMargins(0, 0, 8, 0);
    Label2->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // A label hidden inside a tool bar must be hidden through its action.
    d->label2Action = bar->addWidget(Label2);
    d->label2Action->setObjectName(QStringLiteral("Label2Action"));
    // The change label starts hidden; showChange switches it through this action.
    d->label2Action->setVisible(false);
    bar->addSeparator();
    add("TUpBtn", true);
    add("TDownBtn", true);
    bar->addSeparator();
    add("TCalcBtn", true);
    add("TCalcBtn2", true);
    // These four keep their plain type when the scheme asks for bold text.
    for (const char *name : {"TUpBtn", "TDownBtn", "TCalcBtn", "TCalcBtn2"}) {
        // A fresh QFont with bold explicitly off, so a bold scheme font set on the bar or the
        // window does not reach these buttons.
        QFont plain;
        plain.setBold(false);
        // The buttons are found by the object names add() gave them, so all four must have been
        // added first, or this dereferences null.
        bar->findChild<QToolButton *>(QLatin1String(name))->setFont(plain);
    }
    bar->addSeparator();
    add("THelpBtn");
    // A longer amount, another type or the change label shown: the bar asks for a new
    // layout, and the window keeps the room the totals need.
    bar->installEventFilter(this);
}

namespace {

// The width a tool bar button of the bar would take showing its picture alone.
int iconOnlyWidth(const QToolButton *button)
{
    // Asks the style how wide the button would be with only its icon. This gives the width the
    // button would have without its caption, without switching the button to find out.
    QStyleOptionToolButton opt;
    opt.initFrom(button);
    opt.toolButtonStyle = Qt::ToolButtonIconOnly;
    opt.iconSize = button->iconSize();
    opt.icon = button->icon();
    opt.subControls = QStyle::SC_ToolButton;
    opt.features = QStyleOptionToolButton::None;
    opt.rect.setSize(opt.iconSize);
    return button->style()->sizeFromContents(QStyle::CT_ToolButton, &opt, opt.iconSize, button).width();
}

} // namespace

void TVantori1::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first; the bar is then fitted to the new width.
    QMainWindow::resizeEvent(event);
    keepTotalsInSight();
}

// Works out how wide the window must be to keep the totals in view, and chooses whether the
// buttons before the totals show captions. Changing the minimum width or a button style sends
// fresh resize and layout events back through resizeEvent and the bar's event filter; the
// fittingBar guard ends that loop, and the rollback clears it on every return.
void TVantori1::keepTotalsInSight()
{
    if (d->fittingBar || !Label1 || !Label2)
        return;
    QScopedValueRollback<bool> busy(d->fittingBar, true);
    // The tool bar squeezes what it may; the labels may not go below their texts.
    Label1->setMinimumWidth(std::max(130, Label1->sizeHint().width()));
    Label2->setMinimumWidth(std::max(64, Label2->sizeHint().width()));
    auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    // A vertical or floating bar is not limited by the window's width, so nothing needs fitting;
    // the label floors above still apply.
    if (!bar || bar->orientation() != Qt::Horizontal || bar->isFloating())
        return;
    // Everything up to the change label, then the overflow button: the buttons after the
    // labels go behind that button first, the totals never do. When the window is too
    // narrow for the captions, the buttons before the totals show their pictures alone.
    const QStyle *style = bar->style();
    const QMargins margins = bar->layout() ? bar->layout()->contentsMargins() : QMargins();
    const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, bar);
    // Both sums start from the fixed parts of the bar: its margins, two frame widths, the overflow
    // button, and the move handle when the bar is movable.
    int room = margins.left() + margins.right() + 2 * style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, bar)
               + style->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, bar) + spacing;
    if (bar->isMovable())
        room += style->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar) + spacing;
    room += 8; // the main window's own edges
    // room counts the items as they are shown now; pictures counts them with each captioned button
    // at its icon-only width.
    int pictures = room;
    for (QAction *a : bar->actions()) {
        QWidget *item = bar->widgetForAction(a);
        if (item && a->isVisible()) {
            // An item takes the larger of its preferred and minimum width, plus one item spacing.
            const int width = std::max(item->sizeHint().width(), item->minimumWidth()) + spacing;
            room += width;
            auto *button = qobject_cast<QToolButton *>(item);
            pictures += button && d->captionedButtons.contains(button) ? iconOnlyWidth(button) + spacing : width;
        }
        // Counting stops at the change label, so the buttons after it may go behind the overflow
        // button. When that label is hidden, it adds nothing to the sums.
        if (a == d->label2Action)
            break;
    }
    // All captioned buttons are switched together below, so the first one tells the state of all
    // of them.
    const bool captioned =
        d->captionedButtons.isEmpty() || d->captionedButtons.first()->toolButtonStyle() != Qt::ToolButtonIconOnly;
    if (captioned)
        d->captionsWidth = room - pictures; // measured while shown; the captions take as much again
    const int withCaptions = captioned ? room : room + d->captionsWidth;
    // While captions show, the window may shrink down to the pictures-only width, since the
    // buttons will drop their captions before the totals are lost. It is never smaller than the
    // window layout's own minimum.
    const int least = std::max(captioned ? pictures : room, layout() ? layout()->minimumSize().width() : 0);
    if (minimumWidth() != least)
        setMinimumWidth(least);
    // For example, with withCaptions 900, a width of 850 gives pictures only, and widening to 900
    // or more brings the captions back.
    const Qt::ToolButtonStyle wanted = width() >= withCaptions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    for (QToolButton *button : std::as_const(d->captionedButtons))
        button->setToolButtonStyle(wanted);
}

// Showing or hiding the change label changes the width the totals need, so the bar is fitted
// again.
void TVantori1::showChange(bool visible)
{
    d->label2Action->setVisible(visible);
    keepTotalsInSight();
}

// Reads the action rather than the label, because the label's visibility inside a tool bar is set
// through its action.
bool TVantori1::changeShown() const
{
    return d->label2Action->isVisible();
}
