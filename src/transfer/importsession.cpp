// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/importsession.h"

#include "transfer/csvfile.h"
#include "transfer/mappingstore.h"

#include <algorithm>

using CsvImport::Role;
using CsvImport::RowKind;

// Only the settings folder and locale are kept here; the session has no file and an empty preview
// until open() or setBytes() is called.
ImportSession::ImportSession(const QString &settingsFolder, const QLocale &locale)
    : m_settingsFolder(settingsFolder), m_locale(locale)
{
}

// On a read failure the session is emptied through setBytes(QByteArray()), which also clears the
// path, so the previous file's rows do not stay on show; `error` is filled by CsvFile::readFile.
bool ImportSession::open(const QString &path, QString *error)
{
    QByteArray bytes;
    if (!CsvFile::readFile(path, &bytes, error)) {
        setBytes(QByteArray());
        return false;
    }
    setBytes(bytes, path);
    return true;
}

// The order matters: detectAgain() first forgets the last file's choices and reads the bytes
// afresh, then pickSavedByHeadings() may replace those choices with a saved mapping and read a
// second time.
void ImportSession::setBytes(const QByteArray &bytes, const QString &path)
{
    m_bytes = bytes;
    m_path = path;
    detectAgain();
    pickSavedByHeadings();
}

void ImportSession::detectAgain()
{
    // Default choices plus a cleared contents choice send reread() back to what the file itself
    // tells; the saved name and the note go too, since no mapping is in effect any more.
    m_choices = CsvImport::Choices();
    m_chosenContents.reset();
    m_savedName.clear();
    m_pickedNote.clear();
    reread();
}

void ImportSession::pickSavedByHeadings()
{
    // When several saved mappings match, the first name returned is taken; if it fails to load,
    // its error is dropped and the detected reading stays.
    const QStringList matching = MappingStore::matchingHeadings(m_settingsFolder, m_bytes);
    if (matching.isEmpty())
        return;
    MappingStore::Saved saved;
    QString ignored;
    if (!MappingStore::load(m_settingsFolder, matching.first(), &saved, &ignored))
        return;
    m_choices = MappingStore::choicesOf(saved);
    m_savedName = matching.first();
    m_pickedNote = QStringLiteral("Mapping '%1' picked because the headings match.").arg(m_savedName);
    reread();
}

void ImportSession::setSeparator(char separator)
{
    m_choices.separator = separator;
    // Other columns come out of another separator: the old ones mean nothing there.
    m_choices.mapping.reset();
    reread();
}

void ImportSession::setQuote(char quote)
{
    m_choices.quote = quote;
    reread();
}

void ImportSession::setDecimalMark(QChar mark)
{
    m_choices.decimalMark = mark;
    reread();
}

void ImportSession::setDateFormat(const QString &format)
{
    m_choices.dateFormat = format;
    reread();
}

// Starts from the user's mapping, or from the one the preview is using (detected or saved). The
// loop clears both the role this column held and the column that held the new role, so a role sits
// on one column at most. Example: Price on column 3, column 5 set to Price: column 3 loses Price,
// column 5 loses its old role, then Price goes to 5. With no role, only column 5 is cleared.
void ImportSession::setRole(int column, std::optional<Role> role)
{
    CsvImport::Mapping m = m_choices.mapping.value_or(m_preview.mapping);
    for (int k = 0; k < CsvImport::kRoleCount; ++k)
        if (m.column(Role(k)) == column || (role && Role(k) == *role))
            m.set(Role(k), -1);
    // The column's trimmed heading is stored beside it; value() gives an empty string for a column
    // past the heading row.
    if (role)
        m.set(*role, column, m_preview.headings.value(column).trimmed());
    m_choices.mapping = m;
    reread();
}

// Reads the mapping in effect after the last reread, not m_choices, so detected roles show too;
// the first role in role order wins.
std::optional<Role> ImportSession::roleOf(int column) const
{
    for (int k = 0; k < CsvImport::kRoleCount; ++k)
        if (m_preview.mapping.column(Role(k)) == column)
            return Role(k);
    return std::nullopt;
}

// The user's word holds across later rereads until detectAgain() or a new file clears it.
void ImportSession::setContents(Contents contents)
{
    m_chosenContents = contents;
    reread();
}

QStringList ImportSession::savedNames() const
{
    return MappingStore::names(m_settingsFolder);
}

// The saved mapping replaces every choice, separator included; the note is cleared because the
// user, not the headings, picked it.
bool ImportSession::useSaved(const QString &name, QString *error)
{
    MappingStore::Saved saved;
    if (!MappingStore::load(m_settingsFolder, name, &saved, error))
        return false;
    m_choices = MappingStore::choicesOf(saved);
    m_savedName = name;
    m_pickedNote.clear();
    reread();
    return true;
}

// `error` must not be null when the name is bad, since it is written without a check.
bool ImportSession::saveAs(const QString &name, QString *error)
{
    const QString why = MappingStore::badName(name);
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    // What is saved is the format and mapping in effect, detected values included, not only the
    // user's own choices.
    MappingStore::Saved saved;
    saved.format = m_preview.format;
    saved.mapping = m_preview.mapping;
    if (!MappingStore::save(m_settingsFolder, name, saved, error))
        return false;
    m_savedName = name;
    return true;
}

// Example: Date and Cost columns but no Type gives Holdings. A Type column whose rows come out as
// holdings and purchases gives Both. A Date column with neither kind of row counted gives
// Transactions.
ImportSession::Contents ImportSession::detectContents(const CsvImport::Preview &p)
{
    const bool dates = p.mapping.column(Role::Date) >= 0;
    const bool types = p.mapping.column(Role::Type) >= 0;
    if (!dates && !types)
        return Contents::Holdings;
    if (!types && p.mapping.column(Role::Cost) >= 0)
        return Contents::Holdings; // an average cost is a holding's: the date is the day they were held
    const bool holdings = p.count(RowKind::Holding) > 0;
    const bool transactions = p.count(RowKind::Purchase) + p.count(RowKind::Sell) > 0;
    if (holdings && transactions)
        return Contents::Both;
    return holdings ? Contents::Holdings : Contents::Transactions;
}

void ImportSession::reread()
{
    // The user's choice of contents wins; the detection is used only when none was made.
    m_preview = CsvImport::preview(m_bytes, m_choices, m_locale);
    if (m_preview.error.isEmpty()) {
        m_contents = m_chosenContents.value_or(detectContents(m_preview));
        // Holdings from a file whose rows name no holdings (a broker's trades, positions
        // with an as-of date): its dates and types are not read, every row is a holding.
        const bool datesOrTypes =
            m_preview.mapping.column(Role::Date) >= 0 || m_preview.mapping.column(Role::Type) >= 0;
        if (m_contents == Contents::Holdings && datesOrTypes && m_preview.count(RowKind::Holding) == 0) {
            // A copy, so holdingsOnly is not kept in m_choices and each later reread decides
            // again.
            CsvImport::Choices holdings = m_choices;
            holdings.holdingsOnly = true;
            m_preview = CsvImport::preview(m_bytes, holdings, m_locale);
        }
    }
    // Cleared on every read so that readable() reflects the current choices only.
    m_raw.clear();
    m_rawLines.clear();
    if (!m_preview.error.isEmpty()) {
        // Rows the user can choose columns from, when only the headings are missing.
        CsvFile::Table table;
        QString ignored;
        QByteArray data = m_bytes;
        // The UTF-8 byte order mark is dropped before the raw parse, or it would join the first
        // cell.
        if (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
        // Uses the separator and quote the failed preview settled on; if this parse fails too,
        // m_raw stays empty and readable() is false.
        if (CsvFile::parse(data, m_preview.format.separator, m_preview.format.quote, &table, &ignored)) {
            m_raw = table.rows.mid(0, kFirstRows);
            m_rawLines = table.lines.mid(0, kFirstRows);
        }
        return;
    }
    // What the file holds, when the user says: rows of the other kind are left out.
    for (CsvImport::Row &row : m_preview.rows) {
        const bool transaction = row.kind == RowKind::Purchase || row.kind == RowKind::Sell;
        if (m_contents == Contents::Holdings && transaction) {
            row.kind = RowKind::Skipped;
            row.reason = QStringLiteral("a transaction: not imported as holdings");
        } else if (m_contents == Contents::Transactions && row.kind == RowKind::Holding) {
            row.kind = RowKind::Skipped;
            row.reason = QStringLiteral("a holding: not imported as transactions");
        }
    }
}

int ImportSession::columnCount() const
{
    // The widest of the heading row and the shown rows: 4 headings and a row of 6 cells give 6
    // columns.
    qsizetype n = m_preview.headings.size();
    for (const TableRow &row : tableRows())
        n = std::max(n, row.cells.size());
    return int(n);
}

QStringList ImportSession::headings() const
{
    QStringList out;
    const int n = columnCount();
    for (int c = 0; c < n; ++c) {
        // Past the headings, or for a blank one, the column is named by its 1-based number, e.g.
        // "Column 5".
        const QString h = m_preview.headings.value(c).trimmed();
        out << (h.isEmpty() ? QStringLiteral("Column %1").arg(c + 1) : h);
    }
    return out;
}

QList<ImportSession::TableRow> ImportSession::tableRows() const
{
    QList<TableRow> out;
    // While the preview fails, only the raw rows are listed, with no status and none marked bad.
    if (!m_preview.error.isEmpty()) {
        for (int i = 0; i < m_raw.size(); ++i)
            out << TableRow{m_rawLines.value(i), m_raw[i], QString(), false};
        return out;
    }
    int moreBad = 0;
    for (int i = 0; i < m_preview.rows.size(); ++i) {
        const CsvImport::Row &r = m_preview.rows[i];
        const bool bad = r.kind == RowKind::Unreadable;
        // The first kFirstRows rows are all shown. After them only unreadable rows are shown, and
        // only the first kMoreBadRows of those. Because of the short circuit, moreBad counts bad
        // rows only.
        if (i >= kFirstRows && (!bad || ++moreBad > kMoreBadRows))
            continue;
        QString status;
        switch (r.kind) {
        case RowKind::Holding:
            // Example: three rows for one symbol merged into a single holding read "Holding: 3
            // rows for X are added up".
            status = r.rowsAddedUp > 1
                         ? QStringLiteral("Holding: %1 rows for %2 are added up").arg(r.rowsAddedUp).arg(r.symbol)
                         : QStringLiteral("Holding");
            break;
        case RowKind::Purchase:
            status = QStringLiteral("Purchase");
            break;
        case RowKind::Sell:
            status = QStringLiteral("Sell");
            break;
        case RowKind::Skipped:
            status = QStringLiteral("Skipped: ") + r.reason;
            break;
        case RowKind::Unreadable:
            status = QStringLiteral("Will not read: ") + r.reason;
            break;
        }
        out << TableRow{r.line, r.cells, status, bad};
    }
    return out;
}

QString ImportSession::summary() const
{
    // When the file cannot be read, the preview's error is the whole summary.
    if (!m_preview.error.isEmpty())
        return m_preview.error;
    const qsizetype holdings = m_preview.count(RowKind::Holding);
    const qsizetype bad = m_preview.count(RowKind::Unreadable);
    const qsizetype other = m_preview.count(RowKind::Skipped);
    QString text =
        QStringLiteral("%1 holding(s) and %2 transaction(s) to import").arg(holdings).arg(transactionCount());
    if (bad > 0)
        text += QStringLiteral("; %1 row(s) will not read and are skipped").arg(bad);
    if (other > 0)
        text += QStringLiteral("; %1 row(s) of other kinds are skipped").arg(other);
    return text + QLatin1Char('.');
}

QStringList ImportSession::problems() const
{
    QStringList out;
    for (const CsvImport::Row &r : m_preview.rows)
        if (r.kind == RowKind::Unreadable)
            out << QStringLiteral("Line %1: %2").arg(r.line).arg(r.reason);
    return out;
}

bool ImportSession::canImport() const
{
    // Import needs a readable file and at least one holding or transaction; skipped rows do not
    // count.
    return m_preview.error.isEmpty() && m_preview.count(RowKind::Holding) + transactionCount() > 0;
}

int ImportSession::transactionCount() const
{
    return int(m_preview.count(RowKind::Purchase) + m_preview.count(RowKind::Sell));
}

CsvImport::Outcome ImportSession::apply(GridModel &grid, QStringList &ledgerLines) const
{
    // Takes the preview as it stands, so rows that reread() marked Skipped stay out.
    return CsvImport::apply(m_preview, grid, ledgerLines, m_updateHoldings, m_locale);
}

QString ImportSession::report(const CsvImport::Outcome &o)
{
    // This wording is used only when nothing was added or updated but some transactions were
    // already in the ledger.
    if (o.holdingsAdded + o.holdingsUpdated + o.recordsAdded == 0 && o.alreadyThere > 0)
        return QStringLiteral("Nothing new imported: all %1 transaction(s) of the file are in the ledger already. ")
                   .arg(o.alreadyThere)
               + o.summary();
    return QStringLiteral("Imported: ") + o.summary();
}
