// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/quoteretrieval.h"

#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "platform/soundplayer.h"
#include "quotes/quotefetcher.h"
#include "quotes/quotesource.h"
#include "quotes/currency.h"
#include "quotes/eurorates.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>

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

// The fetcher and timers are children of this object. The lambdas below use m_rates before it is
// created at the line further down, but they only run from the event loop after RetrieveQuotes, so
// it exists by then.
QuoteRetrieval::QuoteRetrieval(GridModel &grid, TGlobals &settings, SoundPlayer *sound, QObject *parent)
    : QObject(parent), WebData1(new QuoteFetcher(this)), Timer1(new QTimer(this)), m_grid(grid), m_settings(settings),
      m_sound(sound)
{
    WebData1->setObjectName(QStringLiteral("WebData1"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Pass 0 names no source. Later passes name the source at m_order[m_pass], the one now being
    // asked for the symbols the earlier sources left unpriced.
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
    // A finished pass first hands the still-waiting symbols to the next source. If askNextSource
    // throws, asking stays false and the round ends as if no source were left.
    connect(WebData1, &QuoteFetcher::finished, this, [this] {
        bool asking = false;
        guarded([this, &asking] { asking = askNextSource(); });
        if (asking)
            return;
        m_quotesDone = true;
        if (m_rates->isRunning())
            return; // the rates' end ends the retrieval
        endRound();
    });

    m_rates = new EuroRatesFetch(this);
    // Whichever of the quotes and the rates ends last calls endRound. endRound clears
    // m_quotesDone, so the round cannot be ended twice.
    connect(m_rates, &EuroRatesFetch::finished, this, [this] {
        guarded([this] { takeRates(); });
        if (m_quotesDone && !WebData1->isRunning())
            endRound();
    });

    // The totals follow the prices as they come, but a long list is summed at most a
    // few times a second.
    m_totalsDue = new QTimer(this);
    // Only the first priced answer starts the timer, and writeAnswer skips restarting it while it
    // is active. So pricesChanged fires at most once per 150 ms, about six times a second.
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

    // The first tick comes after one second. Timer1Timer then sets the interval, or stops the
    // timer, from what Retrieval::timerTick reports.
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
    // A round is busy until both parts are idle: the quotes, through every pass, and the exchange
    // rates.
    return WebData1->isRunning() || m_rates->isRunning();
}

void QuoteRetrieval::RetrieveQuotes()
{
    if (retrieving())
        return; // the running retrieval owns the requests until it ends
    m_quotesDone = false;
    m_ratesAsked = false;
    m_currencyProblems.clear();
    m_reported.clear();
    // Another run of the program may have learnt currencies since.
    if (!m_facts.path().isEmpty() && !m_facts.isChanged()) {
        m_facts.load();
        for (const QString &symbol : m_facts.symbols())
            m_money.setCurrency(symbol, m_facts.fact(symbol).effectiveCurrency());
    }
    fetchRatesIfDue();
    m_round = Retrieval::Round(m_grid);
    // m_rounds is given to every GridModel::EditScope of this round, so each round carries its own
    // number.
    ++m_rounds;
    m_order = QuoteSources::sourcesInOrder(m_settings.QuoteSourceChoice, m_settings.QuoteService);
    for (QuoteSources::Asked &asked : m_order)
        if (m_standIns.contains(asked.source.id))
            asked.source = QuoteSources::withService(asked.source, m_standIns.value(asked.source.id));
    m_pass = 0;
    m_passRequests.clear();
    // The first pass asks for every request: fetcher index i is request i.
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
    QuoteSources::Source source = asked.source;
    QStringList symbols;
    // The fetcher's index i maps to m_passRequests[i]. writeAnswer relies on this to find the
    // request.
    for (qsizetype i : std::as_const(m_passRequests))
        symbols << m_round.requests().at(i).symbol;
    // Answers for several symbols at once that name no currency: a symbol whose currency is
    // not known yet is asked alone, once, by the address that names it.
    if (!m_facts.path().isEmpty() && QuoteSources::batches(source)
        && source.batch.currency.kind == QuoteSources::RuleKind::None
        && source.currency.kind != QuoteSources::RuleKind::None)
        for (const QString &symbol : std::as_const(symbols))
            if (!m_facts.contains(symbol.trimmed()) || m_facts.fact(symbol.trimmed()).currency.isEmpty())
                source.batch.alone << symbol.trimmed();
    WebData1->setSource(source, asked.key);
    // The fetcher is idle here: at round start retrieving() was false, and from finished()
    // isRunning() is already false.
    WebData1->start(symbols);
}

bool QuoteRetrieval::askNextSource()
{
    if (WebData1->wasStopped() || m_pass + 1 >= m_order.size())
        return false;
    // Only requests still waiting go to the next source. For example, if pass 0 priced 5 of 7
    // symbols, pass 1 asks just the 2 left, and index 0 of that pass is the first of them.
    m_passRequests = m_round.waiting();
    if (m_passRequests.isEmpty())
        return false;
    ++m_pass;
    startPass();
    return true;
}

void QuoteRetrieval::setServiceFor(const QString &id, const QString &service)
{
    if (id == QLatin1String("ecb")) // the rates: the same path, on the stand-in's host
        setRatesAddress(service.isEmpty() ? QString() : service + QUrl(EuroRates::defaultAddress()).path());
    if (service.isEmpty())
        m_standIns.remove(id);
    else
        m_standIns.insert(id, service);
}

void QuoteRetrieval::stop()
{
    // Only the quotes stop. A rates fetch still running finishes, and the round ends when it does,
    // since askNextSource sees wasStopped.
    WebData1->stop();
}

void QuoteRetrieval::startOrStop()
{
    // Only the quote fetcher is checked. While just the rates run, RetrieveQuotes is called and
    // returns at once.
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
        // A non-positive wait means timed retrieval is off. The interval is changed only when it
        // differs.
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
    // The edit scope is opened before the index check, so an ignored index still goes through the
    // same scope.
    const GridModel::EditScope step(m_grid, QStringLiteral("Get Quotes"), GridModel::Recording::Changes, m_rounds);
    if (index < 0 || index >= m_passRequests.size())
        return;
    const QString source = QuoteSources::shortName(m_order.at(m_pass).source);
    // value() gives a default Result if the index is outside the fetcher's results.
    const QuoteFetcher::Result result = WebData1->results().value(index);
    const qsizetype request = m_passRequests.at(index);
    // The currency learnt from this answer is stored before write, so the write already values the
    // row with it.
    takeAnswer(request, result, m_order.at(m_pass).source.id);
    // The `m_pass + 1 < m_order.size()` argument tells write whether another source will still be
    // asked for this symbol.
    const Retrieval::Outcome outcome = m_round.write(m_grid, m_settings, request, result, QDateTime::currentDateTime(),
                                                     source, m_pass + 1 < m_order.size(), &money());
    if (outcome == Retrieval::Outcome::Priced)
        Retrieval::notePreviousClose(m_previousCloses, m_round.requests().at(request).symbol, result);
    if (outcome == Retrieval::Outcome::Priced && !m_totalsDue->isActive())
        m_totalsDue->start();
}

void QuoteRetrieval::endRound()
{
    m_quotesDone = false;
    Retrieval::Summary summary;
    // finished is emitted even when finishRound throws, then with a default summary.
    guarded([this, &summary] { summary = finishRound(); });
    emit finished(summary);
}

void QuoteRetrieval::setSettingsFolder(const QString &folder)
{
    m_facts = SymbolFacts(folder.isEmpty() ? QString() : QDir(folder).filePath(SymbolFacts::fileName()));
    // Currencies are rebuilt from the new folder's facts. Cached rates replace the current ones
    // only when the cache reads without failure.
    m_money.currencies.clear();
    if (!folder.isEmpty()) {
        m_facts.load();
        for (const QString &symbol : m_facts.symbols())
            m_money.setCurrency(symbol, m_facts.fact(symbol).effectiveCurrency());
        const QString cache = QDir(folder).filePath(EuroRates::cacheFileName());
        m_rates->setCacheFile(cache);
        const EuroRates::Read read = EuroRates::readCache(cache);
        if (read.failure.isEmpty())
            m_money.rates = read.table;
    } else {
        m_rates->setCacheFile(QString());
    }
}

void QuoteRetrieval::setRatesAddress(const QString &address)
{
    m_rates->setAddress(address.isEmpty() ? EuroRates::defaultAddress() : address);
}

const Valuation::Money &QuoteRetrieval::money()
{
    // The base is reread from the settings on each call, so a changed BaseCurrency takes effect on
    // the next valuation.
    m_money.base = m_settings.BaseCurrency;
    return m_money;
}

void QuoteRetrieval::takeAnswer(qsizetype request, const QuoteFetcher::Result &result, const QString &sourceId)
{
    // Only detailed answers that carry a price teach facts. Classic answers and failures leave
    // them as they were.
    if (!result.detailed || result.answer.priceText.isEmpty())
        return;
    const QString symbol = m_round.requests().at(request).symbol.trimmed();
    const SymbolFacts::Reported reported{result.answer.currency, result.answer.name, QString(), sourceId};
    const QString problem = m_facts.merge(symbol, reported);
    if (!problem.isEmpty())
        m_currencyProblems << problem; // named, and the currency known before stands
    // Kept until saveFacts, which merges them again into a freshly read file.
    m_reported.append({symbol, reported});
    m_money.setCurrency(symbol, m_facts.fact(symbol).effectiveCurrency());
    // A newly learnt currency may now call for exchange rates.
    fetchRatesIfDue();
}

void QuoteRetrieval::fetchRatesIfDue()
{
    // The rates are asked for at most once per round, since RetrieveQuotes clears m_ratesAsked.
    if (m_ratesAsked || m_rates->isRunning())
        return;
    const Valuation::Money &m = money();
    const QStringList held = m.heldIn(m_grid);
    // Without a base nothing converts: several currencies total each on its own.
    const bool due = !m.base.isEmpty() && std::any_of(held.cbegin(), held.cend(), [&m](const QString &c) {
        // For example, with base "EUR", holdings in EUR and USD are due because USD is not the
        // base's main unit. With only EUR holdings, nothing is fetched.
        return c != Currency::mainUnit(m.base);
    });
    if (!due)
        return;
    m_ratesAsked = true;
    m_rates->start();
}

void QuoteRetrieval::takeRates()
{
    if (!m_rates->failure().isEmpty())
        m_currencyProblems << QStringLiteral("The exchange rates were not updated (%1); the rates of %2 stand")
                                  .arg(m_rates->failure(), m_money.rates.date.isValid()
                                                               ? m_money.rates.date.toString(Qt::ISODate)
                                                               : QStringLiteral("no day"));
    for (const QString &problem : m_rates->problems())
        m_currencyProblems << problem;
    const EuroRates::Table table = m_rates->table();
    // An empty table keeps the rates already held. The failure message above names their day.
    if (!table.isEmpty())
        m_money.rates = table;
}

void QuoteRetrieval::saveFacts()
{
    if (m_facts.path().isEmpty() || m_reported.isEmpty())
        return;
    // Read again right before the save, so what another run saved meanwhile stays.
    SymbolFacts fresh(m_facts.path());
    fresh.load();
    for (const auto &[symbol, reported] : std::as_const(m_reported))
        fresh.merge(symbol, reported);
    // The reports are cleared even if the save fails. The failure goes to the round's currency
    // problems.
    m_reported.clear();
    QString error;
    if (fresh.isChanged() && !fresh.save(&error))
        m_currencyProblems << QStringLiteral("The symbol facts cannot be saved: ") + error;
    // The freshly merged facts replace the ones in memory, and every symbol's currency is reset
    // from them.
    m_facts = fresh;
    for (const QString &symbol : m_facts.symbols())
        m_money.setCurrency(symbol, m_facts.fact(symbol).effectiveCurrency());
}

Retrieval::Summary QuoteRetrieval::finishRound()
{
    // Stopping the pending totals timer means no pricesChanged fires after the round's summary.
    m_totalsDue->stop();
    const GridModel::EditScope step(m_grid, QStringLiteral("Get Quotes"), GridModel::Recording::Changes, m_rounds);
    // m_round is left empty while the finished round is summed.
    const Retrieval::Round round = std::exchange(m_round, Retrieval::Round());
    saveFacts();
    // Rows valued before fresh rates came count at those rates too.
    if (!money().base.isEmpty())
        Valuation::convertRows(m_grid, m_settings, m_money);
    Retrieval::Summary summary = round.finish(m_grid);
    summary.currencyProblems = m_currencyProblems;
    // A stopped round plays no alert.
    if (!WebData1->wasStopped())
        playAlert();
    return summary;
}

void QuoteRetrieval::playAlert()
{
    const TGlobals &g = m_settings;
    // The alert needs RingAlarm on, a path naming an existing file, and a sound player.
    if (!g.RingAlarm || g.AlertSoundFile.isEmpty() || !QFileInfo(g.AlertSoundFile).isFile() || !m_sound)
        return;
    m_sound->play(g.AlertSoundFile);
}
