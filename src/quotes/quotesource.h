// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/quotechoice.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Where quotes come from: a request address per symbol, the request headers, and one
// rule per value to cut out of the answer. The classic quote page is one such source,
// and stays the default.
namespace QuoteSources {

// Built-in sources in the order the drop-down lists them, "Custom" last: as the definition
// files read at start say (sourcefiles.h), or as compiled in before they are read.
QList<Source> builtIns();
// The definitions compiled into the program, in the same order.
QList<Source> compiledIns();
// The built-in source with this id; the classic one for an unknown id.
Source builtIn(const QString &id);

QString browserAgent();

// The classic source for a quote service address (empty: the default service).
Source classic(const QString &service);

// The same source with its address's scheme, host and port replaced by `service`
// (a local server standing in for the real one).
Source withService(Source source, const QString &service);

// Whether a source can be asked at all: an http or https address, a price rule with its
// texts, a valid expression. *problem says what is wrong.
bool checkSource(const Source &source, QString *problem);

// The address for one symbol. With hideKey the key shows as "(key hidden)" so the
// address can be shown to the user.
QString requestUrl(const Source &source, const QString &symbol, const QString &key, bool hideKey = false);
// Whether the source asks for several symbols in one request.
bool batches(const Source &source);
// Whether this symbol is still asked for on its own by a source that batches.
bool asksAlone(const Source &source, const QString &symbol);
// The address for several symbols, by the source's batch address.
QString batchRequestUrl(const Source &source, const QStringList &symbols, const QString &key, bool hideKey = false);
// Why a symbol cannot be put into the source's address (it would change the address's
// path), or empty when it can.
QString symbolProblem(const Source &source, const QString &symbol);
// Any key text in a message replaced by "(key hidden)".
QString hideKey(const QString &text, const QString &key);

QString kindName(RuleKind kind);
QList<RuleKind> kinds();
// How many texts a rule kind takes (0 to 3).
int textCount(RuleKind kind);

struct Extracted {
    bool found = false;
    QString value;
    QString failedStep; // when not found: what was looked for and not there
};
Extracted extract(const Rule &rule, const QString &body, const QString &symbol);

// Decimal and thousands separators: "1,234.5", "1.234,5", "1 234,5", "220.69000".
// The result is the number written with "." and no separators, or empty with *reason.
QString normaliseNumber(const QString &text, QString *reason);

// True for currencies quoted in hundredths (GBp, GBX, ZAc, ILA); *main gets the main unit.
bool isMinorUnit(const QString &currency, QString *main = nullptr);

// What a service said instead of a price, by the source's signs.
enum class Said { Nothing, UnknownSymbol, Limited, DayLimit };

struct Answer {
    Said said = Said::Nothing;
    QString priceText; // for the Price cell; empty when no price
    QString timeText;  // the time the source reported, in local time; empty when not given
    QDateTime time;    // the same, where it reads as a date or a time; a date alone is its midnight
    QString currency;  // main unit
    QString name;
    // The last close before the price, written like priceText (minor units turned into the
    // main one); empty when the source does not give it or gives no usable number.
    QString previousCloseText;
    QString reason;          // why there is no price
    bool ruleMissed = false; // the answer was read but held nothing the price rule looks for
    QStringList trace;       // per rule: what it found or the step that failed
};

// Reads one answer: the status, an error hidden behind a good status, the rules, and
// whether what the price rule found is a price.
Answer interpret(const Source &source, int status, const QByteArray &body, const QString &symbol);

// Reads an answer to several symbols: each symbol's part by the batch rules, in the order
// of `symbols`. A limit, an error status or an error for the whole answer holds for each.
QVector<Answer> interpretBatch(const Source &source, int status, const QByteArray &body, const QStringList &symbols);

// The crumb in an answer of the crumb address; empty, with *why, when the answer is no crumb
// (a refusal, a limit notice, a page).
QString readCrumb(int status, const QByteArray &body, QString *why = nullptr);

// Whether any of the signs shows in this answer.
bool signsShow(const QList<Sign> &signs, int status, const QByteArray &body);

// What the Test button shows.
QString testReport(const QString &shownUrl, int status, const QString &failure, const QByteArray &body,
                   const Answer &answer);

// "QuoteSource.Ini": the chosen source, its key and the custom source.
Choice readChoice(const QString &path);
// Written through a temporary file, readable by its owner only.
bool writeChoice(const QString &path, const Choice &choice, QString *error = nullptr);
// The source a retrieval uses first; the classic one takes its address from the options file.
Source effective(const Choice &choice, const QString &classicService);

// The choice as a retrieval uses it: a stored choice as it is; without one, the classic
// source where the options file names a classic quote service, else the keyless one.
Choice inUse(const Choice &choice, const QString &classicService);

// Every source a retrieval asks, in order, each with its key.
struct Asked {
    Source source;
    QString key;
};
QList<Asked> sourcesInOrder(const Choice &choice, const QString &classicService);

// The name a message uses: "Yahoo Finance" for "Yahoo Finance (no key)".
QString shortName(const Source &source);
// "Prices come from: Yahoo Finance, then Finnhub".
QString inUseText(const Choice &choice, const QString &classicService);

} // namespace QuoteSources
