// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/colorvalue.h"
#include "quotes/listfigures.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

class GridModel;
class QFileSystemWatcher;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The nodes of the library tree: a node per stock list of the folder, a node per holding under
// it, the holdings at a loss marked. Nodes are counted as the tree shows them expanded: a list,
// then its holdings, then the next list. The tree also follows the folder on disk.
class LibraryTree : public QObject {
    Q_OBJECT
public:
    LibraryTree(QTreeWidget *view, QObject *parent);

    int nodeCount() const;
    QTreeWidgetItem *nodeAt(int index) const;
    // The index of the list node of that name (given in lower case), else of a holding node
    // with that text; -1 for none.
    int FindListNode(const QString &lowerName) const;
    // The list node of that name (given in lower case), through the index kept with the tree.
    QTreeWidgetItem *findListItem(const QString &lowerName) const;
    static bool isListNode(const QTreeWidgetItem *node);
    bool nodeShowsLoss(const QTreeWidgetItem *node) const;

    // Empties the tree and makes a node per list of `names` in `folder`, with the holding nodes
    // of every list but `shown` read from its file; the nodes are not yet in the tree.
    QList<QTreeWidgetItem *> makeListNodes(const QString &folder, const QStringList &names, const QString &shown);
    void addHoldingNodes(const GridModel &grid, QTreeWidgetItem *listNode);
    // The holding texts under the list node of that name (lower case).
    QStringList holdingTexts(const QString &lowerName) const;
    // Marks the holdings whose symbol shows a loss (`lossColor`) in `grid`; collapses the lists
    // but the first.
    void markLosses(const GridModel &grid, ColorValue lossColor);
    // The tree made again from `names` in `folder`, each list read from its file; what was
    // expanded, marked at a loss and scrolled to stays so.
    void rebuild(const QString &folder, const QStringList &names);
    // Takes the node of a deleted list away; another list whose name differs only in case
    // takes its place in the index.
    void removeListNode(QTreeWidgetItem *node);

    // Each list of the tree with the total of its amounts as its file holds them, in tree order;
    // with a base currency, the holdings in other currencies valued in it (see setMoney).
    QList<ListFigures::SavedList> savedLists() const;
    // The currencies and rates the lists' totals are valued with; nothing: as the files hold them.
    void setMoney(std::function<const Valuation::Money *()> money) { m_money = std::move(money); }

    // Follows `folder` and those files in it; folderChanged comes once a change has settled.
    void watch(const QString &folder, const QStringList &names);
    void readAgainLater();

signals:
    void folderChanged();

private:
    static void markLoss(QTreeWidgetItem *node);

    QTreeWidget *m_view;
    QHash<QString, QTreeWidgetItem *> m_listNodes; // folded list name -> its node
    QHash<QString, double> m_savedTotals;          // list name as the node shows it -> its file's total
    std::function<const Valuation::Money *()> m_money;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_watchDelay = nullptr;
};
