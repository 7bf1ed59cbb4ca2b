// SPDX-License-Identifier: GPL-3.0-or-later
// The price history cache: what is stored reads back after the file is reopened, days that
// come again replace the stored ones, rates are taken on or before a day, a damaged file is
// moved aside and started anew, and a file another program has locked is left untouched.
#include "support/files.h"

#include "quotes/pricehistory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace PriceHistory;

class TestPriceHistory : public QObject {
    Q_OBJECT

private slots:
    void keepsWhatWasStored();
    void daysThatComeAgainReplaceStoredOnes();
    void ratesOfADay();
    void damagedFileIsStartedAnew_data();
    void damagedFileIsStartedAnew();
    void lockedFileIsLeftUntouched();
    void lockWhileOpenIsSaidAndPasses();
    void twoStoresAtOnce();
};

namespace {

// Parses an ISO date such as "2026-03-02". A malformed string yields an invalid QDate.
QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Four closes, one dividend and one split entry. The closes halve on 2026-03-04, the day the split
// is dated. Tests compare stored data against a fresh call.
Series sample()
{
    Series s;
    s.symbol = QStringLiteral("AAPL");
    s.currency = QStringLiteral("USD");
    s.closes = {
        {day("2026-03-02"), 120.5}, {day("2026-03-03"), 121.25}, {day("2026-03-04"), 60.75}, {day("2026-03-05"), 61}};
    s.dividends = {{day("2026-03-03"), 0.24}};
    s.splits = {{day("2026-03-04"), 2, 1}};
    return s;
}

// A second connection that holds the file's write lock, as another program would.
class OtherProgram {
public:
    // Opens its own SQLite connection under a fixed name. If the open fails, m_open stays false
    // and lock() reports failure.
    explicit OtherProgram(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        m_open = db.open();
    }
    // The inner scope drops the local handle before removeDatabase. Qt expects no QSqlDatabase for
    // that name to be alive when the connection is removed.
    ~OtherProgram()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    bool lock()
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        // An exclusive transaction holds the file's lock until release() rolls it back.
        return m_open && q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    bool release()
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        return q.exec(QStringLiteral("ROLLBACK"));
    }

private:
    // The fixed connection name allows one OtherProgram at a time.
    static QString name() { return QStringLiteral("other-program"); }
    bool m_open = false;
};

} // namespace

// The first Store is closed at the end of its scope, so the second reads only what reached the
// file.
void TestPriceHistory::keepsWhatWasStored()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    {
        Store store;
        QString error;
        QVERIFY2(store.open(path, &error), qPrintable(error));
        QCOMPARE(error, QString());
        QVERIFY2(store.store(sample(), &error), qPrintable(error));
    }
    QVERIFY(QFileInfo::exists(path));
    Store store;
    QVERIFY(store.open(path));
    const Series back = store.series(QStringLiteral("AAPL"));
    QCOMPARE(back.currency, QStringLiteral("USD"));
    QCOMPARE(back.closes, sample().closes);
    QCOMPARE(back.dividends, sample().dividends);
    QCOMPARE(back.splits, sample().splits);
    // lastDate gives the latest stored close. An unknown symbol gives an invalid date.
    QCOMPARE(store.lastDate(QStringLiteral("AAPL")), day("2026-03-05"));
    QCOMPARE(store.lastDate(QStringLiteral("MSFT")), QDate());
    // Both ends of the range are included. With only a start date, closes run to the last stored
    // day.
    QCOMPARE(store.closes(QStringLiteral("AAPL"), day("2026-03-03"), day("2026-03-04")),
             (QList<Close>{{day("2026-03-03"), 121.25}, {day("2026-03-04"), 60.75}}));
    QCOMPARE(store.closes(QStringLiteral("AAPL"), day("2026-03-04")),
             (QList<Close>{{day("2026-03-04"), 60.75}, {day("2026-03-05"), 61}}));
    QCOMPARE(store.symbols(), QStringList{QStringLiteral("AAPL")});
}

// A second store for the same symbol merges by day. 2026-03-05 is replaced and 2026-03-06 added,
// so 4 closes become 5, with the changed and new days at indices 3 and 4.
void TestPriceHistory::daysThatComeAgainReplaceStoredOnes()
{
    QTemporaryDir dir;
    Store store;
    QVERIFY(store.open(dir.filePath(fileName())));
    QVERIFY(store.store(sample()));
    Series again;
    again.symbol = QStringLiteral("AAPL");
    again.closes = {{day("2026-03-05"), 62.5}, {day("2026-03-06"), 63}};
    QVERIFY(store.store(again));
    const QList<Close> closes = store.closes(QStringLiteral("AAPL"));
    QCOMPARE(closes.size(), 5);
    QCOMPARE(closes.at(3), (Close{day("2026-03-05"), 62.5}));
    QCOMPARE(closes.at(4), (Close{day("2026-03-06"), 63}));
    // A fetch that names no currency keeps the one stored.
    QCOMPARE(store.series(QStringLiteral("AAPL")).currency, QStringLiteral("USD"));
}

// A rate is looked up on or before the asked day. A day before the first stored rate gives
// nullopt.
void TestPriceHistory::ratesOfADay()
{
    QTemporaryDir dir;
    Store store;
    QVERIFY(store.open(dir.filePath(fileName())));
    QVERIFY(store.storeRates(day("2026-04-02"), {{QStringLiteral("USD"), 1.08}, {QStringLiteral("GBP"), 0.85}}));
    QVERIFY(store.storeRates(day("2026-04-07"), {{QStringLiteral("USD"), 1.1}}));
    const auto usd = QStringLiteral("USD");
    QCOMPARE(store.ratePerEuro(usd, day("2026-04-02")), std::optional<double>(1.08));
    // Over the Easter days the last rate before stands, and says which day it is for.
    QCOMPARE(store.ratePerEuro(usd, day("2026-04-06")), std::optional<double>(1.08));
    QCOMPARE(store.rateDate(usd, day("2026-04-06")), day("2026-04-02"));
    QCOMPARE(store.ratePerEuro(usd, day("2026-05-01")), std::optional<double>(1.1));
    QCOMPARE(store.ratePerEuro(usd, day("2026-04-01")), std::nullopt);
    QCOMPARE(store.ratePerEuro(QStringLiteral("GBP"), day("2026-05-01")), std::optional<double>(0.85));
    QCOMPARE(store.ratePerEuro(QStringLiteral("JPY"), day("2026-05-01")), std::nullopt);
    // EUR is 1.0 on any day, with no rate stored for it.
    QCOMPARE(store.ratePerEuro(QStringLiteral("EUR"), day("2020-01-01")), std::optional<double>(1.0));
    QCOMPARE(store.lastRateDate(), day("2026-04-07"));
    // A currency's whole series in one read, ascending.
    QCOMPARE(store.rates(usd), (QList<std::pair<QDate, double>>{{day("2026-04-02"), 1.08}, {day("2026-04-07"), 1.1}}));
    QCOMPARE(store.rates(QStringLiteral("JPY")), (QList<std::pair<QDate, double>>{}));
}

// Four kinds of damage, each of which open() must treat as a file to move aside.
void TestPriceHistory::damagedFileIsStartedAnew_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a database") << "junk";
    QTest::newRow("cut off") << "cut";
    QTest::newRow("pages overwritten") << "overwritten";
    QTest::newRow("of another version") << "version";
}

void TestPriceHistory::damagedFileIsStartedAnew()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    if (kind == QLatin1String("junk")) {
        // Text repeated 50 times gives a file that is not a SQLite database at all.
        QVERIFY(writeBytes(path, QByteArray("date,close\n2026-03-02,120.5\n").repeated(50)));
    } else {
        {
            Store store;
            QVERIFY(store.open(path));
            Series big = sample();
            big.closes.clear();
            // 3,000 daily closes make the file large enough to pass the size check of more than
            // eight 4096-byte pages below.
            for (int i = 0; i < 3000; ++i)
                big.closes.append({day("2010-01-01").addDays(i), 100.0 + i});
            QVERIFY(store.store(big));
        }
        QByteArray bytes = readBytes(path);
        QVERIFY(bytes.size() > 8 * 4096);
        if (kind == QLatin1String("cut")) {
            bytes.truncate(bytes.size() / 2);
        } else if (kind == QLatin1String("overwritten")) {
            // Starting at the third 4096-byte block, the first 64 bytes of each block up to the
            // last are overwritten with a fixed byte. The start of the file is left as it was.
            for (qsizetype i = 2 * 4096; i < bytes.size() - 4096; i += 4096)
                bytes.replace(i, 64, QByteArray(64, '\x5a'));
        } else {
            // A separate raw connection rewrites the stored version number to 7. The test expects
            // open() to treat that file as damaged too.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("UPDATE version SET number = 7")));
            db.close();
            // The handle is dropped before removeDatabase, as in ~OtherProgram.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("newer"));
            bytes = readBytes(path);
        }
        QVERIFY(writeBytes(path, bytes));
    }
    const QByteArray before = readBytes(path);

    Store store;
    QString error;
    // open() succeeds with a new file but still fills error, telling that the old file was moved
    // aside and its data must be fetched again.
    QVERIFY2(store.open(path, &error), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("moved aside")) && error.contains(QLatin1String("fetched again")),
             qPrintable(error));
    // The moved file keeps exactly the damaged bytes it had before open().
    QCOMPARE(readBytes(path + QStringLiteral(".damaged")), before);
    // The new file works and holds nothing of the old one.
    QCOMPARE(store.lastDate(QStringLiteral("AAPL")), QDate());
    QVERIFY(store.store(sample(), &error));
    QCOMPARE(store.closes(QStringLiteral("AAPL")), sample().closes);
}

// While another connection holds an exclusive lock, open() fails with "locked". It neither moves
// the file aside nor changes it. Once the lock is released, the same Store opens it with its data
// intact.
void TestPriceHistory::lockedFileIsLeftUntouched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    {
        Store store;
        QVERIFY(store.open(path));
        QVERIFY(store.store(sample()));
    }
    const QByteArray before = readBytes(path);
    OtherProgram other(path);
    QVERIFY(other.lock());

    Store store;
    QString error;
    QVERIFY(!store.open(path, &error));
    QVERIFY2(error.contains(QLatin1String("locked")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".damaged")));
    QVERIFY(other.release());
    QCOMPARE(readBytes(path), before);
    QVERIFY(store.open(path, &error));
    QCOMPARE(store.closes(QStringLiteral("AAPL")), sample().closes);
}

// A lock taken while the store is open makes a write fail and reads come back empty, and lastError
// names the lock. After release, reads work again and lastError is cleared. The refused write left
// nothing behind and can be repeated.
void TestPriceHistory::lockWhileOpenIsSaidAndPasses()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName());
    Store store;
    QVERIFY(store.open(path));
    QVERIFY(store.store(sample()));
    OtherProgram other(path);
    QVERIFY(other.lock());

    Series more;
    more.symbol = QStringLiteral("MSFT");
    more.closes = {{day("2026-03-02"), 400}};
    QString error;
    QVERIFY(!store.store(more, &error));
    QVERIFY2(error.contains(QLatin1String("locked")), qPrintable(error));
    QCOMPARE(store.closes(QStringLiteral("AAPL")), QList<Close>());
    QVERIFY2(store.lastError().contains(QLatin1String("locked")), qPrintable(store.lastError()));

    QVERIFY(other.release());
    QCOMPARE(store.closes(QStringLiteral("AAPL")), sample().closes);
    QCOMPARE(store.lastError(), QString());
    QCOMPARE(store.closes(QStringLiteral("MSFT")), QList<Close>()); // the refused store left nothing
    QVERIFY(store.store(more, &error));
    QCOMPARE(store.closes(QStringLiteral("MSFT")), more.closes);
}

// Two stores on different files are kept apart. Destroying the first leaves the second able to
// store and read.
void TestPriceHistory::twoStoresAtOnce()
{
    QTemporaryDir dir;
    auto first = std::make_unique<Store>();
    Store second;
    QVERIFY(first->open(dir.filePath(QStringLiteral("a.sqlite"))));
    QVERIFY(second.open(dir.filePath(QStringLiteral("b.sqlite"))));
    QVERIFY(first->store(sample()));
    QCOMPARE(second.closes(QStringLiteral("AAPL")), QList<Close>());
    first.reset();
    Series s = sample();
    s.symbol = QStringLiteral("SAP.DE");
    QVERIFY(second.store(s));
    QCOMPARE(second.closes(QStringLiteral("SAP.DE")), s.closes);
}

QTEST_GUILESS_MAIN(TestPriceHistory)
#include "tst_pricehistory.moc"
