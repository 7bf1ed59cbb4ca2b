// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindow_p.h"

#include "app/settingsevents.h"
#include "charts/chartactions.h"
#include "costavg/costaverageactions.h"
#include "costavg/mergeactions.h"
#include "costavg/purchaseswindow.h"
#include "help/helpactions.h"
#include "lists/gridtext.h"
#include "lists/listlock.h"
#include "platform/numbers.h"
#include "lists/stocklistfile.h"
#include "mainwindow/librarytree.h"
#include "mainwindow/rowcommands.h"
#include "app/settingsactions.h"
#include "platform/errorguard.h"
#include "platform/gridhistory.h"
#include "platform/plaintext.h"
#include "platform/gridtablemodel.h"
#include "platform/gridview.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "quotes/pricehistory.h"
#include "quotes/quoteretrieval.h"
#include "quotes/valuation.h"
#include "reports/performanceactions.h"
#include "reports/reportactions.h"
#include "costavg/ledger.h"
#include "transfer/transferactions.h"
#include "transfer/transferfiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QFileSystemWatcher>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {

const char *const kHeadings[9] = {"Symbol",   "Stock Name          ", "Ave. Cost", "Quantity", "Price", "Ext. Amt.",
                                  "Old Amt.", "Difference",           "Percent"};
// Wide enough for "1,234,567.89" in the desktop's usual font.
const int kDesignedWidths[9] = {70, 160, 72, 64, 72, 88, 88, 84, 64};
// Another window's save or a short import is over by then; a price update is not waited for.
constexpr int kSaveLockWaitMs = 1500;

// Empty when the file cannot be read.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

// The lines of the ledger of `list`, kept beside the lists; none for no list or no ledger.
QStringList ledgerLinesOf(const QString &listsOption, const QString &listsFolder, const QString &list)
{
    QStringList lines;
    QString ignored;
    if (list.trimmed().isEmpty()
        || !TransferFiles::readLedgerLines(
            Ledger::LedgerPath(listsOption.trimmed().isEmpty() ? listsFolder : listsOption, list), &lines, &ignored))
        return {};
    return lines;
}

} // namespace

static void initIconResources()
{
    // The pictures are compiled into a static library; its resources need a nudge.
    Q_INIT_RESOURCE(icons);
}

TVantori1::TVantori1(PlatformServices services, const QString &programFolder, QWidget *parent)
    : TVantori1(
        services,
        ProgramFolders::portable(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder),
        parent)
{
}

TVantori1::TVantori1(PlatformServices services, const ProgramFolders &folders, QWidget *parent)
    : QMainWindow(parent), m_services(services), d(std::make_unique<Private>())
{
    initIconResources();
    setObjectName(QStringLiteral("Vantori1"));
    setWindowTitle(QStringLiteral("Vantori"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    const auto withoutSlash = [](QString folder) {
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        return folder;
    };
    ProgramFolder = withoutSlash(folders.program);
    d->settingsFolder = withoutSlash(folders.settings);
    d->listsFolder = withoutSlash(folders.lists);
    d->historyPath = PriceHistory::defaultPath(folders);
    StartUpDone = false;

    for (int c = 0; c < 9; ++c)
        m_grid.setCell(c, 0, QString::fromLatin1(kHeadings[c]));
    // Every change from here on can be taken back; a save marks the list unchanged.
    d->history = new GridHistory(m_grid, this);
    connect(d->history->stack(), &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
    // Headings are not part of the list; every other change is.
    // The totals follow the amounts too, once for a run of changes (a paste of many rows,
    // prices arriving one after another), not once per cell.
    auto *totalsFollow = new QTimer(this);
    totalsFollow->setSingleShot(true);
    totalsFollow->setInterval(50);
    connect(totalsFollow, &QTimer::timeout, this, [this] { ShowTotals(); });
    connect(&m_grid, &GridModel::textChanged, this, [this, totalsFollow](int col, int row) {
        if (row <= 0)
            return;
        listChanged();
        // What a list says it is worth is always its price times its quantity; a list
        // being read keeps the amounts of its file.
        if (d->loading == 0 && !d->rows->movingRows() && !m_grid.replaying()
            && (col == GridText::kQuantity || col == GridText::kPrice)) {
            Valuation::followQuantityAndPrice(m_grid, row, Globals(), &d->quotes->money());
            if (!totalsFollow->isActive())
                totalsFollow->start();
        }
        // An amount typed or pasted over is what the list now says it is worth.
        if (d->loading == 0 && col == GridText::kExtAmt && !totalsFollow->isActive())
            totalsFollow->start();
    });
    connect(&m_grid, &GridModel::rowCountChanged, this, [this, totalsFollow] {
        listChanged();
        // A row deleted or added takes its amount out of the total or brings it in.
        if (d->loading == 0 && !totalsFollow->isActive())
            totalsFollow->start();
    });
    connect(&m_grid, &GridModel::rowMoved, this, [this] { listChanged(); });

    d->quotes = new QuoteRetrieval(m_grid, Globals(), m_services.sound, this);
    d->quotes->setObjectName(QStringLiteral("Quotes"));
    d->quotes->setSettingsFolder(d->settingsFolder);

    buildFeatures();
    buildCentral();
    connectCellEvents();
    connectQuotes();
    buildActions();
    buildMenus();
    buildContextMenus();
    buildToolBar();
    buildSortAndFilter();
    statusBar()->setSizeGripEnabled(true);
    d->statusLabel = new QLabel;
    d->statusLabel->setObjectName(QStringLiteral("StatusLabel"));
    d->statusLabel->setAccessibleDescription(QStringLiteral("Status"));
    d->statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(d->statusLabel, 1);
    buildFigures();
    resize(1024, 870);
    connect(&settingsEvents(), &SettingsEvents::schemeChanged, this, [this] {
        guarded(prompts(), [this] {
            ApplyColorScheme();
            followBaseCurrency();
        });
    });
    d->shownBase = Globals().BaseCurrency;
}

TVantori1::~TVantori1()
{
    // The view reads the grid, a member that goes before the child widgets do, and
    // stores its column widths as it goes: it must go while the grid is still there.
    delete StringGrid1;
    StringGrid1 = nullptr;
}

void TVantori1::buildFeatures()
{
    d->charts = new ChartActions(
        prompts(), m_grid, [this] { return totalsLine(); }, this);
    // A report printed to a file is proposed in the stock lists folder.
    const auto listsFolder = [this] {
        const QString folder = Globals().StockListsPath;
        return folder.trimmed().isEmpty() ? d->listsFolder : folder;
    };
    d->charts->setValueChartSources(
        {[this] { return d->shownList; }, listsFolder, d->historyPath, nullptr, d->settingsFolder});
    d->reports = new ReportActions(
        prompts(), m_grid, listsFolder, [this] { TCalcBtn2Click(); }, this);
    d->help = new HelpActions(prompts(), *m_services.shell, ProgramFolder, this);
    d->costAverage = new CostAverageActions(
        prompts(), m_grid, [this] { return d->shownList; }, this);
    d->merge = new MergeActions(prompts(), this);
    d->settings = new SettingsActions(prompts(), d->settingsFolder, this);
    TransferActions::Hooks transferHooks;
    transferHooks.shownList = [this] { return d->shownList; };
    transferHooks.listsFolder = listsFolder;
    transferHooks.report = [this](const QString &text) { setStatusText(text); };
    transferHooks.beforeLedgerChange = [this] { return d->costAverage->closeWindowFirst(); };
    transferHooks.ledgerWritten = [this] {
        d->ledgerRead = ledgerLinesOf(Globals().StockListsPath, d->listsFolder, d->shownList);
    };
    transferHooks.pendingRecords = [this] {
        QStringList records;
        for (const MergeActions::Pending &merged : d->merge->pending())
            records << merged.records;
        return records;
    };
    d->transfer = new TransferActions(prompts(), m_grid, d->settingsFolder, std::move(transferHooks), this);
    for (FeatureActions *feature :
         std::initializer_list<FeatureActions *>{d->charts, d->reports, d->costAverage, d->settings, d->transfer})
        connect(feature, &FeatureActions::helpRequested, d->help, &HelpActions::OpenHelpPage);
    d->performance = new PerformanceActions(
        prompts(), m_grid, [this] { return d->shownList; }, listsFolder, this);
    d->performance->setHistoryPath(d->historyPath);
    d->performance->setMoney(
        [this]() -> const Valuation::Money * { return d->quotes ? &d->quotes->money() : nullptr; });
    connect(d->performance, &FeatureActions::helpRequested, d->help, &HelpActions::OpenHelpPage);
}

LibraryTree &TVantori1::library()
{
    return *d->library;
}

QuoteRetrieval &TVantori1::quotes()
{
    return *d->quotes;
}

ChartActions &TVantori1::charts()
{
    return *d->charts;
}

ReportActions &TVantori1::reports()
{
    return *d->reports;
}

HelpActions &TVantori1::help()
{
    return *d->help;
}

CostAverageActions &TVantori1::costAverage()
{
    return *d->costAverage;
}

TransferActions &TVantori1::transfer()
{
    return *d->transfer;
}

QList<QToolButton *> TVantori1::captionedButtons() const
{
    return d->captionedButtons;
}

void TVantori1::openAtStart(const QString &path)
{
    d->startFile = path;
}

void TVantori1::OpenHelpPage(const QString &page)
{
    d->help->OpenHelpPage(page);
}

void TVantori1::buildCentral()
{
    TreeView1 = new QTreeWidget;
    d->library = new LibraryTree(TreeView1, this);
    d->library->setMoney([this]() -> const Valuation::Money * { return d->quotes ? &d->quotes->money() : nullptr; });
    connect(d->library, &LibraryTree::folderChanged, this, [this] {
        guarded(prompts(), [this] {
            rereadLibrary();
            d->library->markLosses(m_grid, Globals().LossColor);
            followShownListOnDisk();
        });
    });
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setToolTip(QStringLiteral("Double Click Stock List to View or Edit"));
    TreeView1->setAccessibleName(QStringLiteral("Double Click Stock List to View or Edit"));
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this] { guarded(prompts(), [this] { TreeView1DblClick(); }); });

    StringGrid1 = new GridView(&m_grid);
    d->rows = new RowCommands(m_grid, StringGrid1, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setToolTip(QStringLiteral("Enter Stock or Mutual Fund Ticker Symbol in First Column on the Left"));
    StringGrid1->setAccessibleName(
        QStringLiteral("Enter Stock or Mutual Fund Ticker Symbol in First Column on the Left"));
    for (int c = 0; c < 9; ++c)
        StringGrid1->setColumnWidth(c, kDesignedWidths[c]);
    StringGrid1->tableModel()->setRightAlignedColumns({2, 3, 4, 5, 6, 7, 8});
    StringGrid1->horizontalHeader()->setMinimumSectionSize(30);
    // The name takes the spare width; amounts always show whole.
    StringGrid1->setStretchColumn(1);
    StringGrid1->setFittedColumns({2, 3, 4, 5, 6, 7, 8});
    // In a list of several currencies each price shows its own, small at the left of the cell;
    // a list in one currency looks as it always did.
    StringGrid1->setBadges(GridText::kPrice, [this](int row) {
        if (!d->severalCurrencies || !d->quotes)
            return QString();
        return d->quotes->money().currencyOf(m_grid.cell(GridText::kSymbol, row));
    });
    StringGrid1->keepColumnWidths(QStringLiteral("Vantori Column Size"));

    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("LeftPanel"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 8, 6, 6);
    leftLayout->addWidget(TreeView1);

    auto *right = new QWidget;
    right->setObjectName(QStringLiteral("RightPanel"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(6, 8, 6, 6);
    rightLayout->addWidget(StringGrid1);

    d->splitter = new QSplitter(Qt::Horizontal);
    d->splitter->setObjectName(QStringLiteral("Splitter1"));
    d->splitter->setHandleWidth(4);
    d->splitter->addWidget(left);
    d->splitter->addWidget(right);
    d->splitter->setStretchFactor(0, 0);
    d->splitter->setStretchFactor(1, 1);
    d->splitter->setChildrenCollapsible(false);
    d->splitter->setSizes({250, 774});
    setCentralWidget(d->splitter);
}

void TVantori1::setGridBackground()
{
    const TGlobals &g = Globals();
    StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
}

QString TVantori1::resolveListPath(const QString &path) const
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return d->listFolder + QLatin1Char('/') + path;
}

bool TVantori1::pointFileListAt(const QString &folder)
{
    const QDir dir(folder);
    if (folder.trimmed().isEmpty() || !dir.exists() || !dir.isReadable())
        return false;
    d->listFolder = folder;
    d->listFiles = StockListFile::listFiles(folder);
    return true;
}

// ---- Stock list file ---------------------------------------------------------------

void TVantori1::listChanged()
{
    if (d->loading == 0)
        setWindowModified(true);
}

void TVantori1::updateCaption()
{
    setWindowTitle(QStringLiteral("Vantori - ")
                   + (CurrentListPath.isEmpty() ? QStringLiteral("New Stock List") : CurrentListPath)
                   + QStringLiteral("[*]"));
}

QString TVantori1::caption() const
{
    QString title = windowTitle();
    title.replace(QLatin1String("[*]"), isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

bool TVantori1::saveChangesFirst()
{
    // The purchases window asks its own questions first, so what the user agrees to there
    // reaches the grid and the question below covers it. Kept open, it keeps everything.
    if (!d->costAverage->closeWindowFirst())
        return false;
    StringGrid1->commitEdit(); // what is being typed counts as a change too
    if (!isWindowModified())
        return true;
    const QString name =
        CurrentListPath.isEmpty() ? QStringLiteral("the new stock list") : QFileInfo(CurrentListPath).fileName();
    switch (prompts().askSaveChanges(QStringLiteral("Save changes to %1?").arg(name))) {
    case Prompts::SaveChoice::Save:
        TSaveBtnClick();
        return !isWindowModified(); // a cancelled or refused save keeps everything
    case Prompts::SaveChoice::Discard:
        return true;
    case Prompts::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool TVantori1::listReadable(const QString &path)
{
    const QString resolved = resolveListPath(path);
    const QFileInfo info(resolved);
    QString why;
    if (!info.exists())
        why = QStringLiteral("the file is not there (moved, renamed or deleted?)");
    else if (!info.isFile())
        why = QStringLiteral("it is not a file");
    else {
        QFile file(resolved);
        if (!file.open(QIODevice::ReadOnly))
            why = file.errorString();
    }
    if (why.isEmpty())
        return true;
    prompts().error(QStringLiteral("The stock list \"%1\" cannot be opened: %2.").arg(resolved, why));
    return false;
}

void TVantori1::ReadStockList()
{
    const QString path = resolveListPath(CurrentListPath);
    bool read = false;
    QStringList unreadable;
    {
        QScopedValueRollback<int> loading(d->loading, d->loading + 1);
        // Another list replaces this one: nothing of it is to be taken back. A merge is a
        // step of its own (the merge command names it).
        const GridModel::EditScope reading(m_grid, QStringLiteral("Read"),
                                           MergeMode ? GridModel::Recording::Changes : GridModel::Recording::Off);
        read = StockListFile::readInto(m_grid, path, MergeMode, Globals().GridColor, &unreadable);
        // Holdings in another currency count in the base at the rates known now.
        if (read && !Globals().BaseCurrency.isEmpty())
            Valuation::convertRows(m_grid, Globals(), d->quotes->money());
    }
    if (!MergeMode && d->saving == 0) {
        d->history->clear();
        forgetSort();
        d->quotes->forgetPreviousCloses(); // another list: no retrieval of it yet
    }
    if (!unreadable.isEmpty())
        reportUnreadableLines(path, unreadable);
    if (!MergeMode) {
        d->shownList = read ? QFileInfo(path).fileName() : QString();
        d->diskPath = QFileInfo(path).absoluteFilePath();
        d->diskDigest = read ? digestOf(path) : QByteArray();
        d->toldDigest.clear();
        d->rowsRead = TransferFiles::storedRows(m_grid);
        d->ledgerRead = ledgerLinesOf(Globals().StockListsPath, d->listsFolder, d->shownList);
        d->merge->discard(); // merged rows that were not saved are gone, their records too
    }
    // Lines appended by a merge are not in any file yet.
    setWindowModified(MergeMode);
    updateCaption();
    Globals().TimerCount = 0;
    ReferenceTotal = 0.0;
    if (!MergeMode)
        Label2->setToolTip(QString()); // compared with nothing yet
    if (d->saving > 0 && int(d->hiddenAtSave.size()) == m_grid.rowCount()) {
        // The rows saved come back in their places: those the filter hid stay hidden, those
        // added or edited since it was set stay in sight.
        for (int row = 1; row < m_grid.rowCount(); ++row)
            m_grid.setRowHidden(row, d->hiddenAtSave[row]);
    } else {
        applyFilter(); // the rows read show as the filter box says
    }
    ShowTotals();
    double shown = 0;
    const QString line = totalsLine();
    // " Total: 12,345.00 USD": the amount, without the currency a converted total names.
    // Several sums while no base is chosen are no one amount to compare with.
    if (line.size() > 8 && !line.contains(QStringLiteral(" + "))
        && GridText::tryStrToFloat(GridText::StripCommas(line.mid(7).section(QLatin1Char(' '), 1, 1)), &shown)) {
        ReferenceTotal = shown;
        Label2->setText(GridText::format2n(ReferenceTotal));
        showChange(false);
    }
}

void TVantori1::reportUnreadableLines(const QString &path, const QStringList &symbols)
{
    QStringList named;
    for (const QString &s : symbols)
        named << (s.trimmed().isEmpty() ? QStringLiteral("(no symbol)") : s.trimmed());
    const QString list = GridText::nameSome(named, 20, QStringLiteral(", "));
    const QString text =
        QStringLiteral("Some lines of %1 hold amounts that are not numbers: %2. They are shown as they "
                       "stand and not valued; Save writes them back unchanged.")
            .arg(path, list);
    // Start-up reads the start-up list twice (alone, then with the tree): say it once.
    if (!StartUpDone && d->startUpReports.contains(text))
        return;
    d->startUpReports.insert(text);
    // Said once the command is done, once however often the command read the list (Save
    // reads it with the tree and again), and never from inside a tree being rebuilt.
    if (d->pendingReports.contains(text))
        return;
    d->pendingReports << text;
    if (d->pendingReports.size() == 1)
        QTimer::singleShot(0, this, [this] {
            const QStringList texts = std::exchange(d->pendingReports, {});
            for (const QString &t : texts)
                prompts().error(t);
        });
}

bool TVantori1::HasDuplicateSymbols()
{
    const int row = StockListFile::firstDuplicateRow(m_grid);
    if (row == 0)
        return false;
    DuplicateRow = row;
    return true;
}

void TVantori1::TSaveBtnClick(bool askName)
{
    if (HasDuplicateSymbols()) {
        prompts().error(QStringLiteral("You cannot have Duplicate Stock or Fund Symbols - ")
                        + m_grid.cell(0, DuplicateRow) + QStringLiteral(" Please Add Cells Together as one."));
        if (m_grid.rowHidden(DuplicateRow)) {
            m_grid.setRowHidden(DuplicateRow, false); // the row named must be seen
            ShowTotals();
        }
        StringGrid1->focusCell(0, DuplicateRow);
        StringGrid1->setFocus();
        return;
    }
    // A list read from its file, or saved once, goes back to that file at once; a new list,
    // or Save As, asks for a name.
    const QString own = resolveListPath(CurrentListPath);
    const bool named = !own.isEmpty() && (!d->shownList.isEmpty() || QFileInfo::exists(own));
    const QString chosen =
        named && !askName
            ? QFileInfo(own).absoluteFilePath()
            : prompts().saveFile(askName ? QStringLiteral("Save Stock List As") : QStringLiteral("Save Stock List"),
                                 Globals().StockListsPath, CurrentListPath, QStringLiteral("Stock Files (*.Stk)"),
                                 QStringLiteral("Stk"));
    if (chosen.isEmpty())
        return;
    // Held until the list and its ledger are written: a command-line update or import of
    // the same list waits for it, or this save for them.
    ListLock lock(chosen);
    if (!lock.tryLock(kSaveLockWaitMs) && lock.heldByAnother()) {
        prompts().error(lock.problem()
                        + QStringLiteral(". Nothing was saved; your changes stay in the grid. Save again when it "
                                         "is done."));
        return;
    }
    // Another program (a price update, an import from the command line) wrote the list since
    // the grid read it: the save takes its work in first, so that neither that program's
    // holdings nor the user's changes are lost, and the holdings agree with the ledger it
    // may have added to. A ledger changed alone leaves the list file as the grid read it:
    // saving the grid then writes over nothing of that program's.
    QString takenIn;
    if (QFileInfo(chosen) == QFileInfo(d->diskPath) && shownListChangedOnDisk()) {
        if (!prompts().question(
                QStringLiteral("%1 was changed by another program (a price update or an import run from the command "
                               "line?) since the grid read it. Save it with that program's changes taken in? Cells "
                               "you did not change take its values, holdings it added are added, and holdings whose "
                               "purchases and sales changed get their quantity and average cost from the ledger; your "
                               "own changes stay as they are.\n\nNo keeps the file as it is; your changes stay in "
                               "the grid.")
                    .arg(QFileInfo(chosen).fileName())))
            return;
        GridModel onDisk(m_grid.colCount(), 2);
        StockListFile::readInto(onDisk, chosen, false, kNoColor);
        const GridModel::EditScope taking(m_grid, QStringLiteral("Save"));
        const TransferFiles::TakenIn t =
            TransferFiles::takeIn(m_grid, d->rowsRead, onDisk, d->ledgerRead,
                                  ledgerLinesOf(Globals().StockListsPath, d->listsFolder, d->shownList));
        QStringList parts;
        if (!t.added.isEmpty())
            parts << QStringLiteral("%1 added").arg(t.added.join(QLatin1String(", ")));
        if (!t.workedOut.isEmpty())
            parts << QStringLiteral("quantity and average cost of %1 from the ledger")
                         .arg(t.workedOut.join(QLatin1String(", ")));
        takenIn = parts.isEmpty() ? QStringLiteral("Saved with the other program's changes taken in.")
                                  : QStringLiteral("Saved with the other program's changes taken in: %1.")
                                        .arg(parts.join(QLatin1String("; ")));
    }
    QString error;
    if (!StockListFile::write(chosen, m_grid, &error))
        throw AppError(error); // the list keeps its name and its unsaved mark
    d->merge->saveWith(chosen, d->shownList);
    CurrentListPath = chosen;

    // The list is read back as saved (old amounts become the amounts just saved): that is
    // part of the last step, so undoing it gives back the grid as it was before it.
    QScopedValueRollback<int> saving(d->saving, d->saving + 1);
    d->hiddenAtSave.assign(m_grid.rowCount(), 0);
    for (int row = 1; row < m_grid.rowCount(); ++row)
        d->hiddenAtSave[row] = m_grid.rowHidden(row) ? 1 : 0;
    std::optional<GridModel::EditScope> readBack;
    readBack.emplace(m_grid, QStringLiteral("Save"), GridModel::Recording::Compare);
    readBack->joinPrevious();

    // The grid goes on showing the list just saved, under its own name, whichever
    // folder it went to; the tree is read again so it holds the amounts of this save.
    TGlobals &g = Globals();
    if (g.StockListsPath.trimmed().isEmpty())
        g.StockListsPath = d->listsFolder;
    CurrentListName = QFileInfo(chosen).fileName();
    pointFileListAt(g.StockListsPath);
    BuildListTree();
    CurrentListPath = chosen;
    ReadStockList();
    const int index = QFileInfo(chosen).absolutePath() == QFileInfo(d->listFolder).absoluteFilePath()
                          ? d->library->FindListNode(CurrentListName.toLower())
                          : -1;
    if (index >= 0) {
        TreeView1->setCurrentItem(d->library->nodeAt(index));
        d->library->nodeAt(index)->setExpanded(true);
    } else {
        TreeView1->clearSelection();
    }
    statusBar()->showMessage(QStringLiteral("Saved %1").arg(chosen), 5000);
    if (!takenIn.isEmpty())
        setStatusText(takenIn);
    readBack.reset();
    d->history->markSaved();
}

void TVantori1::TOpenBtnClick()
{
    if (!saveChangesFirst())
        return;
    const QString chosen = prompts().openFile(QStringLiteral("Open Stock List"), Globals().StockListsPath,
                                              CurrentListPath, QStringLiteral("Stock Files (*.Stk *.stk *.STK)"));
    if (chosen.isEmpty() || !listReadable(chosen))
        return;
    CurrentListPath = chosen;
    CurrentListName = QFileInfo(chosen).fileName();
    ReadStockList();
    setStatusText(QString());
    selectShownList();
}

void TVantori1::TNewBtnClick()
{
    if (!StartUpDone || !saveChangesFirst())
        return;
    {
        QScopedValueRollback<int> loading(d->loading, d->loading + 1);
        const GridModel::EditScope clearing(m_grid, QStringLiteral("New"), GridModel::Recording::Off);
        GridText::ClearGrid(m_grid, Globals().GridColor);
    }
    d->history->clear();
    forgetSort();
    closeFilter(); // an empty list has nothing to filter
    d->quotes->forgetPreviousCloses();
    setGridBackground();
    CurrentListPath.clear();
    CurrentListName.clear();
    d->shownList.clear();
    d->merge->discard();
    setWindowModified(false);
    updateCaption();
    ReferenceTotal = 0.0;
    ShowTotals();
    showChange(false);
    setStatusText(QString());
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(nullptr);
}

void TVantori1::selectShownList()
{
    // The tree's selection names the list the grid shows, or nothing.
    const QFileInfo shown(resolveListPath(CurrentListPath));
    QTreeWidgetItem *node = nullptr;
    if (shown.absolutePath() == QFileInfo(d->listFolder).absoluteFilePath())
        node = d->library->findListItem(shown.fileName().toLower());
    if (node && node->text(0) == shown.fileName()) {
        TreeView1->setCurrentItem(node);
    } else {
        TreeView1->clearSelection();
        TreeView1->setCurrentItem(nullptr);
    }
}

// ---- Library tree ------------------------------------------------------------------

int TVantori1::FindListNode(const QString &lowerName) const
{
    return d->library->FindListNode(lowerName);
}

void TVantori1::BuildListTree()
{
    QScopedValueRollback<int> busy(d->treeBusy, d->treeBusy + 1);
    // Every list is read once. The grid is left showing the current list, or the last
    // list of the folder when the current one has no node, so only that one is read
    // through the grid; the others are read aside, for their holding nodes.
    const QString current = CurrentListName.toLower();
    QString shown = d->listFiles.value(d->listFiles.size() - 1);
    for (const QString &name : std::as_const(d->listFiles)) {
        if (name.toLower() == current) {
            shown = name; // the first of equal names, as the tree finds it
            break;
        }
    }
    const QList<QTreeWidgetItem *> lists = d->library->makeListNodes(d->listFolder, d->listFiles, shown);
    QTreeWidgetItem *currentNode = d->library->findListItem(current);
    if (!shown.isEmpty()) {
        CurrentListPath = d->listFolder + QLatin1Char('/') + shown;
        ReadStockList();
        d->library->addHoldingNodes(m_grid, d->library->findListItem(shown.toLower()));
    }
    TreeView1->addTopLevelItems(lists);
    d->library->watch(d->listFolder, d->listFiles);
    if (currentNode) {
        TreeView1->setCurrentItem(currentNode);
        CurrentListPath = Globals().StockListsPath + QLatin1Char('/') + currentNode->text(0);
        // The file was read from the folder of the file list; read again only if the
        // settings name another folder.
        if (QFileInfo(CurrentListPath) != QFileInfo(d->listFolder + QLatin1Char('/') + currentNode->text(0)))
            ReadStockList();
        else
            updateCaption();
    }
    scheduleFigures();
}

void TVantori1::RestoreOldAmounts()
{
    Valuation::RestoreOldAmounts(m_grid, d->library->holdingTexts(CurrentListName.toLower()));
}

void TVantori1::TRefreshBtnClick()
{
    // Lists another program added, removed or changed show as they are now.
    rereadLibrary();
    d->library->markLosses(m_grid, Globals().LossColor);
}

void TVantori1::rereadLibrary()
{
    if (d->listFolder.isEmpty() || !QFileInfo(d->listFolder).isDir())
        return;
    if (d->treeBusy > 0) {
        // A rebuild is under way (a message it shows lets events in): read once it is done.
        d->library->readAgainLater();
        return;
    }
    QScopedValueRollback<int> busy(d->treeBusy, d->treeBusy + 1);
    // The grid is not touched: every list, the shown one too, is read from its file.
    d->listFiles = StockListFile::listFiles(d->listFolder);
    d->library->rebuild(d->listFolder, d->listFiles);
    selectShownList();
    d->library->watch(d->listFolder, d->listFiles);
    scheduleFigures();
}

bool TVantori1::shownListChangedOnDisk() const
{
    if (d->diskPath.isEmpty() || d->diskDigest.isEmpty())
        return false;
    const QByteArray now = digestOf(d->diskPath);
    // A list deleted or unreadable now is no new content to show.
    return !now.isEmpty() && now != d->diskDigest;
}

void TVantori1::followShownListOnDisk()
{
    if (MergeMode || d->treeBusy > 0 || !shownListChangedOnDisk())
        return;
    const QString name = QFileInfo(d->diskPath).fileName();
    const QWidget *focus = QApplication::focusWidget();
    const bool typing = focus && focus != StringGrid1 && StringGrid1->isAncestorOf(focus);
    const TCostAve1 *purchases = d->costAverage->costAverageWindow();
    if (!isWindowModified() && !typing && !(purchases && purchases->isVisible())) {
        // Nothing of the user's would be lost: the grid shows the list as it is now.
        if (QFileInfo(resolveListPath(CurrentListPath)) != QFileInfo(d->diskPath))
            CurrentListPath = d->diskPath;
        ReadStockList();
        d->library->markLosses(m_grid, Globals().LossColor);
        setStatusText(QStringLiteral("%1 was changed by another program and is shown as it is now.").arg(name));
        return;
    }
    const QByteArray now = digestOf(d->diskPath);
    if (now == d->toldDigest)
        return;
    d->toldDigest = now;
    setStatusText(QStringLiteral("%1 was changed by another program. The grid keeps your unsaved changes; Save asks "
                                 "before writing over that program's.")
                      .arg(name));
}

void TVantori1::TreeView1DblClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!LibraryTree::isListNode(node))
        return;
    const QString name = node->text(0);
    if (!saveChangesFirst() || !listReadable(name))
        return;
    CurrentListPath = name;
    CurrentListName = name;
    TreeListName = name;
    ReadStockList();
    setStatusText(QString());
    selectShownList();
}

void TVantori1::deleteSelectedList()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!LibraryTree::isListNode(node))
        return;
    const QString name = node->text(0);
    if (!prompts().question(QStringLiteral("Do You want to Delete the Stock List File from the Vantori - ") + name
                            + QStringLiteral("?")))
        return;
    QFile file(resolveListPath(name));
    if (file.exists() && !file.remove()) {
        // Keep the node: the list is still there, and the user must know it is.
        prompts().error(
            QStringLiteral("The Stock List File %1 could not be deleted: %2").arg(file.fileName(), file.errorString()));
        return;
    }
    d->listFiles.removeAll(name);
    const bool shown = QFileInfo(resolveListPath(CurrentListPath)) == QFileInfo(resolveListPath(name));
    d->library->removeListNode(node);
    scheduleFigures();
    if (shown) {
        // The grid now holds the only copy of that list: closing or opening another asks first.
        d->history->markUnsaved();
        setWindowModified(true);
        selectShownList();
        setStatusText(QStringLiteral("Deleted %1. Its holdings stay in the grid until you open another list; "
                                     "Save writes them again.")
                          .arg(name));
    }
}

bool TVantori1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->filterBox && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && filterKey(event))
        return true;
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) && StringGrid1
        && watched == StringGrid1->horizontalHeader()->viewport())
        return headingMouse(event);
    if (event->type() == QEvent::LayoutRequest && watched->objectName() == QLatin1String("ToolBar1"))
        keepTotalsInSight();
    if (watched == TreeView1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        guarded(prompts(), [this] { deleteSelectedList(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TVantori1::WindowsCalculator1Click()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const bool started = m_services.shell->startCalculator();
    QApplication::restoreOverrideCursor();
    if (!started)
        prompts().error(QStringLiteral("No calculator program was found. Install one of: %1.")
                            .arg(DesktopShell::calculatorCandidates().join(QStringLiteral(", "))));
}

void TVantori1::Exit1Click()
{
    close();
}

void TVantori1::setStatusText(const QString &text)
{
    PlainText::setLabel(d->statusLabel, text, true);
}

QString TVantori1::statusText() const
{
    return d->statusLabel->text();
}

QAction *TVantori1::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}
