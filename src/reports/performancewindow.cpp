// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/performancewindow.h"

#include "app/globals.h"
#include "costavg/averagecost.h"
#include "costavg/holdingevents.h"
#include "costavg/ledger.h"
#include "lists/gridtext.h"
#include "platform/apperror.h"
#include "platform/errorguard.h"
#include "platform/gridtablemodel.h"
#include "platform/gridview.h"
#include "platform/prompts.h"
#include "platform/textfile.h"
#include "reports/reportcanvas.h"
#include "reports/reportwindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds the style sheet both dialogs here apply: label text in the main text colour, and each
// grid heading section filled with the grid colour and ruled on its right and bottom in the grid
// text colour.
QString gridStyle(const TGlobals &g)
{
    using ReportWindow::css;
    return QStringLiteral("QLabel { color: %1; }"
                          "QHeaderView::section { background: %2; color: %3; border: none;"
                          " border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 2px 4px; }")
        .arg(css(g.MainTextColor), css(g.GridColor), css(g.GridTextColor));
}

// The caption also serves as the accessible name. Auto-default is off so that focusing the button
// does not make it the one Enter presses in the dialog.
QPushButton *pushButton(const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Sets up a non-modal window with two read-only grids: the flows an annual return was solved from
// (Date, Flow, Amount, Rate) and the daily values of the time-weighted return (Date, Value, Flow,
// Dividends). The window is made once and refilled by showFlows.
TCashFlows1::TCashFlows1(Prompts &prompts, const TGlobals &globals, QWidget *parent)
    : SmallDialog(prompts, parent), m_globals(globals)
{
    setObjectName(QStringLiteral("CashFlows1"));
    setWindowTitle(QStringLiteral("Cash Flows"));
    setModal(false);
    setSizeGripEnabled(true);
    resize(520, 600);
    // Row 0 of each table holds its headings; setCell takes the column first, then the row.
    m_table.setCell(0, 0, QStringLiteral("Date"));
    m_table.setCell(1, 0, QStringLiteral("Flow"));
    m_table.setCell(2, 0, QStringLiteral("Amount"));
    m_table.setCell(3, 0, QStringLiteral("Rate"));
    addFrame();
    StringGrid1 = new GridView(&m_table);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("Cash Flows"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->tableModel()->setReadOnlyColumns({0, 1, 2, 3});
    StringGrid1->tableModel()->setRightAlignedColumns({2});
    StringGrid1->setColumnWidth(0, 90);
    StringGrid1->setColumnWidth(1, 250);
    StringGrid1->setColumnWidth(2, 100);
    // The Rate column stays hidden until showFlows receives flows that were converted into a base
    // currency.
    StringGrid1->setColumnHidden(3, true);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setGridLines(true, true);
    SumLabel = new QLabel;
    SumLabel->setObjectName(QStringLiteral("SumLabel"));
    SumLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    RateLabel = new QLabel;
    RateLabel->setObjectName(QStringLiteral("RateLabel"));
    RateLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    RateLabel->setWordWrap(true);
    ValuesLabel = new QLabel;
    ValuesLabel->setObjectName(QStringLiteral("ValuesLabel"));
    ValuesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ValuesLabel->setWordWrap(true);
    m_values.setCell(0, 0, QStringLiteral("Date"));
    m_values.setCell(1, 0, QStringLiteral("Value"));
    m_values.setCell(2, 0, QStringLiteral("Flow"));
    m_values.setCell(3, 0, QStringLiteral("Dividends"));
    ValuesGrid = new GridView(&m_values);
    ValuesGrid->setObjectName(QStringLiteral("ValuesGrid"));
    ValuesGrid->setAccessibleName(QStringLiteral("Daily Values"));
    ValuesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValuesGrid->tableModel()->setReadOnlyColumns({0, 1, 2, 3});
    ValuesGrid->tableModel()->setRightAlignedColumns({1, 2, 3});
    ValuesGrid->setColumnWidth(0, 90);
    ValuesGrid->setColumnWidth(1, 120);
    ValuesGrid->setColumnWidth(2, 120);
    ValuesGrid->horizontalHeader()->setStretchLastSection(true);
    ValuesGrid->setGridLines(true, true);
    addButtons(nullptr, QStringLiteral("Close"), QStringLiteral("Close the Cash Flows"),
               QStringLiteral("Close the Cash Flows"), QStringLiteral("Help with the Cash Flows"));
    CancelBtn->setVisible(false); // Close and Esc do what it would
    for (QPushButton *b : {OKBtn1, HelpBtn})
        b->setFixedSize(75, 25);
    auto *inner = new QVBoxLayout(Frame1);
    inner->setContentsMargins(8, 8, 8, 10);
    inner->setSpacing(6);
    inner->addWidget(StringGrid1, 1);
    inner->addWidget(SumLabel);
    inner->addWidget(RateLabel);
    inner->addWidget(ValuesLabel);
    inner->addWidget(ValuesGrid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn1);
    buttons->addStretch();
    buttons->addWidget(HelpBtn);
    inner->addLayout(buttons);
    // This comes last because it colours StringGrid1 and ValuesGrid, which must already exist.
    InitColors();
}

TCashFlows1::~TCashFlows1()
{
    // The views show the tables, members that go before the dialog's widgets do.
    delete StringGrid1;
    StringGrid1 = nullptr;
    delete ValuesGrid;
    ValuesGrid = nullptr;
}

// Repaints the frame, the style sheet and both grids from m_globals. Each call sets everything
// afresh, so it can run again whenever the colours change.
void TCashFlows1::InitColors()
{
    const TGlobals &g = m_globals;
    paintFrame(g.MainColor, g.MainColorTo);
    setStyleSheet(gridStyle(g)
                  + ReportWindow::buttonStyle(g.ButtonColor, g.ButtonColorTo, g.ButtonTextColor, g.BoldText));
    StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    ValuesGrid->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
}

// Fills both tables from a FlowTable, then shows and raises the one window. Data row r goes to
// table row r + 1 below the headings, and value(c) leaves a cell empty when a row has fewer than
// four texts.
void TCashFlows1::showFlows(const QString &caption, const PerformanceTable::FlowTable &flows)
{
    setWindowTitle(QStringLiteral("Cash Flows of ") + caption);
    m_table.setRowCount(1 + int(flows.rows.size()));
    for (int r = 0; r < flows.rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            m_table.setCell(c, r + 1, flows.rows[r].value(c));
    // Flows converted into the base currency show the rate each was converted at.
    if (flows.rates && StringGrid1->isColumnHidden(3))
        resize(std::max(width(), 820), height());
    // The check above reads the column's state before this line changes it. The window therefore
    // widens to at least 820 only when Rate goes from hidden to shown, and it never narrows here.
    StringGrid1->setColumnHidden(3, !flows.rates);
    SumLabel->setText(QStringLiteral("Sum of the flows: %1").arg(flows.sum));
    // An empty discounted sum means no rate was solved, so the label says that no rate brings the
    // flows to nil instead of giving a discounted total.
    if (flows.discounted.isEmpty())
        RateLabel->setText(QStringLiteral("Annual return: %1. No rate makes these flows come to nil.").arg(flows.rate));
    else
        RateLabel->setText(QStringLiteral("Annual return: %1. The flows discounted at it to %2 come to %3.")
                               .arg(flows.rate, flows.discountedTo, flows.discounted));
    // As many cells are copied per row as m_values has columns; a shorter row leaves the rest
    // empty.
    m_values.setRowCount(1 + int(flows.values.size()));
    for (int r = 0; r < flows.values.size(); ++r)
        for (int c = 0; c < m_values.colCount(); ++c)
            m_values.setCell(c, r + 1, flows.values[r].value(c));
    // With no daily values, only the return text is given and the grid below is hidden.
    ValuesLabel->setText(flows.values.isEmpty()
                             ? QStringLiteral("Time-weighted return: %1.").arg(flows.timeWeighted)
                             : QStringLiteral("Time-weighted return: %1, from these values at the day's closes, "
                                              "each flow being the money put in (or taken out) that day and "
                                              "the dividends what the holdings paid:")
                                   .arg(flows.timeWeighted));
    ValuesGrid->setVisible(!flows.values.isEmpty());
    // The accessible names repeat the new label texts, so they must be set after the texts.
    SumLabel->setAccessibleName(SumLabel->text());
    RateLabel->setAccessibleName(RateLabel->text());
    ValuesLabel->setAccessibleName(ValuesLabel->text());
    // Raising and activating brings a window that was already open but behind others to the front.
    show();
    raise();
    activateWindow();
}

// Builds the period chooser, the From and To edits, the performance grid with one column per
// PerformanceTable::Column, the note and the buttons, then wires every holdings-grid change to a
// deferred refresh. shownList and exportFolder are callbacks read at each refresh or export, so
// the window follows whichever list is shown at that moment.
TPerformance1::TPerformance1(Prompts &prompts, ReportCanvas &canvas, const GridModel &holdings, const TGlobals &globals,
                             std::function<QString()> shownList, std::function<QString()> exportFolder, QWidget *parent)
    : SmallDialog(prompts, parent), m_canvas(canvas), m_holdings(holdings), m_globals(globals),
      m_shownList(std::move(shownList)), m_exportFolder(std::move(exportFolder))
{
    setObjectName(QStringLiteral("Performance1"));
    setWindowTitle(QStringLiteral("Performance"));
    setModal(false);
    setSizeGripEnabled(true);
    resize(1000, 480);

    const QStringList heads = PerformanceTable::headings();
    // heads[c] is indexed without a check, so headings() must give at least kColumns entries.
    for (int c = 0; c < PerformanceTable::kColumns; ++c)
        m_table.setCell(c, 0, heads[c]);

    addFrame();

    auto *periodLabel = new QLabel(QStringLiteral("&Period:"));
    PeriodBox = new QComboBox;
    PeriodBox->setObjectName(QStringLiteral("PeriodBox"));
    PeriodBox->setAccessibleName(QStringLiteral("Period"));
    PeriodBox->setMinimumContentsLength(12);
    periodLabel->setBuddy(PeriodBox);
    FromEdit = new QDateEdit;
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    FromEdit->setAccessibleName(QStringLiteral("From"));
    FromEdit->setCalendarPopup(true);
    FromEdit->setDisplayFormat(CostAverage::dateFormat());
    ToEdit = new QDateEdit;
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    ToEdit->setAccessibleName(QStringLiteral("To"));
    ToEdit->setCalendarPopup(true);
    ToEdit->setDisplayFormat(CostAverage::dateFormat());
    const QDate today = QDate::currentDate();
    // The custom dates start as the current year so far: 1 January to today.
    FromEdit->setDate(QDate(today.year(), 1, 1));
    ToEdit->setDate(today);
    auto *toLabel = new QLabel(QStringLiteral("to"));
    toLabel->setObjectName(QStringLiteral("ToLabel"));

    StringGrid1 = new GridView(&m_table);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("Performance"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every column is read-only; all but the symbol and currency columns are right-aligned as
    // numbers.
    QList<int> all;
    QList<int> numbers;
    for (int c = 0; c < PerformanceTable::kColumns; ++c) {
        all << c;
        if (c != PerformanceTable::kSymbol && c != PerformanceTable::kCurrency)
            numbers << c;
    }
    StringGrid1->tableModel()->setReadOnlyColumns(all);
    StringGrid1->tableModel()->setRightAlignedColumns(numbers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setColumnWidth(0, 70);
    // Wide enough for its heading, in the bold the headings are drawn in, and a seven-figure amount.
    QFont bold = StringGrid1->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics headingMetrics(bold);
    // Starts at 70 to count the symbol column. The loop sizes columns 1 up to the time-weighted
    // one, each at max(96, heading advance + 20): a heading 120 px wide gets 140, one 50 px wide
    // gets 96.
    int tableWidth = 70;
    for (int c = 1; c < PerformanceTable::kCurrency; ++c) {
        const int width = std::max(96, headingMetrics.horizontalAdvance(heads[c]) + 20);
        StringGrid1->setColumnWidth(c, width);
        tableWidth += width;
    }
    // The window widens to fit the columns plus 60 but never narrows below its current width.
    resize(std::max(width(), tableWidth + 60), height());
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setGridLines(true, true);
    // Only a list in several currencies has a currency to tell apart.
    StringGrid1->setColumnHidden(PerformanceTable::kCurrency, true);
    // The clicked cell is ignored, since ShowCashFlowsClick works from the current row, which a
    // double-click has already selected.
    connect(StringGrid1, &GridView::cellDoubleClicked, this,
            [this](int, int) { guarded(m_prompts, [this] { ShowCashFlowsClick(); }); });

    NoteLabel = new QLabel;
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    NoteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    // Label1 keeps its space in the layout while hidden, so showing or hiding it does not move the
    // widgets around it.
    QSizePolicy keep = Label1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Label1->setSizePolicy(keep);
    Label1->setVisible(false);

    FlowsBtn = pushButton("FlowsBtn", QStringLiteral("Show Cash Flows"),
                          QStringLiteral("The dated flows the selected row's annual return comes from"));
    ExportBtn = pushButton("ExportBtn", QStringLiteral("Export..."), QStringLiteral("Save the table as a CSV file"));
    connect(FlowsBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { ShowCashFlowsClick(); }); });
    connect(ExportBtn, &QPushButton::clicked, this, [this] { guarded(m_prompts, [this] { ExportClick(); }); });
    addButtons(nullptr, QStringLiteral("Print"), QStringLiteral("Print the Performance Report"),
               QStringLiteral("Close the Performance Window"), QStringLiteral("Help with the Performance Window"));
    // OKBtn1 is the Print button; the cancel button is relabelled Close, and its accessible name
    // follows the new text.
    CancelBtn->setText(QStringLiteral("Close"));
    CancelBtn->setAccessibleName(CancelBtn->text());
    FlowsBtn->setFixedHeight(25);
    FlowsBtn->setMinimumWidth(120);
    ExportBtn->setFixedSize(75, 25);
    for (QPushButton *b : {OKBtn1, CancelBtn, HelpBtn})
        b->setFixedSize(75, 25);

    auto *inner = new QVBoxLayout(Frame1);
    inner->setContentsMargins(8, 8, 8, 10);
    inner->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->addWidget(periodLabel);
    top->addWidget(PeriodBox);
    top->addSpacing(8);
    top->addWidget(FromEdit);
    top->addWidget(toLabel);
    top->addWidget(ToEdit);
    top->addStretch();
    inner->addLayout(top);
    inner->addWidget(StringGrid1, 1);
    inner->addWidget(NoteLabel);
    inner->addWidget(Label1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FlowsBtn);
    buttons->addWidget(ExportBtn);
    buttons->addWidget(OKBtn1);
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    inner->addLayout(buttons);

    // Shows the From and To edits and the "to" label only while the custom-dates item is chosen.
    // The choice is matched by text against datesItem().
    const auto datesShown = [this, toLabel] {
        const bool dates = PeriodBox->currentText() == datesItem();
        FromEdit->setVisible(dates);
        ToEdit->setVisible(dates);
        toLabel->setVisible(dates);
    };
    // fillPeriods sets m_filling while it clears and refills the box. The index changes that
    // causes do not hide the date edits or refresh half way through.
    connect(PeriodBox, &QComboBox::currentIndexChanged, this, [this, datesShown] {
        if (m_filling)
            return;
        datesShown();
        guarded(m_prompts, [this] { refresh(); });
    });
    // Date edits only matter while the custom-dates item is chosen. They schedule a refresh, so
    // several quick changes give a single recalculation.
    for (QDateEdit *edit : {FromEdit, ToEdit})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (PeriodBox->currentText() == datesItem())
                scheduleRefresh();
        });

    // A single-shot timer with zero interval: start() while it is pending restarts it, so all the
    // changes made in one pass of the event loop lead to one refresh. While the window is hidden
    // the timeout does nothing; showEvent refreshes instead.
    m_due = new QTimer(this);
    m_due->setSingleShot(true);
    m_due->setInterval(0);
    connect(m_due, &QTimer::timeout, this, [this] {
        if (isVisible())
            guarded(m_prompts, [this] { refresh(); });
    });
    // The window follows the shown list: its holdings, their prices, another list read.
    connect(&holdings, &GridModel::cellChanged, this, [this](int col, int) {
        // Only edits to the symbol, stock name or price columns change the figures; edits to other
        // cells are ignored.
        if (col == GridText::kSymbol || col == GridText::kStockName || col == GridText::kPrice)
            scheduleRefresh();
    });
    connect(&holdings, &GridModel::rowCountChanged, this, [this] { scheduleRefresh(); });
    connect(&holdings, &GridModel::rowMoved, this, [this] { scheduleRefresh(); });
    connect(&holdings, &GridModel::rowsReordered, this, [this] { scheduleRefresh(); });

    // m_figures is still a default Figures here with firstYear 0, so no earlier calendar years are
    // offered yet. refresh calls fillPeriods again once gather has found the earliest record.
    fillPeriods();
    datesShown();
}

TPerformance1::~TPerformance1()
{
    delete StringGrid1;
    StringGrid1 = nullptr;
}

// Used by every trigger except showing the window, so that bursts of changes are merged into one
// refresh.
void TPerformance1::scheduleRefresh()
{
    m_due->start();
}

// Colours and figures are redone on every show, since changes made while the window was hidden
// only scheduled refreshes that the timer skipped.
void TPerformance1::showEvent(QShowEvent *event)
{
    InitColors();
    guarded(m_prompts, [this] { refresh(); });
    QDialog::showEvent(event);
}

bool TPerformance1::event(QEvent *event)
{
    // Back from the Purchases window: what was saved there shows here.
    if (event->type() == QEvent::WindowActivate && isVisible())
        scheduleRefresh();
    return SmallDialog::event(event);
}

// Rebuilds the period names from today and m_figures.firstYear, then the custom-dates item. It
// returns early when the box already holds exactly these names, so nothing is cleared and no index
// change fires. Otherwise it keeps the chosen name if still offered and falls back to index 0 (All
// Time) when it is not, since indexOf gives -1: a chosen "2019" disappears once firstYear becomes
// 2021.
void TPerformance1::fillPeriods()
{
    const QString chosen = PeriodBox->currentText();
    m_periods = PerformanceTable::periods(QDate::currentDate(), m_figures.firstYear);
    QStringList names;
    for (const Performance::Period &p : std::as_const(m_periods))
        names << p.name;
    names << datesItem();
    QStringList shown;
    for (int i = 0; i < PeriodBox->count(); ++i)
        shown << PeriodBox->itemText(i);
    if (shown == names)
        return;
    m_filling = true;
    PeriodBox->clear();
    PeriodBox->addItems(names);
    PeriodBox->setCurrentIndex(std::max(0, int(names.indexOf(chosen))));
    m_filling = false;
}

// A name the box does not hold is ignored, and the current choice stays.
void TPerformance1::choosePeriod(const QString &name)
{
    const int i = PeriodBox->findText(name);
    if (i >= 0)
        PeriodBox->setCurrentIndex(i);
}

// For custom dates, min and max put the two edits in order, so a From after the To still gives a
// forward period. An index outside m_periods, such as -1 on an empty box, falls back to all time
// up to today.
Performance::Period TPerformance1::period() const
{
    const int i = PeriodBox->currentIndex();
    if (PeriodBox->currentText() == datesItem())
        return PerformanceTable::dates(std::min(FromEdit->date(), ToEdit->date()),
                                       std::max(FromEdit->date(), ToEdit->date()));
    if (i >= 0 && i < m_periods.size())
        return m_periods[i];
    return Performance::allTime(QDate::currentDate());
}

// Recomputes the figures for the current period. Ledger and events paths are set only when a list
// is shown; otherwise gather gets empty paths. On an AppError the table is emptied and the message
// put in the note, and it is rethrown only when it differs from the last one told. m_told is
// cleared after a success, so the same failure coming back later is reported again.
void TPerformance1::refresh()
{
    const QString list = m_shownList ? m_shownList() : QString();
    QString ledger;
    QString events;
    if (!list.trimmed().isEmpty()) {
        ledger = Ledger::LedgerPath(m_globals.StockListsPath, list);
        events = HoldingEvents::EventsPath(m_globals.StockListsPath, list);
    }
    setWindowTitle(list.trimmed().isEmpty() ? QStringLiteral("Performance")
                                            : QStringLiteral("Performance of ") + QFileInfo(list).completeBaseName());
    const QDate today = QDate::currentDate();
    try {
        m_figures = PerformanceTable::gather(m_holdings, ledger, events, period(), today, QLocale(),
                                             m_money ? m_money() : nullptr, m_historyPath);
        // Comes after gather because Figures.timeWeighted stays empty until addTimeWeighted fills
        // it, one entry per holding and then the total.
        PerformanceTable::addTimeWeighted(m_figures, ledger, m_historyPath, period(), today);
    } catch (const AppError &e) {
        // A file that cannot be read is said once; the window, shown again, would only say it
        // again over and over.
        m_figures = PerformanceTable::Figures();
        fillTable();
        NoteLabel->setText(e.message());
        NoteLabel->setAccessibleName(e.message());
        const bool told = e.message() == m_told;
        m_told = e.message();
        if (!told)
            throw;
        return;
    }
    m_told.clear();
    // Called after gather, because the earlier years offered depend on the firstYear it found.
    fillPeriods();
    fillTable();
}

// Table rows are: 0 headings, 1 to n the holdings in list order, n + 1 the total, hence n + 2
// rows. value(i) yields a default TimeWeighted (no history) when the time-weighted list is empty,
// as after a failed refresh. Each cell of a holding's row carries that holding's problems as its
// hint, one per line.
void TPerformance1::fillTable()
{
    const int current = m_table.currentRow();
    const Performance::List &list = m_figures.list;
    m_table.setRowCount(int(list.holdings.size()) + 2);
    const auto timeWeighted = [this](qsizetype i) { return m_figures.timeWeighted.value(i); };
    int row = 1;
    for (const Performance::Holding &h : list.holdings) {
        const QStringList texts = PerformanceTable::rowTexts(h, timeWeighted(row - 1));
        for (int c = 0; c < PerformanceTable::kColumns; ++c) {
            m_table.setCell(c, row, texts[c]);
            m_table.setCellHint(c, row, h.problems.join(QLatin1Char('\n')));
        }
        ++row;
    }
    // After the loop, row - 1 is the index of the total's time-weighted entry: with three
    // holdings, row ends at 4 and index 3 is the total.
    QStringList total = PerformanceTable::totalTexts(list.total, timeWeighted(row - 1));
    // The total's currency cell comes from the figures, not the holding: the base converted into,
    // "not converted", or empty.
    total[PerformanceTable::kCurrency] = PerformanceTable::totalsCurrency(m_figures);
    for (int c = 0; c < PerformanceTable::kColumns; ++c)
        m_table.setCell(c, row, total[c]);
    // The hidden state is toggled only when it disagrees with several, that is, hidden while
    // several currencies are shown or shown while there is one. On showing, the time-weighted and
    // currency columns are sized to fit the wider of their heading and "not converted", plus 20.
    // The window then widens to the header length plus 80.
    if (StringGrid1->isColumnHidden(PerformanceTable::kCurrency) == m_figures.several) {
        StringGrid1->setColumnHidden(PerformanceTable::kCurrency, !m_figures.several);
        if (m_figures.several) {
            QFont bold = StringGrid1->horizontalHeader()->font();
            bold.setBold(true);
            const int wide =
                std::max(
                    QFontMetrics(bold).horizontalAdvance(PerformanceTable::headings().at(PerformanceTable::kCurrency)),
                    QFontMetrics(StringGrid1->font()).horizontalAdvance(PerformanceTable::kNotConverted))
                + 20;
            StringGrid1->setColumnWidth(
                PerformanceTable::kTimeWeighted,
                std::max(96, QFontMetrics(bold).horizontalAdvance(
                                 PerformanceTable::headings().at(PerformanceTable::kTimeWeighted))
                                 + 20));
            StringGrid1->setColumnWidth(PerformanceTable::kCurrency, wide);
            resize(std::max(width(), StringGrid1->horizontalHeader()->length() + 80), height());
        }
    }
    // Runs after the row count changes, so the total's colours land on the new last row and a
    // previous total row gets holding colours.
    InitColors();
    // The selection is restored only while it still points at a data row; row 0 holds the
    // headings.
    if (current >= 1 && current < m_table.rowCount())
        m_table.setCurrentRow(current);
    const Performance::Period p = period();
    // A period with a start date shows its range, with an open end shown as today; one without a
    // start shows only its name. The conversion note and the holdings not used follow on lines of
    // their own.
    QString note = p.from.isValid() ? QStringLiteral("%1: %2 to %3")
                                          .arg(p.name, CostAverage::formatDate(p.from),
                                               CostAverage::formatDate(p.to.isValid() ? p.to : QDate::currentDate()))
                                    : p.name;
    note += QStringLiteral(". Double-click a row, or select it and press Show Cash Flows, for the flows behind its "
                           "annual return.");
    if (!m_figures.conversion.isEmpty())
        note += QLatin1Char('\n') + m_figures.conversion;
    if (!m_figures.problems.isEmpty())
        note += QStringLiteral("\nNot used: ") + m_figures.problems.join(QStringLiteral("; "));
    NoteLabel->setText(note);
    NoteLabel->setAccessibleName(note);
}

// The same as the cash flows window's colours, plus per-cell colours: every data row in the grid
// colour, and the last row, the total, in GridColorTo so it stands apart. Row 0, the headings, is
// left to the style sheet.
void TPerformance1::InitColors()
{
    const TGlobals &g = m_globals;
    paintFrame(g.MainColor, g.MainColorTo);
    setStyleSheet(gridStyle(g)
                  + ReportWindow::buttonStyle(g.ButtonColor, g.ButtonColorTo, g.ButtonTextColor, g.BoldText));
    StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    // The totals row stands apart from the holdings above it.
    const int last = m_table.rowCount() - 1;
    for (int row = 1; row < m_table.rowCount(); ++row)
        for (int c = 0; c < PerformanceTable::kColumns; ++c) {
            if (row == last)
                m_table.setCellColors(c, row, g.GridColorTo, g.GridColorTo, g.GridTextColor);
            else
                m_table.setCellColors(c, row, g.GridColor, g.GridColor, g.GridTextColor);
        }
}

// Rows 1 to n show a holding's flows and row n + 1 the total's; any other row throws an AppError
// asking for a selection. The cash flows window is made on first use, as a child of this window,
// with its help requests forwarded. Its time-weighted entry is taken at row - 1, the same index
// fillTable used.
void TPerformance1::ShowCashFlowsClick()
{
    const int row = m_table.currentRow();
    const Performance::List &list = m_figures.list;
    if (row < 1 || row > list.holdings.size() + 1)
        throw AppError(QStringLiteral("Select the row of a holding, or the Total row, to see its cash flows."));
    const bool total = row == list.holdings.size() + 1;
    const Performance::Holding &h = total ? list.total : list.holdings[row - 1];
    if (!m_flows) {
        m_flows = new TCashFlows1(m_prompts, m_globals, this);
        connect(m_flows.data(), &TCashFlows1::helpRequested, this, &TPerformance1::helpRequested);
    }
    const QString caption = (total ? QStringLiteral("the List") : h.symbol) + QStringLiteral(", ") + period().name;
    m_flows->showFlows(caption, PerformanceTable::flows(h, m_figures.timeWeighted.value(row - 1)));
}

// The suggested file name is the shown list's base name plus " Performance", or just "Performance"
// with no list. An empty path means the user cancelled the save prompt, and nothing is written.
void TPerformance1::ExportClick()
{
    const QString list = m_shownList ? m_shownList() : QString();
    const QString base = list.trimmed().isEmpty() ? QStringLiteral("Performance")
                                                  : QFileInfo(list).completeBaseName() + QStringLiteral(" Performance");
    const QString path =
        m_prompts.saveFile(QStringLiteral("Export Performance"), m_exportFolder ? m_exportFolder() : QString(),
                           base + QStringLiteral(".csv"), QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    QString error;
    // The CSV gets a Currency column only when totalsCurrency is not empty, matching the table's
    // own Currency cell. A failed write throws an AppError naming the path and the reason.
    if (!TextFile::writeAtomic(
            path, PerformanceTable::toCsv(m_figures.list, PerformanceTable::totalsCurrency(m_figures)), &error))
        throw AppError(QStringLiteral("Cannot write \"%1\": %2").arg(path, error));
}

// The lambda returns print's result, which is false when the user declined to say where the report
// should go.
void TPerformance1::OKBtn1Click()
{
    ReportWindow::printAndShow(m_prompts, Label1, m_canvas, [this] {
        return PerformanceTable::print(m_canvas, m_figures.list, period(), QDateTime::currentDateTime(),
                                       PerformanceTable::totalsCurrency(m_figures));
    });
}
