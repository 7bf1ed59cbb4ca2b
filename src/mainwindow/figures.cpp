// SPDX-License-Identifier: GPL-3.0-or-later
// The figures people look for first, beside the total: today's change, the gain against
// the cost, and the value of all lists together. Worked out by ListFigures; shown here.
#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindow_p.h"
#include "mainwindow/librarytree.h"

#include "platform/plaintext.h"
#include "quotes/listfigures.h"
#include "quotes/quoteretrieval.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *figureLabel(const char *name, const QString &description)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setAccessibleDescription(description);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(6, 0, 6, 0);
    return label;
}

// Hidden when there is nothing to show: a list never priced has no change today, not 0.
void showFigure(QLabel *label, const QString &text, const QString &about, const ListFigures::Figure &figure)
{
    label->setText(text);
    const QString leftOut = ListFigures::leftOutText(figure);
    label->setToolTip(PlainText::toolTip(leftOut.isEmpty() ? about : about + QLatin1Char('\n') + leftOut));
    label->setVisible(!text.isEmpty());
}

} // namespace

void TVantori1::buildFigures()
{
    d->todayLabel = figureLabel("TodayLabel", QStringLiteral("Change of the list today"));
    d->gainLabel = figureLabel("GainLabel", QStringLiteral("Gain of the list against its cost"));
    statusBar()->addPermanentWidget(d->todayLabel);
    statusBar()->addPermanentWidget(d->gainLabel);
    d->todayLabel->hide();
    d->gainLabel->hide();

    d->allListsLabel = figureLabel("AllListsLabel", QStringLiteral("Value of all stock lists together"));
    d->allListsLabel->setContentsMargins(2, 0, 2, 2);
    if (auto *left = findChild<QWidget *>(QStringLiteral("LeftPanel")))
        if (auto *column = qobject_cast<QVBoxLayout *>(left->layout()))
            column->insertWidget(0, d->allListsLabel);

    // Worked out once for a run of changes (a paste, prices arriving one after another).
    d->figuresDue = new QTimer(this);
    d->figuresDue->setSingleShot(true);
    d->figuresDue->setInterval(50);
    connect(d->figuresDue, &QTimer::timeout, this, [this] { showFigures(); });
    connect(&m_grid, &GridModel::textChanged, this, [this](int, int row) {
        if (row > 0)
            scheduleFigures();
    });
    connect(&m_grid, &GridModel::rowCountChanged, this, [this] { scheduleFigures(); });
    scheduleFigures();
}

void TVantori1::scheduleFigures()
{
    if (d->figuresDue && !d->figuresDue->isActive())
        d->figuresDue->start();
}

void TVantori1::showFigures()
{
    const ListFigures::Figure today = ListFigures::dayChange(m_grid, d->quotes->previousCloses(), &d->quotes->money());
    showFigure(d->todayLabel, ListFigures::dayChangeText(today),
               QStringLiteral("Change today: quantity x (price - previous close), for the holdings whose quote "
                              "source gave a previous close; the percent against their value at that close."),
               today);
    const ListFigures::Figure gain = ListFigures::gainAgainstCost(m_grid, &d->quotes->money());
    showFigure(d->gainLabel, ListFigures::gainText(gain),
               QStringLiteral("Gain against the cost: Ext. Amt. - Quantity x Ave. Cost, for the holdings with a "
                              "cost; the percent against that cost."),
               gain);

    // The shown list counts as it stands; its file in the folder, as last saved, does not.
    const QFileInfo shown(resolveListPath(CurrentListPath));
    const bool inFolder = !CurrentListPath.isEmpty() && !d->listFolder.isEmpty() && shown.isFile()
                          && shown.absolutePath() == QFileInfo(d->listFolder).absoluteFilePath();
    const ListFigures::AllLists all = ListFigures::allLists(
        d->library->savedLists(), inFolder ? shown.fileName() : QString(), ListFigures::listTotal(m_grid));
    d->allListsLabel->setText(ListFigures::allListsText(all));
    d->allListsLabel->setToolTip(ListFigures::allListsToolTip(all));
}
