// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/quoteupdate.h"

#include "app/globals.h"
#include "lists/gridtext.h"
#include "lists/listlock.h"
#include "lists/stocklistfile.h"
#include "platform/apperror.h"
#include "platform/gridmodel.h"
#include "platform/numbers.h"
#include "quotes/quoteretrieval.h"
#include "quotes/valuation.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace QuoteUpdate {

namespace {

constexpr int kNamedAtMost = 10;

// Each symbol without a price, with why where it is known.
QStringList unpricedOf(const Retrieval::Summary &s)
{
    QStringList named;
    for (const QString &symbol : s.unpriced) {
        const QString reason = s.reasons.value(symbol.trimmed());
        named << (reason.isEmpty() ? symbol.trimmed() : symbol.trimmed() + QStringLiteral(": ") + reason);
    }
    named << s.failed; // already "SYM: Quantity '1O0' is not a number"
    for (const QString &symbol : s.limited)
        named << symbol.trimmed() + QStringLiteral(": ") + s.limitReason;
    for (const QString &symbol : s.outstanding)
        named << symbol.trimmed() + QStringLiteral(": no answer");
    return named;
}

} // namespace

ListResult updateList(const QString &path, const TGlobals &settings, int lockWaitMs,
                      const std::function<void(const QString &)> &progress, const QString &settingsFolder,
                      const QHash<QString, QString> &standIns)
{
    ListResult result;
    const QFileInfo info(path);
    const QString name = info.completeBaseName();
    if (!info.isFile()) {
        result.problems << QStringLiteral("There is no stock list \"%1\".").arg(path);
        return result;
    }
    // Held from the reading to the writing: a window saving in between would lose either
    // its own changes or these prices.
    ListLock lock(path);
    if (!lock.tryLock(lockWaitMs)) {
        result.problems << lock.problem() + QStringLiteral("; not updated. Try again when it is done.");
        return result;
    }
    TGlobals g = settings;
    g.AutoTimer = false; // one round, never the window's timer
    g.RingAlarm = false;
    GridModel grid(9, 2);
    QStringList unreadable;
    if (!StockListFile::readInto(grid, path, false, g.GridColor, &unreadable)) {
        result.problems << QStringLiteral("The stock list \"%1\" cannot be read.").arg(path);
        return result;
    }
    const QByteArray before = StockListFile::toBytes(grid);

    QuoteRetrieval quotes(grid, g, nullptr);
    quotes.Timer1->stop();
    quotes.setSettingsFolder(settingsFolder);
    for (auto it = standIns.cbegin(); it != standIns.cend(); ++it)
        quotes.setServiceFor(it.key(), it.value());
    Retrieval::Summary summary;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&quotes, &QuoteRetrieval::progress, &loop, [&progress](const QString &text) {
        if (progress)
            progress(text);
    });
    QObject::connect(&quotes, &QuoteRetrieval::error, &loop,
                     [&result](const QString &message) { result.problems << message; });
    QObject::connect(&quotes, &QuoteRetrieval::finished, &loop, [&](const Retrieval::Summary &s) {
        summary = s;
        done = true;
        loop.quit();
    });
    quotes.RetrieveQuotes();
    if (!done) // the end always comes from the event loop, also for a list without symbols
        loop.exec();

    const QByteArray after = StockListFile::toBytes(grid);
    QString error;
    // A list that came back as it was is not written again: whoever watches the file is
    // not told of a change that is none.
    if (after != before && !StockListFile::write(path, grid, &error)) {
        result.problems << QStringLiteral("The stock list \"%1\" cannot be saved: %2").arg(path, error);
        return result;
    }

    QString total;
    try {
        const Valuation::Totals t = Valuation::ShowTotals(grid, 0, &quotes.money());
        // In another currency than the base, the total names its currency, as the window's does.
        total = t.sum.named || t.sum.needsBase() ? t.label1.mid(QStringLiteral(" Total: ").size())
                                                 : GridText::format2n(t.total);
        if (!t.leftOut.isEmpty())
            result.problems << QStringLiteral("%1: %2").arg(name, t.leftOut);
    } catch (const AppError &e) {
        total = e.message().toLower();
    }
    for (const QString &problem : std::as_const(summary.currencyProblems))
        result.problems << QStringLiteral("%1: %2").arg(name, problem);
    const QStringList unpriced = unpricedOf(summary);
    QString line = QStringLiteral("%1: %2 priced, %3 failed").arg(name).arg(summary.priced.size()).arg(unpriced.size());
    if (!unpriced.isEmpty())
        line += QStringLiteral(" (%1)").arg(GridText::nameSome(unpriced, kNamedAtMost, QStringLiteral("; ")));
    line += QStringLiteral(", total ") + total;
    result.summary = line;
    result.status = unpriced.isEmpty() ? AllPriced : SomeUnpriced;
    return result;
}

} // namespace QuoteUpdate
