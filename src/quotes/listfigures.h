// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/valuation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class GridModel;

// The figures a user looks for first, worked out from the holdings grid's rows: how much
// the list moved today, what it gained against what it cost, and what all the lists are
// worth together. The window only shows them.
namespace ListFigures {

// The last close before the price, by symbol with its letters folded (as symbols are
// compared), as the retrievals of the shown list brought them. Kept in memory only.
using PreviousCloses = QHash<QString, QString>;

struct Figure {
    bool counted = false; // at least one holding went into it
    double amount = 0;    // the change, or the gain
    double base = 0;      // what the percent is measured against
    bool hasPercent = false;
    double percent = 0;
    QStringList leftOut; // holdings not counted, each "SYM (why)"
};

// Rows with nothing in them, or without a quantity, hold nothing and are passed over;
// a holding without a symbol is named "Row n".

// quantity x (price - previous close), summed over the holdings that have a previous
// close; the percent against quantity x previous close of those same holdings.
// With `money`, the amounts of a holding in another currency count in the base; one
// without a rate is left out and named (this and the next figure).
Figure dayChange(const GridModel &grid, const PreviousCloses &closes, const Valuation::Money *money = nullptr);

// Ext. Amt. - quantity x Ave. Cost, summed over the holdings with a cost (above 0); the
// percent against the cost of those holdings.
Figure gainAgainstCost(const GridModel &grid, const Valuation::Money *money = nullptr);

// "Today: +1,234.00 (+0.85 %)" and "Gain: +2,345.00 (+12.30 %)"; empty when nothing
// was counted.
QString dayChangeText(const Figure &figure);
QString gainText(const Figure &figure);
// "Left out: ABC (no previous close), XYZ (no cost)"; empty when nothing was left out.
QString leftOutText(const Figure &figure);

// The list's total as the totals line sums it: every Ext. Amt. that reads as an amount,
// but for those left in their own currency for want of a rate.
double listTotal(const GridModel &grid);

struct SavedList {
    QString name; // the file name
    double total = 0;
};

struct AllLists {
    double total = 0;
    int others = 0; // lists counted as last saved
};

// Every list of `saved` with the amounts of its last save, except the shown one (`shownName`,
// the exact file name; empty when the shown list has no file there), which counts with
// `shownTotal`, what it holds now. A shown list without a file there counts too.
AllLists allLists(const QList<SavedList> &saved, const QString &shownName, double shownTotal);
// "All lists: 123,456.78"
QString allListsText(const AllLists &all);
QString allListsToolTip(const AllLists &all);

} // namespace ListFigures
