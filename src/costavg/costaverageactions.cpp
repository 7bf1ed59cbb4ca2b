// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/costaverageactions.h"

#include "app/globals.h"
#include "costavg/purchaseswindow.h"
#include "lists/gridtext.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"

#include <QApplication>

CostAverageActions::CostAverageActions(Prompts &prompts, GridModel &holdings, std::function<QString()> shownList,
                                       QWidget *windowParent)
    : FeatureActions(prompts, windowParent), m_holdings(holdings), m_shownList(std::move(shownList))
{
}

void CostAverageActions::StringGrid1ButtonClick(int row)
{
    // Purchases belong to a holding: a row without a symbol has no ledger records to show,
    // and what its window worked out would land in an empty row.
    if (m_holdings.cell(GridText::kSymbol, row).trimmed().isEmpty())
        throw AppError(
            QStringLiteral("Type the holding's symbol in row %1 before entering its purchases and sales.").arg(row));
    ensure(m_window, [this] {
        return new TCostAve1(prompts(), m_holdings, Globals(), m_shownList, windowParent());
    })->showFor(row);
}

bool CostAverageActions::closeWindowFirst()
{
    if (!m_window || !m_window->isVisible())
        return true;
    // In front while it asks, and still in front when it stays open to be mended.
    m_window->raise();
    m_window->activateWindow();
    // The window manager activates it later; its questions must stand over it now.
    QApplication::setActiveWindow(m_window);
    return m_window->close();
}

TCostAve1 *CostAverageActions::costAverageWindow() const
{
    return m_window.data();
}
