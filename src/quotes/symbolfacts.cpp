// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/symbolfacts.h"

#include "platform/textfile.h"
#include "quotes/currency.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QLatin1String kHeading("Symbol\tCurrency\tUser currency\tName\tExchange\tSource");
// Each data line must split on tabs into exactly this many fields, so a tab inside a field would
// make its line unreadable.
constexpr int kFields = 6;

// A field of one line of the file: no tabs or line ends, and not without end.
QString tidy(const QString &text, int most)
{
    // Trims, cuts to `most` characters, then turns every control character (below 0x20, or DEL)
    // into a space, tabs and line ends included, so a field cannot split its line: "Acme\tInc"
    // becomes "Acme Inc".
    QString out = text.trimmed().left(most);
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return out;
}

// Cuts a quoted line to 60 characters plus "..." so a message stays short.
QString shown(const QString &line)
{
    return line.size() > 60 ? line.left(60) + QStringLiteral("...") : line;
}

} // namespace

QString SymbolFacts::fileName()
{
    return QStringLiteral("SymbolFacts.Txt");
}

SymbolFacts::SymbolFacts(const QString &path) : m_path(path) {}

QString SymbolFacts::path() const
{
    return m_path;
}

// Only a to z are raised to capitals, so "vod.l" and "VOD.L" share a key, while other letters such
// as "é" and "É" stay distinct.
QString SymbolFacts::keyOf(const QString &symbol)
{
    QString key = symbol;
    for (QChar &c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

// An empty result means the symbol is usable. A blank, a length over 40 or a control character is
// refused, since any of them would break the tab-separated line.
QString SymbolFacts::symbolProblem(const QString &symbol)
{
    if (symbol.trimmed().isEmpty())
        return QStringLiteral("a fact needs a symbol");
    if (symbol.size() > 40)
        return QStringLiteral("the symbol '%1...' is too long").arg(symbol.left(20));
    for (QChar c : symbol)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("the symbol holds a control character");
    return QString();
}

bool SymbolFacts::load()
{
    // All state is reset first, so a failed load keeps no facts from before.
    m_entries.clear();
    m_problems.clear();
    m_unread = false;
    m_changed = false;
    // No path or no file means no facts and no fault.
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return true;

    QStringList lines;
    QString why;
    if (!TextFile::readLines(m_path, &lines, &why)) {
        m_problems << QStringLiteral("The symbol facts file \"%1\" cannot be read: %2").arg(m_path, why);
        m_unread = true;
        return false;
    }
    if (lines.isEmpty())
        return true;
    if (lines.first() != kHeading) {
        m_problems << QStringLiteral("\"%1\" is not a symbol facts file: its first line is \"%2\".")
                          .arg(m_path, shown(lines.first()));
        m_unread = true;
        return false;
    }
    // Starts at 1 to pass the heading; n + 1 in the message is the line's 1-based number in the
    // file.
    for (int n = 1; n < lines.size(); ++n) {
        const QString &line = lines[n];
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        QString why;
        // The first failing check sets why. The empty branches do their work by assigning why
        // inside the condition. The currency fields may be empty. A later line whose key matches
        // an earlier one is refused, so the first one stays.
        if (f.size() != kFields)
            why = QStringLiteral("%1 fields where %2 belong").arg(f.size()).arg(kFields);
        else if (!(why = symbolProblem(f[0])).isEmpty()) {
        } else if (!f[1].isEmpty() && !(why = Currency::problem(f[1])).isEmpty()) {
        } else if (!f[2].isEmpty() && !(why = Currency::problem(f[2])).isEmpty()) {
        } else if (m_entries.contains(keyOf(f[0])))
            why = QStringLiteral("%1 is named again").arg(f[0]);
        if (!why.isEmpty()) {
            m_problems
                << QStringLiteral("Line %1 of \"%2\" does not read (%3): %4").arg(n + 1).arg(m_path, why, shown(line));
            // The line is skipped but reading goes on; the flag makes the next save() keep the
            // file aside.
            m_unread = true;
            continue;
        }
        Fact fact{f[1], f[2], f[3], f[4], f[5]};
        m_entries.insert(keyOf(f[0]), Entry{f[0], fact});
    }
    return !m_unread;
}

QStringList SymbolFacts::problems() const
{
    return m_problems;
}

bool SymbolFacts::save(QString *error)
{
    // Reset on every call, so unreadCopy() speaks only of the last save.
    m_unreadCopy.clear();
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("The symbol facts have no file to go to.");
        return false;
    }
    // What did not read may be the user's only record of it: it goes aside, never under.
    if (m_unread && QFileInfo::exists(m_path)) {
        QString copy;
        // Tries "<path>.unread", then ".unread2" up to ".unread99", taking the first name that is
        // free and copies.
        for (int n = 1; n < 100 && copy.isEmpty(); ++n) {
            const QString candidate = m_path + QStringLiteral(".unread") + (n > 1 ? QString::number(n) : QString());
            if (!QFileInfo::exists(candidate) && QFile::copy(m_path, candidate))
                copy = candidate;
        }
        if (copy.isEmpty()) {
            if (error)
                *error = QStringLiteral("The symbol facts file \"%1\" did not read and could not be kept aside, so it "
                                        "was not written over.")
                             .arg(m_path);
            return false;
        }
        m_unreadCopy = copy;
    }
    // Lines follow m_entries, a QMap, so they come out sorted by the capitalised key, not in the
    // order the facts were added.
    QStringList lines{kHeading};
    for (const Entry &e : std::as_const(m_entries)) {
        const Fact &f = e.fact;
        lines << QStringList{e.symbol, f.currency, f.userCurrency, f.name, f.exchange, f.source}.join(
            QLatin1Char('\t'));
    }
    QString why;
    if (!TextFile::writeLines(m_path, lines, &why)) {
        if (error)
            *error = QStringLiteral("The symbol facts file \"%1\" could not be written: %2").arg(m_path, why);
        return false;
    }
    // The file just written reads whole, so both flags start over.
    m_unread = false;
    m_changed = false;
    return true;
}

QString SymbolFacts::unreadCopy() const
{
    return m_unreadCopy;
}

bool SymbolFacts::isChanged() const
{
    return m_changed;
}

bool SymbolFacts::contains(const QString &symbol) const
{
    return m_entries.contains(keyOf(symbol));
}

SymbolFacts::Fact SymbolFacts::fact(const QString &symbol) const
{
    // An unknown symbol gives a default Fact with every field empty.
    return m_entries.value(keyOf(symbol)).fact;
}

QString SymbolFacts::currency(const QString &symbol) const
{
    return fact(symbol).effectiveCurrency();
}

QStringList SymbolFacts::symbols() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.symbol;
    return out;
}

QString SymbolFacts::merge(const QString &symbol, const Reported &reported)
{
    const QString bad = symbolProblem(symbol);
    if (!bad.isEmpty())
        return QStringLiteral("Nothing was kept about '%1': %2.").arg(tidy(symbol, 40), bad);
    // A new entry keeps the symbol as spelled here; a known one keeps its first spelling.
    Entry entry = m_entries.value(keyOf(symbol), Entry{symbol, Fact()});
    Fact &f = entry.fact;
    QString problem;
    const QString currency = reported.currency.trimmed();
    // A currency that is no code keeps the old one, and the text says why. The name, exchange and
    // source are still taken.
    if (!currency.isEmpty()) {
        problem = Currency::problem(currency);
        if (problem.isEmpty())
            f.currency = currency;
        else
            problem = QStringLiteral("%1: the currency the source gave is not used: %2.").arg(symbol, problem);
    }
    if (!reported.name.trimmed().isEmpty())
        f.name = tidy(reported.name, 200);
    if (!reported.exchange.trimmed().isEmpty())
        f.exchange = tidy(reported.exchange, 60);
    if (!reported.source.trimmed().isEmpty())
        f.source = tidy(reported.source, 60);
    const Fact before = m_entries.value(keyOf(symbol)).fact;
    // Stored and marked changed only when the symbol is new or a field differs. A new symbol is
    // stored even when the report held nothing.
    if (!m_entries.contains(keyOf(symbol)) || !(before == f)) {
        m_entries.insert(keyOf(symbol), entry);
        m_changed = true;
    }
    return problem;
}

QString SymbolFacts::setUserCurrency(const QString &symbol, const QString &currency)
{
    const QString bad = symbolProblem(symbol);
    if (!bad.isEmpty())
        return QStringLiteral("Nothing was kept about '%1': %2.").arg(tidy(symbol, 40), bad);
    // An empty code clears the user's currency; an unknown one is refused with Currency::problem's
    // text plus a full stop.
    const QString code = currency.trimmed();
    if (!code.isEmpty() && !Currency::isKnown(code))
        return Currency::problem(code) + QLatin1Char('.');
    Entry entry = m_entries.value(keyOf(symbol), Entry{symbol, Fact()});
    if (entry.fact.userCurrency == code)
        return QString(); // also: nothing to clear for an unknown symbol
    entry.fact.userCurrency = code;
    m_entries.insert(keyOf(symbol), entry);
    m_changed = true;
    return QString();
}

void SymbolFacts::remove(const QString &symbol)
{
    // Marks a change only when a fact was really removed.
    if (m_entries.remove(keyOf(symbol)) > 0)
        m_changed = true;
}
