// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class GridModel;

// Holdings and transactions from a CSV file: how it is read (separator, quote, decimal
// mark, date format, which column holds what), a preview of every row with what it will
// become or why it will not read, and the step that puts the rows into a grid and a ledger.
namespace CsvImport {

enum class Role { Symbol, Name, Type, Date, Quantity, Price, Cost, Amount, OldAmount, Currency };
inline constexpr int kRoleCount = 10;
// The role's name as the user sees it and as a saved mapping keeps it.
QString roleName(Role role);
std::optional<Role> roleNamed(const QString &name);

// How the file is read. Detected from its first rows; every part can be set instead.
struct Format {
    char separator = ',';
    char quote = '"';
    QChar decimalMark = QLatin1Char('.');
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
};

// Which column holds each role; -1 for none. A heading is kept beside each column so a
// saved mapping finds its column again when a broker adds or moves columns.
struct Mapping {
    std::array<int, kRoleCount> columns;
    std::array<QString, kRoleCount> headings;
    Mapping() { columns.fill(-1); }
    int column(Role role) const { return columns[size_t(role)]; }
    void set(Role role, int column, const QString &heading = QString())
    {
        columns[size_t(role)] = column;
        headings[size_t(role)] = heading;
    }
};

// Columns guessed from a heading row: each heading a few common spellings, in English,
// Dutch, German, French, Spanish and Portuguese.
Mapping guessMapping(const QStringList &headings);

// What the user chose over the detection; unset parts are detected.
struct Choices {
    std::optional<char> separator;
    std::optional<char> quote;
    std::optional<QChar> decimalMark;
    std::optional<QString> dateFormat;
    std::optional<Mapping> mapping;
    // Every row is a holding: the date and type columns, mapped or not, are not read.
    bool holdingsOnly = false;
};

enum class RowKind { Holding, Purchase, Sell, Skipped, Unreadable };

struct Row {
    int line = 0;      // where it starts in the file, from 1
    QStringList cells; // as read (a continuation line joined in)
    RowKind kind = RowKind::Unreadable;
    QString reason; // why it is skipped or unreadable
    // What it reads as, in the program's texts.
    QString symbol, name, date, quantity, price, cost, amount, oldAmount, currency;
    // Holdings: how many rows of the file hold this symbol. They are added up into the first
    // of them (quantities and amounts summed, the cost averaged over the quantities, the last
    // price), which takes the sums; the others are read into it.
    int rowsAddedUp = 1;
    bool addedUpIntoAnother = false;
};

struct Preview {
    QString error; // set when the file cannot be read at all; nothing else is then
    Format format;
    Mapping mapping;
    int headingLine = 0; // 0: no heading row found
    QStringList headings;
    QList<Row> rows; // every data row, readable or not; title, total and note lines are not rows
    // Rows of a kind; the rows of one holding added up count once.
    qsizetype count(RowKind kind) const;
};

// Reads the file's bytes. `locale` gives the date texts of the ledger.
Preview preview(const QByteArray &bytes, const Choices &choices = {}, const QLocale &locale = QLocale());

struct Outcome {
    int holdingsAdded = 0;
    int holdingsUpdated = 0;
    int recordsAdded = 0;
    int alreadyThere = 0; // transactions the ledger held already
    int skipped = 0;
    int unreadable = 0;
    QStringList updatedSymbols; // holdings whose quantity and average cost were worked out anew
    QString summary() const;
};

// Puts the rows of `p` into `grid` (holdings: a symbol the grid holds is updated, any other
// fills the first empty row or a new one) and appends its transactions to `ledgerLines`
// (the ledger file's lines), leaving out those the ledger already holds: a ledger record
// with the same symbol, type, date, quantity and price stands for one row of the file.
// With `updateHoldings`, each symbol that gained transactions gets the quantity and the
// average cost its whole ledger gives, as the Purchases window works them out.
Outcome apply(const Preview &p, GridModel &grid, QStringList &ledgerLines, bool updateHoldings = false,
              const QLocale &locale = QLocale());

// Gives each of `symbols` the quantity and average cost its records in `ledgerLines` work out
// to, as the Purchases window works them out; a symbol the grid lacks gets a row. Gives the
// symbols that got them: one whose records do not read or sell more than was bought is left
// as it was.
QStringList workOutHoldings(GridModel &grid, const QStringList &ledgerLines, const QStringList &symbols,
                            const QLocale &locale = QLocale());

} // namespace CsvImport
