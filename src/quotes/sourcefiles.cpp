// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/sourcefiles.h"

#include "quotes/quotesource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <functional>

namespace QuoteSources {

namespace {

// A definition file is a few kilobytes; anything much bigger is not one.
constexpr qint64 kMaxFileBytes = 256 * 1024;

// One field of a definition file: how it is read into a source and written out of one.
// read returns what the value should have been when it is not that.
struct Field {
    // The JSON key in the definition file.
    QString name;
    // fromDefinition rejects a file where this field is missing or null.
    bool required = false;
    // Sets the member only when the value fits, and returns empty. Otherwise it returns the
    // expected form, which fromDefinition puts into "\"name\" should be ...".
    std::function<QString(const QJsonValue &, Source &)> read;
    std::function<QJsonValue(const Source &)> write; // undefined: left out of the file
};

// Where a field lives in a source: a member, or a member of one of its parts (the batch
// request, the session).
template <typename T>
using Member = std::function<T &(Source &)>;

// Turns a pointer to a member into the same accessor type that the lambdas in fields() give for
// members of the batch and session parts.
template <typename T>
Member<T> at(T Source::*member)
{
    return [member](Source &s) -> T & { return s.*member; };
}

// A field's value in a source that is only read.
template <typename T>
const T &in(const Member<T> &member, const Source &s)
{
    // The const_cast lets the write functions share the read accessor; the accessors in fields()
    // only return a reference, and the write functions only read through it.
    return member(const_cast<Source &>(s));
}

// An empty text is left out on writing; reading accepts any string, the empty one included.
Field text(const char *name, Member<QString> member, bool required = false)
{
    return {QLatin1String(name), required,
            [member](const QJsonValue &v, Source &s) {
                if (!v.isString())
                    return QStringLiteral("a text");
                member(s) = v.toString();
                return QString();
            },
            [member](const Source &s) {
                return in(member, s).isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(in(member, s));
            }};
}

// Only true is written, so a false flag is simply absent and reading leaves the member as a fresh
// Source holds it.
Field flag(const char *name, Member<bool> member)
{
    return {QLatin1String(name), false,
            [member](const QJsonValue &v, Source &s) {
                if (!v.isBool())
                    return QStringLiteral("true or false");
                member(s) = v.toBool();
                return QString();
            },
            [member](const Source &s) { return in(member, s) ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined); }};
}

Field number(const char *name, Member<int> member, int least, int most, bool zeroLeftOut = false)
{
    return {QLatin1String(name), false,
            [member, least, most](const QJsonValue &v, Source &s) {
                const double d = v.toDouble(-1);
                // Only a JSON number with no fraction inside [least, most] passes: for atOnce (1
                // to 16), 4 reads and 2.5, 0 or "4" do not.
                if (!v.isDouble() || d != double(qint64(d)) || d < least || d > most)
                    return QStringLiteral("a whole number from %1 to %2").arg(least).arg(most);
                member(s) = int(d);
                return QString();
            },
            [member, zeroLeftOut](const Source &s) {
                // With zeroLeftOut, 0 is not written, so a source that does not batch shows no
                // batchSize line.
                return zeroLeftOut && in(member, s) == 0 ? QJsonValue(QJsonValue::Undefined)
                                                         : QJsonValue(in(member, s));
            }};
}

// The JSON keys of the rule kinds; a kind missing here is written as nothing.
const struct {
    RuleKind kind;
    const char *name;
} kRuleNames[] = {{RuleKind::ClassicMarkers, "threeMarkers"},
                  {RuleKind::Markers, "markers"},
                  {RuleKind::Regex, "regex"},
                  {RuleKind::JsonPath, "jsonPath"},
                  {RuleKind::CsvColumn, "csvColumn"}};

// {"jsonPath": "a.b[0]"}, {"markers": ["begin", "end"]}: the kind and its texts.
Field rule(const char *name, Member<Rule> member)
{
    return {QLatin1String(name), false,
            [member](const QJsonValue &v, Source &s) {
                const QString should = QStringLiteral("one of jsonPath, csvColumn, regex (with a text), markers "
                                                      "(two texts) or threeMarkers (three texts)");
                const QJsonObject o = v.toObject();
                // The object must hold exactly one key, the kind.
                if (!v.isObject() || o.size() != 1)
                    return should;
                for (const auto &k : kRuleNames) {
                    if (o.begin().key() != QLatin1String(k.name))
                        continue;
                    const QJsonValue texts = o.begin().value();
                    const int count = textCount(k.kind);
                    QStringList list;
                    // A one-text kind takes a bare string or a one-element array; toArray of a
                    // string is empty, so the loop below adds nothing for it.
                    if (count == 1 && texts.isString())
                        list << texts.toString();
                    for (const QJsonValue &t : texts.toArray())
                        list << t.toString();
                    // Kinds taking two or three texts must be given an array: {"markers": ["<b>",
                    // "</b>"]} fills a and b.
                    if (list.size() != count || (count > 1 && !texts.isArray()))
                        return should;
                    Rule r;
                    r.kind = k.kind;
                    QString *into[3] = {&r.a, &r.b, &r.c};
                    for (int i = 0; i < count; ++i)
                        *into[i] = list.at(i);
                    member(s) = r;
                    return QString();
                }
                return should;
            },
            [member](const Source &s) {
                const Rule &r = in(member, s);
                for (const auto &k : kRuleNames) {
                    if (k.kind != r.kind)
                        continue;
                    const QString texts[3] = {r.a, r.b, r.c};
                    QJsonArray list;
                    for (int i = 0; i < textCount(r.kind); ++i)
                        list.append(texts[i]);
                    // A single text is written bare, {"regex": "x"}, which reading accepts back.
                    return QJsonValue(
                        QJsonObject{{QLatin1String(k.name), list.size() == 1 ? list.first() : QJsonValue(list)}});
                }
                return QJsonValue(QJsonValue::Undefined);
            }};
}

// [{"status": 404, "path": "chart.error", "value": "No data"}], status and value optional.
Field signs(const char *name, Member<QList<Sign>> member)
{
    return {QLatin1String(name), false,
            [member](const QJsonValue &v, Source &s) {
                const QString should =
                    QStringLiteral("a list of {\"path\": text, \"status\": number, \"value\": text}");
                if (!v.isArray())
                    return should;
                QList<Sign> list;
                for (const QJsonValue &item : v.toArray()) {
                    const QJsonObject o = item.toObject();
                    const QJsonValue status = o.value(QLatin1String("status"));
                    const QJsonValue value = o.value(QLatin1String("value"));
                    // path must be a string, status a number if present, value a string if
                    // present.
                    if (!o.value(QLatin1String("path")).isString() || !(status.isUndefined() || status.isDouble())
                        || !(value.isUndefined() || value.isString()))
                        return should;
                    // Any other key rejects the whole list.
                    for (auto it = o.begin(); it != o.end(); ++it)
                        if (it.key() != QLatin1String("path") && it.key() != QLatin1String("status")
                            && it.key() != QLatin1String("value"))
                            return should;
                    // A missing status reads as 0 and a missing value as empty. Writing leaves out
                    // 0 and empty, so a sign reads back as it was written.
                    list << Sign{status.toInt(), o.value(QLatin1String("path")).toString(), value.toString()};
                }
                member(s) = list;
                return QString();
            },
            [member](const Source &s) {
                if (in(member, s).isEmpty())
                    return QJsonValue(QJsonValue::Undefined);
                QJsonArray list;
                for (const Sign &sign : in(member, s)) {
                    QJsonObject o{{QLatin1String("path"), sign.path}};
                    if (sign.status != 0)
                        o.insert(QLatin1String("status"), sign.status);
                    if (!sign.value.isEmpty())
                        o.insert(QLatin1String("value"), sign.value);
                    list.append(o);
                }
                return QJsonValue(list);
            }};
}

// [{"suffix": ".LON", "currency": "GBX"}]
Field suffixes(const char *name, Member<QList<QPair<QString, QString>>> member)
{
    return {QLatin1String(name), false,
            [member](const QJsonValue &v, Source &s) {
                const QString should = QStringLiteral("a list of {\"suffix\": text, \"currency\": text}");
                if (!v.isArray())
                    return should;
                QList<QPair<QString, QString>> list;
                for (const QJsonValue &item : v.toArray()) {
                    const QJsonObject o = item.toObject();
                    // Exactly the two keys, both texts; anything more rejects the list.
                    if (o.size() != 2 || !o.value(QLatin1String("suffix")).isString()
                        || !o.value(QLatin1String("currency")).isString())
                        return should;
                    list.append(
                        {o.value(QLatin1String("suffix")).toString(), o.value(QLatin1String("currency")).toString()});
                }
                member(s) = list;
                return QString();
            },
            [member](const Source &s) {
                if (in(member, s).isEmpty())
                    return QJsonValue(QJsonValue::Undefined);
                QJsonArray list;
                for (const auto &[suffix, currency] : in(member, s))
                    list.append(QJsonObject{{QLatin1String("suffix"), suffix}, {QLatin1String("currency"), currency}});
                return QJsonValue(list);
            }};
}

// ["a", "b"]
Field texts(const char *name, Member<QStringList> member)
{
    return {QLatin1String(name), false,
            [member](const QJsonValue &v, Source &s) {
                const QString should = QStringLiteral("a list of texts");
                if (!v.isArray())
                    return should;
                QStringList list;
                for (const QJsonValue &item : v.toArray()) {
                    // One item that is not a text rejects the whole list, and the member keeps its
                    // value.
                    if (!item.isString())
                        return should;
                    list << item.toString();
                }
                member(s) = list;
                return QString();
            },
            [member](const Source &s) {
                return in(member, s).isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                               : QJsonValue(QJsonArray::fromStringList(in(member, s)));
            }};
}

// Every field of a source, in the order a file lists them. A new field of Source is one
// more line here.
const QList<Field> &fields()
{
    // Built once on first use. Fields are read and written in this order, and id, name and address
    // are required.
    static const QList<Field> list{
        text("id", at(&Source::id), true),
        text("name", at(&Source::name), true),
        text("address", at(&Source::urlTemplate), true),
        text("agent", at(&Source::userAgent)),
        flag("needsKey", at(&Source::needsKey)),
        rule("price", at(&Source::price)),
        rule("time", at(&Source::time)),
        rule("currency", at(&Source::currency)),
        rule("symbolName", at(&Source::name_)),
        rule("previousClose", at(&Source::previousClose)),
        number("atOnce", at(&Source::maxConcurrent), 1, 16),
        number("gapMs", at(&Source::minGapMs), 0, 600000),
        signs("unknownSymbol", at(&Source::unknownSymbol)),
        signs("limited", at(&Source::limited)),
        signs("dayLimit", at(&Source::dayLimit)),
        flag("limitPerMinute", at(&Source::limitPerMinute)),
        suffixes("currencyBySuffix", at(&Source::currencyBySuffix)),
        // Several symbols in one request, where the service allows it.
        text("batchAddress", [](Source &s) -> QString & { return s.batch.urlTemplate; }),
        number(
            "batchSize", [](Source &s) -> int & { return s.batch.maxSymbols; }, 0, 100, true),
        number(
            "batchGapMs", [](Source &s) -> int & { return s.batch.minGapMs; }, 0, 600000, true),
        text("batchPart", [](Source &s) -> QString & { return s.batch.part; }),
        rule("batchPrice", [](Source &s) -> Rule & { return s.batch.price; }),
        rule("batchTime", [](Source &s) -> Rule & { return s.batch.time; }),
        rule("batchCurrency", [](Source &s) -> Rule & { return s.batch.currency; }),
        rule("batchSymbolName", [](Source &s) -> Rule & { return s.batch.name_; }),
        rule("batchPreviousClose", [](Source &s) -> Rule & { return s.batch.previousClose; }),
        texts("batchAlone", [](Source &s) -> QStringList & { return s.batch.alone; }),
        // The cookie and crumb a service may want before it answers.
        text("sessionCookieAddress", [](Source &s) -> QString & { return s.session.cookieUrl; }),
        text("sessionCrumbAddress", [](Source &s) -> QString & { return s.session.crumbUrl; }),
        signs("sessionRefused", [](Source &s) -> QList<Sign> & { return s.session.refused; }),
    };
    return list;
}

QMutex &definitionsLock()
{
    // Guards definitionsInUse, which useDefinitions replaces and readDefinitions copies; both are
    // function statics, made on first use.
    static QMutex lock;
    return lock;
}

QList<Source> &definitionsInUse()
{
    static QList<Source> sources;
    return sources;
}

// *source from the file at `path`, which must define the source `id`.
bool readFile(const QString &path, const QString &id, Source *source, QString *problem)
{
    QFile file(path);
    // The isFile check turns away a folder that bears the definition's name.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("it cannot be opened (%1)").arg(file.errorString());
        return false;
    }
    // The size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > kMaxFileBytes) {
        *problem = QStringLiteral("it is larger than %1 KB").arg(kMaxFileBytes / 1024);
        return false;
    }
    if (!fromDefinition(file.readAll(), source, problem))
        return false;
    // A file whose content names another id is not used for this source, even when it reads.
    if (source->id != id) {
        *problem = QStringLiteral("its id \"%1\" is not the file's name \"%2\"").arg(source->id, id);
        return false;
    }
    return true;
}

QString clean(const QString &folder)
{
    // Empty stays empty so callers can skip that folder; otherwise the path is made absolute and
    // cleaned, so a relative or ".." path compares equal to the same folder.
    return folder.isEmpty() ? folder : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

QString definitionsFolder()
{
    return QStringLiteral("sources");
}

QByteArray toDefinition(const Source &source)
{
    // A field a line, in the table's order, so a file reads like the source it describes.
    QByteArrayList lines;
    for (const Field &f : fields()) {
        const QJsonValue v = f.write(source);
        if (v.isUndefined())
            continue;
        // Each field becomes a one-entry compact object whose braces are cut off: id "abc" gives
        // the line     "id":"abc".
        const QByteArray pair = QJsonDocument(QJsonObject{{f.name, v}}).toJson(QJsonDocument::Compact);
        lines << "    " + pair.mid(1, pair.size() - 2);
    }
    return "{\n" + lines.join(",\n") + "\n}\n";
}

bool fromDefinition(const QByteArray &bytes, Source *source, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (doc.isNull()) {
        *problem = QStringLiteral("it is not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset);
        return false;
    }
    if (!doc.isObject()) {
        *problem = QStringLiteral("it is not a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    // Unknown keys are rejected before any field is read, so a misspelt field is never silently
    // ignored.
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const Field &f : fields())
            known = known || f.name == it.key();
        if (!known) {
            *problem = QStringLiteral("it has an unknown field \"%1\"").arg(it.key());
            return false;
        }
    }
    Source s;
    for (const Field &f : fields()) {
        const QJsonValue v = o.value(f.name);
        // A null value counts as absent, the same as a missing key.
        if (v.isUndefined() || v.isNull()) {
            if (f.required) {
                *problem = QStringLiteral("it has no \"%1\"").arg(f.name);
                return false;
            }
            continue;
        }
        // Fields go into a fresh Source in table order; *source is written only after every field
        // and checkSource pass.
        const QString should = f.read(v, s);
        if (!should.isEmpty()) {
            *problem = QStringLiteral("\"%1\" should be %2").arg(f.name, should);
            return false;
        }
    }
    QString why;
    if (!checkSource(s, &why)) {
        *problem = why;
        return false;
    }
    *source = s;
    return true;
}

Definitions readDefinitionFiles(const QString &programFolder, const QString &settingsFolder)
{
    Definitions d;
    const QString program = clean(programFolder);
    const QString settings = clean(settingsFolder);
    for (const Source &compiled : compiledIns()) {
        // The classic and custom sources always keep their compiled definitions and are never read
        // from files.
        if (compiled.id == classicId() || compiled.id == customId()) {
            d.sources << compiled;
            continue;
        }
        const QString name = definitionsFolder() + QLatin1Char('/') + compiled.id + QStringLiteral(".json");
        const auto named = [&name](const QString &folder, const QString &problem, const char *instead) {
            return QStringLiteral("%1 in %2 does not read: %3; the %4 definition is used.")
                .arg(name, QDir::toNativeSeparators(folder), problem, QLatin1String(instead));
        };
        Source used = compiled;
        // Names the definition a failed file falls back to: "shipped" once the program folder's
        // file has read, else "built-in".
        const char *fallback = "built-in";
        QString problem;
        if (!program.isEmpty() && QFileInfo::exists(program + QLatin1Char('/') + name)) {
            Source shipped;
            // The program folder's file comes first; a file in the settings folder, read next,
            // overrides it.
            if (readFile(program + QLatin1Char('/') + name, compiled.id, &shipped, &problem)) {
                used = shipped;
                fallback = "shipped";
            } else {
                // A file that does not read leaves the previous choice in use and adds one message
                // naming the file, its folder and the problem.
                d.messages << named(program, problem, fallback);
            }
        }
        // Run from a folder of its own, the program's folder is the settings folder too.
        if (!settings.isEmpty() && settings != program && QFileInfo::exists(settings + QLatin1Char('/') + name)) {
            Source own;
            if (readFile(settings + QLatin1Char('/') + name, compiled.id, &own, &problem))
                used = own;
            else
                d.messages << named(settings, problem, fallback);
        }
        d.sources << used;
    }
    return d;
}

void useDefinitions(const QList<Source> &sources)
{
    // The whole list is replaced at once under the lock, so a reader gets either the old list or
    // the new one.
    const QMutexLocker locker(&definitionsLock());
    definitionsInUse() = sources;
}

QList<Source> readDefinitions()
{
    const QMutexLocker locker(&definitionsLock());
    // Returns a copy, so callers hold no reference into the shared list once the lock is released.
    return definitionsInUse();
}

QStringList loadDefinitions(const QString &programFolder, const QString &settingsFolder)
{
    // Reading and installing happen in one call; the returned messages are left for the caller to
    // show.
    const Definitions d = readDefinitionFiles(programFolder, settingsFolder);
    useDefinitions(d.sources);
    return d.messages;
}

} // namespace QuoteSources
