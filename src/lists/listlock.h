// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLockFile>
#include <QString>

// Keeps two runs of the program (a window and a command-line update or import) from
// writing one stock list and its ledger at the same time: a lock file beside the list,
// "<list>.lock". A lock left behind by a process that has ended is taken over; a lock
// of a running process is never taken, however old.
class ListLock {
public:
    explicit ListLock(const QString &listPath);
    ~ListLock();
    ListLock(const ListLock &) = delete;
    ListLock &operator=(const ListLock &) = delete;

    static QString lockPathOf(const QString &listPath);

    // Takes the lock, waiting up to `waitMs` for another holder to let go. False when it
    // could not: see holder() and problem().
    bool tryLock(int waitMs);
    bool isLocked() const;
    // After tryLock failed: another process holds the lock (rather than the lock file not
    // being made at all, which a write to the same folder then reports in its own words).
    bool heldByAnother() const;

    // Who holds the lock, for a message: "a price update run from the command line
    // (process 4711)", "a Vantori window (process 4711)", ...
    QString holder() const;
    // Why the lock could not be taken, a sentence without its end: another holds it (named),
    // or the lock file cannot be made beside the list.
    QString problem() const;

private:
    QString m_listPath;
    QLockFile m_file;
};
