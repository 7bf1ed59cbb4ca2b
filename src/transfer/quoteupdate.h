// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

struct TGlobals;

// Get Quotes and Save for one stock list without a window: the list is read as the window
// reads it, priced and valued by the same retrieval, and written back atomically while
// its lock is held.
namespace QuoteUpdate {

enum Status { AllPriced = 0, SomeUnpriced = 1, NotUpdated = 2 };

struct ListResult {
    Status status = NotUpdated;
    // "Stocks1: 12 priced, 1 failed (XYZ: unknown symbol), total 23,456.78"; empty when the
    // list was not updated.
    QString summary;
    // Why the list was not updated, or what went wrong on the way (said, not fatal).
    QStringList problems;
};

// Prices the list at `path` with the quote sources `settings` name. `lockWaitMs` is how
// long another holder of the list's lock is waited for. `progress` hears "Getting quotes
// 2 of 3" as the answers come in. Runs the event loop until the last answer. The symbol
// facts and cached rates are those of `settingsFolder` (none: nothing is kept); `standIns`
// sends a source's requests (by id, "ecb" for the rates) to a local service instead.
ListResult updateList(const QString &path, const TGlobals &settings, int lockWaitMs,
                      const std::function<void(const QString &)> &progress, const QString &settingsFolder = QString(),
                      const QHash<QString, QString> &standIns = {});

} // namespace QuoteUpdate
