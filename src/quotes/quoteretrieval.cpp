// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/quoteretrieval.h"

#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "platform/soundplayer.h"
#include "quotes/quotefetcher.h"
#include "quotes/quotesource.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimer>

#include <exception>
#include <new>
#include <utility>

template <typename F>
void QuoteRetrieval::guarded(F &&step)
{
    // Nothing may cross into the event loop: a failed step becomes a message.
    try {
        step();
    } catch (const AppError &e) {
        emit error(e.message());
    } catch (const std::bad_alloc &) {
        emit error(QStringLiteral("Out of memory."));
    } catch (const std::exception &e) {
        emit error(QString::fromUtf8(e.what()));
    } catch (...) {
        emit error(QStringLiteral("An unexpected error occurred."));
    }
}

QuoteRetrieval::QuoteRetrieval(GridModel &grid, TGlobals &settings, SoundPlayer *sound, QObject *parent)
    : QObject(parent), WebData1(new QuoteFetcher(this)), Timer1(new QTimer(this)), m_grid(grid), m_settings(settings),
      m_sound(sound)
{
    WebData1->setObjectName(QStringLiteral("WebData1"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(WebData1, &QuoteFetcher::progress, this, [this](int done, int total) {
        if (m_pass == 0)
            emit progress(QStringLiteral("Getting quotes %1 of %2").arg(done).arg(total));
        else
            emit progress(QStringLiteral("Getting quotes %1 of %2 from %3")
                              .arg(done)
                              .arg(total)
                              .arg(QuoteSources::shortName(m_order.value(m_pass).source)));
    });
    connect(WebData1, &QuoteFetcher::resultReady, this,
            [this](int index) { guarded([this, index] { writeAnswer(index); }); });
    connect(WebData1, &QuoteFetcher::finished, this, [this] {
        bool asking = false;
        guarded([this, &asking] { asking = askNextSource(); });
        if (asking)
            return;
        Retrieval::Summary summary;
        guarded([this, &summary] { summary = finishRound(); });
        emit finished(summary);
    });

    // The totals follow the prices as they come, but a long list is summed at most a
    // few times a second.
    m_totalsDue = new QTimer(this);
    m_totalsDue->setSingleShot(true);
    m_totalsDue->setInterval(150);
    connect(m_totalsDue, &QTimer::timeout, this, &QuoteRetrieval::pricesChanged);

    if (m_sound) {
        m_sound->setErrorHandler([this](const QString &path, const QString &message) {
            // The timer may retrieve every half minute: say it once, not every time.
            if (m_reportedSounds.contains(path))
                return;
            m_reportedSounds.insert(path);
            emit error(message);
        });
    }

    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    Timer1->start();
}

QuoteRetrieval::~QuoteRetrieval()
{
    // The player may outlive this object and report a failure later.
    if (m_sound)
        m_sound->setErrorHandler(nullptr);
}

bool QuoteRetrieval::retrieving() const
{
    return WebData1->isRunning();
}

void QuoteRetrieval::RetrieveQuotes()
{
    if (WebData1->isRunning())
        return; // the running retrieval owns the requests until it ends
    m_round = Retrieval::Round(m_grid);
    ++m_rounds;
    m_order = QuoteSources::sourcesInOrder(m_settings.QuoteSourceChoice, m_settings.QuoteService);
    for (QuoteSources::Asked &asked : m_order)
        if (m_standIns.contains(asked.source.id))
            asked.source = QuoteSources::withService(asked.source, m_standIns.value(asked.source.id));
    m_pass = 0;
    m_passRequests.clear();
    for (qsizetype i = 0; i < m_round.requests().size(); ++i)
        m_passRequests << i;
    WebData1->setService(m_standIns.value(QuoteSources::classicId(), m_settings.QuoteService));
    emit started();
    emit progress(QStringLiteral("Getting quotes 0 of %1").arg(m_passRequests.size()));
    startPass();
}

void QuoteRetrieval::startPass()
{
    const QuoteSources::Asked &asked = m_order.at(m_pass);
    WebData1->setSource(asked.source, asked.key);
    QStringList symbols;
    for (qsizetype i : std::as_const(m_passRequests))
        symbols << m_round.requests().at(i).symbol;
    WebData1->start(symbols);
}

bool QuoteRetrieval::askNextSource()
{
    if (WebData1->wasStopped() || m_pass + 1 >= m_order.size())
        return false;
    m_passRequests = m_round.waiting();
    if (m_passRequests.isEmpty())
        return false;
    ++m_pass;
    startPass();
    return true;
}

void QuoteRetrieval::setServiceFor(const QString &id, const QString &service)
{
    if (service.isEmpty())
        m_standIns.remove(id);
    else
        m_standIns.insert(id, service);
}

void QuoteRetrieval::stop()
{
    WebData1->stop();
}

void QuoteRetrieval::startOrStop()
{
    if (WebData1->isRunning())
        stop();
    else
        RetrieveQuotes();
}

void QuoteRetrieval::Timer1Timer()
{
    int ms = 0;
    switch (Retrieval::timerTick(m_settings, &ms)) {
    case Retrieval::TickAction::Rearm:
        if (ms <= 0)
            Timer1->stop();
        else if (Timer1->interval() != ms)
            Timer1->setInterval(ms);
        break;
    case Retrieval::TickAction::Retrieve:
        RetrieveQuotes();
        break;
    case Retrieval::TickAction::Nothing:
        break;
    }
}

void QuoteRetrieval::writeAnswer(int index)
{
    const GridModel::EditScope step(m_grid, QStringLiteral("Get Quotes"), GridModel::Recording::Changes, m_rounds);
    if (index < 0 || index >= m_passRequests.size())
        return;
    const QString source = QuoteSources::shortName(m_order.at(m_pass).source);
    const QuoteFetcher::Result result = WebData1->results().value(index);
    const qsizetype request = m_passRequests.at(index);
    const Retrieval::Outcome outcome = m_round.write(m_grid, m_settings, request, result, QDateTime::currentDateTime(),
                                                     source, m_pass + 1 < m_order.size());
    if (outcome == Retrieval::Outcome::Priced)
        Retrieval::notePreviousClose(m_previousCloses, m_round.requests().at(request).symbol, result);
    if (outcome == Retrieval::Outcome::Priced && !m_totalsDue->isActive())
        m_totalsDue->start();
}

Retrieval::Summary QuoteRetrieval::finishRound()
{
    m_totalsDue->stop();
    const GridModel::EditScope step(m_grid, QStringLiteral("Get Quotes"), GridModel::Recording::Changes, m_rounds);
    const Retrieval::Round round = std::exchange(m_round, Retrieval::Round());
    const Retrieval::Summary summary = round.finish(m_grid);
    if (!WebData1->wasStopped())
        playAlert();
    return summary;
}

void QuoteRetrieval::playAlert()
{
    const TGlobals &g = m_settings;
    if (!g.RingAlarm || g.AlertSoundFile.isEmpty() || !QFileInfo(g.AlertSoundFile).isFile() || !m_sound)
        return;
    m_sound->play(g.AlertSoundFile);
}
