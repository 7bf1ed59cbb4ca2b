// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gridhistory.h"

#include <QUndoStack>

#include <iterator>

namespace {

class EditStep : public QUndoCommand {
public:
    EditStep(GridModel &grid, std::shared_ptr<GridModel::Edit> edit)
        : QUndoCommand(edit->name), m_grid(grid), m_edit(std::move(edit))
    {
    }
    int id() const override { return 1; }
    void undo() override { m_grid.undoEdit(*m_edit); }
    void redo() override
    {
        // Pushed after it was made: the grid already shows it.
        if (m_made) {
            m_made = false;
            return;
        }
        m_grid.redoEdit(*m_edit);
    }
    bool mergeWith(const QUndoCommand *other) override
    {
        const GridModel::Edit &next = *static_cast<const EditStep *>(other)->m_edit;
        if (!next.joinsPrevious && (next.mergeKey == 0 || next.mergeKey != m_edit->mergeKey))
            return false;
        // `other` goes once merged: its changes move here.
        auto &moved = static_cast<const EditStep *>(other)->m_edit->changes;
        m_edit->changes.insert(m_edit->changes.end(), std::make_move_iterator(moved.begin()),
                               std::make_move_iterator(moved.end()));
        moved.clear();
        m_edit->currentAfter = next.currentAfter;
        m_edit->selectionAfter = next.selectionAfter;
        return true;
    }

private:
    GridModel &m_grid;
    std::shared_ptr<GridModel::Edit> m_edit;
    bool m_made = true;
};

} // namespace

GridHistory::GridHistory(GridModel &grid, QObject *parent)
    : QObject(parent), m_grid(grid), m_stack(new QUndoStack(this))
{
    // A list priced by the timer all day would otherwise keep every retrieval.
    m_stack->setUndoLimit(kStepsKept);
    m_grid.setRecording(true);
    connect(&m_grid, &GridModel::edited, this, &GridHistory::take);
}

void GridHistory::take(const std::shared_ptr<GridModel::Edit> &edit)
{
    // A list read back after a save belongs to the step that was saved; with none before
    // it, or nothing unsaved, there is no step to take it back with.
    if (edit->joinsPrevious && (m_stack->index() == 0 || m_stack->isClean()))
        return;
    m_stack->push(new EditStep(m_grid, edit));
}

void GridHistory::undo()
{
    m_stack->undo();
}

void GridHistory::redo()
{
    m_stack->redo();
}

void GridHistory::clear()
{
    m_stack->clear();
}

void GridHistory::markSaved()
{
    m_stack->setClean();
}

void GridHistory::markUnsaved()
{
    m_stack->resetClean();
}

bool GridHistory::saved() const
{
    return m_stack->isClean();
}
