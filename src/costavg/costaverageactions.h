// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/featureactions.h"

#include <functional>

class GridModel;
class TCostAve1;

// The Purchases button of the Ave. Cost cells: the purchases and sales of one holding.
class CostAverageActions : public FeatureActions {
    Q_OBJECT
public:
    // `shownList` is the file name of the stock list the grid shows, whose ledger is read.
    CostAverageActions(Prompts &prompts, GridModel &holdings, std::function<QString()> shownList,
                       QWidget *windowParent);

    // The window for holdings row `row`; a row without a symbol is refused with a message.
    void StringGrid1ButtonClick(int row);
    // Before the list is replaced or the program ends: an open Purchases window comes to the
    // front, asks its own questions and hands its figures to the grid. False when it stays
    // open (the user wants to mend something there).
    bool closeWindowFirst();
    TCostAve1 *costAverageWindow() const;

private:
    GridModel &m_holdings;
    std::function<QString()> m_shownList;
    QPointer<TCostAve1> m_window;
};
