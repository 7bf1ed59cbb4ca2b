// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/eventrows.h"

#include "costavg/averagecost.h"
#include "platform/apperror.h"
#include "platform/numbers.h"

#include <QRegularExpression>

namespace EventRows {

namespace {

// Fifteen significant digits drop the binary noise of a double, so 0.1 + 0.2 shows as "0.3" and 2
// shows as "2" with no point.
QString number(double value)
{
    return QString::number(value, 'g', 15);
}

// Each message thrown in this file goes through here, so it opens with the grid row: row 3 reads
// "Row 3 of the dividends, fees and splits: ...".
AppError rowError(int row, const QString &what)
{
    return AppError(QStringLiteral("Row %1 of the dividends, fees and splits: %2").arg(row).arg(what));
}

// A blank cell counts as 0, so a dividend without tax needs no entry. Group separators are removed
// before reading, so "1,400.00" gives 1400. A text that still does not read, or any value below 0,
// throws with `heading` naming the column.
double amountOf(int row, const QString &heading, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    double value = 0;
    if (!GridText::tryStrToFloat(GridText::StripCommas(t), &value))
        throw rowError(row, QStringLiteral("the %1 \"%2\" is not a number.").arg(heading, t));
    if (value < 0)
        throw rowError(
            row,
            QStringLiteral("the %1 %2 is below 0; enter what was paid as it reads on the statement.").arg(heading, t));
    return value;
}

} // namespace

QStringList headings()
{
    return {QStringLiteral("Kind"),         QStringLiteral("Date"),        QStringLiteral("Amount"),
            QStringLiteral("Tax Withheld"), QStringLiteral("Split Ratio"), QStringLiteral("Note")};
}

QStringList kinds()
{
    return {kDividend, kFee, kSplit};
}

QString ratioText(double ratioNew, double ratioOld)
{
    return QStringLiteral("%1 for %2").arg(number(ratioNew), number(ratioOld));
}

// Tries the paired form first. A text that does not match it is read whole as the new side, with
// the old side left at 1, so "3" gives 3 for 1. The pattern takes signs and decimals such as
// "1.5:1" but no group separators; fromRows rejects a side at or below 0.
std::optional<std::pair<double, double>> readRatio(const QString &text)
{
    static const QRegularExpression pair(
        QStringLiteral("^\\s*([-+]?[0-9]*\\.?[0-9]+)\\s*(?:for|FOR|For|:|/)\\s*([-+]?[0-9]*\\.?[0-9]+)\\s*$"));
    const QRegularExpressionMatch m = pair.match(text);
    double n = 0;
    double o = 1;
    if (m.hasMatch()) {
        if (!GridText::tryStrToFloat(m.captured(1), &n) || !GridText::tryStrToFloat(m.captured(2), &o))
            return std::nullopt;
    } else if (!GridText::tryStrToFloat(text.trimmed(), &n)) {
        return std::nullopt;
    }
    return std::pair{n, o};
}

// One grid row per event, in the order given. Each row starts as six empty texts, so cells a kind
// has no use for, such as a split's amount, stay blank.
QList<QStringList> toRows(const QList<HoldingEvents::Event> &events, const QLocale &locale)
{
    QList<QStringList> rows;
    for (const HoldingEvents::Event &e : events) {
        QStringList r(kColumns);
        r[kDate] = CostAverage::formatDate(e.date, locale);
        r[kNote] = e.note;
        switch (e.kind) {
        case HoldingEvents::Kind::Dividend:
            r[kKind] = kDividend;
            r[kAmount] = GridText::format2n(e.amount);
            r[kTax] = GridText::format2n(e.taxWithheld);
            break;
        case HoldingEvents::Kind::Fee:
            r[kKind] = kFee;
            r[kAmount] = GridText::format2n(e.amount);
            break;
        case HoldingEvents::Kind::Split:
            r[kKind] = kSplit;
            r[kRatio] = ratioText(e.ratioNew, e.ratioOld);
            break;
        }
        rows << r;
    }
    return rows;
}

QList<HoldingEvents::Event> fromRows(const QString &symbol, const QList<QStringList> &rows, const QDate &firstPurchase,
                                     const QLocale &locale)
{
    QList<HoldingEvents::Event> events;
    for (int i = 0; i < rows.size(); ++i) {
        // `rows` holds only the data rows, so list index 0 is grid row 1, and messages use the
        // grid number.
        const int row = i + 1;
        const QStringList &r = rows[i];
        const QString kind = r.value(kKind).trimmed();
        HoldingEvents::Event e;
        e.symbol = symbol;
        e.note = r.value(kNote);
        // The kind must match one of the three words exactly after trimming; case counts.
        if (kind == kDividend)
            e.kind = HoldingEvents::Kind::Dividend;
        else if (kind == kFee)
            e.kind = HoldingEvents::Kind::Fee;
        else if (kind == kSplit)
            e.kind = HoldingEvents::Kind::Split;
        else
            throw rowError(row, QStringLiteral("choose Dividend, Fee or Split as its kind."));
        const QString dateText = r.value(kDate).trimmed();
        const std::optional<QDate> date = CostAverage::parseDate(dateText, locale);
        // The date is parsed before this check, but a blank cell is reported as missing rather
        // than as an invalid date.
        if (dateText.isEmpty())
            throw rowError(row, QStringLiteral("the %1 has no date.").arg(kind.toLower()));
        if (!date)
            throw rowError(row, QStringLiteral("'%1' is not a valid date.").arg(dateText));
        e.date = *date;
        if (e.kind == HoldingEvents::Kind::Split) {
            const QString ratio = r.value(kRatio).trimmed();
            const auto read = readRatio(ratio);
            if (ratio.isEmpty())
                throw rowError(row, QStringLiteral("the split has no ratio; enter it as \"2 for 1\" or \"1 for 10\"."));
            if (!read)
                throw rowError(
                    row, QStringLiteral("the split ratio \"%1\" is not a ratio such as \"2 for 1\" or \"1 for 10\".")
                             .arg(ratio));
            // readRatio lets signs and zero through, so "0 for 1" and "-2 for 1" are caught here.
            if (read->first <= 0 || read->second <= 0)
                throw rowError(row, QStringLiteral("the split ratio \"%1\" must be above 0 on both sides.").arg(ratio));
            e.ratioNew = read->first;
            e.ratioOld = read->second;
        } else {
            // A fee leaves its tax at 0; only a dividend reads the tax column.
            e.amount = amountOf(row, QStringLiteral("amount"), r.value(kAmount));
            if (e.kind == HoldingEvents::Kind::Dividend)
                e.taxWithheld = amountOf(row, QStringLiteral("tax withheld"), r.value(kTax));
        }
        // The shared checks come last, among them a tax above the amount and a dividend dated
        // before `firstPurchase`.
        const QString problem = HoldingEvents::problem(e, firstPurchase);
        if (!problem.isEmpty())
            throw rowError(row, problem);
        // Only a row that passed every check is added; the first failure throws, so the caller
        // never gets part of the list.
        events << e;
    }
    return events;
}

} // namespace EventRows
