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

const Rows kRows{{"ABC", "ABC Industries", "25.50", "100", "27.10", "2,710.00", "2,550.00"},
                 {"XYZ", "XYZ Growth Fund", "12.00", "1,000", "11.75", "11,750.00", ""}};

QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

Retrieval::Summary summaryOf(const QSignalSpy &finished)
{
    return finished.isEmpty() ? Retrieval::Summary() : finished.last().at(0).value<Retrieval::Summary>();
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

private:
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
    m_server = std::make_unique<QuoteServer>();
    QVERIFY(m_server->isListening());
    m_folder = std::make_unique<QTemporaryDir>();
    m_settings = TGlobals();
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
    QCOMPARE(started.size(), 1);
    QVERIFY(quotes.retrieving());
    QCOMPARE(texts(progress), QStringList{"Getting quotes 0 of 2"});
    QVERIFY(waitForEnd(finished));

    QVERIFY(!quotes.retrieving());
    QCOMPARE(texts(progress).last(), QStringLiteral("Getting quotes 2 of 2"));
    QCOMPARE(m_grid->rowTexts(1), (QStringList{"ABC", "ABC Industries", "25.50", "100", "30.00", "3,000.00", "2,550.00",
                                               "450.00", "17.65"}));
    // The empty Old Amt. becomes 0 at the end.
    QCOMPARE(m_grid->rowTexts(2).mid(4, 3), (QStringList{"11.00", "11,000.00", "0"}));
    const Retrieval::Summary summary = summaryOf(finished);
    QCOMPARE(summary.priced, (QStringList{"ABC", "XYZ"}));
    QCOMPARE(Retrieval::summaryText(summary), QStringLiteral("Priced 2 of 2 symbols."));
    QCOMPARE(started.size(), 1);
    QCOMPARE(errors.size(), 0);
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
    writeBytes(sound, "RIFF");
    m_settings.RingAlarm = true;
    m_settings.AlertSoundFile = sound;
    if (stop)
        m_server->setAnswer("XYZ", delayed("11.00", 5000));
    QuoteRetrieval quotes(*m_grid, m_settings, &m_sound);
    QSignalSpy finished(&quotes, &QuoteRetrieval::finished);

    quotes.startOrStop();
    if (stop) {
        QTRY_COMPARE(m_grid->cell(4, 1), QStringLiteral("30.00"));
        quotes.startOrStop();
        QCOMPARE(finished.size(), 1); // at once, not when the slow answer would have come
    }
    QVERIFY(waitForEnd(finished));

    QCOMPARE(Retrieval::summaryText(summaryOf(finished)), summary);
    QCOMPARE(m_sound.played, stop ? QStringList() : QStringList{sound});
}

void TestQuoteRetrieval::unplayableAlertSaidOncePerFile()
{
    QStringList sounds;
    for (const char *name : {"one.wav", "two.wav"}) {
        sounds << m_folder->filePath(QLatin1String(name));
        writeBytes(sounds.last(), "not a wave");
    }
    m_sound.broken = sounds;
    m_settings.RingAlarm = true;
    QuoteRetrieval quotes(*m_grid, m_settings, &m_sound);
    QSignalSpy finished(&quotes, &QuoteRetrieval::finished);
    QSignalSpy errors(&quotes, &QuoteRetrieval::error);

    for (const QString &sound : {sounds[0], sounds[0], sounds[1]}) {
        m_settings.AlertSoundFile = sound;
        finished.clear();
        quotes.RetrieveQuotes();
        QVERIFY(waitForEnd(finished));
    }

    QCOMPARE(m_sound.played, (QStringList{sounds[0], sounds[0], sounds[1]}));
    QCOMPARE(texts(errors), (QStringList{QStringLiteral("The sound file \"%1\" cannot be played.").arg(sounds[0]),
                                         QStringLiteral("The sound file \"%1\" cannot be played.").arg(sounds[1])}));
}

QTEST_GUILESS_MAIN(TestQuoteRetrieval)
#include "tst_quoteretrieval.moc"
