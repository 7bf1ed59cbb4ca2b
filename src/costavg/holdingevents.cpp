// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/holdingevents.h"

#include "lists/gridtext.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <optional>

namespace HoldingEvents {

namespace {

// One event a line, seven fields between tabs: symbol, kind, date (yyyy-MM-dd), amount,
// tax withheld, split ratio ("2:1", new for old), note. Fields a kind has no use for stay
// empty. A line starting with '#' is a comment; blank lines are skipped.
const QString kHeading = QStringLiteral("# symbol\tkind\tdate\tamount\ttax withheld\tsplit (new:old)\tnote");
// parse demands exactly this many tab-separated parts, and escaping the free-text fields keeps
// every written line at this count.
constexpr int kFields = 7;

// The shortest text that reads back to the same double, so a value survives a write and a read
// unchanged. QString::number ignores the user's locale, so the decimal point is '.'.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Tabs, line ends and backslashes in free text would break the line apart.
QString escaped(const QString &text)
{
    // The backslash itself is escaped too, so unescaped can tell a real tab (written \t) from a
    // typed backslash followed by t (written \\t).
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// The inverse of escaped: a backslash must be followed by one of the four letters escaped writes.
// A backslash at the end, or before any other character, gives nothing, and parse reports the line
// as damaged.
std::optional<QString> unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

QString line(const Event &e)
{
    // Only the symbol and the note are escaped, since kind, ISO date and numbers carry no tab or
    // line end. Fields a kind does not use stay empty; a 2 for 1 split writes "2:1" in the sixth
    // field and leaves both amount fields blank.
    QStringList f(kFields);
    f[0] = escaped(e.symbol);
    f[1] = kindName(e.kind);
    f[2] = e.date.toString(Qt::ISODate);
    switch (e.kind) {
    case Kind::Dividend:
        f[3] = number(e.amount);
        f[4] = number(e.taxWithheld);
        break;
    case Kind::Fee:
        f[3] = number(e.amount);
        break;
    case Kind::Split:
        f[5] = number(e.ratioNew) + QLatin1Char(':') + number(e.ratioOld);
        break;
    }
    f[6] = escaped(e.note);
    return f.join(QLatin1Char('\t'));
}

// A plain number with '.' and no grouping; "what" names the field in the message.
bool readNumber(const QString &text, const char *what, double *value, QString *why)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        *why = QStringLiteral("the %1 '%2' is not a number").arg(QLatin1String(what), text);
        return false;
    }
    *value = v;
    return true;
}

bool parse(const QString &text, Event *e, QString *why)
{
    // A field count other than seven means the line was cut or joined, so it is refused before any
    // field is read.
    const QStringList f = text.split(QLatin1Char('\t'));
    if (f.size() != kFields) {
        *why = QStringLiteral("%1 fields instead of %2").arg(f.size()).arg(kFields);
        return false;
    }
    const std::optional<QString> symbol = unescaped(f[0]);
    const std::optional<QString> note = unescaped(f[6]);
    if (!symbol || !note) {
        *why = QStringLiteral("a backslash that starts no known escape");
        return false;
    }
    e->symbol = *symbol;
    e->note = *note;
    if (e->symbol.isEmpty()) {
        *why = QStringLiteral("no symbol");
        return false;
    }
    if (f[1] == kindName(Kind::Dividend)) {
        e->kind = Kind::Dividend;
    } else if (f[1] == kindName(Kind::Fee)) {
        e->kind = Kind::Fee;
    } else if (f[1] == kindName(Kind::Split)) {
        e->kind = Kind::Split;
    } else {
        *why = QStringLiteral("'%1' is no kind of event (Dividend, Fee or Split)").arg(f[1]);
        return false;
    }
    // Dates are stored as yyyy-MM-dd whatever the user's locale, so the file reads the same under
    // any locale.
    e->date = QDate::fromString(f[2], Qt::ISODate);
    if (!e->date.isValid()) {
        *why = QStringLiteral("'%1' is not a date (yyyy-mm-dd)").arg(f[2]);
        return false;
    }
    switch (e->kind) {
    case Kind::Dividend:
        // Only the form is read here: an empty tax field reads as 0, but an empty amount is an
        // error. A negative amount or a zero ratio passes and is left to problem.
        return readNumber(f[3], "amount", &e->amount, why)
               && readNumber(f[4].isEmpty() ? QStringLiteral("0") : f[4], "tax withheld", &e->taxWithheld, why);
    case Kind::Fee:
        return readNumber(f[3], "amount", &e->amount, why);
    case Kind::Split: {
        // Exactly one colon: "2:1" gives new 2 and old 1, while "2" or "2:1:1" is refused.
        const QStringList r = f[5].split(QLatin1Char(':'));
        if (r.size() != 2) {
            *why = QStringLiteral("the split '%1' is not new:old").arg(f[5]);
            return false;
        }
        return readNumber(r[0], "split", &e->ratioNew, why) && readNumber(r[1], "split", &e->ratioOld, why);
    }
    }
    return false;
}

} // namespace

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Dividend:
        return QStringLiteral("Dividend");
    case Kind::Fee:
        return QStringLiteral("Fee");
    case Kind::Split:
        return QStringLiteral("Split");
    }
    return QString();
}

// Replaces the last three characters with "Sde", so "Stocks1.Stk" becomes "Stocks1.Sde". The min
// keeps chopped within the name's length; a name shorter than three characters is dropped whole.
QString EventsPath(const QString &stockListsPath, const QString &listFileName)
{
    return stockListsPath + QLatin1Char('/') + listFileName.chopped(std::min<qsizetype>(3, listFileName.size()))
           + QStringLiteral("Sde");
}

bool Read(const QString &path, QList<Event> *events, QString *error)
{
    // Cleared first, so a failed read leaves no events behind. A missing file is not an error and
    // gives an empty list.
    events->clear();
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    QString why;
    if (!TextFile::readLines(path, &lines, &why)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, why);
        return false;
    }
    QList<Event> read;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &text = lines[i];
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        Event e;
        if (!parse(text, &e, &why)) {
            if (error)
                *error = QStringLiteral("\"%1\", line %2: %3").arg(path).arg(i + 1).arg(why);
            return false;
        }
        read << e;
    }
    *events = read;
    return true;
}

bool Write(const QString &path, const QList<Event> &events, QString *error)
{
    // With no events left, the file is removed rather than written with only its heading. A file
    // that is already absent counts as success.
    if (events.isEmpty()) {
        QFile f(path);
        if (f.exists() && !f.remove()) {
            if (error)
                *error = QStringLiteral("Cannot remove \"%1\": %2").arg(path, f.errorString());
            return false;
        }
        return true;
    }
    QStringList lines{kHeading};
    for (const Event &e : events)
        lines << line(e);
    return TextFile::writeLines(path, lines, error);
}

bool WriteFor(const QString &path, const QString &symbol, const QList<Event> &events, QString *error)
{
    QList<Event> all;
    if (!Read(path, &all, error))
        return false; // a damaged file is not overwritten with what could be read of it
    // Symbols are compared after foldSymbol, so events stored under another spelling of the same
    // symbol are replaced too.
    const QString wanted = GridText::foldSymbol(symbol);
    QList<Event> kept;
    for (const Event &e : std::as_const(all))
        if (GridText::foldSymbol(e.symbol) != wanted)
            kept << e;
    // New events take `symbol` as passed and go after every kept event, so this symbol's events
    // move to the end of the file. An empty `events` removes the symbol, and removes the file once
    // nothing is left.
    for (Event e : events) {
        e.symbol = symbol;
        kept << e;
    }
    return Write(path, kept, error);
}

QList<Event> eventsOf(const QList<Event> &events, const QString &symbol)
{
    const QString wanted = GridText::foldSymbol(symbol);
    QList<Event> out;
    for (const Event &e : events)
        if (GridText::foldSymbol(e.symbol) == wanted)
            out << e;
    return out;
}

QString problem(const Event &e, const QDate &firstPurchase)
{
    if (!e.date.isValid())
        return QStringLiteral("An event needs a date");
    switch (e.kind) {
    case Kind::Split:
        // The negated comparisons make a NaN fail too. The ratio check catches a quotient that
        // overflows, such as 1e300 for 1e-300.
        if (!(e.ratioNew > 0) || !(e.ratioOld > 0) || !std::isfinite(e.ratio()))
            return QStringLiteral("A split ratio must be above 0");
        return QString();
    case Kind::Dividend:
        if (!(e.amount >= 0))
            return QStringLiteral("A dividend cannot be negative");
        // With an amount of 10, a tax of 12 is refused, while a tax equal to the amount is
        // allowed.
        if (!(e.taxWithheld >= 0) || e.taxWithheld > e.amount)
            return QStringLiteral("The tax withheld must lie between 0 and the dividend");
        // An invalid `firstPurchase` means nothing was bought, so every dividend fails. A dividend
        // dated on the first purchase day passes.
        if (!firstPurchase.isValid() || e.date < firstPurchase)
            return QStringLiteral("A dividend dated before the first purchase");
        return QString();
    case Kind::Fee:
        // A fee has only the sign check; neither a fee nor a split is checked against the first
        // purchase.
        if (!(e.amount >= 0))
            return QStringLiteral("A fee is entered as a positive amount");
        return QString();
    }
    return QString();
}

} // namespace HoldingEvents
