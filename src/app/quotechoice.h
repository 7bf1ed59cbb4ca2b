// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the settings keep of the quotes: a source's address and rules, and the user's
// choice of source. Reading answers by these rules lives with the quotes.
namespace QuoteSources {

enum class RuleKind {
    None,           // the source does not give this value
    ClassicMarkers, // first, from, to: the value ends before `to`, after `from`, after `first`
    Markers,        // begin, end
    Regex,          // a regular expression; its first group (or the whole match) is the value
    JsonPath,       // a.b[0].c
    CsvColumn,      // the column with this heading, first data line
};

struct Rule {
    RuleKind kind = RuleKind::None;
    // The texts the kind uses, in order; "{SYMBOL}" in them stands for the symbol.
    QString a, b, c;
    bool operator==(const Rule &) const = default;
};

// An answer that says something other than a price, known by its status and a value in it.
struct Sign {
    int status = 0; // the answer's HTTP status; 0: any
    QString path;   // a JSON path in the answer
    // What is there: a number equal to it, a text holding it, "{}" an empty object; empty: anything.
    QString value;
    bool operator==(const Sign &) const = default;
};

// Several symbols in one request, where the service allows it.
struct Batch {
    // "{SYMBOLS}" becomes the symbols, each percent-encoded, joined by commas; "{KEY}" the key.
    QString urlTemplate;
    int maxSymbols = 0; // below 2: one symbol per request
    int minGapMs = 0;   // least time after a request of several symbols before the next request
    // A JSON path to one symbol's part of the answer, "{SYMBOL}" standing for the symbol; a
    // symbol with no part is one the service does not know.
    QString part;
    Rule price, time, currency, name_; // read within the symbol's part
    Rule previousClose;
    // Symbols ending in one of these (any case) are still asked one by one, e.g. where only
    // the one-symbol answer tells pence from pounds.
    QStringList alone;
    bool operator==(const Batch &) const = default;
};

// A session the service may want before it answers: a cookie set by one page and a crumb
// read from another with that cookie; both then go with every request.
struct Session {
    QString cookieUrl; // empty: the source needs no session
    QString crumbUrl;
    // Answers that mean "not without a session", besides HTTP 401 and 429.
    QList<Sign> refused;
    bool operator==(const Session &) const = default;
};

struct Source {
    QString id;   // "classic", "yahoo", ..., "custom"
    QString name; // as the drop-down shows it
    // "{SYMBOL}" becomes the percent-encoded symbol, "{KEY}" the key.
    QString urlTemplate;
    QString userAgent;
    bool needsKey = false;
    Rule price, time, currency, name_;
    // The last close before the price: what the day's change is measured from.
    Rule previousClose;
    int maxConcurrent = 6;
    int minGapMs = 0; // least time between two requests
    // How the service says what it will not price, checked in this order.
    QList<Sign> unknownSymbol; // it does not know the symbol
    QList<Sign> limited;       // too many requests for now: wait, then ask once more
    QList<Sign> dayLimit;      // the requests allowed today are used up: ask nothing more this run
    // The service counts requests by the minute: after a limit answer, wait for the next minute.
    bool limitPerMinute = false;
    // Where the answer names no currency: a symbol ending in the first text (any case) is
    // quoted in the second, e.g. ".LON" in pence.
    QList<QPair<QString, QString>> currencyBySuffix;
    Batch batch;
    Session session;
    bool operator==(const Source &) const = default;
};

inline QString classicId()
{
    return QStringLiteral("classic");
}
inline QString customId()
{
    return QStringLiteral("custom");
}
// The source used when none was chosen: it answers without a key.
inline QString keylessId()
{
    return QStringLiteral("yahoo");
}

// "QuoteSource.Ini": the chosen source, its key and the custom source.
struct Choice {
    // Empty when the user never chose one (a new install, a file without one): the
    // program then uses a source that answers without a key, or the classic one where the
    // options file names a classic quote service (see inUse()).
    QString id;
    QString key;
    Source custom; // used when id is customId()
    // The sources asked next, in this order, for the symbols the ones before could not price.
    struct Next {
        QString id;
        QString key;
        bool operator==(const Next &) const = default;
    };
    QList<Next> fallbacks;
};

} // namespace QuoteSources
