// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/librarytree.h"

#include "app/globals.h"
#include "lists/stocklistfile.h"
#include "platform/gridmodel.h"
#include "platform/plaintext.h"
#include "quotes/valuation.h"

#include <QFileSystemWatcher>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Both pictures come from the compiled-in resources at 16×16, one for the normal state and one for
// a selected node.
QIcon treeIcon(const QString &normal, const QString &selected)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/%1.svg").arg(normal), QSize(16, 16), QIcon::Normal);
    icon.addFile(QStringLiteral(":/icons/%1.svg").arg(selected), QSize(16, 16), QIcon::Selected);
    return icon;
}

// The item type tells the two kinds apart. isListNode checks for ListNode.
enum NodeKind { ListNode = 0, HoldingNode = 1 };

// A holding node gives its picture and its whole text as tooltip (the pane is usually
// narrower than the text) without storing either: a large library has tens of thousands.
class HoldingItem : public QTreeWidgetItem {
public:
    explicit HoldingItem(const QString &text) : QTreeWidgetItem(QStringList{text}, HoldingNode) {}
    // A value set on the item comes first, so the icon markLoss sets replaces the default one. The
    // default icon is one static icon shared by every holding. The tooltip is built from the text
    // only when asked for.
    QVariant data(int column, int role) const override
    {
        QVariant stored = QTreeWidgetItem::data(column, role);
        if (stored.isValid() || column != 0)
            return stored;
        if (role == Qt::DecorationRole) {
            static const QIcon holding = treeIcon(QStringLiteral("holding"), QStringLiteral("holdingselected"));
            return holding;
        }
        if (role == Qt::ToolTipRole)
            return PlainText::toolTip(text(0));
        return stored;
    }
};

} // namespace

LibraryTree::LibraryTree(QTreeWidget *view, QObject *parent) : QObject(parent), m_view(view) {}

int LibraryTree::nodeCount() const
{
    // Every list counts along with all its holdings, whether expanded or not. For example, lists
    // with 3 and 2 holdings give 7 nodes.
    int n = 0;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        n += 1 + m_view->topLevelItem(i)->childCount();
    return n;
}

// Walks the same flat order. With list A (3 holdings) then list B (2 holdings), index 0 is A, 1–3
// are A's holdings, 4 is B, 5–6 are B's holdings, and 7 gives nullptr.
QTreeWidgetItem *LibraryTree::nodeAt(int index) const
{
    if (index < 0)
        return nullptr;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_view->topLevelItem(i);
        if (index == 0)
            return top;
        --index;
        if (index < top->childCount())
            return top->child(index);
        index -= top->childCount();
    }
    return nullptr;
}

int LibraryTree::FindListNode(const QString &lowerName) const
{
    if (QTreeWidgetItem *node = findListItem(lowerName)) {
        int index = 0;
        // The flat index of a list is the count of all nodes of the lists before it: each earlier
        // list plus its holdings.
        for (int i = 0, top = m_view->indexOfTopLevelItem(node); i < top; ++i)
            index += 1 + m_view->topLevelItem(i)->childCount();
        return index;
    }
    // Not a list: a holding node may still carry that text. Only a miss walks the tree.
    int index = 0;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_view->topLevelItem(i);
        // Counts the list node itself before its holdings, so the index matches nodeAt. The first
        // matching holding in tree order wins.
        ++index;
        for (int c = 0; c < top->childCount(); ++c, ++index)
            if (top->child(c)->text(0).toLower() == lowerName)
                return index;
    }
    return -1;
}

QTreeWidgetItem *LibraryTree::findListItem(const QString &lowerName) const
{
    return m_listNodes.value(lowerName, nullptr);
}

bool LibraryTree::isListNode(const QTreeWidgetItem *node)
{
    return node && node->type() == ListNode;
}

bool LibraryTree::nodeShowsLoss(const QTreeWidgetItem *node) const
{
    // Reads the flag markLoss stores. A node never marked has no data there and reads false.
    return node && node->data(0, Qt::UserRole).toBool();
}

void LibraryTree::addHoldingNodes(const GridModel &grid, QTreeWidgetItem *listNode)
{
    // A null node adds nothing and records no total, so that list is left out of savedLists.
    if (!listNode)
        return;
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(grid.rowCount());
    // Row 0 holds the headings, so holdings start at row 1. The children go in with one
    // addChildren call.
    for (int row = 1; row < grid.rowCount(); ++row)
        nodes << new HoldingItem(StockListFile::holdingNodeText(grid, row));
    listNode->addChildren(nodes);
    // Without a money callback, or with no base currency, the total is taken from the amounts as
    // read.
    const Valuation::Money *money = m_money ? m_money() : nullptr;
    if (money && !money->base.isEmpty()) {
        // A file keeps Ext. Amt. in whatever currency it was saved in: the holdings whose
        // currency is known are valued again in the base, as the shown list is.
        GridModel valued(grid.colCount(), grid.rowCount());
        // Conversion runs on a copy, so the caller's grid keeps its amounts. Row 0 of the copy
        // stays empty.
        for (int row = 1; row < grid.rowCount(); ++row)
            for (int col = 0; col < grid.colCount(); ++col)
                valued.setCell(col, row, grid.cell(col, row));
        Valuation::convertAllKnownRows(valued, Globals(), *money);
        // Totals are keyed by the name as the node shows it, not the folded name used by
        // m_listNodes.
        m_savedTotals.insert(listNode->text(0), ListFigures::listTotal(valued));
    } else {
        m_savedTotals.insert(listNode->text(0), ListFigures::listTotal(grid));
    }
}

QList<QTreeWidgetItem *> LibraryTree::makeListNodes(const QString &folder, const QStringList &names,
                                                    const QString &shown)
{
    // Clearing the view, the index and the totals together keeps all three in step for the new set
    // of nodes.
    static const QIcon list = treeIcon(QStringLiteral("list"), QStringLiteral("listselected"));
    m_view->clear();
    m_listNodes.clear();
    m_savedTotals.clear();
    // The nodes are made apart from the view and handed to it at once.
    QList<QTreeWidgetItem *> lists;
    for (const QString &name : names) {
        auto *node = new QTreeWidgetItem(QStringList{name}, ListNode);
        node->setIcon(0, list);
        lists << node;
        // Every name gets a node, but names equal apart from case share one index entry: the
        // first.
        if (!m_listNodes.contains(name.toLower()))
            m_listNodes.insert(name.toLower(), node); // the first of equal names is the one found
    }
    // One spare grid is reused for every file read aside.
    GridModel aside(9, 2);
    for (const QString &name : names) {
        // The list the grid shows is skipped here; the caller adds its holdings from the grid
        // itself.
        if (name == shown)
            continue;
        StockListFile::readInto(aside, folder + QLatin1Char('/') + name, false, Globals().GridColor);
        addHoldingNodes(aside, findListItem(name.toLower()));
    }
    return lists;
}

QStringList LibraryTree::holdingTexts(const QString &lowerName) const
{
    QStringList texts;
    const QTreeWidgetItem *node = findListItem(lowerName);
    // An unknown name gives an empty list.
    if (!node)
        return texts;
    for (int c = 0; c < node->childCount(); ++c)
        texts << node->child(c)->text(0);
    return texts;
}

void LibraryTree::markLoss(QTreeWidgetItem *node)
{
    static const QIcon loss = treeIcon(QStringLiteral("holdingloss"), QStringLiteral("holdingselected"));
    // The stored icon and flag override HoldingItem's default icon and are what rebuild carries
    // over.
    node->setIcon(0, loss);
    node->setData(0, Qt::UserRole, true);
}

void LibraryTree::markLosses(const GridModel &grid, ColorValue lossColor)
{
    QSet<QString> losing; // symbols in upper case whose Difference shows a loss
    // Symbols come from column 0 of every row whose Difference cell has the loss colour, in upper
    // case so the match ignores case.
    for (int row = 1; row < grid.rowCount(); ++row)
        if (grid.cellColor(7, row) == lossColor)
            losing.insert(grid.cell(0, row).toUpper());
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_view->topLevelItem(i);
        if (i > 0) // the first node of the tree is left as it is
            top->setExpanded(false);
        for (int c = 0; c < top->childCount(); ++c) {
            QTreeWidgetItem *node = top->child(c);
            const QString text = node->text(0);
            // A holding's text is split at the first " - ", and the part before it is the symbol.
            // A child without " - " is only collapsed.
            const int dash = text.indexOf(QLatin1String(" - "));
            if (dash < 0) {
                node->setExpanded(false);
            } else if (!losing.isEmpty() && losing.contains(text.left(dash).toUpper())) {
                markLoss(node);
            }
        }
    }
}

void LibraryTree::rebuild(const QString &folder, const QStringList &names)
{
    QSet<QString> expanded;
    // The key joins the list name and the holding text with a newline, so the same holding under
    // two lists stays two entries.
    QSet<QString> marked; // a loss mark stays with its holding while the holding is there
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = m_view->topLevelItem(i);
        if (top->isExpanded())
            expanded.insert(top->text(0));
        for (int c = 0; c < top->childCount(); ++c)
            if (nodeShowsLoss(top->child(c)))
                marked.insert(top->text(0) + QLatin1Char('\n') + top->child(c)->text(0));
    }
    const int scroll = m_view->verticalScrollBar()->value();

    // An empty shown name makes every list, including the one in the grid, be read from its file.
    const QList<QTreeWidgetItem *> lists = makeListNodes(folder, names, QString());
    m_view->addTopLevelItems(lists);
    for (QTreeWidgetItem *node : lists) {
        node->setExpanded(expanded.contains(node->text(0)));
        for (int c = 0; !marked.isEmpty() && c < node->childCount(); ++c)
            if (marked.contains(node->text(0) + QLatin1Char('\n') + node->child(c)->text(0)))
                markLoss(node->child(c));
    }
    // The scroll position is set back after the new nodes are in, since clearing the tree resets
    // it.
    m_view->verticalScrollBar()->setValue(scroll);
}

void LibraryTree::removeListNode(QTreeWidgetItem *node)
{
    // The name is read before delete frees the node. The total is dropped under the name the node
    // showed.
    const QString lower = node->text(0).toLower();
    m_savedTotals.remove(node->text(0));
    delete node;
    m_listNodes.remove(lower);
    // Scanning from the last list to the first leaves the earliest remaining list with the same
    // folded name in the index, the same rule makeListNodes follows.
    for (int i = m_view->topLevelItemCount() - 1; i >= 0; --i)
        if (m_view->topLevelItem(i)->text(0).toLower() == lower)
            m_listNodes.insert(lower, m_view->topLevelItem(i));
}

QList<ListFigures::SavedList> LibraryTree::savedLists() const
{
    QList<ListFigures::SavedList> lists;
    // Kept in tree order. A list with no recorded total is left out.
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        const QString name = m_view->topLevelItem(i)->text(0);
        const auto total = m_savedTotals.constFind(name);
        if (total != m_savedTotals.cend())
            lists << ListFigures::SavedList{name, *total};
    }
    return lists;
}

void LibraryTree::watch(const QString &folder, const QStringList &names)
{
    // The watcher and the delay timer are made once, with this object as parent, and kept across
    // calls.
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        m_watchDelay = new QTimer(this);
        m_watchDelay->setSingleShot(true);
        m_watchDelay->setInterval(300); // a copy arrives in several writes: read once it has settled
        connect(m_watchDelay, &QTimer::timeout, this, &LibraryTree::folderChanged);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &LibraryTree::readAgainLater);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &LibraryTree::readAgainLater);
    }
    // Everything watched before is dropped, so only the new folder and its files are followed. An
    // empty folder stops all watching.
    const QStringList watched = m_watcher->directories() + m_watcher->files();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    if (folder.isEmpty())
        return;
    m_watcher->addPath(folder);
    QStringList files;
    for (const QString &name : names)
        files << folder + QLatin1Char('/') + name;
    // Both folder and file changes restart the 300 ms timer, so folderChanged comes once, 300 ms
    // after the last change.
    if (!files.isEmpty())
        m_watcher->addPaths(files);
}

void LibraryTree::readAgainLater()
{
    // Starting an active single-shot timer starts its wait again. Before the first watch call
    // there is no timer and nothing happens.
    if (m_watchDelay)
        m_watchDelay->start();
}
