// SPDX-License-Identifier: GPL-3.0-or-later
// Where a source's API key is kept: in the desktop's key ring when there is one (a stand-in
// here), else in the owner-only options file. A key leaves the file only once the key ring
// holds it, and a source without a key never asks the key ring at all.
#include "support/files.h"

#include "quotes/keychainstore.h"
#include "quotes/keystore.h"
#include "quotes/quotesource.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace QuoteSources;

namespace {

// A key ring that keeps entries in memory, and can be made to refuse.
class FakeKeyRing : public KeyStore {
public:
    // Every call counts in `asked`, even one that is refused. A refused read leaves `*key` as it
    // was and returns false. A working read of an id it does not hold sets `*key` to an empty
    // string and still returns true.
    bool read(const QString &sourceId, QString *key) override
    {
        ++asked;
        if (!works)
            return false;
        *key = entries.value(sourceId);
        return true;
    }
    // An empty key removes the entry rather than storing it, so clearing a key in the options
    // shows up as a missing entry here. Every call counts in `asked`, refused or not.
    bool write(const QString &sourceId, const QString &key) override
    {
        ++asked;
        if (!works)
            return false;
        if (key.isEmpty())
            entries.remove(sourceId);
        else
            entries.insert(sourceId, key);
        return true;
    }
    // Set to false to make every read and write fail, like a key ring that cannot be reached.
    bool works = true;
    // Counts reads and writes together, so zero means the key ring was never contacted at all.
    int asked = 0;
    QHash<QString, QString> entries;
};

// Ownership passes to ApiKeys. The returned pointer stays valid only until the next setStore,
// which cleanup calls after each test.
FakeKeyRing *useFakeKeyRing()
{
    auto ring = std::make_unique<FakeKeyRing>();
    FakeKeyRing *kept = ring.get();
    ApiKeys::setStore(std::move(ring));
    return kept;
}

// Writes the options file in INI form, with the id and key under [Source]. An empty key gives the
// line "Key=" with nothing after it.
QByteArray choiceFile(const QString &id, const QString &key)
{
    return "[Source]\nId=" + id.toUtf8() + "\nKey=" + key.toUtf8() + "\n";
}

} // namespace

class TestApiKeys : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void keyIsReadWhereItIsKept_data();
    void keyIsReadWhereItIsKept();
    void savedKeyGoesToTheKeyRing_data();
    void savedKeyGoesToTheKeyRing();
    void sourceWithoutKeyNeverAsksTheKeyRing();
    void withoutKeyRingTheFileKeepsTheKey();
    void unreachableKeychainKeepsTheKeyInTheFile();
};

// Drops the store after each test, so the next test starts with no key ring.
// withoutKeyRingTheFileKeepsTheKey depends on that, since it never installs one.
void TestApiKeys::cleanup()
{
    ApiKeys::setStore(nullptr);
}

void TestApiKeys::keyIsReadWhereItIsKept_data()
{
    QTest::addColumn<QString>("fileKey");
    QTest::addColumn<QString>("ringKey");
    QTest::addColumn<bool>("ringWorks");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fileKeepsKey");

    // Rows: where the key starts (file, ring, or both), whether the ring works, the key readChoice
    // must give, and whether "S3cr3t" must still be in the file afterwards.
    QTest::newRow("file key moves to the ring") << "S3cr3t"
                                                << "" << true << "S3cr3t" << false;
    QTest::newRow("ring refuses: file keeps it") << "S3cr3t"
                                                 << "" << false << "S3cr3t" << true;
    QTest::newRow("ring holds it") << ""
                                   << "Ring9" << true << "Ring9" << false;
    // Both places hold a key, "S3cr3t" in the file and "Old1" in the ring. The file's key must win
    // and end up in the ring, replacing "Old1".
    QTest::newRow("file key is newer") << "S3cr3t"
                                       << "Old1" << true << "S3cr3t" << false;
    // The ring holds "Ring9" but refuses, and the file has no key, so the key read comes out
    // empty.
    QTest::newRow("ring unreachable, file empty") << ""
                                                  << "Ring9" << false << "" << false;
}

void TestApiKeys::keyIsReadWhereItIsKept()
{
    QFETCH(QString, fileKey);
    QFETCH(QString, ringKey);
    QFETCH(bool, ringWorks);
    QFETCH(QString, key);
    QFETCH(bool, fileKeepsKey);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    QVERIFY(writeBytes(path, choiceFile(QStringLiteral("finnhub"), fileKey)));
    // Owner-only from the start, so the check further down shows the file still has no group or
    // other read bits after readChoice may have rewritten it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    FakeKeyRing *ring = useFakeKeyRing();
    if (!ringKey.isEmpty())
        ring->entries.insert(QStringLiteral("finnhub"), ringKey);
    ring->works = ringWorks;

    const Choice c = readChoice(path);
    QCOMPARE(c.id, QStringLiteral("finnhub"));
    QCOMPARE(c.key, key);
    const QByteArray bytes = readBytes(path);
    // The file must still hold the literal key only in the row where a file key met a refusing
    // ring.
    QCOMPARE(bytes.contains("S3cr3t"), fileKeepsKey);
    QVERIFY2(bytes.contains("Id=finnhub"), bytes.constData());
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    // A working ring must end up holding the key that was read: moved there in the first row,
    // already there in the third, replaced in the fourth.
    if (ringWorks)
        QCOMPARE(ring->entries.value(QStringLiteral("finnhub")), key);
}

void TestApiKeys::savedKeyGoesToTheKeyRing_data()
{
    QTest::addColumn<bool>("ringWorks");
    QTest::newRow("ring confirms") << true;
    QTest::newRow("ring refuses") << false;
}

void TestApiKeys::savedKeyGoesToTheKeyRing()
{
    QFETCH(bool, ringWorks);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    FakeKeyRing *ring = useFakeKeyRing();
    ring->works = ringWorks;
    Choice c;
    c.id = QStringLiteral("twelvedata");
    c.key = QStringLiteral("Tw3lve");
    c.custom = builtIn(customId());
    QVERIFY(writeChoice(path, c));

    // A confirming ring takes the key out of the file. A refusing ring leaves it in the file.
    // Either way, reading gives the key back.
    QCOMPARE(readBytes(path).contains("Tw3lve"), !ringWorks);
    QCOMPARE(ring->entries.value(QStringLiteral("twelvedata")), ringWorks ? c.key : QString());
    QCOMPARE(readChoice(path).key, c.key);

    // A key cleared by the user is gone from the ring too, and does not come back.
    ring->works = true;
    c.key.clear();
    QVERIFY(writeChoice(path, c));
    QVERIFY(!ring->entries.contains(QStringLiteral("twelvedata")));
    QCOMPARE(readChoice(path).key, QString());
}

void TestApiKeys::sourceWithoutKeyNeverAsksTheKeyRing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    FakeKeyRing *ring = useFakeKeyRing();
    // The test treats these three sources as needing no key. Each is written and read back in turn
    // through the same file.
    for (const char *id : {"yahoo", "classic", "ecb"}) {
        Choice c;
        c.id = QLatin1String(id);
        c.custom = builtIn(customId());
        QVERIFY(writeChoice(path, c));
        QCOMPARE(readChoice(path).id, c.id);
    }
    // Because `asked` counts reads and writes together, zero shows that neither writeChoice nor
    // readChoice touched the ring for any of the three.
    QCOMPARE(ring->asked, 0);
}

void TestApiKeys::withoutKeyRingTheFileKeepsTheKey()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    Choice c;
    c.id = QStringLiteral("alphavantage");
    c.key = QStringLiteral("Alph4");
    c.custom = builtIn(customId());
    // No store is installed here, since cleanup left it null, so the key has to be written as
    // plain "Key=Alph4" in the file.
    QVERIFY(writeChoice(path, c));
    QVERIFY(readBytes(path).contains("Key=Alph4"));
    QCOMPARE(readChoice(path).key, c.key);
}

void TestApiKeys::unreachableKeychainKeepsTheKeyInTheFile()
{
    // No session bus: the real key ring cannot be asked, and says so instead of waiting.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The saved value is restored at the end. qgetenv gives a null array when the variable was
    // unset, which is why the restore tells "unset" apart from "set to empty".
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QuoteSource.Ini"));
    QVERIFY(writeBytes(path, choiceFile(QStringLiteral("finnhub"), QStringLiteral("S3cr3t"))));
    // The real keychain-backed store, not the fake, so this checks its read fails quickly instead
    // of hanging on a bus that does not exist.
    ApiKeys::setStore(std::make_unique<KeychainStore>());
    QString key;
    QVERIFY(!ApiKeys::store()->read(QStringLiteral("finnhub"), &key));
    // With the ring failing, the key is still read from the file and stays in it.
    QCOMPARE(readChoice(path).key, QStringLiteral("S3cr3t"));
    QVERIFY(readBytes(path).contains("Key=S3cr3t"));
    if (bus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

QTEST_GUILESS_MAIN(TestApiKeys)
#include "tst_apikeys.moc"
