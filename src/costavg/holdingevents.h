// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDate>
#include <QList>
#include <QString>

// Dividends, fees and splits of a list's holdings. They live in a second file beside the
// ledger (".Sde" next to ".Sdt"): a reader of the ledger takes every record that is not a
// purchase for a sale, so these records must never meet it.
namespace HoldingEvents {

enum class Kind { Dividend, Fee, Split };

struct Event {
    QString symbol; // as the list writes it
    Kind kind = Kind::Dividend;
    QDate date;
    double amount = 0;      // Dividend: amount received (gross, in the holding's currency); Fee: amount paid (positive)
    double taxWithheld = 0; // Dividend only
    double ratioNew = 1;    // Split: ratioNew for ratioOld, e.g. 2 for 1, or 1 for 10
    double ratioOld = 1;
    QString note; // free text, optional (kept, never interpreted)
    double ratio() const { return ratioNew / ratioOld; }
    bool operator==(const Event &other) const = default;
};

// "Dividend", "Fee", "Split": the words the file and the windows use.
QString kindName(Kind kind);

// "Stocks1.Stk" -> "<lists folder>/Stocks1.Sde": a second file beside the ledger (".Sdt"), so
// a reader of the ledger that takes every non-purchase record for a sale never meets them.
QString EventsPath(const QString &stockListsPath, const QString &listFileName);

// A missing file reads as empty; a damaged line is named in *error with its line number and
// the read gives false (nothing half-read is used).
bool Read(const QString &path, QList<Event> *events, QString *error = nullptr);
// Atomic (QSaveFile); an empty list removes the file, so lists without events have none.
bool Write(const QString &path, const QList<Event> &events, QString *error = nullptr);
// Replaces the events of `symbol` and keeps every other symbol's.
bool WriteFor(const QString &path, const QString &symbol, const QList<Event> &events, QString *error = nullptr);

// The events of `symbol` (letters A-Z folded, as the ledger matches symbols), in file order.
QList<Event> eventsOf(const QList<Event> &events, const QString &symbol);

// Checks one event: "A split ratio must be above 0", "A dividend dated before the first purchase", ...
// empty when fine. `firstPurchase` may be invalid when none.
QString problem(const Event &e, const QDate &firstPurchase);

} // namespace HoldingEvents
