// SPDX-License-Identifier: GPL-3.0-or-later
// The retrieval on its own, without a window: a grid, the settings and a sound player in,
// prices in the grid and what it says through its signals out.
#include "quoteserver.h"
#include "support/files.h"
#include "support/grids.h"
#include "support/scriptedprompts.h"

#include "platform/gridmodel.h"
#include "quotes/quotefetcher.h"
#include "quotes/quoteretrieval.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Rows = QList<QStringList>;

// Two holdings. XYZ has an empty Old Amt., which the run fills in.
const Rows kRows{{"ABC", "ABC Industries", "25.50", "100", "27.10", "2,710.00", "2,550.00"},
                 {"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", ""}};

// The first argument of each recorded signal, as text.
QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

// The Summary of the last finished signal, or an empty Summary if none came.
Retrieval::Summary summaryOf(const QSignalSpy &finished)
{
    return finished.isEmpty() ? Retrieval::Summary() : finished.last().at(0).value<Retrieval::Summary>();
}

// A page served with a JSON content type.
QuoteServer::Answer json(const QByteArray &body, int status = 200)
{
    QuoteServer::Answer a = page(body, status);
    a.contentType = "application/json";
    return a;
}

// The chart answer the keyless service gives, trimmed to what is read.
QuoteServer::Answer chart(const char *symbol, const char *price, const char *currency, const QDateTime &traded)
{
    // The trade time goes in as seconds since the epoch. The price is inserted unquoted, as a JSON
    // number.
    return json(QByteArray("{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"") + currency + "\",\"symbol\":\""
                + symbol + "\",\"regularMarketTime\":" + QByteArray::number(traded.toSecsSinceEpoch())
                + ",\"regularMarketPrice\":" + price + "}}],\"error\":null}}");
}

} // namespace

class TestQuoteRetrieval : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pricesTheGridAndSaysSo();
    void alertPlaysUnlessStopped_data();
    void alertPlaysUnlessStopped();
    void unplayableAlertSaidOncePerFile();
    void refusingFirstSourceLeavesTheListToTheNext();
    void weekOldPriceIsMarkedAndCounted();

private:
    // A stopped run has already emitted finished, so one signal already present ends the wait.
    // Otherwise it waits up to 20 s.
    bool waitForEnd(QSignalSpy &finished)
    {
        return finished.size() == 1 || (finished.wait(20000) && finished.size() == 1);
    }

    std::unique_ptr<QuoteServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<GridModel> m_grid;
    TGlobals m_settings;
    RecordingSound m_sound;
};

void TestQuoteRetrieval::init()
{
    // A new server for each test, so routes and recorded requests never carry over.
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
    m_folder = std::make_unique<QTemporaryDir>();
    m_settings = TGlobals();
    // The settings point the default service at the local server.
    m_settings.QuoteService = m_server->service();
    m_sound = RecordingSound();
    m_grid = std::make_unique<GridModel>(9, 2);
    setRows(*m_grid, kRows);
    m_server->setAnswer("ABC", page(quotePage("30.00")));
    m_server->setAnswer("XYZ", page(quotePage("11.00")));
}

void TestQuoteRetrieval::cleanup()
{
    m_server.reset();
    m_folder.reset();
    m_grid.reset();
}

void TestQuoteRetrieval::pricesTheGridAndSaysSo()
{
    QuoteRetrieval quotes(*m_grid, m_settings, &m_sound);
    QSignalSpy started(&quotes, &QuoteRetrieval::started);
    QSignalSpy progress(&quotes, &QuoteRetrieval::progress);
    QSignalSpy finished(&quotes, &QuoteRetrieval::finished);
    QSignalSpy errors(&quotes, &QuoteRetrieval::error);

    quotes.RetrieveQuotes();
    // started is emitted from within RetrieveQuotes. The first progress, 0 of 2, comes before any
    // answer.
    QCOMPARE(started.size(), 1);
    QVERIFY(quotes.retrieving());
    QCOMPARE(texts(progress), QStringList{"Getting quotes 0 of 2"});
    QVERIFY(waitForEnd(finished));

    QVERIFY(!quotes.retrieving());
    QCOMPARE(texts(progress).last(), QStringLiteral("Getting quotes 2 of 2"));
    // The new price gives 30.00 × 100 = 3,000.00. Old Amt. 2,550.00 is kept, the gain is 450.00,
    // and 450 / 2,550 ≈ 17.65 percent.
    QCOMPARE(m_grid->rowTexts(1), (QStringList{"ABC", "ABC Industries", "25.50", "100", "30.00", "3,000.00", "2,550.00",
                                               "450.00", "17.65"}));
    // The empty Old Amt. becomes 0 at the end.
    QCOMPARE(m_grid->rowTexts(2).mid(4, 3), (QStringList{"11.00", "11,000.00", "0"}));
    const Retrieval::Summary summary = summaryOf(finished);
    QCOMPARE(summary.priced, (QStringList{"ABC", "XYZ"}));
    QCOMPARE(Retrieval::summaryText(summary), QStringLiteral("Priced 2 of 2 symbols."));
    QCOMPARE(started.size(), 1);
    QCOMPARE(errors.size(), 0);
    // One request per symbol.
    QCOMPARE(m_server->seen.size(), 2);
}

void TestQuoteRetrieval::alertPlaysUnlessStopped_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("summary");

    QTest::newRow("every answer in") << false << "Priced 2 of 2 symbols.";
    QTest::newRow("stopped") << true << "Stopped. Priced 1 of 2 symbols. No answer before the stop: XYZ";
}

void TestQuoteRetrieval::alertPlaysUnlessStopped()
{
    QFETCH(bool, stop);
    QFETCH(QString, summary);

    const QString sound = m_folder->filePath(QStringLiteral("alert.wav"));
    // The alert file holds only "RIFF". m_sound's played list records each file it is asked to
    // play.
    writeBytes(sound, "RIFF");
    m_settings.RingAlarm = true;
    m_settings.AlertSoundFile = sound;
    // XYZ is held back 5 s, so the stop comes while its request is still out.
    if (stop)
        m_server->setAnswer("XYZ", delayed("11.00", 5000));
    QuoteRetrieval quotes(*m_grid, m_settings, &m_sound);
    QSignalSpy finished(&quotes, &QuoteRetrieval::finished);

    // startOrStop starts the run when idle and stops it while running.
    quotes.startOrStop();
    if (stop) {
        // Wait until ABC is priced, so the stop leaves exactly XYZ unanswered.
        QTRY_COMPARE(m_grid->cell(4, 1), QStringLiteral("30.00"));
        quotes.startOrStop();
        QCOMPARE(finished.size(), 1); // at once, not when the slow answer would have come
    }
    QVERIFY(waitForEnd(finished));

    QCOMPARE(Retrieval::summaryText(summaryOf(finished)), summary);
    // The alert plays only after a run that got every answer. A stopped run plays nothing.
    QCOMPARE(m_sound.played, stop ? QStringList() : QStringList{sound});
}

void TestQuoteRetrieval::unplayableAlertSaidOncePerFile()
{
    QStringList sounds;
    for (const char *name : {"one.wav", "two.wav"}) {
        sounds << m_folder->filePath(QLatin1String(name));
        writeBytes(sounds.last(), "not a wave");
    }
    // Both files fail when played.
    m_sound.broken = sounds;
    m_settings.RingAlarm = true;
    QuoteRetrieval quotes(*m_grid, m_settings, &m_sound);
    QSignalSpy finished(&quotes, &QuoteRetrieval::finished);
    QSignalSpy errors(&quotes, &QuoteRetrieval::error);

    // Three runs, with the first file used twice.
    for (const QString &sound : {sounds[0], sounds[0], sounds[1]}) {
        m_settings.AlertSoundFile = sound;
        // Clearing the spy makes waitForEnd wait for this run's own finish, not an earlier one.
        finished.clear();
        quotes.RetrieveQuotes();
        QVERIFY(waitForEnd(finished));
    }

    // Every run still tries to play its file.
    QCOMPARE(m_sound.played, (QStringList{sounds[0], sounds[0], sounds[1]}));
    // Each file's error is reported only once, so the repeat of the first file adds no second
    // message.
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("The sound file \"%1\" cannot be played.").arg(sounds[0]),
                                         QStringLiteral("The sound file \"%1\" cannot be played.").arg(sounds[1])}));
}

void TestQuoteRetrieval::refusingFirstSourceLeavesTheListToTheNext()
{
    QuoteServer refusing;
    QuoteServer second;
    QuoteServer::Answer tooMany = page("Too Many Requests", 429);
    tooMany.contentType = "text/plain";
    // Every request refused: the quotes, several at once, the session's cookie and crumb.
    refusing.route = [tooMany](const QuoteServer::Seen &) { return tooMany; };
    // Timestamps of now, so neither price counts as stale.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    second.setAnswer("ABC", json("{\"c\":30.5,\"t\":" + QByteArray::number(now) + "}"));
    second.setAnswer("XYZ", json("{\"c\":11.25,\"t\":" + QByteArray::number(now) + "}"));
    // With QuoteService cleared, the chosen source and its fallbacks decide where quotes come
    // from.
    m_settings.QuoteService.clear();
    m_settings.QuoteSourceChoice.id = QStringLiteral("yahoo");
    // The fallback source carries its key.
    m_settings.QuoteSourceChoice.fallbacks = {{QStringLiteral("finnhub"), QStringLiteral("fh-key")}};
    QuoteRetrieval quotes(*m_grid, m_settings, &m_sound);
    // setServiceFor sends each source id to a local server instead of its usual address.
    quotes.setServiceFor(QStringLiteral("yahoo"), refusing.service());
    quotes.setServiceFor(QStringLiteral("finnhub"), second.service());
    QSignalSpy progress(&quotes, &QuoteRetrieval::progress);
    QSignalSpy finished(&quotes, &QuoteRetrieval::finished);

    quotes.RetrieveQuotes();
    QVERIFY(waitForEnd(finished));

    // Prices and amounts come from the fallback source.
    QCOMPARE(m_grid->rowTexts(1).mid(4, 2), (QStringList{"30.50", "3,050.00"}));
    QCOMPARE(m_grid->rowTexts(2).mid(4, 2), (QStringList{"11.25", "11,250.00"}));
    for (int row : {1, 2})
        QVERIFY2(m_grid->cellData(4, row).hint.startsWith(QStringLiteral("Price received at "))
                     && m_grid->cellData(4, row).hint.contains(QStringLiteral(" from Finnhub;")),
                 qPrintable(m_grid->cellData(4, row).hint));
    QCOMPARE(Retrieval::summaryText(summaryOf(finished)),
             QStringLiteral("Priced 2 of 2 symbols. Yahoo Finance refused; Finnhub priced 2."));
    QVERIFY(texts(progress).contains(QStringLiteral("Getting quotes 2 of 2 from Finnhub")));
    QVERIFY(!refusing.seen.isEmpty());
    QCOMPARE(second.seen.size(), 2);
    // The fallback's key travels in the query as token=.
    QVERIFY(second.seen.value(0).target.contains("token=fh-key"));
}

void TestQuoteRetrieval::weekOldPriceIsMarkedAndCounted()
{
    QuoteServer keyless;
    const QDateTime now = QDateTime::currentDateTime();
    // ABC's last trade is a week back, XYZ's ten minutes back.
    keyless.setAnswer("ABC", chart("ABC", "30.00", "USD", now.addDays(-7)));
    keyless.setAnswer("XYZ", chart("XYZ", "11.00", "USD", now.addSecs(-600)));
    // Both symbols go in one request to the address that takes several.
    const QByteArray weekAgoSecs = QByteArray::number(now.addDays(-7).toSecsSinceEpoch());
    const QByteArray tenMinutesAgo = QByteArray::number(now.addSecs(-600).toSecsSinceEpoch());
    // Only the spark path gets the answer covering both symbols. Any other path gets an answer
    // with status 0.
    keyless.route = [=](const QuoteServer::Seen &seen) {
        if (!seen.target.startsWith("/v8/finance/spark")) {
            QuoteServer::Answer notRouted;
            notRouted.status = 0;
            return notRouted;
        }
        return json("{\"ABC\":{\"close\":[30.0],\"timestamp\":[" + weekAgoSecs
                    + "]},\"XYZ\":{\"close\":[11.0],"
                      "\"timestamp\":["
                    + tenMinutesAgo + "]}}");
    };
    m_settings.QuoteService.clear();
    QuoteRetrieval quotes(*m_grid, m_settings, &m_sound);
    // The id "yahoo" is pointed at this server, while the settings' source choice is left as init
    // made it.
    quotes.setServiceFor(QStringLiteral("yahoo"), keyless.service());
    QSignalSpy finished(&quotes, &QuoteRetrieval::finished);

    quotes.RetrieveQuotes();
    QVERIFY(waitForEnd(finished));

    QCOMPARE(m_grid->cell(4, 1), QStringLiteral("30.00"));
    // The week-old price is written but marked, and its hint starts with the age and day of the
    // last trade.
    QVERIFY(m_grid->cellData(4, 1).marked);
    const QString weekAgo = now.addDays(-7).date().toString(QStringLiteral("yyyy-MM-dd"));
    QVERIFY2(m_grid->cellData(4, 1).hint.startsWith(QStringLiteral("Last traded 7 days ago (%1). ").arg(weekAgo)),
             qPrintable(m_grid->cellData(4, 1).hint));
    // A price ten minutes old is not marked.
    QVERIFY(!m_grid->cellData(4, 2).marked);
    // The summary counts the stale prices.
    QCOMPARE(Retrieval::summaryText(summaryOf(finished)), QStringLiteral("Priced 2 of 2 symbols. 1 price is stale."));
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestQuoteRetrieval)
#include "tst_quoteretrieval.moc"
