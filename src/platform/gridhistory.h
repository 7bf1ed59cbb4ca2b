// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/gridmodel.h"

#include <QObject>

class QUndoStack;

// Undo and Redo for one grid: every Edit the grid makes becomes a step of the stack, named
// as the command that made it ("Paste", "Delete Row"). A step gives the grid back exactly:
// texts, colours, rows and the current cell.
class GridHistory : public QObject {
    Q_OBJECT
public:
    // The oldest steps go once there are more.
    static constexpr int kStepsKept = 100;

    GridHistory(GridModel &grid, QObject *parent = nullptr);

    QUndoStack *stack() const { return m_stack; }
    void undo();
    void redo();
    // Another list is shown: nothing before it can be taken back.
    void clear();
    // The list is as its file has it now; undoing back to here is unsaved no longer.
    void markSaved();
    // The file no longer holds the list (deleted): no step is saved.
    void markUnsaved();
    bool saved() const;

private:
    void take(const std::shared_ptr<GridModel::Edit> &edit);

    GridModel &m_grid;
    QUndoStack *m_stack;
};
