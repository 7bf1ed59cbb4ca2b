// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/pricehistory.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <functional>
#include <limits>

namespace PriceHistory {

namespace {

// Kept in the version table; open() treats a file that holds another number like a damaged one, so
// it is moved aside and a new one started.
constexpr int kSchemaVersion = 1;

// SQLite's primary result codes (the driver reports them as the native error code).
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

// SQLite's extended codes keep the primary code in their low byte, so masking makes an extended
// busy or corrupt code match the constants above; -1 when the driver gave no number.
int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

bool isLocked(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == kBusy || code == kLocked;
}

bool isDamaged(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == kCorrupt || code == kNotADatabase;
}

// Each connect gets its own name, because Qt's connection names are shared by the whole process:
// two Stores, or a second connect after a damaged file is moved aside, never reuse one. The first
// name made is "PriceHistory-1".
QString connectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("PriceHistory-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Days are stored as Julian day numbers, so range bounds, ORDER BY and MAX compare plain integers.
qint64 dayNumber(const QDate &day)
{
    return day.toJulianDay();
}

QDate fromDayNumber(const QVariant &v)
{
    return QDate::fromJulianDay(v.toLongLong());
}

// Run in this order inside one transaction on every connect; IF NOT EXISTS leaves an existing file
// as it is. The (symbol, day) and (currency, day) keys allow one row per day, which is what makes
// the INSERT OR REPLACE statements below replace a day that comes again.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS version (number INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS symbols (symbol TEXT PRIMARY KEY, currency TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS closes (symbol TEXT NOT NULL, day INTEGER NOT NULL, close REAL NOT NULL,"
    " PRIMARY KEY (symbol, day)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS dividends (symbol TEXT NOT NULL, day INTEGER NOT NULL, amount REAL NOT NULL,"
    " PRIMARY KEY (symbol, day)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS splits (symbol TEXT NOT NULL, day INTEGER NOT NULL, ratio_new REAL NOT NULL,"
    " ratio_old REAL NOT NULL, PRIMARY KEY (symbol, day)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS rates (currency TEXT NOT NULL, day INTEGER NOT NULL, rate REAL NOT NULL,"
    " PRIMARY KEY (currency, day)) WITHOUT ROWID",
};

} // namespace

QString fileName()
{
    return QStringLiteral("PriceHistory.sqlite");
}

// The user's data folder is also used when the settings folder is empty.
QString defaultPath(const ProgramFolders &folders)
{
    const QString folder = folders.perUser || folders.settings.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                               : folders.settings;
    return QDir(folder).filePath(fileName());
}

// connection is empty while closed; lastError is mutable so that const reads can record why they
// failed.
struct Store::Private {
    QString connection;
    QString path;
    mutable QString lastError;

    // Passing false looks the connection up without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }
    bool isOpen() const { return !connection.isEmpty() && db().isOpen(); }

    // Why a statement failed, as the user may read it.
    QString why(const QSqlError &error) const
    {
        if (isLocked(error))
            return QStringLiteral("The price history \"%1\" is in use by another program (locked); it was left "
                                  "untouched.")
                .arg(QDir::toNativeSeparators(path));
        return QStringLiteral("The price history \"%1\" could not be used: %2")
            .arg(QDir::toNativeSeparators(path), error.text());
    }
    // The inner block lets the QSqlDatabase copy go out of scope before removeDatabase, which Qt
    // expects no handle to still exist for.
    void drop()
    {
        if (connection.isEmpty())
            return;
        {
            QSqlDatabase d = db();
            if (d.isValid())
                d.close();
        }
        QSqlDatabase::removeDatabase(connection);
        connection.clear();
    }
    // Opens the file and checks it is ours and whole. The error tells locked from damaged.
    bool connect(QSqlError *error);
    bool transaction(const std::function<bool(QSqlQuery &)> &work, QString *error);
};

// On any failure after the file is opened, the connection is left in place for the caller to drop;
// a schema transaction already begun is rolled back first.
bool Store::Private::connect(QSqlError *error)
{
    connection = connectionName();
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    d.setDatabaseName(path);
    // A lock held by another program is waited for only briefly: the window must not hang.
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
    if (!d.open()) {
        *error = d.lastError();
        return false;
    }
    QSqlQuery q(d);
    // The whole file is read: a damaged page anywhere shows here rather than in a later read.
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        *error = q.lastError();
        return false;
    }
    // quick_check answers a single row "ok" when the file is whole; anything else is given the
    // corrupt code so that open() moves the file aside.
    if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
        *error = QSqlError(QStringLiteral("the file is damaged"), QString(), QSqlError::StatementError,
                           QString::number(kCorrupt));
        return false;
    }
    // The quick_check statement is released before the transaction begins.
    q.finish();
    // The tables and the version row are made in one transaction, so a failure leaves no half-made
    // schema.
    if (!d.transaction()) {
        *error = d.lastError();
        return false;
    }
    for (const char *statement : kSchema)
        if (!q.exec(QString::fromLatin1(statement))) {
            *error = q.lastError();
            d.rollback();
            return false;
        }
    if (!q.exec(QStringLiteral("SELECT number FROM version"))) {
        *error = q.lastError();
        d.rollback();
        return false;
    }
    // An existing version row must match; a new file has none and gets kSchemaVersion written.
    if (q.next()) {
        const int version = q.value(0).toInt();
        q.finish();
        if (version != kSchemaVersion) {
            d.rollback();
            *error = QSqlError(QStringLiteral("it was made by another version of the program (%1)").arg(version),
                               QString(), QSqlError::StatementError, QString::number(kCorrupt));
            return false;
        }
    } else {
        q.finish();
        q.prepare(QStringLiteral("INSERT INTO version (number) VALUES (?)"));
        q.addBindValue(kSchemaVersion);
        if (!q.exec()) {
            *error = q.lastError();
            d.rollback();
            return false;
        }
    }
    q.finish();
    if (!d.commit()) {
        *error = d.lastError();
        d.rollback();
        return false;
    }
    return true;
}

// Runs `work` on one query inside a transaction and commits it; any failure rolls everything back.
// lastError is set on failure and cleared on success, and `error` gets the same text when given.
bool Store::Private::transaction(const std::function<bool(QSqlQuery &)> &work, QString *error)
{
    auto fail = [&](const QString &text) {
        lastError = text;
        if (error)
            *error = text;
        return false;
    };
    if (!isOpen())
        return fail(QStringLiteral("The price history is not open."));
    QSqlDatabase d = db();
    if (!d.transaction())
        return fail(why(d.lastError()));
    QSqlQuery q(d);
    // work returns false when a statement fails; its error is read from the query before finish
    // and rollback.
    if (!work(q)) {
        const QSqlError e = q.lastError();
        q.finish();
        d.rollback();
        return fail(why(e));
    }
    q.finish();
    // A commit can fail, for instance while another program holds the lock; the rollback ends the
    // open transaction so the connection can take the next one.
    if (!d.commit()) {
        const QSqlError e = d.lastError();
        d.rollback();
        return fail(why(e));
    }
    lastError.clear();
    return true;
}

Store::Store() : d(new Private) {}

Store::~Store()
{
    close();
    delete d;
}

bool Store::open(const QString &path, QString *error)
{
    // Any earlier connection is dropped first, so open can be called again for another file.
    close();
    d->path = path;
    d->lastError.clear();
    const QFileInfo info(path);
    // A missing folder is made, with its parents.
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath())) {
        d->lastError = QStringLiteral("The folder for the price history \"%1\" could not be made.")
                           .arg(QDir::toNativeSeparators(info.absolutePath()));
        if (error)
            *error = d->lastError;
        return false;
    }
    QSqlError failure;
    if (d->connect(&failure))
        return true;
    // The failed connection is dropped before the file is renamed or removed, so it is no longer
    // held open.
    d->drop();
    // Locked or other failures leave the file untouched and the store closed.
    if (!isDamaged(failure)) {
        d->lastError = d->why(failure);
        if (error)
            *error = d->lastError;
        return false;
    }
    // Only a cache: what was in it is fetched again. The damaged file is kept beside it,
    // in case someone wants to look at it.
    const QString aside = path + QStringLiteral(".damaged");
    // QFile::rename does not overwrite, so an older .damaged file is removed first.
    QFile::remove(aside);
    // A leftover rollback journal belongs to the damaged file and is removed so it is not found
    // beside the new one.
    QFile::remove(path + QStringLiteral("-journal"));
    // When the file cannot be renamed, removing it is tried instead; only if both fail does open
    // give up.
    if (!QFile::rename(path, aside) && !QFile::remove(path)) {
        d->lastError = QStringLiteral("The price history \"%1\" is damaged (%2) and could not be moved aside.")
                           .arg(QDir::toNativeSeparators(path), failure.text());
        if (error)
            *error = d->lastError;
        return false;
    }
    QSqlError again;
    // The second connect makes a new file at the same path; if even that fails the store stays
    // closed.
    if (!d->connect(&again)) {
        d->drop();
        d->lastError = d->why(again);
        if (error)
            *error = d->lastError;
        return false;
    }
    // The result is true while lastError still holds this text, so the caller can tell the user
    // the history was started again.
    d->lastError = QStringLiteral("The price history \"%1\" was damaged (%2); it was moved aside as \"%3\" and a "
                                  "new one was started. The prices will be fetched again.")
                       .arg(QDir::toNativeSeparators(path), failure.text(), QFileInfo(aside).fileName());
    if (error)
        *error = d->lastError;
    return true;
}

void Store::close()
{
    d->drop();
}

bool Store::isOpen() const
{
    return d->isOpen();
}

QString Store::path() const
{
    return d->path;
}

QString Store::lastError() const
{
    return d->lastError;
}

namespace {

// An invalid bound becomes the smallest or largest qint64, so every stored day passes that side of
// the range.
void bindRange(QSqlQuery &q, const QString &symbol, const QDate &from, const QDate &to)
{
    q.addBindValue(symbol);
    q.addBindValue(from.isValid() ? dayNumber(from) : std::numeric_limits<qint64>::min());
    q.addBindValue(to.isValid() ? dayNumber(to) : std::numeric_limits<qint64>::max());
}

} // namespace

// lastError is cleared on success, so an empty result with an empty lastError means no stored
// closes rather than a failure.
QList<Close> Store::closes(const QString &symbol, const QDate &from, const QDate &to) const
{
    QList<Close> out;
    if (!d->isOpen()) {
        d->lastError = QStringLiteral("The price history is not open.");
        return out;
    }
    QSqlQuery q(d->db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT day, close FROM closes WHERE symbol = ? AND day >= ? AND day <= ? ORDER BY day"));
    bindRange(q, symbol, from, to);
    if (!q.exec()) {
        d->lastError = d->why(q.lastError());
        return out;
    }
    while (q.next())
        out.append(Close{fromDayNumber(q.value(0)), q.value(1).toDouble()});
    // An error met while stepping through the rows discards the rows already read.
    if (q.lastError().isValid()) {
        d->lastError = d->why(q.lastError());
        return {};
    }
    d->lastError.clear();
    return out;
}

// Fails early only when the closes cannot be read. A failed currency or dividend read leaves that
// part empty without setting lastError; an error left on the query after the splits read is
// recorded.
Series Store::series(const QString &symbol, const QDate &from, const QDate &to) const
{
    Series s;
    s.symbol = symbol;
    s.closes = closes(symbol, from, to);
    if (!d->lastError.isEmpty())
        return s;
    QSqlQuery q(d->db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT currency FROM symbols WHERE symbol = ?"));
    q.addBindValue(symbol);
    // The currency stays empty when the symbol has no row in symbols.
    if (q.exec() && q.next())
        s.currency = q.value(0).toString();
    q.finish();
    q.prepare(
        QStringLiteral("SELECT day, amount FROM dividends WHERE symbol = ? AND day >= ? AND day <= ? ORDER BY day"));
    bindRange(q, symbol, from, to);
    if (q.exec())
        while (q.next())
            s.dividends.append(Dividend{fromDayNumber(q.value(0)), q.value(1).toDouble()});
    q.finish();
    q.prepare(QStringLiteral(
        "SELECT day, ratio_new, ratio_old FROM splits WHERE symbol = ? AND day >= ? AND day <= ? ORDER BY day"));
    bindRange(q, symbol, from, to);
    if (q.exec())
        while (q.next())
            s.splits.append(Split{fromDayNumber(q.value(0)), q.value(1).toDouble(), q.value(2).toDouble()});
    if (q.lastError().isValid())
        d->lastError = d->why(q.lastError());
    return s;
}

QDate Store::lastDate(const QString &symbol) const
{
    if (!d->isOpen())
        return {};
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("SELECT MAX(day) FROM closes WHERE symbol = ?"));
    q.addBindValue(symbol);
    // MAX over no rows still gives one row, holding NULL, so this branch is taken only when the
    // query itself failed.
    if (!q.exec() || !q.next()) {
        d->lastError = d->why(q.lastError());
        return {};
    }
    return q.value(0).isNull() ? QDate() : fromDayNumber(q.value(0));
}

// Only symbols with stored closes are listed; a failed query gives an empty list without setting
// lastError.
QStringList Store::symbols() const
{
    QStringList out;
    if (!d->isOpen())
        return out;
    QSqlQuery q(d->db());
    if (q.exec(QStringLiteral("SELECT DISTINCT symbol FROM closes ORDER BY symbol")))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

bool Store::store(const Series &series, QString *error)
{
    return store(QList<Series>{series}, error);
}

// All series go into one transaction: the first failing statement rolls back every series of the
// list.
bool Store::store(const QList<Series> &list, QString *error)
{
    return d->transaction(
        [&](QSqlQuery &q) {
            for (const Series &s : list) {
                // An empty currency leaves any currency stored before as it was.
                if (!s.currency.isEmpty()) {
                    q.prepare(QStringLiteral("INSERT OR REPLACE INTO symbols (symbol, currency) VALUES (?, ?)"));
                    q.addBindValue(s.symbol);
                    q.addBindValue(s.currency);
                    if (!q.exec())
                        return false;
                }
                // Each table's statement is prepared once per series; every row binds its own
                // values to it before exec.
                q.prepare(QStringLiteral("INSERT OR REPLACE INTO closes (symbol, day, close) VALUES (?, ?, ?)"));
                for (const Close &c : s.closes) {
                    q.addBindValue(s.symbol);
                    q.addBindValue(dayNumber(c.date));
                    q.addBindValue(c.close);
                    if (!q.exec())
                        return false;
                }
                q.prepare(QStringLiteral("INSERT OR REPLACE INTO dividends (symbol, day, amount) VALUES (?, ?, ?)"));
                for (const Dividend &v : s.dividends) {
                    q.addBindValue(s.symbol);
                    q.addBindValue(dayNumber(v.date));
                    q.addBindValue(v.amount);
                    if (!q.exec())
                        return false;
                }
                q.prepare(QStringLiteral(
                    "INSERT OR REPLACE INTO splits (symbol, day, ratio_new, ratio_old) VALUES (?, ?, ?, ?)"));
                for (const Split &v : s.splits) {
                    q.addBindValue(s.symbol);
                    q.addBindValue(dayNumber(v.date));
                    q.addBindValue(v.ratioNew);
                    q.addBindValue(v.ratioOld);
                    if (!q.exec())
                        return false;
                }
            }
            return true;
        },
        error);
}

bool Store::storeRates(const QDate &day, const QMap<QString, double> &perEuro, QString *error)
{
    // One day's rates are wrapped as a map of one day, so both overloads share one transaction
    // path.
    return storeRates(QMap<QDate, QMap<QString, double>>{{day, perEuro}}, error);
}

bool Store::storeRates(const QMap<QDate, QMap<QString, double>> &days, QString *error)
{
    return d->transaction(
        [&](QSqlQuery &q) {
            // Days are written in the map's ascending order, each with all its currencies, inside
            // one transaction.
            q.prepare(QStringLiteral("INSERT OR REPLACE INTO rates (currency, day, rate) VALUES (?, ?, ?)"));
            for (auto day = days.cbegin(); day != days.cend(); ++day)
                for (auto r = day->cbegin(); r != day->cend(); ++r) {
                    q.addBindValue(r.key());
                    q.addBindValue(dayNumber(day.key()));
                    q.addBindValue(r.value());
                    if (!q.exec())
                        return false;
                }
            return true;
        },
        error);
}

namespace {

// Takes the latest stored rate on or before `day`: with rates on 3 and 5 March, 4 March gives the
// rate of 3 March. Returns false when there is none or the query fails, leaving rate and date
// unchanged.
bool lastRate(const QSqlDatabase &db, const QString &currency, const QDate &day, double *rate, QDate *date)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT day, rate FROM rates WHERE currency = ? AND day <= ? ORDER BY day DESC LIMIT 1"));
    q.addBindValue(currency);
    q.addBindValue(dayNumber(day));
    if (!q.exec() || !q.next())
        return false;
    *date = fromDayNumber(q.value(0));
    *rate = q.value(1).toDouble();
    return true;
}

} // namespace

std::optional<double> Store::ratePerEuro(const QString &currency, const QDate &day) const
{
    // EUR is 1 without reading the store, so it is answered even while the store is closed.
    if (currency == QLatin1String("EUR"))
        return 1.0;
    double rate = 0;
    QDate date;
    if (!d->isOpen() || !lastRate(d->db(), currency, day, &rate, &date))
        return std::nullopt;
    return rate;
}

QDate Store::rateDate(const QString &currency, const QDate &day) const
{
    // For EUR the rate used is that of the day asked for.
    if (currency == QLatin1String("EUR"))
        return day;
    double rate = 0;
    QDate date;
    if (!d->isOpen() || !lastRate(d->db(), currency, day, &rate, &date))
        return {};
    return date;
}

QDate Store::lastRateDate() const
{
    if (!d->isOpen())
        return {};
    QSqlQuery q(d->db());
    // The latest day over every currency; MAX over an empty table gives a NULL row, treated as
    // none.
    if (!q.exec(QStringLiteral("SELECT MAX(day) FROM rates")) || !q.next() || q.value(0).isNull())
        return {};
    return fromDayNumber(q.value(0));
}

// Like closes(): lastError is set on failure and cleared on success, and an error met while
// stepping discards the rows read.
QList<std::pair<QDate, double>> Store::rates(const QString &currency) const
{
    QList<std::pair<QDate, double>> out;
    if (!d->isOpen()) {
        d->lastError = QStringLiteral("The price history is not open.");
        return out;
    }
    QSqlQuery q(d->db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT day, rate FROM rates WHERE currency = ? ORDER BY day"));
    q.addBindValue(currency);
    if (!q.exec()) {
        d->lastError = d->why(q.lastError());
        return out;
    }
    while (q.next())
        out.append({fromDayNumber(q.value(0)), q.value(1).toDouble()});
    if (q.lastError().isValid()) {
        d->lastError = d->why(q.lastError());
        return {};
    }
    d->lastError.clear();
    return out;
}

} // namespace PriceHistory
