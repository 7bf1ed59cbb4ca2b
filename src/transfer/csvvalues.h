// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QChar>
#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// Numbers and dates as brokers and spreadsheets write them in CSV exports.
namespace CsvValues {

struct Number {
    QString text; // the program's way: "," between thousands, "." before the decimals, leading minus
    double value = 0;
};

// Reads "1,234.56", "1.234,56", "1 234,56", "(12.50)", "$-0.88", "-$3320.05", "12.50 EUR":
// `decimalMark` ('.' or ',') is the file's; a lone mark of the other kind not followed by
// three digits is a decimal mark all the same ("-97.93" in a file of "-0,07"). The digits
// stay as written, so "1.234,50" reads as "1,234.50". Nothing for anything else.
std::optional<Number> readNumber(const QString &text, QChar decimalMark);

// The program's amount text written with `decimalMark`: "1,234.56" -> "1.234,56".
QString writeNumber(const QString &programText, QChar decimalMark);

// The decimal mark the numbers among `cells` use: ',' when more of them read best that
// way, otherwise '.'.
QChar detectDecimalMark(const QStringList &cells);

// Date formats an import recognises, by the names the user picks them by ("dd.MM.yyyy").
QStringList dateFormats();
// The date at the start of `text` in `format`; a time after it ("2025-03-04 14:31:07",
// "2025-03-04T14:31:07Z") and an "as of" date are ignored.
std::optional<QDate> readDate(const QString &text, const QString &format);
// The format that reads most of `cells` (the first of dateFormats() on a tie).
QString detectDateFormat(const QStringList &cells);

// Ledger dates in the locale's short format (as the Purchases window keeps them), read and
// written through a memory of those seen: ledgers repeat their dates, and reading a date
// through the locale costs far more than looking it up.
class LedgerDates {
public:
    explicit LedgerDates(const QLocale &locale) : m_locale(locale) {}
    std::optional<QDate> read(const QString &text);
    QString write(const QDate &date);

private:
    QLocale m_locale;
    QHash<QString, std::optional<QDate>> m_read;
    QHash<qint64, QString> m_written;
};

} // namespace CsvValues
