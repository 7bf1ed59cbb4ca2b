// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, shutdown and the look of the main window.
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindow_p.h"

#include "app/colorscheme.h"
#include "app/settingsactions.h"
#include "help/helpactions.h"
#include "mainwindow/librarytree.h"
#include "platform/gridview.h"
#include "platform/prompts.h"
#include "platform/qtcolors.h"
#include "platform/stylesheet.h"
#include "quotes/quoteretrieval.h"
#include "quotes/sourcefiles.h"
#include "quotes/valuation.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <utility>

namespace {
const QString kOptionsFile = QStringLiteral("/Options.Ini");
const QString kDefaultList = QStringLiteral("/Stocks1.Stk");
// The options file has no line for it, and its format stays as older copies read it.
const QString kWindowStore = QStringLiteral("Vantori Window");
const QString kMaximized = QStringLiteral("MainWindow/Maximized");
const QString kColorsFile = QStringLiteral("/Colors.Ini");
constexpr int kDesignedLeft = 70, kDesignedTop = 70, kDesignedWidth = 1024, kDesignedHeight = 870;
} // namespace

void TVantori1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (d->shown)
        return;
    d->shown = true;
    guarded(prompts(), [this] { FormShow(); });
}

void TVantori1::closeEvent(QCloseEvent *event)
{
    bool leave = false;
    guarded(prompts(), [this, &leave] { leave = saveChangesFirst(); });
    if (!leave) {
        event->ignore();
        return;
    }
    if (d->quotes->retrieving())
        d->quotes->stop();
    guarded(prompts(), [this] { FormClose(); });
    event->accept();
}

void TVantori1::FormShow()
{
    TGlobals &g = Globals();
    MergeMode = false;
    g.TimerCount = 1;
    ReferenceTotal = 0.0;
    ButtonCol = 2;
    ButtonRow = 1;
    Settings::SetDefaultColors(g);
    Settings::SetDefaultOptions(g, d->listsFolder);
    ReadColorsFile();
    LoadStartUpList();
    const QStringList sourceFileMessages = QuoteSources::loadDefinitions(ProgramFolder, d->settingsFolder);
    g.QuoteSourceChoice = QuoteSources::readChoice(d->settingsFolder + QStringLiteral("/QuoteSource.Ini"));
    applyStoredGeometry();
    ApplyColorScheme();
    g.TimerCount = 0;
    TreeListName.clear();
    StartUpDone = true;
    // Said once the window is up, so the message stands over it.
    if (!sourceFileMessages.isEmpty())
        QTimer::singleShot(0, this, [this, sourceFileMessages] {
            prompts().error(QStringLiteral("A quote source's definition file does not read.\n\n")
                            + sourceFileMessages.join(QLatin1Char('\n')));
        });
    // Once the window stands, so the tips come up over it.
    if (g.ShowStartTips)
        QTimer::singleShot(0, this, [this] { guarded(prompts(), [this] { d->help->showTips(); }); });
    // Opened once the window is up, so a message about it stands over the window.
    if (!d->startFile.isEmpty())
        QTimer::singleShot(0, this, [this, path = std::exchange(d->startFile, QString())] {
            guarded(prompts(), [this, &path] { openListFile(path); });
        });
}

void TVantori1::openListFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.suffix().compare(QLatin1String("Stk"), Qt::CaseInsensitive) != 0) {
        prompts().error(QStringLiteral("\"%1\" is not a stock list: stock lists are files whose names end in "
                                       "\".Stk\".")
                            .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A missing file or a folder is said by the reader's own check.
    if (!saveChangesFirst() || !listReadable(info.absoluteFilePath()))
        return;
    CurrentListPath = info.absoluteFilePath();
    CurrentListName = info.fileName();
    ReadStockList();
    setStatusText(QString());
    selectShownList();
    if (QTreeWidgetItem *node = TreeView1->currentItem())
        node->setExpanded(true);
}

void TVantori1::LoadStartUpList()
{
    TGlobals &g = Globals();
    pointFileListAt(d->listsFolder);
    CurrentListPath = d->listsFolder + kDefaultList;
    const QString loaded = Settings::ReadOptionsFile(d->settingsFolder + kOptionsFile, g, d->geometry);
    if (loaded.isEmpty()) {
        Settings::WriteOptionsFile(d->settingsFolder + kOptionsFile, g, d->geometry);
        BuildListTree();
        return;
    }
    if (!g.StockListsPath.trimmed().isEmpty()) {
        if (!pointFileListAt(g.StockListsPath)) {
            const QString missing = g.StockListsPath;
            d->unreachableListsPath = missing;
            g.StockListsPath = d->listsFolder;
            pointFileListAt(d->listsFolder);
            // Said once the window is up, so the message stands over it.
            QTimer::singleShot(0, this, [this, missing] {
                prompts().error(QStringLiteral("The stock lists folder \"%1\" could not be opened. "
                                               "Vantori is using its own folder \"%2\" instead.")
                                    .arg(missing, d->listsFolder));
            });
        }
    } else {
        g.StockListsPath = d->listsFolder;
    }
    if (!g.StartUpList.trimmed().isEmpty())
        CurrentListPath = g.StockListsPath + QLatin1Char('/') + g.StartUpList;
    CurrentListName = g.StartUpList;
    ReadStockList();
    BuildListTree();
    const int index = FindListNode(g.StartUpList.toLower());
    if (index >= 0) {
        QTreeWidgetItem *node = d->library->nodeAt(index);
        node->setExpanded(true);
        TreeView1->setCurrentItem(node);
        TreeView1->setFocus();
    }
}

void TVantori1::applyStoredGeometry()
{
    // No screen is this large: the stored values are bounded first, so that no edge
    // worked out below overflows.
    static constexpr qint32 kFar = 1 << 24;
    const auto bounded = [](qint32 v) { return std::clamp(v, -kFar, kFar); };
    QRect wanted(bounded(d->geometry.left), bounded(d->geometry.top), bounded(d->geometry.width),
                 bounded(d->geometry.height));
    if (d->geometry.width <= 0 || d->geometry.height <= 0)
        wanted = QRect(kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight);

    QScreen *screen = QGuiApplication::screenAt(wanted.center());
    bool visible = false;
    for (QScreen *s : QGuiApplication::screens())
        visible = visible || s->availableGeometry().intersects(wanted);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        const bool cut = wanted.width() > avail.width() || wanted.height() > avail.height();
        wanted.setWidth(std::min(wanted.width(), avail.width()));
        wanted.setHeight(std::min(wanted.height(), avail.height()));
        if (!visible)
            wanted.moveTopLeft(avail.topLeft()
                               + QPoint(std::min(kDesignedLeft, avail.width() - wanted.width()),
                                        std::min(kDesignedTop, avail.height() - wanted.height())));
        else if (cut) // a window as large as the screen stands on it whole
            wanted.moveTopLeft(QPoint(std::clamp(wanted.left(), avail.left(), avail.right() - wanted.width() + 1),
                                      std::clamp(wanted.top(), avail.top(), avail.bottom() - wanted.height() + 1)));
    }
    // The inside of the window is stored and restored, never the frame around it: a window
    // manager adds its frame outside, and mixing the two moved the window at every start.
    setGeometry(wanted);
    if (QSettings(QSettings::IniFormat, QSettings::UserScope, kWindowStore).value(kMaximized).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TVantori1::FormClose()
{
    d->help->closeViewer(); // its place on the screen is kept with the options
    // A maximised window keeps the place it will come back to when unmaximised.
    const bool maximized = isMaximized();
    const QRect inside = maximized ? normalGeometry() : geometry();
    d->geometry.left = inside.x();
    d->geometry.top = inside.y();
    d->geometry.height = inside.height();
    d->geometry.width = inside.width();
    QSettings(QSettings::IniFormat, QSettings::UserScope, kWindowStore).setValue(kMaximized, maximized);
    TGlobals stored = Globals();
    // A folder on a drive that was away at start keeps its place in the options, unless
    // the user chose another one since.
    if (!d->unreachableListsPath.isEmpty() && stored.StockListsPath == d->listsFolder)
        stored.StockListsPath = d->unreachableListsPath;
    Settings::WriteOptionsFile(d->settingsFolder + kOptionsFile, stored, d->geometry);
}

bool TVantori1::ReadColorsFile()
{
    QString error;
    const bool read = ColorScheme::readFile(d->settingsFolder + kColorsFile, Globals(), &error);
    // Said once the window stands, so the message is over it.
    if (!error.isEmpty())
        QTimer::singleShot(0, this, [this, error] { guarded(prompts(), [this, &error] { prompts().error(error); }); });
    return read;
}

namespace {

using StyleSheet::between;
using StyleSheet::css;
using StyleSheet::mirrorGradient;
using StyleSheet::verticalGradient;

const char *const kGlowButtons[] = {"TOpenBtn",   "TRefreshBtn", "TNewBtn",   "TSaveBtn",  "TAddBtn",
                                    "TDeleteBtn", "TRunBtn",     "TPrintBtn", "TMergeBtn", "TUpBtn",
                                    "TDownBtn",   "TCalcBtn",    "TCalcBtn2", "THelpBtn"};
const char *const kBoldButtons[] = {"TOpenBtn",   "TRefreshBtn", "TNewBtn",   "TSaveBtn",  "TAddBtn",
                                    "TDeleteBtn", "TRunBtn",     "TPrintBtn", "TMergeBtn", "THelpBtn"};

// Cells keep the colours they were painted with. After a change of scheme each takes the
// new colours of what it shows: a gain, a loss, or plain grid colours.
void recolourCells(GridModel &grid, const Valuation::Colors &was, const Valuation::Colors &now)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        for (int col = 0; col < grid.colCount(); ++col) {
            const GridModel::Cell c = grid.cellData(col, row);
            const auto is = [&c](ColorValue color, ColorValue colorTo, ColorValue text) {
                return c.color == color && c.colorTo == colorTo && c.fontColor == text;
            };
            if (is(was.gain, was.gainTo, was.gainText)) {
                grid.setCellColors(col, row, now.gain, now.gainTo, now.gainText);
            } else if (is(was.loss, was.lossTo, was.lossText)) {
                grid.setCellColors(col, row, now.loss, now.lossTo, now.lossText);
            } else {
                const auto plain = [&](ColorValue v, ColorValue old, ColorValue fresh) { return v == old ? fresh : v; };
                const ColorValue color = plain(c.color, was.plain, now.plain);
                const ColorValue colorTo = plain(c.colorTo, was.plain, now.plain);
                const ColorValue text = plain(c.fontColor, was.plainText, now.plainText);
                if (color != c.color || colorTo != c.colorTo || text != c.fontColor)
                    grid.setCellColors(col, row, color, colorTo, text);
            }
        }
}

} // namespace

void TVantori1::ApplyColorScheme()
{
    const TGlobals &g = Globals();
    if (d->paintedCells)
        recolourCells(m_grid, *d->paintedCells, Valuation::Colors(g));
    d->paintedCells = Valuation::Colors(g);

    // Window.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(g.MainColor));
    pal.setColor(QPalette::WindowText, toQColor(g.MainTextColor));
    setPalette(pal);
    QFont windowFont = font();
    windowFont.setBold(false);
    setFont(windowFont);

    // Menus and drop-down menus. Style sheets go on the bars themselves: on the window
    // they would take over the palettes of the tree and the grid.
    const QString bar = verticalGradient(css(g.ToolbarColor), css(g.ToolbarColorTo));
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { background: %1; color: %2; }"
                       "QMenuBar::item { background: transparent; padding: 4px 8px; }"
                       "QMenuBar::item:selected, QMenuBar::item:pressed { background: %2; color: %3;"
                       " border-radius: 3px; }"
                       "QMenu { background: %1; color: %2; border: 1px solid %4; }"
                       "QMenu::item { background: transparent; padding: 4px 24px 4px 28px; }"
                       "QMenu::item:selected { background: %2; color: %3; }"
                       "QMenu::item:disabled { color: %5; }"
                       "QMenu::separator { height: 1px; background: %4; margin: 3px 6px; }"
                       "QMenu::icon { padding-left: 6px; }")
            .arg(bar, css(g.ToolbarTextColor), css(g.ToolbarColor), css(g.ToolbarColorTo),
                 between(g.ToolbarTextColor, g.ToolbarColor)));

    if (g.BoldText) {
        windowFont.setBold(true);
        setFont(windowFont);
    }

    // Tool bar, its label and its buttons.
    QString sheet = QStringLiteral("QToolBar { background: %1; border: none; spacing: 2px; padding: 2px; }"
                                   "QToolBar::separator { background: %3; width: 1px; margin: 4px 3px; }"
                                   "QLabel { color: %2; }")
                        .arg(bar, css(g.ToolbarTextColor), css(g.ToolbarColorTo));
    QStringList buttons;
    for (const char *name : kGlowButtons)
        buttons << QStringLiteral("QToolButton#") + QLatin1String(name);
    const auto rule = [&buttons](const QString &state, const QString &body) {
        QStringList selectors;
        for (const QString &b : buttons)
            selectors << b + state;
        return selectors.join(QStringLiteral(", ")) + QStringLiteral(" { ") + body + QStringLiteral(" }");
    };
    const QString face = mirrorGradient(css(g.ButtonColor), css(g.ButtonColorTo));
    const QString pressed = mirrorGradient(css(g.ButtonColorTo), css(g.ButtonColor));
    sheet += rule(QString(), QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 4px;"
                                            " padding: 2px 2px;")
                                 .arg(face, css(g.ButtonTextColor), css(g.ButtonColorTo)));
    sheet += rule(QStringLiteral(":hover"), QStringLiteral("border: 1px solid %1;").arg(css(g.ButtonTextColor)));
    sheet += rule(QStringLiteral(":pressed"), QStringLiteral("background: %1;").arg(pressed));
    sheet +=
        rule(QStringLiteral(":disabled"), QStringLiteral("color: %1;").arg(between(g.ButtonTextColor, g.ButtonColor)));
    if (auto *toolBar = findChild<QToolBar *>(QStringLiteral("ToolBar1")))
        toolBar->setStyleSheet(sheet);

    // List tree.
    QPalette tree = TreeView1->palette();
    tree.setColor(QPalette::Base, toQColor(g.TreeColor));
    tree.setColor(QPalette::Text, toQColor(g.TreeTextColor));
    tree.setColor(QPalette::WindowText, toQColor(g.TreeTextColor)); // the branch arrows
    TreeView1->setPalette(tree);

    // Holdings grid. Its headings in the grid's colours, as the other windows' grids show
    // them: the text colour alone would be light on a light heading in a dark scheme.
    StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    QPalette heading = StringGrid1->horizontalHeader()->palette();
    heading.setColor(QPalette::Button, toQColor(g.GridColor));
    StringGrid1->horizontalHeader()->setPalette(heading);

    // Bold type on the tree, the grid and all tool bar buttons but the arrows and the
    // two recalculations.
    QList<QWidget *> boldable{TreeView1, StringGrid1};
    for (const char *name : kBoldButtons)
        if (auto *b = findChild<QToolButton *>(QLatin1String(name)))
            boldable << b;
    for (QWidget *w : boldable) {
        QFont f = w->font();
        f.setBold(g.BoldText);
        w->setFont(f);
    }

    const ColorScheme::GridLines lines = ColorScheme::gridLines(g.GridLines, g.HorzGridLines, g.VertGridLines);
    StringGrid1->setGridLines(lines.horizontal, lines.vertical);
}

TSetConf1 *TVantori1::settingsDialog()
{
    return d->settings->settingsDialog();
}
