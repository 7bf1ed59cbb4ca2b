// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "quotes/pricehistory.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

// What a daily history answer held once it was checked.
namespace HistoryAnswer {

struct Read {
    PriceHistory::Series series;
    QString failure;      // the answer is not usable at all (not the expected JSON, an error); nothing is stored
    QStringList problems; // days left out or changed, each named; the rest stand
    QList<QDate> gaps;    // working days (Monday to Friday) without a close between the first and the last
};

// The Yahoo chart answer with interval=1d: closes, dividends and splits. Duplicate days
// keep the last, closes <= 0 or null are dropped and named, days out of order are sorted;
// the day of each row is taken in the exchange's time zone.
Read parseChart(const QByteArray &json, const QString &symbol);

// The ECB history file (one Cube per day): rates per day, wrong entries named and left out.
struct Rates {
    QMap<QDate, QMap<QString, double>> days;
    QString failure;
    QStringList problems;
};
Rates parseEcbHistory(const QByteArray &xml);

} // namespace HistoryAnswer

// Asks the sources for the days not yet stored: Yahoo's chart address with period1/period2
// and interval=1d per symbol, and the ECB's history file for the euro rates. Answers are
// checked (see HistoryAnswer) and what stands is stored, one transaction per symbol.
class HistoryFetch : public QObject {
    Q_OBJECT
public:
    HistoryFetch(QNetworkAccessManager &network, PriceHistory::Store &store, QObject *parent = nullptr);
    ~HistoryFetch() override;

    static QUrl defaultBaseUrl();      // "https://query2.finance.yahoo.com"
    static QUrl defaultRatesUrl();     // the ECB's full history file
    static QUrl recentRatesUrl();      // the ECB's last 90 days
    void setBaseUrl(const QUrl &url);  // tests: a local stand-in
    void setRatesUrl(const QUrl &url); // tests: a local stand-in
    void setFirstYears(int years);     // how far back the first fetch of a symbol goes; default 5
    void setUserAgent(const QString &agent);
    void setTimeoutMs(int ms); // default 20000

    // The chart address for `symbol` from `from` to `to` (both days included).
    QUrl requestUrl(const QString &symbol, const QDate &from, const QDate &to) const;

    // Per symbol, asks only for the days after lastDate(symbol) up to `today`; the first
    // time, `firstYears` years back. A symbol already up to date is not asked.
    // False (and nothing started) while a fetch runs.
    bool fetch(const QStringList &symbols, const QDate &today);
    // The ECB history into storeRates, from the day after the last stored (or `from`).
    bool fetchRates(const QDate &from, const QDate &today);
    bool isRunning() const;

signals:
    void progress(const QString &line);
    // Each symbol that failed or whose answer had problems, named with why.
    void finished(const QStringList &problems);

private:
    struct Private;
    Private *d;
};
