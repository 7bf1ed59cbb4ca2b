// Start-up, shutdown and the look of the main window.
#include "lists/vantori.h"

#include "platform/gridview.h"
#include "platform/prompts.h"
#include "platform/qtcolors.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {
// Both names are appended to ProgramFolder or the lists folder, hence the leading slash.
const QString kOptionsFile = QStringLiteral("/Options.Ini");
const QString kDefaultList = QStringLiteral("/Stocks1.Stk");
// These are used when the stored width or height is zero or negative, as with no options file yet.
constexpr int kDesignedLeft = 70, kDesignedTop = 70, kDesignedWidth = 1024, kDesignedHeight = 870;
} // namespace

void TVantori1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent comes again each time the window is shown, but start-up runs only on the first.
    if (m_shown)
        return;
    m_shown = true;
    handler([this] { FormShow(); });
}

void TVantori1::closeEvent(QCloseEvent *event)
{
    bool leave = false;
    // leave starts false, so the close is ignored unless saveChangesFirst returns true.
    handler([this, &leave] { leave = saveChangesFirst(); });
    if (!leave) {
        event->ignore();
        return;
    }
    if (retrieving())
        stopRetrieval();
    handler([this] { FormClose(); });
    event->accept();
}

void TVantori1::FormShow()
{
    TGlobals &g = Globals();
    MergeMode = false;
    // TimerCount is held at 1 while the list loads and the scheme is applied, then set back to 0
    // once start-up is done.
    g.TimerCount = 1;
    ReferenceTotal = 0.0;
    ButtonCol = 2;
    ButtonRow = 1;
    // The defaults are set before LoadStartUpList reads the options file, which may overwrite
    // them.
    Settings::SetDefaultColors(g);
    Settings::SetDefaultOptions(g, ProgramFolder);
    LoadStartUpList();
    // Geometry is placed only after LoadStartUpList, because reading the options file is what
    // fills Geometry.
    applyStoredGeometry();
    ApplyColorScheme();
    g.TimerCount = 0;
    TreeListName.clear();
    StartUpDone = true;
}

void TVantori1::LoadStartUpList()
{
    TGlobals &g = Globals();
    pointFileListAt(ProgramFolder);
    CurrentListPath = ProgramFolder + kDefaultList;
    const QString loaded = Settings::ReadOptionsFile(ProgramFolder + kOptionsFile, g, Geometry);
    // An empty result is taken as no options file. One is written with the current values, and the
    // tree is built from the program folder without loading a list.
    if (loaded.isEmpty()) {
        Settings::WriteOptionsFile(ProgramFolder + kOptionsFile, g, Geometry);
        BuildListTree();
        return;
    }
    if (!g.StockListsPath.trimmed().isEmpty()) {
        // If the stored folder cannot be opened, the program folder is used for this session. The
        // missing path is kept so FormClose can write it back.
        if (!pointFileListAt(g.StockListsPath)) {
            const QString missing = g.StockListsPath;
            m_unreachableListsPath = missing;
            g.StockListsPath = ProgramFolder;
            pointFileListAt(ProgramFolder);
            // Said once the window is up, so the message stands over it.
            QTimer::singleShot(0, this, [this, missing] {
                prompts().error(QStringLiteral("The stock lists folder \"%1\" could not be opened. "
                                               "Vantori is using its own folder \"%2\" instead.")
                                    .arg(missing, ProgramFolder));
            });
        }
    } else {
        g.StockListsPath = ProgramFolder;
    }
    // A blank start-up list keeps the default path in the program folder. For example, "D:/Lists"
    // and "Bonds.Stk" give "D:/Lists/Bonds.Stk".
    if (!g.StartUpList.trimmed().isEmpty())
        CurrentListPath = g.StockListsPath + QLatin1Char('/') + g.StartUpList;
    CurrentListName = g.StartUpList;
    ReadStockList();
    BuildListTree();
    const int index = FindListNode(g.StartUpList.toLower());
    // A negative index means the list is not in the tree, which is then left unselected.
    if (index >= 0) {
        QTreeWidgetItem *node = nodeAt(index);
        node->setExpanded(true);
        TreeView1->setCurrentItem(node);
        TreeView1->setFocus();
    }
}

void TVantori1::applyStoredGeometry()
{
    QRect wanted(Geometry.left, Geometry.top, Geometry.width, Geometry.height);
    if (Geometry.width <= 0 || Geometry.height <= 0)
        wanted = QRect(kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight);

    // screenAt returns null when the centre lies on no screen, for example after a monitor was
    // removed.
    QScreen *screen = QGuiApplication::screenAt(wanted.center());
    bool visible = false;
    // The window counts as visible if any part of it overlaps the available area of any screen.
    for (QScreen *s : QGuiApplication::screens())
        visible = visible || s->availableGeometry().intersects(wanted);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // The size is clamped to the chosen screen. For example, 1024x870 on a 1366x728 area
        // becomes 1024x728.
        wanted.setWidth(std::min(wanted.width(), avail.width()));
        wanted.setHeight(std::min(wanted.height(), avail.height()));
        // The window is moved only when it overlaps no screen. It goes 70 pixels in from the
        // screen's corner, or less if it is nearly as large as the screen. With a height of 728 on
        // a 728 area, the top offset is min(70, 0) = 0.
        if (!visible)
            wanted.moveTopLeft(avail.topLeft() + QPoint(std::min(kDesignedLeft, avail.width() - wanted.width()),
                                                       std::min(kDesignedTop, avail.height() - wanted.height())));
    }
    move(wanted.topLeft());
    resize(wanted.size());
}

void TVantori1::FormClose()
{
    Geometry.left = x();
    Geometry.top = y();
    Geometry.height = height();
    Geometry.width = width();
    // This is a copy, so restoring the unreachable folder changes only what is written, not the
    // live settings.
    TGlobals stored = Globals();
    // A folder on a drive that was away at start keeps its place in the options, unless
    // the user chose another one since.
    if (!m_unreachableListsPath.isEmpty() && stored.StockListsPath == ProgramFolder)
        stored.StockListsPath = m_unreachableListsPath;
    Settings::WriteOptionsFile(ProgramFolder + kOptionsFile, stored, Geometry);
}

void TVantori1::ApplyColorScheme()
{
    const TGlobals &g = Globals();
    const auto css = [](ColorValue v) { return toQColor(v).name(); };

    setStyleSheet(QStringLiteral(
        "QMainWindow, QWidget#LeftPanel, QWidget#RightPanel { background: %1; color: %2; }"
        "QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4); color: %5; }"
        "QMenuBar::item { background: transparent; padding: 4px 8px; }"
        "QMenuBar::item:selected { background: %3; border-radius: 3px; }"
        "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4); color: %5;"
        "           border: none; spacing: 2px; padding: 2px; }"
        "QToolBar QLabel { color: %5; }"
        "QToolBar QToolButton { color: %5; }")
                      .arg(css(g.MainColor), css(g.MainTextColor), css(g.ToolbarColor), css(g.ToolbarColorTo),
                           css(g.ToolbarTextColor)));

    // Bold type applies only to the tree and the grid.
    for (QWidget *w : {static_cast<QWidget *>(TreeView1), static_cast<QWidget *>(StringGrid1)}) {
        QFont f = w->font();
        f.setBold(g.BoldText);
        w->setFont(f);
    }

    QPalette tree = TreeView1->palette();
    tree.setColor(QPalette::Base, toQColor(g.TreeColor));
    tree.setColor(QPalette::Text, toQColor(g.TreeTextColor));
    TreeView1->setPalette(tree);

    StringGrid1->setGridColors(g.GridColor, g.GridColorTo, g.GridTextColor);
    bool horizontal = false, vertical = false;
    // GridLines turns both kinds of line on, and the two separate switches then override it. For
    // example, GridLines on with only HorzGridLines on gives horizontal lines only. With neither
    // separate switch on, GridLines decides alone.
    if (g.GridLines)
        horizontal = vertical = true;
    if (g.HorzGridLines && !g.VertGridLines)
        horizontal = true, vertical = false;
    if (g.VertGridLines && !g.HorzGridLines)
        horizontal = false, vertical = true;
    if (g.HorzGridLines && g.VertGridLines)
        horizontal = vertical = true;
    StringGrid1->setGridLines(horizontal, vertical);
}
