// SPDX-License-Identifier: GPL-3.0-or-later
// Get Quotes, the automatic timer and the two recalculations of the main window.
#include "lists/vantori.h"

#include "lists/gridtext.h"
#include "lists/stocklistfile.h"
#include "platform/gridview.h"
#include "platform/prompts.h"
#include "platform/soundplayer.h"
#include "quotes/quotefetcher.h"
#include "quotes/retrieval.h"
#include "quotes/valuation.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

// Ties the fetcher's progress, per-symbol results and end of run to this window, and sets up the
// totals timer and the sound error report. It must run before RetrieveQuotes, because writeQuote
// and finishRetrieval only act through these connections.
void TVantori1::connectQuotes()
{
    connect(WebData1, &QuoteFetcher::progress, this, [this](int done, int total) {
        setStatusText(QStringLiteral("Getting quotes %1 of %2").arg(done).arg(total));
    });
    // Only the index travels with the signal. writeQuote reads the result itself back from
    // WebData1->results() at that index.
    connect(WebData1, &QuoteFetcher::resultReady, this,
            [this](int index) { handler([this, index] { writeQuote(index); }); });
    connect(WebData1, &QuoteFetcher::finished, this, [this] {
        handler([this] { finishRetrieval(); });
        // finishRetrieval has already restored the cursor and cleared the flag by this point, so
        // this branch does nothing then. The flag keeps the cursor from being restored twice for
        // the one setOverrideCursor that RetrieveQuotes pushed.
        if (m_busyCursor) {
            QApplication::restoreOverrideCursor();
            m_busyCursor = false;
        }
        emit retrievalFinished();
    });
    // The totals follow the prices as they come, but a long list is summed at most a
    // few times a second.
    m_totalsTimer = new QTimer(this);
    // writeQuote starts this timer only while it is idle. So twelve prices arriving within 150 ms
    // cost one ShowTotals, not twelve.
    m_totalsTimer->setSingleShot(true);
    m_totalsTimer->setInterval(150);
    connect(m_totalsTimer, &QTimer::timeout, this, [this] {
        handler([this] {
            ShowTotals();
            showChange(true);
        });
    });
    if (m_services.sound) {
        m_services.sound->setErrorHandler([this](const QString &path, const QString &message) {
            // The timer may retrieve every half minute: say it once, not every time.
            if (m_reportedSounds.contains(path))
                return;
            // The set is never cleared, so a path that failed once is not reported again for the
            // rest of the window's life.
            m_reportedSounds.insert(path);
            prompts().error(message);
        });
    }
}

bool TVantori1::retrieving() const
{
    return WebData1->isRunning();
}

void TVantori1::TRunBtnClick()
{
    if (WebData1->isRunning())
        stopRetrieval();
    else
        RetrieveQuotes();
}

void TVantori1::stopRetrieval()
{
    WebData1->stop();
}

// Called with true when a run starts and with false in finishRetrieval. The text, tooltip, icon
// and Stop action always change together.
void TVantori1::setRetrievalShown(bool running)
{
    QAction *run = action(QStringLiteral("TRunBtn"));
    run->setText(running ? QStringLiteral("Stop") : QStringLiteral("Get Quotes"));
    run->setToolTip(running ? QStringLiteral("Stop getting quotes (Esc)") : QStringLiteral("Get Quotes (F5)"));
    run->setIcon(QIcon(running ? QStringLiteral(":/icons/stop.svg") : QStringLiteral(":/icons/getquotes.svg")));
    action(QStringLiteral("StopQuotes1"))->setEnabled(running);
}

void TVantori1::RetrieveQuotes()
{
    if (WebData1->isRunning())
        return; // the running retrieval owns the requests until it ends
    // The fetcher's result indices are positions in this round's symbol list. That is why the
    // early return above keeps a running round from being replaced.
    m_round = Retrieval::Round(m_grid);
    const QStringList symbols = m_round.symbols();
    // The service has to be set before the source. A classic source with a template makes
    // setSource set the service again from that template, so the template's address is the one
    // that counts.
    WebData1->setService(Globals().QuoteService);
    WebData1->setSource(QuoteSources::effective(Globals().QuoteSourceChoice, Globals().QuoteService),
                        Globals().QuoteSourceChoice.key);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_busyCursor = true;
    setStatusText(QStringLiteral("Getting quotes 0 of %1").arg(symbols.size()));
    setRetrievalShown(true);
    // An empty list still ends on the next pass of the event loop. finishRetrieval then runs, and
    // the cursor and button go back.
    WebData1->start(symbols);
}

void TVantori1::writeQuote(int index)
{
    const Retrieval::Outcome outcome =
        m_round.write(m_grid, Globals(), index, WebData1->results().value(index), QDateTime::currentDateTime());
    // Results that are not priced leave the totals alone until finishRetrieval sums them.
    if (outcome == Retrieval::Outcome::Priced && !m_totalsTimer->isActive())
        m_totalsTimer->start();
}

void TVantori1::finishRetrieval()
{
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    setRetrievalShown(false);
    // A pending timer would only repeat the totals that are computed just below.
    m_totalsTimer->stop();
    // The alarm sounds only when a run ends by itself, not when the user stopped it.
    const bool stopped = WebData1->wasStopped();
    const Retrieval::Summary summary = m_round.finish(m_grid);
    ShowTotals();
    showChange(true);
    if (!stopped)
        playAlert();
    markLossesInTree();
    setStatusText(Retrieval::summaryText(summary));
    // The empty round holds nothing of the finished run. The next RetrieveQuotes builds a new one.
    m_round = Retrieval::Round();
}

void TVantori1::playAlert()
{
    const TGlobals &g = Globals();
    // A missing alert file is passed over quietly here. The sound service's error handler is never
    // reached.
    if (!g.RingAlarm || g.AlertSoundFile.isEmpty() || !QFileInfo(g.AlertSoundFile).isFile() || !m_services.sound)
        return;
    m_services.sound->play(g.AlertSoundFile);
}

void TVantori1::Timer1Timer()
{
    int ms = 0;
    switch (Retrieval::timerTick(Globals(), &ms)) {
    case Retrieval::TickAction::Rearm:
        // A tick asking for zero or less turns the automatic retrieval off. The interval is only
        // set when it differs, so an unchanged value leaves the running timer as it is.
        if (ms <= 0)
            Timer1->stop();
        else if (Timer1->interval() != ms)
            Timer1->setInterval(ms);
        break;
    case Retrieval::TickAction::Retrieve:
        // If a retrieval is still running, RetrieveQuotes returns at once, so such a tick starts
        // nothing new.
        RetrieveQuotes();
        break;
    case Retrieval::TickAction::Nothing:
        break;
    }
}

void TVantori1::ShowTotals()
{
    try {
        const Valuation::Totals t = Valuation::ShowTotals(m_grid, ReferenceTotal);
        Label2->setText(t.label2);
        Label1->setText(t.label1);
        keepTotalsInSight();
    } catch (const AppError &e) {
        // Every command shows totals; none of them should stop over it.
        Label1->setText(QStringLiteral(" Total: ?"));
        Label2->setText(QStringLiteral("?"));
        setStatusText(e.message());
    }
}

void TVantori1::TCalcBtnClick()
{
    // Each row is compared with what its own symbol had in the last saved file of the
    // list the grid shows; a list never saved has nothing to compare with.
    QHash<QString, QString> saved;
    const QString path = resolveListPath(CurrentListPath);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        GridModel file(9, 2);
        if (StockListFile::readInto(file, path, false, Globals().GridColor)) {
            // Row 0 is skipped. When a symbol appears on several rows, the first row wins: rows 3
            // and 7 with the same folded symbol keep row 3's column 6.
            for (int row = 1; row < file.rowCount(); ++row) {
                const QString symbol = GridText::foldSymbol(file.cell(0, row));
                if (!saved.contains(symbol))
                    saved.insert(symbol, file.cell(6, row));
            }
        }
    }
    // A list that cannot be read leaves saved empty. Every row then lands among the rows not
    // compared.
    showRecalculation(Valuation::oldAmountMode(m_grid, Globals(), ReferenceTotal, saved),
                      QStringLiteral("Recalculated against the amounts of the last save."));
}

void TVantori1::TCalcBtn2Click()
{
    showRecalculation(Valuation::costAmountMode(m_grid, Globals(), ReferenceTotal),
                      QStringLiteral("Recalculated against the cost of each holding."));
}

void TVantori1::showRecalculation(const Valuation::Recalculation &r, const QString &done)
{
    showChange(true);
    Label2->setText(r.totals.label2);
    Label1->setText(r.totals.label1);
    keepTotalsInSight();
    // The tooltip is cleared when every row could be compared. Otherwise it names the uncompared
    // rows through nameSome, with a limit of 10.
    Label2->setToolTip(r.notCompared.isEmpty() ? QString()
                                               : QStringLiteral("Not counted, no saved amount to compare with: ")
                                                     + GridText::nameSome(r.notCompared, 10, QStringLiteral(", ")));
    if (r.problems.isEmpty()) {
        setStatusText(done);
        return;
    }
    // Rows with problems keep their old values. They are named after the done message in the
    // status line.
    setStatusText(done + QStringLiteral(" Left as they were: ")
                  + GridText::nameSome(r.problems, 10, QStringLiteral("; ")));
}
