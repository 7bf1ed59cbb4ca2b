// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/currency.h"

#include "quotes/quotesource.h"

namespace Currency {

bool isCode(const QString &text)
{
    if (text.size() != 3)
        return false;
    // Compares each character with ASCII 'A' to 'Z', so "usd", "US1" and accented letters all
    // fail.
    for (QChar c : text)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    return true;
}

bool isKnown(const QString &text)
{
    return isCode(text) || QuoteSources::isMinorUnit(text);
}

QString mainUnit(const QString &code, int *divisor)
{
    QString main;
    const bool minor = QuoteSources::isMinorUnit(code, &main);
    // A minor unit is a hundredth of its main unit: 250 GBp divided by 100 is 2.50 GBP.
    if (divisor)
        *divisor = minor ? 100 : 1;
    return minor ? main : code;
}

QString problem(const QString &text)
{
    if (isKnown(text))
        return QString();
    // The echoed text is cut to 20 characters and control characters become spaces, so the message
    // stays on one line.
    QString shown = text.left(20);
    for (QChar &c : shown)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return QStringLiteral("'%1' is not a currency code (three letters A to Z, such as USD)").arg(shown);
}

QString ofLocale(const QLocale &locale)
{
    const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
    return isCode(code) ? code : QString();
}

} // namespace Currency
