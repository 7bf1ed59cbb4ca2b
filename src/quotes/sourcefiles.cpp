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
    QString name;
    bool required = false;
    std::function<QString(const QJsonValue &, Source &)> read;
    std::function<QJsonValue(const Source &)> write; // undefined: left out of the file
};

template <typename T>
using Member = T Source::*;

Field text(const char *name, Member<QString> member, bool required = false)
{
    return {QLatin1String(name), required,
            [member](const QJsonValue &v, Source &s) {
                if (!v.isString())
                    return QStringLiteral("a text");
                s.*member = v.toString();
                return QString();
            },
            [member](const Source &s) {
                return (s.*member).isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(s.*member);
            }};
}

Field flag(const char *name, Member<bool> member)
{
    return {QLatin1String(name), false,
            [member](const QJsonValue &v, Source &s) {
                if (!v.isBool())
                    return QStringLiteral("true or false");
                s.*member = v.toBool();
                return QString();
            },
            [member](const Source &s) { return s.*member ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined); }};
}

Field number(const char *name, Member<int> member, int least, int most)
{
    return {QLatin1String(name), false,
            [member, least, most](const QJsonValue &v, Source &s) {
                const double d = v.toDouble(-1);
                if (!v.isDouble() || d != double(qint64(d)) || d < least || d > most)
                    return QStringLiteral("a whole number from %1 to %2").arg(least).arg(most);
                s.*member = int(d);
                return QString();
            },
            [member](const Source &s) { return QJsonValue(s.*member); }};
}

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
                if (!v.isObject() || o.size() != 1)
                    return should;
                for (const auto &k : kRuleNames) {
                    if (o.begin().key() != QLatin1String(k.name))
                        continue;
                    const QJsonValue texts = o.begin().value();
                    const int count = textCount(k.kind);
                    QStringList list;
                    if (count == 1 && texts.isString())
                        list << texts.toString();
                    for (const QJsonValue &t : texts.toArray())
                        list << t.toString();
                    if (list.size() != count || (count > 1 && !texts.isArray()))
                        return should;
                    Rule r;
                    r.kind = k.kind;
                    QString *into[3] = {&r.a, &r.b, &r.c};
                    for (int i = 0; i < count; ++i)
                        *into[i] = list.at(i);
                    s.*member = r;
                    return QString();
                }
                return should;
            },
            [member](const Source &s) {
                const Rule &r = s.*member;
                for (const auto &k : kRuleNames) {
                    if (k.kind != r.kind)
                        continue;
                    const QString texts[3] = {r.a, r.b, r.c};
                    QJsonArray list;
                    for (int i = 0; i < textCount(r.kind); ++i)
                        list.append(texts[i]);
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
                    if (!o.value(QLatin1String("path")).isString() || !(status.isUndefined() || status.isDouble())
                        || !(value.isUndefined() || value.isString()))
                        return should;
                    for (auto it = o.begin(); it != o.end(); ++it)
                        if (it.key() != QLatin1String("path") && it.key() != QLatin1String("status")
                            && it.key() != QLatin1String("value"))
                            return should;
                    list << Sign{status.toInt(), o.value(QLatin1String("path")).toString(), value.toString()};
                }
                s.*member = list;
                return QString();
            },
            [member](const Source &s) {
                if ((s.*member).isEmpty())
                    return QJsonValue(QJsonValue::Undefined);
                QJsonArray list;
                for (const Sign &sign : s.*member) {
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
                    if (o.size() != 2 || !o.value(QLatin1String("suffix")).isString()
                        || !o.value(QLatin1String("currency")).isString())
                        return should;
                    list.append(
                        {o.value(QLatin1String("suffix")).toString(), o.value(QLatin1String("currency")).toString()});
                }
                s.*member = list;
                return QString();
            },
            [member](const Source &s) {
                if ((s.*member).isEmpty())
                    return QJsonValue(QJsonValue::Undefined);
                QJsonArray list;
                for (const auto &[suffix, currency] : s.*member)
                    list.append(QJsonObject{{QLatin1String("suffix"), suffix}, {QLatin1String("currency"), currency}});
                return QJsonValue(list);
            }};
}

// Every field of a source, in the order a file lists them. A new field of Source is one
// more line here.
const QList<Field> &fields()
{
    static const QList<Field> list{
        text("id", &Source::id, true),
        text("name", &Source::name, true),
        text("address", &Source::urlTemplate, true),
        text("agent", &Source::userAgent),
        flag("needsKey", &Source::needsKey),
        rule("price", &Source::price),
        rule("time", &Source::time),
        rule("currency", &Source::currency),
        rule("symbolName", &Source::name_),
        number("atOnce", &Source::maxConcurrent, 1, 16),
        number("gapMs", &Source::minGapMs, 0, 600000),
        signs("unknownSymbol", &Source::unknownSymbol),
        signs("limited", &Source::limited),
        signs("dayLimit", &Source::dayLimit),
        flag("limitPerMinute", &Source::limitPerMinute),
        suffixes("currencyBySuffix", &Source::currencyBySuffix),
    };
    return list;
}

QMutex &definitionsLock()
{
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
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("it cannot be opened (%1)").arg(file.errorString());
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        *problem = QStringLiteral("it is larger than %1 KB").arg(kMaxFileBytes / 1024);
        return false;
    }
    if (!fromDefinition(file.readAll(), source, problem))
        return false;
    if (source->id != id) {
        *problem = QStringLiteral("its id \"%1\" is not the file's name \"%2\"").arg(source->id, id);
        return false;
    }
    return true;
}

QString clean(const QString &folder)
{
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
        if (v.isUndefined() || v.isNull()) {
            if (f.required) {
                *problem = QStringLiteral("it has no \"%1\"").arg(f.name);
                return false;
            }
            continue;
        }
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
        const char *fallback = "built-in";
        QString problem;
        if (!program.isEmpty() && QFileInfo::exists(program + QLatin1Char('/') + name)) {
            Source shipped;
            if (readFile(program + QLatin1Char('/') + name, compiled.id, &shipped, &problem)) {
                used = shipped;
                fallback = "shipped";
            } else {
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
    const QMutexLocker locker(&definitionsLock());
    definitionsInUse() = sources;
}

QList<Source> readDefinitions()
{
    const QMutexLocker locker(&definitionsLock());
    return definitionsInUse();
}

QStringList loadDefinitions(const QString &programFolder, const QString &settingsFolder)
{
    const Definitions d = readDefinitionFiles(programFolder, settingsFolder);
    useDefinitions(d.sources);
    return d.messages;
}

} // namespace QuoteSources
