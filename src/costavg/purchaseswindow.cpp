// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/purchaseswindow.h"

#include "app/settingsevents.h"
#include "costavg/averagecost.h"
#include "costavg/eventrows.h"
#include "costavg/holdingevents.h"
#include "costavg/ledger.h"
#include "costavg/performance.h"
#include "lists/gridtext.h"
#include "lists/listlock.h"
#include "platform/numbers.h"
#include "platform/errorguard.h"
#include "platform/gridtablemodel.h"
#include "platform/gridview.h"
#include "platform/prompts.h"
#include "platform/qtcolors.h"
#include "platform/stylesheet.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Column headings of the purchases grid, written into row 0 so that data rows start at 1; their
// order matches the CostAverage column indices used below, and columns 2 to 4 (Quantity, Price,
// Extension) are the right-aligned ones.
const char *const kHeadings[5] = {"Trans. Type", "Date", "Quantity", "Price", "Extension"};
// Pixel widths of the five columns in heading order; the last column also stretches to fill the
// window.
const int kWidths[5] = {102, 86, 85, 84, 124};
// How long a save waits for another program writing the same list to finish.
constexpr int kLedgerLockWaitMs = 1500;

// Editors of one column; cells are drawn as every other grid cell is.
class EditorDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the globals rather than a copy, so the globals must outlive the
    // delegate; colours are read again each time an editor is made, so a scheme change reaches the
    // next editor opened.
    EditorDelegate(GridView *view, const TGlobals &globals)
        : QStyledItemDelegate(view), m_view(view), m_globals(globals)
    {
    }

    // Drawing goes to the view's own item delegate, so a column with an editor of its own looks
    // like every other column.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_view->itemDelegate()->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_view->itemDelegate()->sizeHint(option, index);
    }
    // The editor gets at least the width it asks for, and never less than the cell; the height
    // stays that of the cell.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // A narrow column must not cut the date or the type off while it is edited.
        QRect r = option.rect;
        r.setWidth(std::max(r.width(), editor->sizeHint().width()));
        editor->setGeometry(r);
    }

protected:
    // Gives a new editor the grid's background and text colours in every palette role a combo box
    // or line edit paints with, and the grid's bold setting; autoFillBackground makes the Base
    // colour show behind the editor.
    void colour(QWidget *editor) const
    {
        QPalette pal = editor->palette();
        for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
            pal.setColor(role, toQColor(m_globals.GridColor));
        for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            pal.setColor(role, toQColor(m_globals.GridTextColor));
        editor->setPalette(pal);
        editor->setAutoFillBackground(true);
        QFont f = editor->font();
        f.setBold(m_globals.BoldText);
        editor->setFont(f);
    }

    GridView *m_view;
    const TGlobals &m_globals;
};

// The transaction type (or the kind of event): a list that takes only its own items.
class TypeDelegate : public EditorDelegate {
public:
    // The defaults serve the purchases grid; the events grid passes "Kind" and EventRows::kinds()
    // instead.
    TypeDelegate(GridView *view, const TGlobals &globals, QString name = QStringLiteral("Trans. Type"),
                 QStringList items = {CostAverage::kPurchase, CostAverage::kSell})
        : EditorDelegate(view, globals), m_name(std::move(name)), m_items(std::move(items))
    {
    }

    // A non-editable combo, so only the given items can be chosen; a pick commits and closes at
    // once, so one click ends the edit without Enter. The const_cast is needed because commitData
    // and closeEditor are non-const signals emitted from a const method.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setAccessibleName(m_name);
        box->addItems(m_items);
        box->setEditable(false);
        colour(box);
        auto *self = const_cast<TypeDelegate *>(this);
        QObject::connect(box, &QComboBox::activated, box, [self, box] {
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        return box;
    }
    // findText gives -1 when the cell holds text that is none of the items, which leaves the combo
    // with no selection.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    }
    // With nothing selected the cell keeps its text, so opening and leaving the editor on an
    // unknown type does not wipe it.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
    }

private:
    QString m_name;
    QStringList m_items;
};

// The date: typed in the user's short date format, or picked from a calendar. A text
// that reads as a date is written back in that format; any other text stays as typed,
// and the calculation names its row.
class DateDelegate : public EditorDelegate {
public:
    using EditorDelegate::EditorDelegate;

    // A line edit with the date format as placeholder and a calendar button at its trailing end;
    // the calendar fills the field, commits and ends the edit in one step.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setAccessibleName(QStringLiteral("Date"));
        edit->setPlaceholderText(CostAverage::dateFormat());
        colour(edit);
        QAction *pick = edit->addAction(QIcon(QStringLiteral(":/icons/calendar.svg")), QLineEdit::TrailingPosition);
        pick->setObjectName(QStringLiteral("PickDate"));
        pick->setText(QStringLiteral("Pick a Date"));
        pick->setToolTip(pick->text());
        auto *self = const_cast<DateDelegate *>(this);
        // The editor is the connection's context, so the lambda is dropped together with the
        // editor.
        QObject::connect(pick, &QAction::triggered, edit, [self, edit] {
            // A child of the editor, so the editor stays open while the calendar is up.
            auto *calendar = new QCalendarWidget(edit);
            calendar->setObjectName(QStringLiteral("DateCalendar"));
            // As a popup the calendar closes on a click outside it, and WA_DeleteOnClose then
            // deletes it, so no calendar outlives its use.
            calendar->setWindowFlags(Qt::Popup);
            calendar->setAttribute(Qt::WA_DeleteOnClose);
            // Opens on the date already typed when it parses, else on today.
            const auto shown = CostAverage::parseDate(edit->text());
            calendar->setSelectedDate(shown ? *shown : QDate::currentDate());
            // activated fires on a double-click or Enter in the calendar; the date is written in
            // the user's format before the commit so the model receives that text.
            QObject::connect(calendar, &QCalendarWidget::activated, edit, [self, edit, calendar](QDate date) {
                edit->setText(CostAverage::formatDate(date));
                calendar->close();
                emit self->commitData(edit);
                emit self->closeEditor(edit);
            });
            // A popup is a top-level window, so its position is given in screen coordinates: just
            // below the field.
            calendar->move(edit->mapToGlobal(QPoint(0, edit->height())));
            calendar->show();
            calendar->setFocus();
        });
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The text is trimmed before parsing, so leading or trailing spaces never reach the cell,
        // whichever branch is taken.
        const QString typed = static_cast<QLineEdit *>(editor)->text().trimmed();
        const auto date = CostAverage::parseDate(typed);
        model->setData(index, date ? CostAverage::formatDate(*date) : typed, Qt::EditRole);
    }
};

using StyleSheet::css;

// A disabled caption: the caption colour, half see-through.
QString faded(ColorValue v)
{
    // Alpha 110 of 255, a little under half opaque; used for the disabled tool button text.
    const QColor c = toQColor(v);
    return QStringLiteral("rgba(%1, %2, %3, 110)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Quantities the user sees as equal are equal, whatever the sums of decimals leave over.
bool sameQuantity(double a, double b)
{
    // A relative tolerance of 1e-9 of the larger magnitude, never below 1e-9 absolute. For example
    // 0.1 + 0.2 and 0.3 differ by about 5.6e-17 and count as equal; for 1,000,000 shares any
    // difference up to 0.001 is ignored.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

} // namespace

// m_shownList is called whenever the name of the list shown in the holdings grid is needed, so it
// reflects the list at that moment, not at construction.
TCostAve1::TCostAve1(Prompts &prompts, GridModel &holdings, const TGlobals &globals, std::function<QString()> shownList,
                     QWidget *parent)
    : QMainWindow(parent), m_prompts(prompts), m_holdings(holdings), m_globals(globals),
      m_shownList(std::move(shownList))
{
    setObjectName(QStringLiteral("CostAve1"));
    // A window of its own, not a tool window: the main window's keys would reach through
    // a tool window and act on the holdings.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Cost Average Purchases / Sales"));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    // The headings go in before the change signals are connected below, so writing them does not
    // mark the window modified.
    for (int c = 0; c < 5; ++c)
        m_rows.setCell(c, 0, QString::fromLatin1(kHeadings[c]));
    StringGrid1 = new GridView(&m_rows, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("Purchases and Sales"));
    // Quantity, Price and Extension are the right-aligned columns.
    StringGrid1->tableModel()->setRightAlignedColumns({2, 3, 4});
    StringGrid1->setItemDelegateForColumn(CostAverage::kType, new TypeDelegate(StringGrid1, m_globals));
    StringGrid1->setItemDelegateForColumn(CostAverage::kDate, new DateDelegate(StringGrid1, m_globals));
    for (int c = 0; c < 5; ++c)
        StringGrid1->setColumnWidth(c, kWidths[c]);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);

    // EventRows::headings() is indexed directly, so it must hold at least kColumns entries.
    const QStringList eventHeadings = EventRows::headings();
    for (int c = 0; c < EventRows::kColumns; ++c)
        m_events.setCell(c, 0, eventHeadings[c]);
    EventGrid1 = new GridView(&m_events, this);
    EventGrid1->setObjectName(QStringLiteral("EventGrid1"));
    EventGrid1->setAccessibleName(QStringLiteral("Dividends, Fees and Splits"));
    EventGrid1->tableModel()->setRightAlignedColumns({EventRows::kAmount, EventRows::kTax, EventRows::kRatio});
    EventGrid1->setItemDelegateForColumn(
        EventRows::kKind, new TypeDelegate(EventGrid1, m_globals, QStringLiteral("Kind"), EventRows::kinds()));
    EventGrid1->setItemDelegateForColumn(EventRows::kDate, new DateDelegate(EventGrid1, m_globals));
    // Sized by kColumns: an entry left out would be zero, a column too many would not compile.
    const int eventWidths[EventRows::kColumns] = {80, 86, 85, 84, 76, 60};
    for (int c = 0; c < EventRows::kColumns; ++c)
        EventGrid1->setColumnWidth(c, eventWidths[c]);
    EventGrid1->horizontalHeader()->setStretchLastSection(true);

    // The purchases grid and the events grid share the spare height 3 to 2; the events toolbar
    // sits between them and the average cost label below them.
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("Central"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(StringGrid1, 3);
    // Made without a parent; adding it to the layout reparents it to the central widget.
    m_eventBar = new QToolBar(QStringLiteral("Dividends, Fees and Splits"));
    m_eventBar->setObjectName(QStringLiteral("EventToolBar"));
    layout->addWidget(m_eventBar);
    layout->addWidget(EventGrid1, 2);
    // Shows the average cost and share count of the rows as they are now; the text can be selected
    // and copied.
    CostLabel = new QLabel;
    CostLabel->setObjectName(QStringLiteral("CostLabel"));
    CostLabel->setContentsMargins(6, 4, 6, 0);
    CostLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(CostLabel);
    setCentralWidget(central);

    // Called after the widgets exist, because it fills m_eventBar.
    buildActions();

    // Records not yet in the ledger show in the caption, as unsaved lists do.
    connect(&m_rows, &GridModel::cellChanged, this, [this](int, int row) {
        if (!m_loading && row > 0)
            setWindowModified(true);
    });
    // Adding or deleting a row is a change even when no cell was typed in.
    connect(&m_rows, &GridModel::rowCountChanged, this, [this] {
        if (!m_loading)
            setWindowModified(true);
    });
    // Dividends, fees and splits not yet in the events file are unsaved changes as well.
    connect(&m_events, &GridModel::cellChanged, this, [this](int, int row) {
        if (!m_loading && row > 0)
            setWindowModified(true);
    });
    connect(&m_events, &GridModel::rowCountChanged, this, [this] {
        if (!m_loading)
            setWindowModified(true);
    });
    // Through handler, so an error raised while recolouring is handled the same way as an error in
    // any command.
    connect(&settingsEvents(), &SettingsEvents::schemeChanged, this, [this] { handler([this] { InitColors(); }); });
    resize(560, 470);
}

TCostAve1::~TCostAve1()
{
    // The views read the rows, members that go before the child widgets do.
    delete StringGrid1;
    StringGrid1 = nullptr;
    delete EventGrid1;
    EventGrid1 = nullptr;
}

template <typename F>
bool TCostAve1::handler(F &&f)
{
    // Every command, the recolouring, the load and the close run through here, so an AppError
    // thrown inside them goes to guarded with the prompts; the result is whatever guarded returns.
    return guarded(m_prompts, std::forward<F>(f));
}

void TCostAve1::buildActions()
{
    // One row of the command table; run is null for a command wired by hand.
    struct Command {
        const char *name;
        const char *text;
        const char *iconName;
        QKeySequence shortcut;
        void (TCostAve1::*run)();
    };
    // Both Exit1 and Close1 run Exit1Click, so F12 and Esc close the window the same way.
    const Command commands[] = {
        {"Exit1", "Exit", "exit", QKeySequence(Qt::Key_F12), &TCostAve1::Exit1Click},
        // Esc closes as the close button does; an editor open in a cell takes it first.
        {"Close1", "Close", "exit", QKeySequence(Qt::Key_Escape), &TCostAve1::Exit1Click},
        {"Cut1", "&Cut", "cut", QKeySequence(Qt::CTRL | Qt::Key_X), &TCostAve1::Cut1Click},
        {"Copy1", "&Copy", "copy", QKeySequence(Qt::CTRL | Qt::Key_C), &TCostAve1::Copy1Click},
        {"Paste1", "&Paste", "paste", QKeySequence(Qt::CTRL | Qt::Key_V), &TCostAve1::Paste1Click},
        {"TAddBtn", "Add Row", "addrow", QKeySequence(), &TCostAve1::TAddBtnClick},
        {"TDeleteBtn", "Delete Row", "deleterow", QKeySequence(), &TCostAve1::TDeleteBtnClick},
        {"TAddEventBtn", "Add Dividend, Fee or Split", "addrow", QKeySequence(), &TCostAve1::TAddEventBtnClick},
        {"TDeleteEventBtn", "Delete Dividend, Fee or Split", "deleterow", QKeySequence(),
         &TCostAve1::TDeleteEventBtnClick},
        {"TCalcBtn", "Calculate", "calc", QKeySequence(), &TCostAve1::TCalcBtnClick},
        {"TSaveBtn", "Save", "save", QKeySequence(), &TCostAve1::TSaveBtnClick},
        {"THelpBtn", "Help", "help", QKeySequence(Qt::Key_F1), nullptr},
    };
    for (const Command &c : commands) {
        auto *a = new QAction(QString::fromLatin1(c.text), this);
        a->setObjectName(QString::fromLatin1(c.name));
        a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(c.iconName))));
        // WindowShortcut limits each key to this window, so with the Qt::Window flag set in the
        // constructor these keys never reach the holdings window, nor its keys this one.
        if (!c.shortcut.isEmpty()) {
            a->setShortcut(c.shortcut);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (c.run) {
            // The member pointer is copied into a local so that the lambda captures it by value,
            // not the loop's reference.
            const auto run = c.run;
            connect(a, &QAction::triggered, this, [this, run] { handler([this, run] { (this->*run)(); }); });
        }
        // Added to the window so every shortcut works even for actions placed in no menu or
        // toolbar, as Close1 is; action() later finds them by object name.
        addAction(a);
    }
    QAction *help = action(QStringLiteral("THelpBtn"));
    // Help has no run function because it raises a signal with the page to show rather than acting
    // on the window.
    connect(help, &QAction::triggered, this, [this] { emit helpRequested(helpPage()); });

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(action(QStringLiteral("Exit1")));
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    for (const char *name : {"Cut1", "Copy1", "Paste1"})
        edit->addAction(action(QString::fromLatin1(name)));

    QToolBar *bar = addToolBar(QStringLiteral("Tool Bar"));
    bar->setObjectName(QStringLiteral("AdvToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each tool button gets the action's object name and text as accessible name, so it can be
    // found by name; qobject_cast skips an action shown by something other than a tool button.
    auto add = [this, bar](const char *name) {
        QAction *a = action(QString::fromLatin1(name));
        bar->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a))) {
            button->setObjectName(QString::fromLatin1(name));
            button->setAccessibleName(a->text());
        }
    };
    add("TAddBtn");
    add("TDeleteBtn");
    bar->addSeparator();
    add("TCalcBtn");
    add("TSaveBtn");
    bar->addSeparator();
    add("THelpBtn");

    // The events toolbar gets the same look as the main one, with a title label ahead of its two
    // buttons.
    m_eventBar->setMovable(false);
    m_eventBar->setIconSize(QSize(16, 16));
    m_eventBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *title = new QLabel(QStringLiteral("Dividends, Fees and Splits"));
    title->setObjectName(QStringLiteral("EventTitle"));
    title->setContentsMargins(4, 0, 8, 0);
    m_eventBar->addWidget(title);
    for (const char *name : {"TAddEventBtn", "TDeleteEventBtn"}) {
        QAction *a = action(QString::fromLatin1(name));
        m_eventBar->addAction(a);
        if (auto *button = qobject_cast<QToolButton *>(m_eventBar->widgetForAction(a))) {
            button->setObjectName(QString::fromLatin1(name));
            button->setAccessibleName(a->text());
        }
    }
}

QAction *TCostAve1::action(const QString &objectName) const
{
    // findChild searches every descendant and gives nullptr for an unknown name; the command
    // table's names are distinct, so each finds its own action.
    return findChild<QAction *>(objectName);
}

void TCostAve1::showFor(int row)
{
    // An open window for the same symbol of the same list is only raised; a different holding
    // needs the user's consent and a close that succeeds.
    if (isVisible()) {
        raise();
        activateWindow();
        const QString symbol = m_holdings.cell(GridText::kSymbol, row);
        // With no list callback the list name is empty, as it is for an unsaved list.
        const QString list = m_shownList ? m_shownList() : QString();
        if (symbol == m_holding.symbol && list == m_holding.list)
            return;
        // One holding at a time: the user chooses, and the switch asks what closing asks.
        if (!m_prompts.question(
                QStringLiteral("The purchases of %1 %2 are open. Close them and show the purchases "
                               "of %3 %4?")
                    .arg(m_holding.symbol, m_holding.name, symbol, m_holdings.cell(GridText::kStockName, row))))
            return;
        // close() runs closeEvent and so FormClose; it returns false when the close was refused or
        // the save failed.
        if (!close())
            return; // kept open to be mended
    }
    // Starts from an empty holding; the ledger and events paths stay empty while the list has no
    // name, so the load shows no records and Save refuses.
    m_holding = Holding();
    m_holding.row = row;
    m_holding.symbol = m_holdings.cell(GridText::kSymbol, row);
    m_holding.name = m_holdings.cell(GridText::kStockName, row);
    m_holding.list = m_shownList ? m_shownList() : QString();
    if (!m_holding.list.trimmed().isEmpty()) {
        m_holding.ledger = Ledger::LedgerPath(m_globals.StockListsPath, m_holding.list);
        m_holding.events = HoldingEvents::EventsPath(m_globals.StockListsPath, m_holding.list);
    }
    // Placed before show so the first frame already appears where it belongs.
    place();
    show();
    // loadLedger runs inside FormShow, so a read error is reported with the window already open.
    FormShow(); // after show: the look must outlast the style's polish of a new window
    raise();
    activateWindow();
}

QRect TCostAve1::placeBeside(const QRect &beside, const QSize &frameSize, const QRect &available)
{
    // The frame's left edge goes 495 px left of the main window's right edge, 10 px below the top
    // of the work area. Size is capped first so both clamp ranges stay ordered. Example: main at x
    // 1700, width 800, frame width 568 on a 1920 px screen gives left 2005, clamped to 1352.
    QRect frame(QPoint(beside.x() + beside.width() - 495, available.top() + 10), frameSize);
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.left() + available.width() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.top() + available.height() - frame.height()));
    return frame;
}

void TCostAve1::place()
{
    // With no parent there is nothing to place beside, so the window keeps the position the window
    // system gives it.
    QWidget *main = parentWidget();
    if (!main)
        return;
    // The screen under the main window's centre; its own screen when the centre lies off every
    // screen.
    QScreen *on = QGuiApplication::screenAt(main->frameGeometry().center());
    if (!on)
        on = main->screen();
    if (!on)
        return;
    // Before the first show the frame is not known yet: allow for a title bar and borders.
    const bool framed = frameGeometry().height() > height();
    const QSize frameExtra = framed ? frameGeometry().size() - size()
                                    : QSize(8, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8);
    const QRect frame = placeBeside(main->frameGeometry(), size() + frameExtra, on->availableGeometry());
    // Resized to the frame's size less the frame, since resize takes the inside size and the frame
    // may have been shrunk to fit.
    resize(frame.size() - frameExtra);
    move(frame.topLeft()); // a window's position is that of its frame
}

void TCostAve1::FormShow()
{
    // "[*]" is where Qt puts the modified mark while windowModified is set.
    setWindowTitle(QStringLiteral("Cost Average Purchases/Sales for: ") + m_holding.symbol + QLatin1Char(' ')
                   + m_holding.name + QStringLiteral("[*]"));
    InitColors();
    handler([this] { loadLedger(); });
}

void TCostAve1::InitColors()
{
    const TGlobals &g = m_globals;
    // Placeholders %1 to %7 are filled in order by the colours below; %4 serves both the toolbar
    // text and its button text, %7 the disabled button text.
    setStyleSheet(
        QStringLiteral("QMainWindow { background: %1; color: %2; }"
                       "QToolBar { background: %3; color: %4; border: none; spacing: 2px; padding: 2px; }"
                       "QToolBar QToolButton { color: %4; border: 1px solid %5; border-radius: 3px; padding: 2px 4px;"
                       "   background: %6; }"
                       "QToolBar QToolButton:disabled { color: %7; }")
            .arg(css(g.MainColor), css(g.MainTextColor),
                 StyleSheet::verticalGradient(css(g.ToolbarColor), css(g.ToolbarColorTo)), css(g.ButtonTextColor),
                 css(g.ToolbarColorTo), StyleSheet::mirrorGradient(css(g.ButtonColor), css(g.ButtonColorTo)),
                 faded(g.ButtonTextColor)));
    QFont f = font();
    f.setBold(g.BoldText);
    setFont(f);
    // Every child widget but the two header bars gets the bold setting.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != StringGrid1->horizontalHeader() && w != EventGrid1->horizontalHeader())
            w->setFont(f);

    StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    StringGrid1->setSolidFill(false);
    QPalette header = StringGrid1->horizontalHeader()->palette();
    header.setColor(QPalette::Button, toQColor(g.GridColor));
    header.setColor(QPalette::ButtonText, toQColor(g.GridTextColor));
    StringGrid1->horizontalHeader()->setPalette(header);
    // Grid lines show in a direction when GridLines is set, when both directions are set, or when
    // its own flag is; e.g. GridLines off, Horz on, Vert off gives horizontal lines only.
    const bool both = g.GridLines || (g.HorzGridLines && g.VertGridLines);
    StringGrid1->setGridLines(both || g.HorzGridLines, both || g.VertGridLines);
    EventGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    EventGrid1->setSolidFill(false);
    // The events grid's header takes the same palette built for the purchases grid.
    EventGrid1->horizontalHeader()->setPalette(header);
    EventGrid1->setGridLines(both || g.HorzGridLines, both || g.VertGridLines);
}

void TCostAve1::loadLedger()
{
    // Set while the grid is rebuilt so that none of these changes marks the window modified.
    m_loading = true;
    m_rows.setRowCount(1);
    m_rows.clearRow(1);
    for (int c = 0; c < 5; ++c)
        m_rows.setCell(c, 0, QString::fromLatin1(kHeadings[c]));
    // m_onDisk holds the records last read from or written to the ledger; Save compares the file
    // with it to find records added meanwhile.
    m_onDisk.clear();
    setWindowModified(false);
    Ledger::Contents contents;
    QString error;
    // An empty ledger path counts as read with no records.
    const bool read =
        m_holding.ledger.isEmpty() || Ledger::ReadLedger(m_holding.ledger, m_holding.symbol, &contents, &error);
    if (read) {
        m_onDisk = contents.rows;
        appendRows(contents.rows);
    }
    m_loading = false;
    // Thrown only after m_loading is reset, so a failed read cannot leave the change marks
    // switched off; the events and the cost are then not loaded.
    if (!read)
        throw AppError(error);
    loadEvents();
    showCost();
}

void TCostAve1::loadEvents()
{
    m_loading = true;
    m_events.setRowCount(1);
    m_events.clearRow(1);
    const QStringList headings = EventRows::headings();
    for (int c = 0; c < EventRows::kColumns; ++c)
        m_events.setCell(c, 0, headings[c]);
    QList<HoldingEvents::Event> all;
    QString error;
    // The whole events file is read; only events whose symbol matches the holding's after
    // GridText::foldSymbol on both sides are shown. An empty path counts as a read with none.
    const bool read = m_holding.events.isEmpty() || HoldingEvents::Read(m_holding.events, &all, &error);
    QList<HoldingEvents::Event> mine;
    const QString symbol = GridText::foldSymbol(m_holding.symbol);
    for (const HoldingEvents::Event &e : std::as_const(all))
        if (GridText::foldSymbol(e.symbol) == symbol)
            mine << e;
    for (const QStringList &r : EventRows::toRows(mine)) {
        const int row = m_events.rowCount();
        m_events.setRowCount(row + 1);
        for (int c = 0; c < EventRows::kColumns; ++c)
            m_events.setCell(c, row, r.value(c));
    }
    m_loading = false;
    // The rows that were read are shown before the error is thrown.
    if (!read)
        throw AppError(error);
}

QList<QStringList> TCostAve1::eventTexts() const
{
    QList<QStringList> rows;
    for (int r = 1; r < m_events.rowCount(); ++r)
        rows << m_events.rowTexts(r);
    return rows;
}

// The earliest date that parses among rows whose type is exactly the purchase type; an invalid
// QDate when there is none. Rows whose date cannot be read are passed over here.
QDate TCostAve1::firstPurchase() const
{
    QDate first;
    for (int r = 1; r < m_rows.rowCount(); ++r) {
        if (m_rows.cell(CostAverage::kType, r) != CostAverage::kPurchase)
            continue;
        const auto date = CostAverage::parseDate(m_rows.cell(CostAverage::kDate, r));
        if (date && (!first.isValid() || *date < first))
            first = *date;
    }
    return first;
}

QList<HoldingEvents::Event> TCostAve1::eventsShown() const
{
    // Turns the event rows into events for the holding; callers use it to have a bad event row
    // reported as an AppError before anything further happens.
    return EventRows::fromRows(m_holding.symbol, eventTexts(), firstPurchase());
}

void TCostAve1::showCost()
{
    // What the close will hand to the holdings grid, splits applied; nothing while a row
    // cannot be read (Calculate and Save say which).
    QString text;
    try {
        const QList<HoldingEvents::Event> events = eventsShown();
        const QDate today = QDate::currentDate();
        // Price 0 and all time: only the quantity and average cost are used, and neither depends
        // on the price.
        const Performance::Holding h = Performance::holding(m_holding.symbol, Performance::tradesOf(rowTexts()), events,
                                                            0, Performance::allTime(today), today);
        if (h.averageCost)
            text = QStringLiteral("Average cost %1 on %2 shares")
                       .arg(GridText::format2n(*h.averageCost), CostAverage::formatQuantity(h.quantity));
    } catch (const AppError &) {
        text.clear();
    }
    CostLabel->setText(text);
    CostLabel->setAccessibleName(text);
}

QList<QStringList> TCostAve1::rowTexts() const
{
    // Row 0 is the heading row, so records start at 1.
    QList<QStringList> rows;
    for (int r = 1; r < m_rows.rowCount(); ++r)
        rows << m_rows.rowTexts(r);
    return rows;
}

// r.value(c) gives an empty string for a missing field, so a short row fills the five columns with
// blanks.
void TCostAve1::appendRows(const QList<QStringList> &rows)
{
    for (const QStringList &r : rows) {
        const int row = m_rows.rowCount();
        m_rows.setRowCount(row + 1);
        for (int c = 0; c < 5; ++c)
            m_rows.setCell(c, row, r.value(c));
    }
}

void TCostAve1::TAddBtnClick()
{
    // An empty row at the end, with focus on its first column ready for typing.
    m_rows.setRowCount(m_rows.rowCount() + 1);
    StringGrid1->focusCell(0, m_rows.rowCount() - 1);
    StringGrid1->setFocus();
}

void TCostAve1::TDeleteBtnClick()
{
    // Rows below the current one move up one by one and the last row is dropped. Example: records
    // 1 to 4, current 2: row 2 takes row 3, row 3 takes row 4, row 4 is cleared and removed.
    // Nothing happens on the heading row or with no records.
    const int last = m_rows.rowCount() - 1;
    const int r = m_rows.currentRow();
    if (last < 1 || r < 1)
        return;
    for (int k = r; k < last; ++k)
        for (int c = 0; c < 5; ++c)
            m_rows.setCell(c, k, m_rows.cell(c, k + 1));
    m_rows.clearRow(last);
    m_rows.setRowCount(last);
}

void TCostAve1::TAddEventBtnClick()
{
    m_events.setRowCount(m_events.rowCount() + 1);
    EventGrid1->focusCell(0, m_events.rowCount() - 1);
    EventGrid1->setFocus();
}

void TCostAve1::TDeleteEventBtnClick()
{
    // Same shifting as for the purchase rows, over the events grid's columns.
    const int last = m_events.rowCount() - 1;
    const int r = m_events.currentRow();
    if (last < 1 || r < 1)
        return;
    for (int k = r; k < last; ++k)
        for (int c = 0; c < EventRows::kColumns; ++c)
            m_events.setCell(c, k, m_events.cell(c, k + 1));
    m_events.clearRow(last);
    m_events.setRowCount(last);
}

void TCostAve1::TCalcBtnClick()
{
    // A date the computation could not read is named now, not only when the window closes.
    CostAverage::checkDates(m_rows);
    CostAverage::CalculateRows(m_rows);
    // The result is not needed: the call only has a bad event row reported.
    eventsShown();
    showCost();
}

void TCostAve1::TSaveBtnClick()
{
    // With no ledger path there is nowhere to write the records.
    if (m_holding.ledger.isEmpty())
        throw AppError(
            QStringLiteral("You must Save the New Stock List with a New Name before Dollar Cost Averaging."));
    CostAverage::checkDates(m_rows);
    CostAverage::CalculateRows(m_rows);
    // Every event is checked before anything is written: a bad one leaves both files as they were.
    const QList<HoldingEvents::Event> events = eventsShown();
    // Held while the ledger is read and written: an import or price update of the same list
    // run from the command line waits for it, or this save for them.
    ListLock lock(QFileInfo(m_holding.ledger).absolutePath() + QLatin1Char('/') + m_holding.list);
    // Only a lock held by another program stops the save; it then throws before anything is read
    // or written.
    if (!lock.tryLock(kLedgerLockWaitMs) && lock.heldByAnother())
        throw AppError(lock.problem()
                       + QStringLiteral(". Nothing was saved; your rows stay in the window. Save again when it is "
                                        "done."));
    // Read again: a merge may have added records since the window was shown.
    Ledger::Contents contents;
    QString error;
    if (!Ledger::ReadLedger(m_holding.ledger, m_holding.symbol, &contents, &error))
        throw AppError(error);
    // Records in the file but absent from what was last read or written are added to the grid
    // first, so writing the grid's rows keeps them; the rest of contents stays as read.
    appendRows(Ledger::rowsAddedSince(m_onDisk, contents.rows));
    contents.rows = rowTexts();
    if (!Ledger::WriteLedger(m_holding.ledger, m_holding.symbol, contents, &error))
        throw AppError(error);
    // From now on the file holds exactly the grid's rows, which the next save compares with.
    m_onDisk = contents.rows;
    // A holding without events leaves no events file behind it.
    if (!events.isEmpty() || QFileInfo::exists(m_holding.events)) {
        if (!HoldingEvents::WriteFor(m_holding.events, m_holding.symbol, events, &error))
            throw AppError(error);
    }
    setWindowModified(false);
    showCost();
}

int TCostAve1::currentHoldingRow() const
{
    // A different list shown now means the holding's row belongs to no list of these purchases.
    if ((m_shownList ? m_shownList() : QString()) != m_holding.list)
        return -1;
    // The stored row is taken when it still carries the symbol; otherwise the first row that does,
    // else -1.
    if (m_holding.row > 0 && m_holding.row < m_holdings.rowCount()
        && m_holdings.cell(GridText::kSymbol, m_holding.row) == m_holding.symbol)
        return m_holding.row;
    // Rows moved meanwhile: the holding is the row that carries its symbol.
    for (int r = 1; r < m_holdings.rowCount(); ++r)
        if (m_holdings.cell(GridText::kSymbol, r) == m_holding.symbol)
            return r;
    return -1;
}

bool TCostAve1::FormClose()
{
    const int last = m_rows.rowCount() - 1;
    // With no records the last row is the heading row, whose extension is never empty, so only a
    // modified window asks then.
    if (isWindowModified() || m_rows.cell(CostAverage::kExtension, last).isEmpty()) {
        const Prompts::SaveChoice choice =
            m_prompts.askSaveChanges(QStringLiteral("Do You want to Save the Dollar Cost Averaging For - ")
                                     + m_holding.name + QStringLiteral("?"));
        if (choice == Prompts::SaveChoice::Cancel)
            return false; // the rows stay on screen as they are
        if (choice == Prompts::SaveChoice::Save)
            TSaveBtnClick();
    }
    // An extension left from before a change of quantity or price would give a cost the
    // rows do not show: the cost comes from each row's quantity and price, as Calculate does.
    // Dates first, so a window kept open to be mended shows its rows as they were.
    CostAverage::checkDates(m_rows);
    CostAverage::CalculateRows(m_rows);
    const QList<HoldingEvents::Event> events = eventsShown();
    // Nothing to hand to the holdings grid: the window closes and the grid is left as it was.
    std::optional<CostAverage::Result> result = CostAverage::CloseComputation(m_rows);
    if (!result)
        return true;
    // A split changes the shares held and what each cost; the records alone do not know it.
    const bool split = std::any_of(events.begin(), events.end(),
                                   [](const HoldingEvents::Event &e) { return e.kind == HoldingEvents::Kind::Split; });
    // The quantity and average cost from the records are replaced by the split-adjusted ones only
    // when the sales do not exceed the purchases.
    if (split && !result->oversold) {
        const QDate today = QDate::currentDate();
        const Performance::Holding h = Performance::holding(m_holding.symbol, Performance::tradesOf(rowTexts()), events,
                                                            0, Performance::allTime(today), today);
        result->netQuantity = h.quantity;
        result->averageCost = h.averageCost;
    }
    if (result->oversold) {
        // No quantity below zero and no cost of shares not held: the user decides.
        const CostAverage::Oversold &o = *result->oversold;
        // The user's answer is the result: yes closes without touching the holdings grid, no keeps
        // the window open.
        return m_prompts.question(
            QStringLiteral("The sales of %1 come to %2 shares, more than the %3 purchased: the sale in row %4 "
                           "(%5 on %6) goes beyond the shares held.\n\nClose all the same and leave the quantity "
                           "and the average cost of %1 in the stock list as they are?")
                .arg(m_holding.symbol, CostAverage::formatGeneral(o.sold), CostAverage::formatGeneral(o.purchased))
                .arg(o.row)
                .arg(m_rows.cell(CostAverage::kQuantity, o.row), m_rows.cell(CostAverage::kDate, o.row)));
    }
    const int row = currentHoldingRow();
    // The holding's row is gone or belongs to another list, so nothing is written, but the window
    // still closes.
    if (row < 0) {
        m_prompts.error(QStringLiteral("The stock list shown no longer holds %1 from the list the purchases were "
                                       "opened for: its quantity and average cost were left as they were.")
                            .arg(m_holding.symbol));
        return true;
    }
    // What reaches the holdings grid is one step there, to be taken back as a whole.
    const GridModel::EditScope step(m_holdings, QStringLiteral("Purchases"));
    // An empty quantity cell, or one holding the symbol, is set to 0.00 before the comparison.
    QString quantity = m_holdings.cell(GridText::kQuantity, row);
    if (quantity.isEmpty() || quantity == m_holdings.cell(GridText::kSymbol, row)) {
        quantity = QStringLiteral("0.00");
        m_holdings.setCell(GridText::kQuantity, row, quantity);
    }
    // Commas are stripped before reading. Example: a cell showing 1,250.00 against a computed
    // 1250.0000000001 counts as the same and asks nothing.
    const double shown = GridText::StrToFloat(GridText::StripCommas(quantity));
    if (!sameQuantity(shown, result->netQuantity)
        && m_prompts.question(QStringLiteral("Do You want to Update the Stock List File Quantity - ") + quantity
                              + QStringLiteral(" with ") + CostAverage::formatGeneral(result->netQuantity)
                              + QStringLiteral("?")))
        m_holdings.setCell(GridText::kQuantity, row, CostAverage::formatQuantity(result->netQuantity));
    // The average cost is written without asking, whenever there is one.
    if (result->averageCost)
        m_holdings.setCell(GridText::kAveCost, row, CostAverage::formatQuantity(*result->averageCost));
    return true;
}

void TCostAve1::closeEvent(QCloseEvent *event)
{
    // Only the purchases grid's open editor is committed here.
    StringGrid1->commitEdit(); // what is being typed counts as well
    bool close = false;
    // close stays false when FormClose throws, so any error keeps the window open.
    handler([this, &close] { close = FormClose(); });
    if (close)
        event->accept();
    else
        event->ignore(); // the message said what to mend; the records stay on screen
}

void TCostAve1::Exit1Click()
{
    close();
}

void TCostAve1::Copy1Click()
{
    // Copies the selection of the purchases grid only.
    QGuiApplication::clipboard()->setText(m_rows.selectionText());
}

void TCostAve1::Cut1Click()
{
    // Copies the whole selection but clears only the current cell.
    Copy1Click();
    if (m_rows.currentRow() < 1)
        return; // the heading stays
    m_rows.setCell(m_rows.currentCol(), m_rows.currentRow(), QString());
}

void TCostAve1::Paste1Click()
{
    // Pasted rows get rows of their own, as in the holdings grid; with no data row yet
    // they start at the first.
    if (m_rows.selection().top() < 1)
        m_rows.setSelection(QRect(std::max(0, m_rows.selection().left()), 1, 1, 1));
    // Pasted lines are added as new rows; the returned rectangle covers the cells written and is
    // invalid when nothing was pasted.
    const QRect pasted = m_rows.pasteText(QGuiApplication::clipboard()->text(), GridModel::PasteRows::Add);
    if (pasted.isValid())
        m_rows.setSelection(pasted);
}
