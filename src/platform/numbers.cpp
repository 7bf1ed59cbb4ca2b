// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers.h"

#include "platform/apperror.h"

#include <charconv>
#include <cmath>

namespace GridText {

QString format2n(double value)
{
    if (!std::isfinite(value))
        return QString::number(value); // never a plausible "0.00" for what is no amount
    QString digits = QString::number(std::fabs(value), 'f', 2);
    const bool negative = value < 0 && digits != QLatin1String("0.00");
    const int point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    const QString decimals = digits.mid(point);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + decimals;
}

QString StripCommas(const QString &text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return text; // shared, not copied: a page's megabytes cost no second copy
    QString out = text;
    // Thousands never start with a "0," group or a bare comma: "0,123" and ",123" are
    // decimals written with a comma, when no other comma or point follows.
    qsizetype lead = 0;
    while (lead < comma
           && (text.at(lead) == QLatin1Char(' ') || text.at(lead) == QLatin1Char('-')
               || text.at(lead) == QLatin1Char('+')))
        ++lead;
    const bool zeroGroup = comma == lead || (comma == lead + 1 && text.at(lead) == QLatin1Char('0'));
    const QChar next = comma + 1 < text.size() ? text.at(comma + 1) : QChar();
    if (zeroGroup && next >= QLatin1Char('0') && next <= QLatin1Char('9')
        && text.indexOf(QLatin1Char(','), comma + 1) < 0 && !text.contains(QLatin1Char('.'))) {
        out[comma] = QLatin1Char('.');
        return out;
    }
    out.remove(QLatin1Char(','));
    return out;
}

QString invalidFloatMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

QString tooLargeMessage(const QString &text)
{
    return QStringLiteral("'%1' is too large").arg(text);
}

bool isShowable(long double value)
{
    return std::isfinite(value) && std::fabs(value) < kAmountLimit;
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype skipDigits(const QString &text, qsizetype i)
{
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    return i;
}

// A double depends only on the sign, its first significant digits (and whether any
// nonzero digit follows them) and the decimal exponent. Past these many digits no
// correct rounding looks further.
constexpr int kKeptDigits = 800;

// The exponent's value, saturating far beyond any double.
qint64 exponentOf(const QString &text, qsizetype begin, qsizetype end)
{
    qint64 exponent = 0;
    bool negative = false;
    for (qsizetype e = begin; e < end; ++e) {
        const QChar c = text.at(e);
        if (c == QLatin1Char('-'))
            negative = true;
        else if (isDigit(c) && exponent < (qint64(1) << 40))
            exponent = exponent * 10 + (c.unicode() - '0');
    }
    return negative ? -exponent : exponent;
}

} // namespace

NumberText readNumber(const QString &text, double *value)
{
    // A hand-written scan: every character is looked at once, so no text can make
    // the check backtrack.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype begin = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype intBegin = i;
    i = skipDigits(text, i);
    const qsizetype intEnd = i;
    qsizetype fracBegin = i;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        fracBegin = ++i;
        i = skipDigits(text, i);
    }
    const qsizetype fracEnd = i;
    if (intEnd == intBegin && fracEnd == fracBegin)
        return NumberText::NotANumber;
    qsizetype expBegin = i;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        expBegin = ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        const qsizetype digits = i;
        i = skipDigits(text, i);
        if (i == digits)
            return NumberText::NotANumber;
    }
    const qsizetype end = i;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i != n)
        return NumberText::NotANumber;

    // "0.<digits>e<order>" of a few hundred characters at most: megabytes of digits
    // cost one look each and nothing more.
    QByteArray compact;
    compact.reserve(kKeptDigits + 32);
    if (text.at(begin) == QLatin1Char('-'))
        compact += '-';
    compact += "0.";
    qint64 order = 0;
    bool significant = false;
    bool nonzeroTail = false;
    int kept = 0;
    for (qsizetype k = intBegin; k < fracEnd; ++k) {
        const QChar c = text.at(k);
        const bool whole = k < intEnd;
        if (!whole && k == intEnd)
            continue; // the point
        if (!significant && c == QLatin1Char('0')) {
            if (!whole)
                --order;
            continue;
        }
        significant = true;
        if (whole)
            ++order;
        if (kept < kKeptDigits) {
            compact += char(c.unicode());
            ++kept;
        } else if (c != QLatin1Char('0')) {
            nonzeroTail = true;
        }
    }
    double v = 0;
    if (significant) {
        if (nonzeroTail)
            compact += '1';
        const qint64 scale = order + exponentOf(text, expBegin, end);
        compact += 'e';
        compact += QByteArray::number(scale);
        const auto [ptr, ec] =
            std::from_chars(compact.constData(), compact.constData() + compact.size(), v, std::chars_format::general);
        if (ec == std::errc::result_out_of_range) {
            if (scale > 0)
                return NumberText::TooLarge;
            v = 0; // too small for a double: nothing an amount could show
        } else if (ec != std::errc() || ptr != compact.constData() + compact.size()) {
            return NumberText::NotANumber;
        }
    }
    if (!isShowable(v))
        return NumberText::TooLarge;
    if (value)
        *value = v == 0 ? 0.0 : v;
    return NumberText::Valid;
}

bool tryStrToFloat(const QString &text, double *value)
{
    return readNumber(text, value) == NumberText::Valid;
}

double StrToFloat(const QString &text)
{
    double v = 0;
    switch (readNumber(text, &v)) {
    case NumberText::Valid:
        return v;
    case NumberText::TooLarge:
        throw AppError(tooLargeMessage(text));
    case NumberText::NotANumber:
        break;
    }
    throw AppError(invalidFloatMessage(text));
}

} // namespace GridText
