// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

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

struct Source {
    QString id;   // "classic", "yahoo", ..., "custom"
    QString name; // as the drop-down shows it
    // "{SYMBOL}" becomes the percent-encoded symbol, "{KEY}" the key.
    QString urlTemplate;
    QString userAgent;
    bool needsKey = false;
    Rule price, time, currency, name_;
    int maxConcurrent = 6;
    int minGapMs = 0; // least time between two requests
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

// "QuoteSource.Ini": the chosen source, its key and the custom source.
struct Choice {
    QString id = classicId();
    QString key;
    Source custom; // used when id is customId()
};

} // namespace QuoteSources
