// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/transferactions.h"

#include "app/globals.h"
#include "costavg/ledger.h"
#include "lists/listlock.h"
#include "platform/gridmodel.h"
#include "platform/prompts.h"
#include "platform/textfile.h"
#include "transfer/exportwindow.h"
#include "transfer/importsession.h"
#include "transfer/importwindow.h"
#include "transfer/transferfiles.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

TransferActions::TransferActions(Prompts &prompts, GridModel &holdings, const QString &settingsFolder, Hooks hooks,
                                 QWidget *windowParent)
    : FeatureActions(prompts, windowParent), m_holdings(holdings), m_settingsFolder(settingsFolder),
      m_hooks(std::move(hooks))
{
}

namespace {
// How long an import waits for another program writing the same list to finish.
constexpr int kLedgerLockWaitMs = 1500;
} // namespace

QString TransferActions::listPath() const
{
    const QString list = m_hooks.shownList ? m_hooks.shownList() : QString();
    if (list.trimmed().isEmpty())
        return QString();
    return m_hooks.listsFolder() + QLatin1Char('/') + list;
}

QString TransferActions::ledgerPath() const
{
    const QString list = m_hooks.shownList ? m_hooks.shownList() : QString();
    if (list.trimmed().isEmpty())
        return QString();
    return Ledger::LedgerPath(m_hooks.listsFolder(), list);
}

void TransferActions::Export1Click()
{
    bringUp(m_exportWindow, [this] {
        return new TExportCsv1(
            prompts(), Globals(), [this](const CsvExport::Options &o) { return exportAs(o); }, windowParent());
    });
}

bool TransferActions::exportAs(const CsvExport::Options &options)
{
    QStringList ledger;
    QString error;
    const QString ledgerFile = ledgerPath();
    if (!ledgerFile.isEmpty() && !TransferFiles::readLedgerLines(ledgerFile, &ledger, &error)) {
        prompts().error(error + QStringLiteral(" Nothing was exported."));
        return false;
    }
    // A merge not saved yet shows its holdings in the grid; their purchases and sales go out
    // with them, as the save will write them.
    if (m_hooks.pendingRecords)
        for (const QString &record : m_hooks.pendingRecords())
            if (!ledger.contains(record))
                ledger << record;
    const QString list = m_hooks.shownList ? m_hooks.shownList() : QString();
    const QString name =
        list.isEmpty() ? QStringLiteral("Stock List.csv") : QFileInfo(list).completeBaseName() + QStringLiteral(".csv");
    const QString folder = m_lastFolder.isEmpty() ? m_hooks.listsFolder() : m_lastFolder;
    const QString path = prompts().saveFile(QStringLiteral("Export to a CSV File"), folder, name,
                                            QStringLiteral("CSV Files (*.csv);;All Files (*)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return false;
    m_lastFolder = QFileInfo(path).absolutePath();
    const QByteArray csv = CsvExport::toCsv(m_holdings, ledger, options);
    // Written beside and renamed over: a write that fails leaves no half file behind.
    if (!TextFile::writeAtomic(path, csv, &error)) {
        prompts().error(QStringLiteral("The export was not written. %1").arg(error));
        return false;
    }
    if (m_hooks.report)
        m_hooks.report(QStringLiteral("Exported to %1.").arg(QDir::toNativeSeparators(path)));
    return true;
}

void TransferActions::Import1Click()
{
    const QString folder = m_lastFolder.isEmpty() ? m_hooks.listsFolder() : m_lastFolder;
    const QString path = prompts().openFile(QStringLiteral("Import from a CSV File"), folder, QString(),
                                            QStringLiteral("CSV Files (*.csv *.CSV *.txt *.TXT);;All Files (*)"));
    if (path.isEmpty())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    TImportCsv1 *window = ensure(m_importWindow, [this] {
        return new TImportCsv1(
            prompts(), m_settingsFolder, Globals(), [this](const ImportSession &s) { return importRows(s); },
            windowParent());
    });
    if (!window->showFile(path))
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

bool TransferActions::importRows(const ImportSession &session)
{
    const QString ledgerFile = session.transactionCount() > 0 ? ledgerPath() : QString();
    if (session.transactionCount() > 0) {
        if (ledgerFile.isEmpty()) {
            prompts().error(QStringLiteral(
                "Save the stock list before importing purchases and sales: they are kept in a ledger beside the "
                "list's file. Or choose Holdings under \"The file holds\" to import only the holdings."));
            return false;
        }
        if (m_hooks.beforeLedgerChange && !m_hooks.beforeLedgerChange())
            return false;
    }
    // Held while the ledger is read and written: an import or price update of the same list
    // run from the command line waits for it, or this import for them.
    std::optional<ListLock> lock;
    if (!ledgerFile.isEmpty()) {
        lock.emplace(listPath());
        if (!lock->tryLock(kLedgerLockWaitMs) && lock->heldByAnother()) {
            prompts().error(lock->problem() + QStringLiteral(". Nothing was imported. Import again when it is done."));
            return false;
        }
    }
    QStringList before;
    QString error;
    if (!ledgerFile.isEmpty() && !TransferFiles::readLedgerLines(ledgerFile, &before, &error)) {
        prompts().error(error + QStringLiteral(" Nothing was imported."));
        return false;
    }
    // The ledger is written first, from a trial on a copy of the grid: when that write fails,
    // the grid has not changed either.
    GridModel trial(m_holdings.colCount(), m_holdings.rowCount());
    for (int r = 0; r < m_holdings.rowCount(); ++r)
        for (int c = 0; c < m_holdings.colCount(); ++c)
            trial.setCell(c, r, m_holdings.cell(c, r));
    QStringList after = before;
    session.apply(trial, after);
    const bool ledgerGrows = after.size() != before.size();
    if (ledgerGrows && !TextFile::writeLines(ledgerFile, after, &error)) {
        prompts().error(QStringLiteral("Nothing was imported: the ledger was not written. %1").arg(error));
        return false;
    }
    if (ledgerGrows && m_hooks.ledgerWritten)
        m_hooks.ledgerWritten();
    GridModel::EditScope importing(m_holdings, QStringLiteral("Import"));
    QStringList ledger = before;
    const CsvImport::Outcome outcome = session.apply(m_holdings, ledger);
    const QString done = ImportSession::report(outcome);
    // Undo takes the records out of the ledger again and Redo puts them back, unless the
    // ledger has changed in between (the Purchases window wrote it): then it stays. The
    // status line says which, so it never tells of an import that no longer stands.
    Prompts *ask = &prompts();
    const auto report = m_hooks.report;
    auto undoRedo = [ask, report, done, ledgerGrows, ledgerFile, before, after](bool redone) {
        bool ledgerFollowed = true;
        if (ledgerGrows) {
            QStringList now;
            QString why;
            ledgerFollowed = TransferFiles::readLedgerLines(ledgerFile, &now, &why) && now == (redone ? before : after);
            if (ledgerFollowed && !TextFile::writeLines(ledgerFile, redone ? after : before, &why)) {
                ledgerFollowed = false;
                ask->error(QStringLiteral("The ledger was not changed back. %1").arg(why));
            }
        }
        if (!report)
            return;
        if (redone)
            report(done);
        else if (ledgerFollowed)
            report(QStringLiteral("Import taken back: the grid and the ledger are as they were before it."));
        else
            report(QStringLiteral("Import taken back in the grid. The ledger was changed since, so the imported "
                                  "records stay in it."));
    };
    // A step of its own even when the grid is left as it was: Undo offers to take the records
    // out, and a new import ends what the older one could redo.
    if (ledgerGrows)
        importing.alongsideEvenAlone(undoRedo);
    else
        importing.alongside(undoRedo);
    if (m_hooks.report)
        m_hooks.report(done);
    return true;
}

TExportCsv1 *TransferActions::exportWindow() const
{
    return m_exportWindow.data();
}

TImportCsv1 *TransferActions::importWindow() const
{
    return m_importWindow.data();
}
