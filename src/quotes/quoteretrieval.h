// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/retrieval.h"

#include "quotes/quotesource.h"
#include "quotes/symbolfacts.h"
#include "quotes/valuation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class GridModel;
class QTimer;
class EuroRatesFetch;
class QuoteFetcher;
class SoundPlayer;

// Get Quotes and the automatic timer: asks for a price per symbol of the holdings grid,
// writes each answer into its own row as it comes, plays the alert at the end, and says
// what happened through its signals. The window that shows it only listens.
class QuoteRetrieval : public QObject {
    Q_OBJECT
public:
    // `settings` is read at every retrieval and tick (the user may change it meanwhile);
    // without a sound player there is no alert.
    QuoteRetrieval(GridModel &grid, TGlobals &settings, SoundPlayer *sound, QObject *parent = nullptr);
    ~QuoteRetrieval() override;

    // The page fetcher, and the automatic timer, which ticks every second from the start:
    // what a tick does is up to the settings.
    QuoteFetcher *const WebData1;
    QTimer *const Timer1;

    bool retrieving() const;
    // One request per symbol of the grid. Ignored while a retrieval runs: that one owns
    // its requests until it ends.
    void RetrieveQuotes();
    // Drops the requests still out; rows already priced stay priced.
    void stop();
    // Get Quotes while none runs, Stop while one does.
    void startOrStop();
    void Timer1Timer();
    // The previous close of each symbol the retrievals of the shown list priced (letters
    // folded); kept in memory only, never in the list's file.
    const QHash<QString, QString> &previousCloses() const { return m_previousCloses; }
    // Another list is shown: what was brought for the one before does not count for it.
    void forgetPreviousCloses() { m_previousCloses.clear(); }
    // The requests meant for the source `id` go to `service` (scheme, host and port of a
    // local server standing in for the real one); an empty service undoes it.
    void setServiceFor(const QString &id, const QString &service);

    // Where the symbol facts and the cached euro rates are kept (SymbolFacts.Txt and
    // EuroRates.Txt); both are read now. Without a folder nothing is kept between runs.
    void setSettingsFolder(const QString &folder);
    // The address the euro rates are fetched from (default: the ECB's daily file).
    void setRatesAddress(const QString &address);
    // The currencies of the symbols, the base and the rates the grid's amounts are in.
    const Valuation::Money &money();
    const SymbolFacts &facts() const { return m_facts; }

signals:
    void started();
    // "Getting quotes 2 of 3" while the answers come in.
    void progress(const QString &text);
    // Rows were priced: the totals are due. Said at most a few times a second.
    void pricesChanged();
    // The retrieval has ended, stopped or not: every answer written, the alert played.
    void finished(const Retrieval::Summary &summary);
    // Something the user must be told in a message box: the alert sound cannot be
    // played (said once per file, as the timer may retrieve every half minute), or a
    // step failed.
    void error(const QString &message);

private:
    void writeAnswer(int index);
    // The sources after the first, one after the other, for the symbols still unpriced;
    // false when none is left to ask.
    bool askNextSource();
    void startPass();
    Retrieval::Summary finishRound();
    void endRound();
    void takeAnswer(qsizetype request, const QuoteFetcher::Result &result, const QString &sourceId);
    // A fetch of the rates is due: some holding is in another currency than the base.
    void fetchRatesIfDue();
    void takeRates();
    void saveFacts();
    void playAlert();
    template <typename F>
    void guarded(F &&step);

    GridModel &m_grid;
    TGlobals &m_settings;
    SoundPlayer *m_sound;
    Retrieval::Round m_round;
    // The sources of this retrieval in order, the one being asked, and the requests of the
    // round it was given (by index into the round).
    QList<QuoteSources::Asked> m_order;
    int m_pass = 0;
    QVector<qsizetype> m_passRequests;
    QHash<QString, QString> m_standIns; // source id: service
    int m_rounds = 0;                   // the prices of one retrieval are one step to take back
    QTimer *m_totalsDue = nullptr;
    QSet<QString> m_reportedSounds;
    QHash<QString, QString> m_previousCloses;

    SymbolFacts m_facts;
    QList<QPair<QString, SymbolFacts::Reported>> m_reported; // this retrieval's, to merge at the save
    Valuation::Money m_money;
    EuroRatesFetch *m_rates = nullptr;
    bool m_ratesAsked = false; // in this retrieval
    bool m_quotesDone = false;
    QStringList m_currencyProblems;
};
