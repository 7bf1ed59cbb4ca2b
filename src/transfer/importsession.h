// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "transfer/csvimport.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class GridModel;

// What the import window shows and decides, without the window: the file's rows as the
// current choices read them, what each row will become or why it will not read, the
// choices the user changes (separator, quote, decimal mark, date format, the column of
// each role, what the file holds), the saved mappings, and the step into grid and ledger.
class ImportSession {
public:
    enum class Contents { Both, Holdings, Transactions };

    // `settingsFolder` holds the saved mappings.
    explicit ImportSession(const QString &settingsFolder, const QLocale &locale = QLocale());

    // A new file: everything is detected afresh, and a saved mapping whose headings the
    // file's heading row holds is taken. False, with the reason, when it cannot be
    // read at all (the session is then empty).
    bool open(const QString &path, QString *error);
    void setBytes(const QByteArray &bytes, const QString &path = QString());
    QString path() const { return m_path; }

    const CsvImport::Preview &preview() const { return m_preview; }
    const CsvImport::Format &format() const { return m_preview.format; }

    void setSeparator(char separator);
    void setQuote(char quote);
    void setDecimalMark(QChar mark);
    void setDateFormat(const QString &format);
    // Which role `column` holds; none for a column that is not read. A role another column
    // held moves to this one.
    void setRole(int column, std::optional<CsvImport::Role> role);
    std::optional<CsvImport::Role> roleOf(int column) const;
    // What the file holds is detected from its columns, afresh for each file: a date or a
    // type column makes transactions, unless there is no type but an average cost (holdings
    // as of a day); neither makes holdings; a type column that names holdings beside
    // purchases makes both. The user can say otherwise; holdings then read no date or type.
    void setContents(Contents contents);
    Contents contents() const { return m_contents; }
    void setUpdateHoldings(bool on) { m_updateHoldings = on; }
    bool updateHoldings() const { return m_updateHoldings; }

    // Saved mappings: their names, taking one (its format and columns), saving the current.
    QStringList savedNames() const;
    bool useSaved(const QString &name, QString *error);
    bool saveAs(const QString &name, QString *error);
    QString savedName() const { return m_savedName; } // the mapping last taken or saved
    // Set when a new file's headings picked a saved mapping: which, and why.
    QString pickedNote() const { return m_pickedNote; }
    // Back to what the file itself tells: the user's choices are forgotten.
    void detectAgain();

    // The table: a column per field of the widest row, headed by the file's heading and the
    // role it holds; the first rows of the file and the rows that will not read after them
    // (so many at most: a wrong choice can make every row of a large file bad).
    struct TableRow {
        int line = 0;
        QStringList cells;
        QString status; // what it becomes, or why not
        bool bad = false;
    };
    static constexpr int kFirstRows = 100;
    static constexpr int kMoreBadRows = 400;
    int columnCount() const;
    QStringList headings() const;
    QList<TableRow> tableRows() const;
    // One line on what the import will do, or why it cannot.
    QString summary() const;
    // Every row that will not read, one per line: "Line 7: Price "abc" is not a number".
    QStringList problems() const;
    bool canImport() const;
    // False when the rows cannot be read at all (a quote never closed, NUL bytes): nothing
    // to show then but the reason.
    bool readable() const { return m_preview.error.isEmpty() || !m_raw.isEmpty(); }
    // Rows the import will write into the ledger.
    int transactionCount() const;

    // Puts the readable rows into `grid` and `ledgerLines` (see CsvImport::apply).
    CsvImport::Outcome apply(GridModel &grid, QStringList &ledgerLines) const;
    // The user's words for an outcome: how many went in, how many were there already, how
    // many rows were skipped and why.
    static QString report(const CsvImport::Outcome &outcome);

private:
    void reread();
    void pickSavedByHeadings();
    static Contents detectContents(const CsvImport::Preview &p);

    QString m_settingsFolder;
    QLocale m_locale;
    QString m_path;
    QByteArray m_bytes;
    CsvImport::Choices m_choices;
    Contents m_contents = Contents::Both;     // what is read: the user's choice or the detection
    std::optional<Contents> m_chosenContents; // the user's
    bool m_updateHoldings = false;
    QString m_savedName;
    QString m_pickedNote;
    CsvImport::Preview m_preview;
    QList<QStringList> m_raw; // the first rows as read, shown while the columns are unknown
    QList<int> m_rawLines;
};
