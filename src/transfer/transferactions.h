// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/featureactions.h"
#include "transfer/csvexport.h"

#include <functional>

class GridModel;
class ImportSession;
class TExportCsv1;
class TImportCsv1;

// File > Export and File > Import: the shown list and its ledger to a CSV file, and holdings
// and transactions from one. Holdings go into the grid as unsaved changes, one undo step;
// transactions go into the ledger beside the shown list's file at once, as the Purchases
// window writes it, and that undo step takes them out again.
class TransferActions : public FeatureActions {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString()> shownList;          // file name of the list the grid shows; empty for none
        std::function<QString()> listsFolder;        // where its ledger is, and where files are proposed
        std::function<void(const QString &)> report; // what an import or export did, in a line
        std::function<bool()> beforeLedgerChange;    // false: leave the ledger alone (a window holds it)
        std::function<void()> ledgerWritten;         // an import wrote the ledger
        std::function<QStringList()> pendingRecords; // purchases and sales a merge adds at the next save
    };
    TransferActions(Prompts &prompts, GridModel &holdings, const QString &settingsFolder, Hooks hooks,
                    QWidget *windowParent);

    void Export1Click();
    // Asks for a CSV file, then shows it in the import window.
    void Import1Click();

    // Writes the shown list and its ledger where the user says; false when nothing was written.
    bool exportAs(const CsvExport::Options &options);
    // Puts the rows of `session` into the grid and the ledger; false when nothing changed
    // because something stood in the way (said to the user).
    bool importRows(const ImportSession &session);

    TExportCsv1 *exportWindow() const;
    TImportCsv1 *importWindow() const;

private:
    QString listPath() const; // the shown list's file; empty for a list without one
    QString ledgerPath() const;

    GridModel &m_holdings;
    QString m_settingsFolder;
    Hooks m_hooks;
    QString m_lastFolder; // the folder the last CSV file came from or went to
    QPointer<TExportCsv1> m_exportWindow;
    QPointer<TImportCsv1> m_importWindow;
};
