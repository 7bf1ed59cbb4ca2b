// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the local stand-in of the chart service serves for a daily history, for every test
// that fetches one: the answer's JSON, and the days a request asked for.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <utility>

namespace DailyChart {

struct Row {
    qint64 stamp; // seconds since the epoch: when the day's session opened
    double close;
};

// An answer with interval=1d as the service writes it; `events` is the JSON after the
// timestamps (`,"events":{...}`), or empty.
inline QByteArray answer(const QString &symbol, const QString &zone, const QList<Row> &rows, const QString &events = {})
{
    QStringList stamps, closes;
    for (const Row &r : rows) {
        stamps << QString::number(r.stamp);
        closes << QString::number(r.close, 'f', 4);
    }
    return QStringLiteral("{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\",\"symbol\":\"%1\","
                          "\"exchangeTimezoneName\":\"%2\",\"dataGranularity\":\"1d\"},\"timestamp\":[%3]%4,"
                          "\"indicators\":{\"quote\":[{\"close\":[%5]}]}}],\"error\":null}}")
        .arg(symbol, zone, stamps.join(QLatin1Char(',')), events, closes.join(QLatin1Char(',')))
        .toUtf8();
}

// Midnight UTC of `d`, as period1 and period2 give a day.
inline qint64 startOf(const QDate &d)
{
    return QDateTime(d, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// The days a request asked for: from period1's day up to, not including, period2's.
inline std::pair<QDate, QDate> askedDays(const QByteArray &target)
{
    const QUrlQuery query(QUrl(QString::fromLatin1(target)));
    const auto dayOf = [&](const QString &name) {
        return QDateTime::fromSecsSinceEpoch(query.queryItemValue(name).toLongLong(), QTimeZone::utc()).date();
    };
    return {dayOf(QStringLiteral("period1")), dayOf(QStringLiteral("period2"))};
}

} // namespace DailyChart
