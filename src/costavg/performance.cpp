// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/performance.h"

namespace Performance {

QList<Trade> tradesOf(const QList<QStringList> &, const QLocale &)
{
    return {};
}

Period allTime(const QDate &today)
{
    return {QDate(), today, QStringLiteral("All time")};
}

Period thisYear(const QDate &today)
{
    return {QDate(today.year(), 1, 1), today, QString::number(today.year())};
}

Period lastYear(const QDate &today)
{
    return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31), QString::number(today.year() - 1)};
}

Period between(const QDate &from, const QDate &to)
{
    return {from, to, QString()};
}

std::optional<double> annualReturn(const QList<Flow> &)
{
    return std::nullopt;
}

double presentValue(const QList<Flow> &, double)
{
    return 0;
}

Holding holding(const QString &symbol, const QList<Trade> &, const QList<HoldingEvents::Event> &, double,
                const Period &, const QDate &, const PriceOn &)
{
    Holding h;
    h.symbol = symbol;
    return h;
}

List list(const QList<Holding> &holdings, const Period &, const QDate &)
{
    return {holdings, Holding()};
}

} // namespace Performance
