// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/listlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// The options the holder was started with, where the system shows them (the holder on
// this machine only); empty otherwise.
QList<QByteArray> argumentsOf(qint64 pid)
{
    // Linux keeps the arguments of each process in /proc/<pid>/cmdline, each ended by a NUL byte;
    // where that file cannot be opened (another system, or a process that is gone) the list is
    // empty.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    return cmdline.readAll().split('\0');
}

} // namespace

ListLock::ListLock(const QString &listPath) : m_listPath(listPath), m_file(lockPathOf(listPath))
{
    // A long price update holds its lock for minutes: only a dead holder's lock is stale.
    m_file.setStaleLockTime(0);
}

ListLock::~ListLock() = default;

QString ListLock::lockPathOf(const QString &listPath)
{
    return listPath + QStringLiteral(".lock");
}

// QLockFile waits up to `waitMs`, 0 meaning a single attempt; its error() then tells
// heldByAnother() and problem() why it failed.
bool ListLock::tryLock(int waitMs)
{
    return m_file.tryLock(waitMs);
}

bool ListLock::isLocked() const
{
    return m_file.isLocked();
}

bool ListLock::heldByAnother() const
{
    return m_file.error() == QLockFile::LockFailedError;
}

QString ListLock::holder() const
{
    qint64 pid = 0;
    QString host, app;
    if (!m_file.getLockInfo(&pid, &host, &app))
        return QStringLiteral("another program");
    // An empty host in the lock info counts as this machine; a process number from another host
    // means nothing here, so its arguments are not looked up.
    const bool here = host.isEmpty() || host == QSysInfo::machineHostName();
    const QString where = here ? QString() : QStringLiteral(" on %1").arg(host);
    const QList<QByteArray> arguments = here ? argumentsOf(pid) : QList<QByteArray>();
    QString who;
    // The command-line options are checked before the application name, so a command-line run of
    // this same program is named by its task rather than as a window.
    if (arguments.contains("--update-quotes"))
        who = QStringLiteral("a price update run from the command line");
    else if (arguments.contains("--import-csv"))
        who = QStringLiteral("an import run from the command line");
    else if (app.compare(QLatin1String("vantori"), Qt::CaseInsensitive) == 0)
        who = QStringLiteral("a Vantori window");
    else
        who = app.isEmpty() ? QStringLiteral("another program") : QStringLiteral("another program, %1").arg(app);
    // Example: process 4711 on host "desk" with no application name gives "another program
    // (process 4711 on desk)".
    return who + QStringLiteral(" (process %1%2)").arg(pid).arg(where);
}

QString ListLock::problem() const
{
    const QString name = QFileInfo(m_listPath).fileName();
    switch (m_file.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("%1 is being written by %2").arg(name, holder());
    case QLockFile::PermissionError:
        return QStringLiteral("%1 cannot be locked: no lock file can be made in its folder").arg(name);
    // No error and an unknown one both get the plain sentence below.
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("%1 cannot be locked").arg(name);
}
