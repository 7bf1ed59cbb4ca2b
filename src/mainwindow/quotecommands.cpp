// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window shows of a quote retrieval, and its two recalculations.
#include "mainwindow/mainwindow.h"
#include "app/basecurrency.h"
#include "mainwindow/mainwindow_p.h"
#include "mainwindow/librarytree.h"

#include "costavg/holdingevents.h"
#include "costavg/ledger.h"
#include "lists/gridtext.h"
#include "lists/stocklistfile.h"
#include "platform/gridview.h"
#include "platform/prompts.h"
#include "quotes/currency.h"
#include "quotes/purchasecosts.h"
#include "quotes/quoteretrieval.h"
#include "quotes/valuation.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QWindow>

void TVantori1::connectQuotes()
{
    connect(d->quotes, &QuoteRetrieval::started, this, [this] {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        setRetrievalShown(true);
    });
    connect(d->quotes, &QuoteRetrieval::progress, this, &TVantori1::setStatusText);
    connect(d->quotes, &QuoteRetrieval::pricesChanged, this, [this] {
        guarded(prompts(), [this] {
            ShowTotals();
            showChange(true);
        });
    });
    connect(d->quotes, &QuoteRetrieval::finished, this, [this](const Retrieval::Summary &summary) {
        QApplication::restoreOverrideCursor();
        guarded(prompts(), [this, &summary] {
            setRetrievalShown(false);
            ShowTotals();
            showChange(true);
            d->library->markLosses(m_grid, Globals().LossColor);
            const QString leftOut = Valuation::ShowTotals(m_grid, ReferenceTotal, &d->quotes->money()).leftOut;
            setStatusText(Retrieval::summaryText(summary)
                          + (leftOut.isEmpty() ? QString() : QLatin1Char(' ') + leftOut));
        });
    });
    connect(d->quotes, &QuoteRetrieval::error, this, [this](const QString &message) { prompts().error(message); });
}

void TVantori1::setRetrievalShown(bool running)
{
    QAction *run = action(QStringLiteral("TRunBtn"));
    run->setText(running ? QStringLiteral("Stop") : QStringLiteral("Get Quotes"));
    run->setToolTip(running ? QStringLiteral("Stop getting quotes (Esc)") : QStringLiteral("Get Quotes (F5)"));
    run->setIcon(QIcon(running ? QStringLiteral(":/icons/stop.svg") : QStringLiteral(":/icons/getquotes.svg")));
    action(QStringLiteral("StopQuotes1"))->setEnabled(running);
}

namespace {
// Runs `then` once `window` stands on the screen, or after about a second if the screen
// never says so.
void whenOnScreen(QWidget *window, std::function<void()> then, int triesLeft = 50)
{
    if (triesLeft <= 0 || (window->windowHandle() && window->windowHandle()->isExposed())) {
        then();
        return;
    }
    QTimer::singleShot(20, window, [window, then = std::move(then), triesLeft]() mutable {
        whenOnScreen(window, std::move(then), triesLeft - 1);
    });
}
} // namespace

bool TVantori1::askBaseCurrency(const QStringList &held)
{
    const std::optional<QString> chosen = BaseCurrency::ask(prompts(), held, Currency::ofLocale(QLocale()));
    if (!chosen || chosen->isEmpty())
        return false;
    QString error;
    // A failed write is said; the answer holds for this run and is written again on closing.
    if (!BaseCurrency::remember(Globals(), *chosen, d->settingsFolder, &error) && Globals().BaseCurrency != *chosen)
        return false;
    if (!error.isEmpty())
        setStatusText(error);
    return true;
}

void TVantori1::followBaseCurrency()
{
    if (Globals().BaseCurrency == d->shownBase)
        return;
    const QString before = std::exchange(d->shownBase, Globals().BaseCurrency);
    // Amounts converted into the old base are valued again in the new one, as one step.
    {
        const GridModel::EditScope step(m_grid, QStringLiteral("Base Currency"));
        // The amounts of the last save too, or every Difference would be the rate's move.
        Valuation::convertOldAmounts(m_grid, before, d->quotes->money());
        Valuation::convertAllKnownRows(m_grid, Globals(), d->quotes->money());
    }
    // The other lists' totals count in the new base too.
    d->library->readAgainLater();
    ShowTotals();
}

void TVantori1::ShowTotals()
{
    try {
        Valuation::Totals t = Valuation::ShowTotals(m_grid, ReferenceTotal, &d->quotes->money());
        if (t.sum.needsBase() && !d->baseAsked && !StartUpDone) {
            // Asked once the window stands, so the question is not the first thing seen
            // with nothing behind it.
            d->baseAsked = true;
            whenOnScreen(this, [this] {
                d->baseAsked = false;
                guarded(prompts(), [this] { ShowTotals(); });
            });
        } else if (t.sum.needsBase() && !d->baseAsked) {
            d->baseAsked = true; // answered or declined, not asked again in this run
            if (askBaseCurrency(t.sum.bySeveral.keys())) {
                d->shownBase = Globals().BaseCurrency;
                d->library->readAgainLater(); // the other lists' totals count in it too
                const GridModel::EditScope step(m_grid, QStringLiteral("Base Currency"));
                Valuation::convertRows(m_grid, Globals(), d->quotes->money());
                t = Valuation::ShowTotals(m_grid, ReferenceTotal, &d->quotes->money());
            }
        }
        const bool several = t.sum.named || t.sum.needsBase();
        if (several != d->severalCurrencies) {
            d->severalCurrencies = several;
            StringGrid1->badgesChanged();
        }
        Label2->setText(t.label2);
        setTotalsLine(t.label1);
        if (!t.leftOut.isEmpty())
            Label1->setToolTip(t.leftOut);
        keepTotalsInSight();
    } catch (const AppError &e) {
        // Every command shows totals; none of them should stop over it.
        setTotalsLine(QStringLiteral(" Total: ?"));
        Label2->setText(QStringLiteral("?"));
        setStatusText(e.message());
    }
    scheduleFigures();
}

void TVantori1::TCalcBtnClick()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Recalculate"));
    // Each row is compared with what its own symbol had in the last saved file of the
    // list the grid shows; a list never saved has nothing to compare with.
    QHash<QString, QString> saved;
    const QString path = resolveListPath(CurrentListPath);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        GridModel file(9, 2);
        if (StockListFile::readInto(file, path, false, Globals().GridColor)) {
            for (int row = 1; row < file.rowCount(); ++row) {
                const QString symbol = GridText::foldSymbol(file.cell(0, row));
                if (!saved.contains(symbol))
                    saved.insert(symbol, file.cell(6, row));
            }
        }
    }
    showRecalculation(Valuation::oldAmountMode(m_grid, Globals(), ReferenceTotal, saved, &d->quotes->money()),
                      QStringLiteral("Recalculated against the amounts of the last save."));
}

void TVantori1::TCalcBtn2Click()
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Recalculate"));
    // Costs paid in another currency count at the rates of their purchase days where the
    // list's ledger and the price history know them.
    Valuation::Money money = d->quotes->money();
    if (!d->shownList.isEmpty()) {
        const QString folder = Globals().StockListsPath.trimmed().isEmpty() ? d->listsFolder : Globals().StockListsPath;
        money.costsInBase = PurchaseCosts::fromHistory(m_grid, money, Ledger::LedgerPath(folder, d->shownList),
                                                       HoldingEvents::EventsPath(folder, d->shownList), d->historyPath,
                                                       QDate::currentDate());
    }
    showRecalculation(Valuation::costAmountMode(m_grid, Globals(), ReferenceTotal, &money),
                      QStringLiteral("Recalculated against the cost of each holding."));
}

void TVantori1::showRecalculation(const Valuation::Recalculation &r, const QString &done)
{
    showChange(true);
    Label2->setText(r.totals.label2);
    setTotalsLine(r.totals.label1);
    keepTotalsInSight();
    Label2->setToolTip(r.notCompared.isEmpty() ? QString()
                                               : QStringLiteral("Not counted, no saved amount to compare with: ")
                                                     + GridText::nameSome(r.notCompared, 10, QStringLiteral(", ")));
    if (r.problems.isEmpty()) {
        setStatusText(done);
        return;
    }
    setStatusText(done + QStringLiteral(" Left as they were: ")
                  + GridText::nameSome(r.problems, 10, QStringLiteral("; ")));
}
