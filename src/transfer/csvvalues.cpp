// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/csvvalues.h"

#include "costavg/averagecost.h"
#include "lists/gridtext.h"
#include "platform/numbers.h"

#include <QHash>
#include <QRegularExpression>

namespace CsvValues {

namespace {

// A few signs are matched by code point; any other character that Unicode puts in the
// currency-symbol category counts as well.
bool isCurrencySign(QChar c)
{
    return c == QLatin1Char('$') || c == QChar(0x20AC) || c == QChar(0xA3) || c == QChar(0xA5)
           || c.category() == QChar::Symbol_Currency;
}

bool isGroupBlank(QChar c)
{
    // An ordinary space and three other space characters; split() takes any of them, like the
    // non-decimal mark or an apostrophe, as a thousands separator.
    return c == QLatin1Char(' ') || c == QChar(0xA0) || c == QChar(0x202F) || c == QChar(0x2009);
}

// Strips blanks, currency signs and codes, and the sign from either end; says whether the
// amount is negative.
QString core(const QString &text, bool *negative)
{
    QString t = text.trimmed();
    *negative = false;
    // Accounting style: "(12.50)" is negative. The brackets go before the loop, so a minus inside
    // them still counts as a second sign.
    if (t.size() >= 2 && t.front() == QLatin1Char('(') && t.back() == QLatin1Char(')')) {
        *negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    static const QRegularExpression codeAtStart(QStringLiteral("^[A-Z]{3}\\s+"));
    static const QRegularExpression codeAtEnd(QStringLiteral("\\s+[A-Z]{3}$"));
    // Each pass strips one layer and repeats until nothing changes. For "-$3320.05" the first pass
    // takes the minus and the second takes the "$". For "12.50 EUR" the code pattern removes the
    // currency code.
    for (bool changed = true; changed && !t.isEmpty();) {
        changed = false;
        const QString before = t;
        t.remove(codeAtStart);
        t.remove(codeAtEnd);
        while (!t.isEmpty() && (isCurrencySign(t.front()) || t.front().isSpace()))
            t.remove(0, 1);
        while (!t.isEmpty() && (isCurrencySign(t.back()) || t.back().isSpace()))
            t.chop(1);
        // One sign per pass: a leading minus or plus, or else a trailing minus. Any further layer
        // is left for the next pass.
        if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QChar(0x2212))) {
            if (*negative)
                return QString(); // two minus signs
            *negative = true;
            t.remove(0, 1);
        } else if (!t.isEmpty() && t.front() == QLatin1Char('+')) {
            t.remove(0, 1);
        } else if (!t.isEmpty() && t.back() == QLatin1Char('-')) {
            if (*negative)
                return QString();
            *negative = true;
            t.chop(1);
        }
        changed = t != before;
    }
    return t;
}

// Digits of the whole part and of the fraction; false when the text is no number.
bool split(const QString &t, QChar decimalMark, QString *whole, QString *fraction, bool *hasFraction, bool *grouped)
{
    // The mark that is not the decimal mark may only group thousands, unless the lone-mark rule
    // below treats it as the decimal mark.
    const QChar other = decimalMark == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    qsizetype decimalAt = t.lastIndexOf(decimalMark);
    // Here, with '.' as the decimal mark, "1.234.567" is no number at all.
    if (decimalAt >= 0 && t.indexOf(decimalMark) != decimalAt)
        decimalAt = -2; // several: only a grouping mark repeats
    if (decimalAt == -2)
        return false;
    // With ',' as the decimal mark, "-97.93" has two digits after its only point, so the point is
    // the decimal mark. "1.234" has three, so its point groups thousands.
    if (decimalAt < 0 && t.count(other) == 1) {
        const qsizetype at = t.indexOf(other);
        if (t.size() - at - 1 != 3)
            decimalAt = at; // "-97.93" among decimal commas
    }
    const QString head = decimalAt >= 0 ? t.left(decimalAt) : t;
    *hasFraction = decimalAt >= 0;
    *fraction = decimalAt >= 0 ? t.mid(decimalAt + 1) : QString();
    for (QChar c : std::as_const(*fraction))
        if (!c.isDigit() || c.unicode() > 0x7F)
            return false;
    // The whole part: digits, in groups of three after the first when grouped.
    whole->clear();
    *grouped = false;
    // Counts the digits after the last grouping mark. It is -1 until a mark is seen.
    int sinceMark = -1;
    for (QChar c : head) {
        if (c.isDigit() && c.unicode() <= 0x7F) {
            *whole += c;
            if (sinceMark >= 0)
                ++sinceMark;
        } else if (c == other || isGroupBlank(c) || c == QLatin1Char('\'')) {
            // A mark may not come first or end a group that is not three digits long. The first
            // group may have at most three digits, so "12,345,678" reads but "1234,567" does not.
            if (whole->isEmpty() || (sinceMark >= 0 && sinceMark != 3))
                return false;
            if (sinceMark < 0 && whole->size() > 3)
                return false;
            *grouped = true;
            sinceMark = 0;
        } else {
            return false;
        }
    }
    if (sinceMark >= 0 && sinceMark != 3)
        return false;
    // A bare mark leaves both parts empty and is rejected; ".5" is accepted.
    return !whole->isEmpty() || !fraction->isEmpty();
}

QString grouped3(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Puts a comma wherever a multiple of three digits remains, so "1234567" becomes
        // "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

struct DateFormat {
    const char *name;
    char order[3];  // 'y', 'm', 'd' in the order they are written
    char separator; // 0: none (yyyyMMdd)
};
// The names are what the user picks from. Table order settles ties in detectDateFormat.
constexpr DateFormat kDateFormats[] = {
    {"yyyy-MM-dd", {'y', 'm', 'd'}, '-'}, {"MM/dd/yyyy", {'m', 'd', 'y'}, '/'}, {"dd/MM/yyyy", {'d', 'm', 'y'}, '/'},
    {"dd.MM.yyyy", {'d', 'm', 'y'}, '.'}, {"dd-MM-yyyy", {'d', 'm', 'y'}, '-'}, {"yyyy/MM/dd", {'y', 'm', 'd'}, '/'},
    {"yyyyMMdd", {'y', 'm', 'd'}, 0},
};

} // namespace

std::optional<Number> readNumber(const QString &text, QChar decimalMark)
{
    bool negative = false;
    const QString t = core(text, &negative);
    if (t.isEmpty())
        return std::nullopt;
    QString whole, fraction;
    bool hasFraction = false, grouped = false;
    if (!split(t, decimalMark, &whole, &fraction, &hasFraction, &grouped))
        return std::nullopt;
    Number n;
    // Rebuilds the text in the program's form. With ',' as the decimal mark, "1.234,50" gives
    // whole "1234", grouped, and fraction "50", so the text is "1,234.50". The commas are stripped
    // again only to get the value.
    n.text = (negative ? QStringLiteral("-") : QString()) + (grouped ? grouped3(whole) : whole)
             + (hasFraction ? QLatin1Char('.') + fraction : QString());
    if (!GridText::tryStrToFloat(GridText::StripCommas(n.text), &n.value))
        return std::nullopt;
    return n;
}

QString writeNumber(const QString &programText, QChar decimalMark)
{
    if (decimalMark != QLatin1Char(','))
        return programText;
    QString out = programText;
    // Both marks are swapped in one pass, so each character changes once. Replacing one mark after
    // the other would turn both into the same mark.
    for (QChar &c : out) {
        if (c == QLatin1Char(','))
            c = QLatin1Char('.');
        else if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
    }
    return out;
}

QChar detectDecimalMark(const QStringList &cells)
{
    int commas = 0, points = 0;
    // Only cells that start with a digit and hold just digits, marks, apostrophes and spaces take
    // part.
    static const QRegularExpression numeric(QStringLiteral("^\\d[\\d.,' ]*$"));
    for (const QString &cell : cells) {
        bool negative = false;
        const QString t = core(cell, &negative);
        if (!numeric.match(t).hasMatch())
            continue;
        const qsizetype comma = t.lastIndexOf(QLatin1Char(',')), point = t.lastIndexOf(QLatin1Char('.'));
        // When a cell has both marks, the later one is the decimal: "1.234,56" counts for commas.
        // "1,234" fits either reading and counts for neither.
        if (comma >= 0 && point >= 0) {
            ++(comma > point ? commas : points);
        } else if (comma >= 0 && t.count(QLatin1Char(',')) == 1 && t.size() - comma - 1 != 3) {
            ++commas;
        } else if (point >= 0 && t.count(QLatin1Char('.')) == 1 && t.size() - point - 1 != 3) {
            ++points;
        }
    }
    // A tie, including no votes at all, gives '.'.
    return commas > points ? QLatin1Char(',') : QLatin1Char('.');
}

QStringList dateFormats()
{
    QStringList names;
    for (const DateFormat &f : kDateFormats)
        names << QLatin1String(f.name);
    return names;
}

std::optional<QDate> readDate(const QString &text, const QString &format)
{
    const DateFormat *f = nullptr;
    for (const DateFormat &candidate : kDateFormats)
        if (format == QLatin1String(candidate.name))
            f = &candidate;
    // A format name that is not in the table reads nothing.
    if (!f)
        return std::nullopt;
    QString t = text.trimmed();
    const qsizetype asOf = t.indexOf(QLatin1String(" as of "), 0, Qt::CaseInsensitive);
    if (asOf >= 0)
        t.truncate(asOf);
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    qsizetype i = 0;
    for (int p = 0; p < 3; ++p) {
        if (p > 0 && f->separator) {
            if (i >= t.size() || t[i] != QLatin1Char(f->separator))
                return std::nullopt;
            ++i;
        }
        const int most = f->separator ? (f->order[p] == 'y' ? 4 : 2) : (f->order[p] == 'y' ? 4 : 2);
        // A year takes at most four digits and a month or day at most two. The reading stops
        // there, which is what lets "yyyyMMdd" split without separators.
        while (i < t.size() && t[i].isDigit() && t[i].unicode() <= 0x7F && digits[p] < most) {
            parts[p] = parts[p] * 10 + t[i].digitValue();
            ++digits[p];
            ++i;
        }
        // With separators, a day or month may be one digit: "3/4/2025" reads as MM/dd/yyyy.
        // Without separators, each needs two digits.
        const int least = f->order[p] == 'y' ? 4 : (f->separator ? 1 : 2);
        if (digits[p] < least)
            return std::nullopt;
    }
    // What may follow: nothing, or a time.
    if (i < t.size() && t[i] != QLatin1Char(' ') && t[i] != QLatin1Char('T'))
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    for (int p = 0; p < 3; ++p)
        (f->order[p] == 'y' ? y : f->order[p] == 'm' ? m : d) = parts[p];
    // QDate rejects what the digits cannot be, such as month 13 or February 30.
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString detectDateFormat(const QStringList &cells)
{
    QString best = QLatin1String(kDateFormats[0].name);
    int bestCount = 0;
    for (const DateFormat &f : kDateFormats) {
        int count = 0;
        for (const QString &cell : cells)
            if (readDate(cell, QLatin1String(f.name)))
                ++count;
        // Because the count must be strictly higher, an earlier format keeps a tie. With no cell
        // readable, the first format is returned.
        if (count > bestCount) {
            bestCount = count;
            best = QLatin1String(f.name);
        }
    }
    return best;
}

std::optional<QDate> LedgerDates::read(const QString &text)
{
    auto it = m_read.constFind(text);
    // A failed parse is stored too, as an empty optional, so an unreadable text is parsed only
    // once.
    if (it == m_read.constEnd())
        it = m_read.insert(text, CostAverage::parseDate(text, m_locale));
    return *it;
}

QString LedgerDates::write(const QDate &date)
{
    // Keyed by Julian day, so equal dates share one formatted text.
    auto it = m_written.constFind(date.toJulianDay());
    if (it == m_written.constEnd())
        it = m_written.insert(date.toJulianDay(), CostAverage::formatDate(date, m_locale));
    return *it;
}

} // namespace CsvValues
