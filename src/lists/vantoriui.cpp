// Menus and tool bar of the main window.
#include "lists/vantori.h"

#include "platform/gridview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Icons come from the program's Qt resources, one SVG per command: "open" becomes
// ":/icons/open.svg".
QIcon icon(const char *name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

// Every command of the window is one QAction, made here from the table below and found again by
// its object name through action(); the menus and tool bar only place these actions, so they need
// them made first.
void TVantori1::buildActions()
{
    // One row of the table: the object name, the text shown (an '&' marks the access key), an icon
    // name or null for none, a shortcut or an empty one, a hint for tool tip and status bar or
    // null, and the member run on triggering.
    struct Command {
        const char *name;
        const char *text;
        const char *iconName;
        QKeySequence shortcut;
        const char *hint;
        void (TVantori1::*run)();
    };
    // Commands whose windows are still to come stay in place, disabled (run == nullptr).
    const Command commands[] = {
        // File menu
        {"OpenStockList1", "Open Stock List", "open", QKeySequence(Qt::CTRL | Qt::Key_O), nullptr, &TVantori1::TOpenBtnClick},
        {"AddStocksorFundstoAccount1", "Save Stock List", "save", QKeySequence(Qt::CTRL | Qt::Key_S), nullptr, &TVantori1::TSaveBtnClick},
        {"CreateNewStockList1", "Create New Stock List", "new", QKeySequence(Qt::CTRL | Qt::Key_N), nullptr, &TVantori1::TNewBtnClick},
        {"MergeStockLists1", "Merge Stock Lists", "merge", QKeySequence(Qt::CTRL | Qt::Key_M), nullptr, &TVantori1::TMergeBtnClick},
        {"Exit1", "Exit", "exit", QKeySequence(Qt::Key_F12), nullptr, &TVantori1::Exit1Click},
        // Edit menu
        {"Cut1", "Cut", "cut", QKeySequence(Qt::CTRL | Qt::Key_X), nullptr, &TVantori1::Cut1Click},
        {"Copy1", "&Copy", "copy", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr, &TVantori1::Copy1Click},
        {"Paste1", "&Paste", "paste", QKeySequence(Qt::CTRL | Qt::Key_V), nullptr, &TVantori1::Paste1Click},
        // Graphs, Report, Tools, Help menus
        {"PieChartDistribution1", "Pie Chart Distribution", "piechart", QKeySequence(), nullptr, &TVantori1::PieChartDistribution1Click},
        {"ProfitLossHistogram1", "Profit / Loss Histogram", "histogram", QKeySequence(), nullptr, &TVantori1::ProfitLossHistogram1Click},
        {"PrintcurrentStockList1", "Print Current Stock List", "printlist", QKeySequence(Qt::CTRL | Qt::Key_P), nullptr, &TVantori1::PrintcurrentStockList1Click},
        {"PrintDollarCostAverages1", "Print Dollar Cost Averages", "printavg", QKeySequence(Qt::CTRL | Qt::Key_R), nullptr, &TVantori1::PrintDollarCostAverages1Click},
        {"SetColors1", "Set Colors", "colors", QKeySequence(), nullptr, &TVantori1::SetColors1Click},
        {"SetOptions1", "Set Options", "options", QKeySequence(), nullptr, &TVantori1::SetOptions1Click},
        {"WindowsCalculator1", "Windows Calculator", "calculator", QKeySequence(), nullptr, &TVantori1::WindowsCalculator1Click},
        {"HelpTableofContents1", "Help Table of Contents", "help", QKeySequence(Qt::Key_F1), nullptr, nullptr},
        {"QuickTips1", "Quick Tips", nullptr, QKeySequence(), nullptr, nullptr},
        {"AboutVantori1", "About Vantori", "about", QKeySequence(), nullptr, nullptr},
        // Tool bar
        {"TOpenBtn", "Open", "open", QKeySequence(), "Open Stock List", &TVantori1::TOpenBtnClick},
        {"TRefreshBtn", "Refresh", "refresh", QKeySequence(), nullptr, &TVantori1::TRefreshBtnClick},
        {"TNewBtn", "New", "new", QKeySequence(), "Create New Stock List", &TVantori1::TNewBtnClick},
        {"TSaveBtn", "Save", "save", QKeySequence(), "Save Stock List", &TVantori1::TSaveBtnClick},
        {"TAddBtn", "Add Row", "addrow", QKeySequence(), "Add Row to Grid", &TVantori1::TAddBtnClick},
        {"TDeleteBtn", "Delete Row", "deleterow", QKeySequence(), "Delete Row From Grid", &TVantori1::TDeleteBtnClick},
        {"TRunBtn", "Get Quotes", "getquotes", QKeySequence(Qt::Key_F5), nullptr, &TVantori1::TRunBtnClick},
        {"TPrintBtn", "Print", "print", QKeySequence(), "Print current Stock List", &TVantori1::PrintcurrentStockList1Click},
        {"TMergeBtn", "Merge", "merge", QKeySequence(), "Merge Stock Lists", &TVantori1::TMergeBtnClick},
        {"TUpBtn", "Move Up", "up", QKeySequence(), "Move Highlighted Stock Up one", &TVantori1::TUpBtnClick},
        {"TDownBtn", "Move Down", "down", QKeySequence(), "Move Highlighted Stock Down one", &TVantori1::TDownBtnClick},
        {"TCalcBtn", "Recalculate (Last Save)", "calc", QKeySequence(), "Recalculate Totals using  Last Save Difference", &TVantori1::TCalcBtnClick},
        {"TCalcBtn2", "Recalculate (Cost)", "calc2", QKeySequence(), "Recalculate Totals using Average Price Difference", &TVantori1::TCalcBtn2Click},
        {"THelpBtn", "Help", "help", QKeySequence(), "Help with Stock List", nullptr},
        // Only while quotes are being fetched
        {"StopQuotes1", "Stop Getting Quotes", "stop", QKeySequence(Qt::Key_Escape), nullptr, &TVantori1::stopRetrieval},
    };
    // The menu entries and the tool bar buttons are separate actions even where they run the same
    // member (OpenStockList1 and TOpenBtn), so enabling or disabling one leaves the other as it
    // is.
    for (const Command &s : commands) {
        auto *a = new QAction(QString::fromLatin1(s.text), this);
        a->setObjectName(QString::fromLatin1(s.name));
        if (s.iconName)
            a->setIcon(icon(s.iconName));
        if (!s.shortcut.isEmpty()) {
            a->setShortcut(s.shortcut);
            // A window shortcut fires while this window is active, whichever of its widgets has
            // focus.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        const QString hint = s.hint ? QString::fromLatin1(s.hint) : QString();
        // Without a hint the tool tip is the text without its access-key marker, "&Copy" giving
        // "Copy", and the status tip stays empty.
        a->setToolTip(hint.isEmpty() ? a->text().remove(QLatin1Char('&')) : hint);
        a->setStatusTip(hint);
        if (s.run) {
            // The member pointer is copied into the lambda: `commands` is a local table that is
            // gone once this function returns, while the connection lasts as long as the action.
            const auto run = s.run;
            // Each command runs inside handler(), with this window as the connection's context, so
            // the connection ends with the window.
            connect(a, &QAction::triggered, this, [this, run] { handler([this, run] { (this->*run)(); }); });
        } else {
            a->setEnabled(false);
        }
        // Added to the window itself, an action's shortcut works even when it sits in no menu or
        // tool bar, as with StopQuotes1 and Escape.
        addAction(a);
    }
    // StopQuotes1 has a member to run and was enabled by the loop; it starts off, as no quotes are
    // being fetched yet.
    action(QStringLiteral("StopQuotes1"))->setEnabled(false);
    // TRunBtn has no hint, so the loop gave it the tool tip "Get Quotes"; this one names its F5
    // key as well.
    action(QStringLiteral("TRunBtn"))->setToolTip(QStringLiteral("Get Quotes (F5)"));
}

void TVantori1::buildMenus()
{
    // Places an action made by buildActions() in a menu, by its object name.
    auto add = [this](QMenu *menu, const char *name) { menu->addAction(action(QString::fromLatin1(name))); };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "OpenStockList1");
    add(file, "AddStocksorFundstoAccount1");
    add(file, "CreateNewStockList1");
    add(file, "MergeStockLists1");
    // Separators get object names too, so they can be found by name like the actions.
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    add(file, "Exit1");

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, "Cut1");
    add(edit, "Copy1");
    add(edit, "Paste1");

    QMenu *graphs = menuBar()->addMenu(QStringLiteral("&Graphs"));
    add(graphs, "PieChartDistribution1");
    add(graphs, "ProfitLossHistogram1");

    QMenu *report = menuBar()->addMenu(QStringLiteral("&Report"));
    add(report, "PrintcurrentStockList1");
    add(report, "PrintDollarCostAverages1");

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

void TVantori1::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Tool Bar"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    // Puts an action on the bar and names the button Qt makes for it after the command, so
    // findChild() below finds it; its accessible name is the action's tool tip. With `iconOnly`
    // the button drops the text the bar puts under every icon.
    auto add = [this, bar](const char *name, bool iconOnly = false) {
        QAction *a = action(QString::fromLatin1(name));
        bar->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a))) {
            button->setObjectName(QString::fromLatin1(name));
            button->setAccessibleName(a->toolTip());
            if (iconOnly)
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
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

    // The total starts at 0.00; the tool bar takes ownership of the label once addWidget() places
    // it.
    Label1 = new QLabel(QStringLiteral(" Total: 0.00"));
    Label1->setObjectName(QStringLiteral("Label1"));
    // No fixed accessible name: a screen reader then reads the text, amount and all.
    Label1->setAccessibleDescription(QStringLiteral("Total of the list"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setMinimumWidth(130);
    Label1->setContentsMargins(4, 0, 8, 0);
    bar->addWidget(Label1);
    Label2 = new QLabel(QStringLiteral("0.00"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAccessibleDescription(QStringLiteral("Change of the total"));
    Label2->setMinimumWidth(64);
    Label2->setContentsMargins(0, 0, 8, 0);
    // A label hidden inside a tool bar must be hidden through its action.
    m_label2Action = bar->addWidget(Label2);
    m_label2Action->setObjectName(QStringLiteral("Label2Action"));
    // The change label starts hidden; showChange() shows it.
    m_label2Action->setVisible(false);
    bar->addSeparator();
    add("TUpBtn", true);
    add("TDownBtn", true);
    bar->addSeparator();
    add("TCalcBtn", true);
    add("TCalcBtn2", true);
    // These four keep their plain type when the scheme asks for bold text.
    for (const char *name : {"TUpBtn", "TDownBtn", "TCalcBtn", "TCalcBtn2"}) {
        // A default QFont is the application font; set on the button with bold off, it keeps these
        // buttons plain whatever font the bar passes on.
        QFont plain;
        plain.setBold(false);
        bar->findChild<QToolButton *>(QLatin1String(name))->setFont(plain);
    }
    bar->addSeparator();
    add("THelpBtn");
}

// Shows or hides the change label through the action that holds it in the tool bar.
void TVantori1::showChange(bool visible)
{
    m_label2Action->setVisible(visible);
}

// Reports the action's visible flag, which stays true while the window itself is hidden or
// minimized.
bool TVantori1::changeShown() const
{
    return m_label2Action->isVisible();
}
