// SPDX-License-Identifier: GPL-3.0-or-later
#include "quotes/quotesource.h"

#include "platform/numbers.h"
#include "platform/textfile.h"
#include "quotes/keystore.h"
#include "quotes/markersearch.h"
#include "quotes/quotefetcher.h"
#include "quotes/sourcefiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace QuoteSources {

namespace {

// Shown in place of an API key: requestUrl and batchRequestUrl put it where the key would stand
// when asked to hide, and hideKey swaps it for the key in any text.
const QString kHidden = QStringLiteral("(key hidden)");
// Prices below this are refused. A price in a minor unit must reach 100 times this, so that it
// still reaches it after the division by 100.
constexpr double kSmallestPrice = 1e-12;

// Texts a kind does not read stay empty; textCount says how many of a, b and c each kind uses.
Rule rule(RuleKind kind, const QString &a = QString(), const QString &b = QString(), const QString &c = QString())
{
    return Rule{kind, a, b, c};
}

// Every source built here sends the shared browser agent. atOnce becomes maxConcurrent and gapMs
// becomes minGapMs; the caller fills in the rules.
Source make(const char *id, const char *name, const QString &url, bool needsKey, int atOnce, int gapMs)
{
    Source s;
    s.id = QLatin1String(id);
    s.name = QLatin1String(name);
    s.urlTemplate = url;
    s.userAgent = browserAgent();
    s.needsKey = needsKey;
    s.maxConcurrent = atOnce;
    s.minGapMs = gapMs;
    return s;
}

QString shortText(const QString &text, int max = 80)
{
    // simplified() folds newlines and runs of blanks into single spaces, so a page's text fits a
    // one-line message. A text of 100 characters comes back as its first 80 plus "...".
    QString t = text.simplified();
    if (t.size() > max)
        t = t.left(max) + QStringLiteral("...");
    return t;
}

QString withSymbol(const QString &text, const QString &symbol)
{
    // The symbol goes in as it is, with no escaping. regex() escapes it and the address builders
    // percent-encode it, each on its own.
    QString t = text;
    return t.replace(QStringLiteral("{SYMBOL}"), symbol);
}

Extracted found(const QString &value)
{
    // A found value carries no failed step, and a failure carries no value; callers test `found`
    // only.
    return Extracted{true, value, QString()};
}

Extracted failed(const QString &step)
{
    return Extracted{false, QString(), step};
}

// The markers before the last are found in turn, each searched from the end of the one before. The
// value is the trimmed text between the end of the second-to-last marker and the last one. For
// "x<b> 12.5 </b>" with markers "<b>" and "</b>", pos ends at 4 and the end marker is at 10, so
// mid(4, 6) is " 12.5 ", which gives "12.5".
Extracted markers(const QString &body, const QStringList &marks)
{
    qsizetype pos = 0;
    for (int i = 0; i + 1 < marks.size(); ++i) {
        if (marks.at(i).isEmpty())
            return failed(QStringLiteral("marker %1 is empty").arg(i + 1));
        const qsizetype at = MarkerSearch::find(body, marks.at(i), pos);
        if (at < 0)
            return failed(QStringLiteral("marker \"%1\" not found").arg(shortText(marks.at(i))));
        // Searching on from past the marker stops the next marker from matching inside this one.
        pos = at + marks.at(i).size();
    }
    if (marks.last().isEmpty())
        return failed(QStringLiteral("the end marker is empty"));
    const qsizetype end = MarkerSearch::find(body, marks.last(), pos);
    if (end < 0)
        return failed(QStringLiteral("end marker \"%1\" not found").arg(shortText(marks.last())));
    return found(body.mid(pos, end - pos).trimmed());
}

Extracted regex(const QString &body, const QString &pattern, const QString &symbol)
{
    QString p = pattern;
    // Escaping keeps a symbol's dots, plus signs or carets from acting as pattern syntax: "BRK.B"
    // goes in as "BRK\.B".
    p.replace(QStringLiteral("{SYMBOL}"), QRegularExpression::escape(symbol));
    const QRegularExpression re(p);
    if (!re.isValid())
        return failed(QStringLiteral("the expression is not valid: %1").arg(re.errorString()));
    const QRegularExpressionMatch m = re.match(body);
    if (!m.hasMatch())
        return failed(QStringLiteral("the expression \"%1\" does not match").arg(shortText(p)));
    // With at least one group in the pattern, group 1 is the value; with none, the whole match is.
    return found((re.captureCount() >= 1 ? m.captured(1) : m.captured(0)).trimmed());
}

// An index keeps its digits as text, including a leading minus. walkPath converts it, so a number
// too long to read fails there instead of silently becoming 0.
struct PathStep {
    bool isIndex = false;
    QString key; // the key, or the index's digits
};

// a.b[0].c, with keys that hold dots or blanks quoted: ["Global Quote"]["05. price"]
// (single quotes too; a backslash takes the next character as it is). Empty with *error
// when the path does not read.
QList<PathStep> parsePath(const QString &path, QString *error)
{
    QList<PathStep> steps;
    const qsizetype n = path.size();
    qsizetype i = 0;
    // Every failure sets *error, so callers must pass a non-null pointer. The position is reported
    // from 1, and the empty list returned is what callers test for failure.
    const auto fail = [&](qsizetype at, const QString &what) {
        *error =
            QStringLiteral("the JSON path \"%1\" is not valid at character %2: %3").arg(path).arg(at + 1).arg(what);
        return QList<PathStep>();
    };
    // Reads up to the next '.' or '[' or the end, and leaves i on that character.
    const auto plainKey = [&]() {
        const qsizetype begin = i;
        while (i < n && path.at(i) != QLatin1Char('.') && path.at(i) != QLatin1Char('['))
            ++i;
        return path.mid(begin, i - begin);
    };
    if (path.isEmpty())
        return fail(0, QStringLiteral("a key expected"));
    // A path that starts with '[' has no leading plain key; the loop reads its first step.
    if (path.at(0) != QLatin1Char('[')) {
        const QString key = plainKey();
        // A ']' inside a plain key, as in "a]b", means a bracket was never opened; the failure
        // points at that ']'.
        if (key.contains(QLatin1Char(']')))
            return fail(path.indexOf(QLatin1Char(']')), QStringLiteral("\"]\" without \"[\""));
        steps.append(PathStep{false, key});
    }
    while (i < n) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.')) {
            ++i;
            const qsizetype at = i;
            const QString key = plainKey();
            if (key.isEmpty())
                return fail(at, QStringLiteral("a key expected"));
            if (key.contains(QLatin1Char(']')))
                return fail(at + key.indexOf(QLatin1Char(']')), QStringLiteral("\"]\" without \"[\""));
            steps.append(PathStep{false, key});
        } else if (c == QLatin1Char('[')) {
            ++i;
            // In a quoted key a backslash takes the next character literally: ["05. price"] gives
            // the key `05. price`, and ["a\"b"] gives a"b.
            if (i < n && (path.at(i) == QLatin1Char('"') || path.at(i) == QLatin1Char('\''))) {
                const QChar quote = path.at(i);
                const qsizetype open = i++;
                QString key;
                bool closed = false;
                while (i < n) {
                    QChar k = path.at(i++);
                    // A backslash as the very last character is kept as it is, and the loop then
                    // ends with the key unclosed.
                    if (k == QLatin1Char('\\') && i < n)
                        k = path.at(i++);
                    else if (k == quote) {
                        closed = true;
                        break;
                    }
                    key += k;
                }
                if (!closed)
                    return fail(open, QStringLiteral("the quoted key has no closing %1").arg(quote));
                steps.append(PathStep{false, key});
            } else {
                // [-1] is the last item: answers that give a series end with the newest.
                const qsizetype begin = i;
                // Only ASCII 0 to 9 count as digits. QChar::isDigit alone also accepts the digits
                // of other scripts.
                if (i < n && path.at(i) == QLatin1Char('-'))
                    ++i;
                const qsizetype digits = i;
                while (i < n && path.at(i).isDigit() && path.at(i).unicode() < 128)
                    ++i;
                // "[]" and "[-]" fail here, since no digit follows.
                if (i == digits)
                    return fail(i, QStringLiteral("a number or a quoted key expected"));
                steps.append(PathStep{true, path.mid(begin, i - begin)});
            }
            // Each bracket step, quoted or numeric, must close with ']' straight after its
            // content.
            if (i >= n || path.at(i) != QLatin1Char(']'))
                return fail(i, QStringLiteral("\"]\" expected"));
            ++i;
        } else {
            // After a step only '.' or '[' may follow, so "a[0]x" fails at the x.
            return fail(i, QStringLiteral("\".\" or \"[\" expected"));
        }
    }
    return steps;
}

// How a walked path is named in a message: plain keys as they are, others quoted.
QString stepName(const QString &walked, const QString &key)
{
    // Keys made only of these characters are joined with a dot. Any other key is written as a
    // quoted bracket step with its backslashes and quotes escaped, so a message names the path the
    // way parsePath would read it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$-]+$"));
    if (plain.match(key).hasMatch())
        return walked.isEmpty() ? key : walked + QLatin1Char('.') + key;
    QString quoted = key;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return walked + QStringLiteral("[\"") + quoted + QStringLiteral("\"]");
}

// Walks the steps from `root`; *walked names how far it came.
Extracted walkPath(QJsonValue v, const QList<PathStep> &steps, QJsonValue *at = nullptr)
{
    // walked grows with each step taken, so a failure tells how far the walk came, for example `no
    // "meta" in chart.result[0]`.
    QString walked;
    for (const PathStep &step : steps) {
        if (!step.isIndex) {
            if (!v.isObject())
                return failed(QStringLiteral("%1 is not an object, so it has no \"%2\"")
                                  .arg(walked.isEmpty() ? QStringLiteral("the answer") : walked, step.key));
            const QJsonObject o = v.toObject();
            if (!o.contains(step.key))
                return failed(QStringLiteral("no \"%1\" in %2")
                                  .arg(step.key, walked.isEmpty() ? QStringLiteral("the answer") : walked));
            v = o.value(step.key);
            walked = stepName(walked, step.key);
            continue;
        }
        bool ok = false;
        // toLongLong yields 0 with ok false when the digits overflow. The !ok test below makes
        // that "no such item" instead of item 0.
        qint64 i = step.key.toLongLong(&ok); // too many digits is no such item, never item 0
        if (!v.isArray())
            return failed(
                QStringLiteral("%1 is not a list").arg(walked.isEmpty() ? QStringLiteral("the answer") : walked));
        const QJsonArray a = v.toArray();
        // A negative index counts from the end. With 3 items, -1 becomes 2 and -4 becomes -1,
        // which then fails.
        if (ok && i < 0)
            i += a.size();
        if (!ok || i < 0 || i >= a.size())
            return failed(QStringLiteral("%1 has %2 items, no [%3]").arg(walked).arg(a.size()).arg(step.key));
        v = a.at(i);
        // The message shows the resolved index, so [-1] over 3 items reads as [2].
        walked += QStringLiteral("[%1]").arg(i);
    }
    // *at is written only once every step has been walked, whatever the final type is, null and
    // containers included. Callers start it as Undefined and read Undefined as "not reached".
    if (at)
        *at = v;
    // Strings, numbers and booleans become text; null, objects and arrays are refused as values.
    switch (v.type()) {
    case QJsonValue::String:
        return found(v.toString().trimmed());
    case QJsonValue::Double:
        // Written out in full: an exponent would lose a tiny price's digits and make a time unreadable.
        return found(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
    case QJsonValue::Bool:
        return found(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QJsonValue::Null:
        return failed(QStringLiteral("%1 is null").arg(walked));
    default:
        return failed(QStringLiteral("%1 is not a single value").arg(walked));
    }
}

Extracted jsonPath(const QString &body, const QString &path)
{
    QJsonParseError error;
    // The body is parsed before the path is read, so a page that is not JSON is reported with its
    // first 40 characters whatever the path is.
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (doc.isNull())
        return failed(QStringLiteral("the answer is not JSON (%1), it begins \"%2\"")
                          .arg(error.errorString(), shortText(body, 40)));
    if (path.trimmed().isEmpty())
        return failed(QStringLiteral("the JSON path is empty"));
    QString problem;
    const QList<PathStep> steps = parsePath(path.trimmed(), &problem);
    if (steps.isEmpty())
        return failed(problem);
    // A non-null document is either an object or an array; either one is the root of the walk.
    return walkPath(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), steps);
}

bool signShows(const Sign &sign, int status, const QJsonDocument &doc)
{
    // A status of 0 in a sign matches any status. A body that is not JSON never shows a sign.
    if ((sign.status != 0 && sign.status != status) || doc.isNull())
        return false;
    QString problem;
    const QList<PathStep> steps = parsePath(sign.path, &problem);
    if (steps.isEmpty())
        return false;
    QJsonValue at(QJsonValue::Undefined);
    // Only *at matters here; the walk's own text result and failure are dropped.
    walkPath(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), steps, &at);
    if (at.isUndefined())
        return false;
    // A sign with no value is shown by the mere presence of its path.
    if (sign.value.isEmpty())
        return true;
    switch (at.type()) {
    case QJsonValue::String:
        // Strings match when they contain the wanted text in any letter case, so "Invalid Crumb"
        // matches a longer description.
        return at.toString().contains(sign.value, Qt::CaseInsensitive);
    case QJsonValue::Double: {
        bool ok = false;
        // Numbers compare numerically, so a sign value of "400" matches a JSON code of 400, and
        // "0" matches a price field of 0.
        const double wanted = sign.value.toDouble(&ok);
        return ok && at.toDouble() == wanted;
    }
    case QJsonValue::Object:
        // Objects and arrays compare as compact JSON text, so a sign value of "{}" matches an
        // empty object.
        return QString::fromUtf8(QJsonDocument(at.toObject()).toJson(QJsonDocument::Compact)) == sign.value;
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(at.toArray()).toJson(QJsonDocument::Compact)) == sign.value;
    default:
        return false;
    }
}

bool anyShows(const QList<Sign> &signs, int status, const QJsonDocument &doc)
{
    // The first sign that shows wins; an empty list shows nothing.
    for (const Sign &sign : signs)
        if (signShows(sign, status, doc))
            return true;
    return false;
}

// Commas split fields only outside quotes. Inside quotes a doubled quote stands for one quote. For
// `a,"b,c","d""e"` the fields are a, b,c and d"e. Each field is trimmed, which also drops a
// trailing carriage return.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field.trimmed();
    return fields;
}

Extracted csvColumn(const QString &body, const QString &heading)
{
    QStringList lines;
    // Blank lines are skipped, so the heading is the first line with text and the data is the next
    // one after it.
    for (const QString &line : body.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    if (lines.isEmpty())
        return failed(QStringLiteral("the answer is empty"));
    // The heading is matched with letter case ignored, and the first matching column wins. For
    // "symbol,price" over "IBM,123.4" the heading "price" picks column 1, giving "123.4". Only the
    // first data line is ever read.
    const QStringList head = csvFields(lines.first());
    int column = -1;
    for (int i = 0; i < head.size(); ++i)
        if (head.at(i).compare(heading.trimmed(), Qt::CaseInsensitive) == 0) {
            column = i;
            break;
        }
    if (column < 0)
        return failed(
            QStringLiteral("no column \"%1\" in the heading line \"%2\"").arg(heading, shortText(lines.first())));
    if (lines.size() < 2)
        return failed(QStringLiteral("no data line under the heading"));
    const QStringList data = csvFields(lines.at(1));
    // A short data line is reported with its field count and the 1-based column that was wanted.
    if (column >= data.size())
        return failed(QStringLiteral("the data line has %1 fields, no column %2").arg(data.size()).arg(column + 1));
    return found(data.at(column));
}

// An error some services answer with a good status, or the text of a bad one.
QString jsonErrorText(const QByteArray &body)
{
    // Only a JSON object can carry such an error. The first of these three keys that holds a
    // string is the answer.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return QString();
    const QJsonObject o = doc.object();
    for (const char *key : {"Error Message", "Information", "Note"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString())
            return v.toString();
    }
    // A "status" of "error" with no "message" string still yields a generic text, so the caller
    // sees an error.
    if (o.value(QLatin1String("status")).toString() == QLatin1String("error"))
        return o.value(QLatin1String("message")).toString(QStringLiteral("the source reported an error"));
    // A top-level "error" wins. Otherwise the first of chart, spark and finance whose "error" is
    // neither missing nor null supplies it.
    QJsonValue err = o.value(QLatin1String("error"));
    for (const char *where : {"chart", "spark", "finance"})
        if (err.isUndefined() || err.isNull())
            err = o.value(QLatin1String(where)).toObject().value(QLatin1String("error"));
    if (err.isString())
        return err.toString();
    if (err.isObject()) {
        const QJsonObject e = err.toObject();
        // Prefers "description", then "message", then "code"; a code given as a number reads as
        // empty.
        const QString text =
            e.value(QLatin1String("description")).toString(e.value(QLatin1String("message")).toString());
        return text.isEmpty() ? e.value(QLatin1String("code")).toString() : text;
    }
    return QString();
}

QString timeText(const QString &value, QDateTime *when)
{
    // `when` must be non-null. It is written only when the value is read as a time, and left alone
    // for text kept as it is.
    const QString t = value.trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d{1,12}(\\.\\d*)?$"));
    if (digits.match(t).hasMatch()) {
        // Up to 12 digits are taken as Unix seconds, shown in local time, with any fraction
        // dropped. "0" and "0.5" give 0 seconds and hence an empty text.
        const qint64 secs = qint64(t.toDouble());
        if (secs <= 0)
            return QString();
        *when = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toLocalTime();
        return when->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    // The length test sends a bare ten-character date on to the date branch, so it is shown
    // without a time of day.
    if (dt.isValid() && t.size() > 10) {
        *when = dt.toLocalTime();
        return when->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) {
        *when = d.startOfDay();
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Anything unrecognised is kept as the source wrote it, cut to 40 characters.
    return t.left(40);
}

// At least two decimals, no trailing zeros beyond them.
QString tidyDecimals(const QString &number)
{
    // "12" becomes "12.00", "12." becomes "12.00", "12.5" becomes "12.50", and "1.23400" becomes
    // "1.234". Callers pass plain digits with no exponent.
    QString n = number;
    qsizetype point = n.indexOf(QLatin1Char('.'));
    if (point < 0) {
        n += QStringLiteral(".00");
        return n;
    }
    while (n.size() - point - 1 > 2 && n.endsWith(QLatin1Char('0')))
        n.chop(1);
    while (n.size() - point - 1 < 2)
        n += QLatin1Char('0');
    return n;
}

// A plain decimal text ("260.4", "5") divided by 100 by moving its point: exact, where a
// double would round ("0.42" becomes "0.0042").
QString hundredth(const QString &number)
{
    // The integer part is padded to at least three digits so that two can move behind the point.
    // "5" becomes "005", which gives "0.05". "260.4" gives "2" and "60" plus "4", that is "2.604".
    // Leading zeros are then stripped down to one. Callers pass only positive numbers with no
    // sign.
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? number : number.left(point);
    const QString fraction = point < 0 ? QString() : number.mid(point + 1);
    while (whole.size() < 3)
        whole.prepend(QLatin1Char('0'));
    QString front = whole.left(whole.size() - 2);
    while (front.size() > 1 && front.startsWith(QLatin1Char('0')))
        front.remove(0, 1);
    return front + QLatin1Char('.') + whole.right(2) + fraction;
}

// The previous close in the form of a price, in the main unit; empty for anything that is
// not a price (a close of 0 is no close).
QString previousCloseText(const QString &found, bool minorUnit)
{
    if (found.isEmpty())
        return QString();
    // Read the way a price is read, with the reason dropped. Zero, negative and too-small closes
    // fail the threshold test, and the threshold for a minor unit is 100 times higher so the
    // divided close is still a price.
    const QString number = normaliseNumber(found, nullptr);
    double value = 0;
    if (number.isEmpty() || GridText::readNumber(number, &value) != GridText::NumberText::Valid
        || value < (minorUnit ? 100 * kSmallestPrice : kSmallestPrice))
        return QString();
    // An exponent form is written out in fixed digits and a leading plus is dropped, so that
    // hundredth() and tidyDecimals() receive plain digits.
    const QString plain = number.contains(QLatin1Char('e')) || number.contains(QLatin1Char('E'))
                              ? QString::number(value, 'f', QLocale::FloatingPointShortest)
                              : (number.startsWith(QLatin1Char('+')) ? number.mid(1) : number);
    return tidyDecimals(minorUnit ? hundredth(plain) : plain);
}

} // namespace

QString browserAgent()
{
    // A fixed desktop-browser agent given to every source built by make(). The classic page sends
    // its own agent instead.
    return QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                          "Chrome/136.0.0.0 Safari/537.36");
}

Source classic(const QString &service)
{
    // Trailing slashes are dropped so that the template's "/scripts" does not double a slash. An
    // empty service falls back to the fetcher's default.
    QString s = service.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    if (s.isEmpty())
        s = QuoteFetcher::defaultService();
    Source c;
    c.id = classicId();
    c.name = QStringLiteral("Classic quote page");
    c.urlTemplate = s + QStringLiteral("/scripts/webquote.dll?iPage=lqd&Symbol={SYMBOL}");
    c.userAgent = QStringLiteral("WebData");
    // The first of the three markers is the page's form action, built from the same service, so it
    // follows the page to whatever host serves it; the other two are the fetcher's scan markers.
    c.price = rule(RuleKind::ClassicMarkers, QStringLiteral("action=\"") + s + QStringLiteral("/detail/stock_quote\""),
                   QuoteFetcher::scanFrom(), QuoteFetcher::scanTo());
    c.maxConcurrent = 6;
    return c;
}

QList<Source> compiledIns()
{
    // The list used when no definitions are read: the classic page first, then the keyless and
    // keyed services, the euro rates, and Custom last.
    QList<Source> list;
    list << classic(QString());

    Source yahoo =
        make("yahoo", "Yahoo Finance (no key)",
             QStringLiteral("https://query1.finance.yahoo.com/v8/finance/chart/{SYMBOL}?range=1d&interval=1d"), false,
             2, 500);
    // Every yahoo path reads the first result of the chart answer's meta block.
    yahoo.price = rule(RuleKind::JsonPath, QStringLiteral("chart.result[0].meta.regularMarketPrice"));
    yahoo.time = rule(RuleKind::JsonPath, QStringLiteral("chart.result[0].meta.regularMarketTime"));
    yahoo.currency = rule(RuleKind::JsonPath, QStringLiteral("chart.result[0].meta.currency"));
    yahoo.name_ = rule(RuleKind::JsonPath, QStringLiteral("chart.result[0].meta.longName"));
    yahoo.previousClose = rule(RuleKind::JsonPath, QStringLiteral("chart.result[0].meta.chartPreviousClose"));
    // The unknown-symbol sign matches only at HTTP 404 with this description, so other 404 answers
    // fall through to the status check.
    yahoo.unknownSymbol = {Sign{404, QStringLiteral("chart.error.description"), QStringLiteral("No data found")}};
    // The spark address answers up to about 20 symbols at once, each under its own key with
    // its closes and times; it names no currency, so markets quoted in hundredths go alone
    // to the chart address, which tells pence from pounds.
    yahoo.batch.urlTemplate =
        QStringLiteral("https://query2.finance.yahoo.com/v8/finance/spark?symbols={SYMBOLS}&range=1d&interval=1d");
    yahoo.batch.maxSymbols = 20;
    yahoo.batch.minGapMs = 500;
    // The part step picks each symbol's own key out of the spark answer; the batch price and time
    // then read the last entries of that symbol's close and timestamp lists.
    yahoo.batch.part = QStringLiteral("[\"{SYMBOL}\"]");
    yahoo.batch.price = rule(RuleKind::JsonPath, QStringLiteral("close[-1]"));
    yahoo.batch.time = rule(RuleKind::JsonPath, QStringLiteral("timestamp[-1]"));
    yahoo.batch.previousClose = rule(RuleKind::JsonPath, QStringLiteral("chartPreviousClose"));
    yahoo.batch.alone = {QStringLiteral(".L"), QStringLiteral(".IL"), QStringLiteral(".JO"), QStringLiteral(".TA")};
    // The session needs a cookie from the first address and then a crumb from the second;
    // readCrumb checks the crumb's form.
    yahoo.session.cookieUrl = QStringLiteral("https://fc.yahoo.com");
    yahoo.session.crumbUrl = QStringLiteral("https://query1.finance.yahoo.com/v1/test/getcrumb");
    // Three signs for each of the three error locations, nine in all, mark an answer as refused
    // for the session.
    for (const char *where : {"chart", "finance", "spark"}) {
        const QString error = QLatin1String(where) + QStringLiteral(".error.");
        yahoo.session.refused << Sign{0, error + QStringLiteral("code"), QStringLiteral("Unauthorized")}
                              << Sign{0, error + QStringLiteral("description"), QStringLiteral("Invalid Crumb")}
                              << Sign{0, error + QStringLiteral("description"), QStringLiteral("Invalid Cookie")};
    }
    list << yahoo;

    Source alpha = make("alphavantage", "Alpha Vantage (free key)",
                        QStringLiteral("https://www.alphavantage.co/query?function=GLOBAL_QUOTE&symbol={SYMBOL}"
                                       "&apikey={KEY}&datatype=csv"),
                        true, 1, 2000);
    alpha.price = rule(RuleKind::CsvColumn, QStringLiteral("price"));
    alpha.time = rule(RuleKind::CsvColumn, QStringLiteral("latestDay"));
    alpha.previousClose = rule(RuleKind::CsvColumn, QStringLiteral("previousClose"));
    // Its notices come as JSON with a good status, also for a CSV request; only the one
    // about the pace speaks of seconds, the rest end the day.
    alpha.unknownSymbol = {Sign{0, QStringLiteral("[\"Global Quote\"]"), QStringLiteral("{}")}};
    // interpret tests limited before dayLimit, so a notice that speaks of "per second" counts as
    // the pace limit even though it also matches the day-limit signs.
    alpha.limited = {Sign{0, QStringLiteral("Information"), QStringLiteral("per second")},
                     Sign{0, QStringLiteral("Note"), QStringLiteral("per second")}};
    alpha.dayLimit = {Sign{0, QStringLiteral("Information"), QString()}, Sign{0, QStringLiteral("Note"), QString()}};
    // A ".LON" symbol with no currency from the answer is taken as pence, so interpret divides its
    // price by 100.
    alpha.currencyBySuffix = {{QStringLiteral(".LON"), QStringLiteral("GBX")}};
    list << alpha;

    Source finnhub = make("finnhub", "Finnhub (free key)",
                          QStringLiteral("https://finnhub.io/api/v1/quote?symbol={SYMBOL}&token={KEY}"), true, 4, 1000);
    finnhub.price = rule(RuleKind::JsonPath, QStringLiteral("c"));
    finnhub.time = rule(RuleKind::JsonPath, QStringLiteral("t"));
    finnhub.previousClose = rule(RuleKind::JsonPath, QStringLiteral("pc"));
    // An unknown symbol comes back with status 200 and c equal to 0, which the numeric comparison
    // in signShows catches.
    finnhub.unknownSymbol = {Sign{200, QStringLiteral("c"), QStringLiteral("0")}};
    list << finnhub;

    Source twelve =
        make("twelvedata", "Twelve Data (free key)",
             QStringLiteral("https://api.twelvedata.com/price?symbol={SYMBOL}&apikey={KEY}"), true, 1, 7500);
    twelve.price = rule(RuleKind::JsonPath, QStringLiteral("price"));
    twelve.unknownSymbol = {Sign{0, QStringLiteral("code"), QStringLiteral("400")},
                            Sign{0, QStringLiteral("code"), QStringLiteral("404")}};
    twelve.limited = {Sign{0, QStringLiteral("code"), QStringLiteral("429")}};
    twelve.limitPerMinute = true;
    // Several symbols cost a credit each, so a request of eight spends the minute's credits.
    twelve.batch.urlTemplate = QStringLiteral("https://api.twelvedata.com/price?symbol={SYMBOLS}&apikey={KEY}");
    twelve.batch.maxSymbols = 8;
    // One batch of 8 per minute spends the minute's credits, so batch requests are spaced 60000 ms
    // apart.
    twelve.batch.minGapMs = 60000;
    twelve.batch.part = QStringLiteral("[\"{SYMBOL}\"]");
    // Each symbol's part is read with the same "price" path as a single answer.
    twelve.batch.price = twelve.price;
    list << twelve;

    Source ecb = make("ecb", "ECB euro rates (no key)",
                      QStringLiteral("https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml"), false, 1, 0);
    // The symbol goes into the begin marker, so the rate is the text between "rate='" for that
    // currency and the next quote.
    ecb.price = rule(RuleKind::Markers, QStringLiteral("currency='{SYMBOL}' rate='"), QStringLiteral("'"));
    ecb.time = rule(RuleKind::Markers, QStringLiteral("<Cube time='"), QStringLiteral("'"));
    list << ecb;

    // Custom starts as a copy of yahoo, whose address, agent, pacing and rules readChoice may
    // override. yahoo has no limit signs, so Custom has none either.
    Source custom = yahoo;
    custom.id = customId();
    custom.name = QStringLiteral("Custom");
    // The user's own rules say where the price is; what else the service says is not known.
    custom.unknownSymbol.clear();
    custom.batch = Batch();
    custom.session = Session();
    list << custom;
    return list;
}

QList<Source> builtIns()
{
    // The definitions are read again on every call; the compiled list stands in only when none are
    // read.
    QList<Source> read = readDefinitions();
    return read.isEmpty() ? compiledIns() : read;
}

Source builtIn(const QString &id)
{
    // An unknown id yields the list's first source; in the compiled list that is the classic page.
    const QList<Source> all = builtIns();
    for (const Source &s : all)
        if (s.id == id)
            return s;
    return all.first();
}

Source withService(Source source, const QString &service)
{
    const QUrl url(source.urlTemplate);
    const QString origin = url.scheme() + QStringLiteral("://") + url.authority();
    if (source.urlTemplate.startsWith(origin))
        source.urlTemplate = service + source.urlTemplate.mid(origin.size());
    // The other addresses may name other hosts of the service: each goes to the same stand-in.
    for (QString *address : {&source.batch.urlTemplate, &source.session.cookieUrl, &source.session.crumbUrl}) {
        const QUrl other(*address);
        const QString itsOrigin = other.scheme() + QStringLiteral("://") + other.authority();
        if (!address->isEmpty() && address->startsWith(itsOrigin))
            *address = service + address->mid(itsOrigin.size());
    }
    // Rule texts may hold the service's own address, as the classic action marker does. Only the
    // main address's origin is replaced in them.
    for (Rule *r : {&source.price, &source.time, &source.currency, &source.name_, &source.previousClose})
        for (QString *t : {&r->a, &r->b, &r->c})
            t->replace(origin, service);
    return source;
}

bool checkSource(const Source &source, QString *problem)
{
    // A sample symbol and key are filled in, so the test checks the address as it will be sent.
    // StrictMode rejects characters that a lenient parse would quietly fix.
    const QUrl url(requestUrl(source, QStringLiteral("TEST"), QStringLiteral("KEY")), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        *problem =
            QStringLiteral("the address \"%1\" is not an http or https address").arg(shortText(source.urlTemplate));
        return false;
    }
    if (source.price.kind == RuleKind::None) {
        *problem = QStringLiteral("it has no rule for the price");
        return false;
    }
    // Rules and labels are listed in the same order, so labels[i] names rules[i] in the messages.
    const Rule *rules[5] = {&source.price, &source.time, &source.currency, &source.name_, &source.previousClose};
    const char *labels[5] = {"price", "time", "currency", "name", "previous close"};
    for (int i = 0; i < 5; ++i) {
        const Rule &r = *rules[i];
        const QString texts[3] = {r.a, r.b, r.c};
        // Each kind must have all the texts it reads: for example both markers for Markers, all
        // three for ClassicMarkers.
        for (int t = 0; t < textCount(r.kind); ++t)
            if (texts[t].isEmpty()) {
                *problem = QStringLiteral("the %1 rule needs text %2").arg(QLatin1String(labels[i])).arg(t + 1);
                return false;
            }
        if (r.kind == RuleKind::JsonPath) {
            QString pathProblem;
            // "X" stands in for the symbol, as extract() substitutes it before parsing, so the
            // path is checked in the form it will be walked.
            if (parsePath(withSymbol(r.a, QStringLiteral("X")).trimmed(), &pathProblem).isEmpty()) {
                *problem = QStringLiteral("the %1 rule: %2").arg(QLatin1String(labels[i]), pathProblem);
                return false;
            }
        }
        if (r.kind == RuleKind::Regex) {
            const QRegularExpression re(r.a);
            if (!re.isValid()) {
                *problem = QStringLiteral("the %1 expression is not valid: %2")
                               .arg(QLatin1String(labels[i]), re.errorString());
                return false;
            }
        }
    }
    return true;
}

QString requestUrl(const Source &source, const QString &symbol, const QString &key, bool hide)
{
    QString url = source.urlTemplate;
    // toPercentEncoding leaves only letters, digits and "-._~" as they are, so "BRK B" goes out as
    // "BRK%20B". A lone "." or ".." passes unchanged, which symbolProblem guards against.
    url.replace(QStringLiteral("{SYMBOL}"), QString::fromLatin1(QUrl::toPercentEncoding(symbol)));
    url.replace(QStringLiteral("{KEY}"),
                hide ? (key.isEmpty() ? QString() : kHidden) : QString::fromLatin1(QUrl::toPercentEncoding(key)));
    return url;
}

bool batches(const Source &source)
{
    // Batching needs room for more than one symbol, a batch address, and a part step to find each
    // symbol in the answer.
    return source.batch.maxSymbols > 1 && !source.batch.urlTemplate.isEmpty() && !source.batch.part.isEmpty();
}

bool asksAlone(const Source &source, const QString &symbol)
{
    // Empty suffixes are skipped, since they would send every symbol alone. The match ignores
    // letter case and surrounding blanks.
    for (const QString &suffix : source.batch.alone)
        if (!suffix.isEmpty() && symbol.trimmed().endsWith(suffix, Qt::CaseInsensitive))
            return true;
    return false;
}

QString batchRequestUrl(const Source &source, const QStringList &symbols, const QString &key, bool hide)
{
    QStringList encoded;
    // Each symbol is encoded on its own, so a comma inside a symbol goes out as %2C and does not
    // split the list.
    for (const QString &symbol : symbols)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(symbol));
    QString url = source.batch.urlTemplate;
    url.replace(QStringLiteral("{SYMBOLS}"), encoded.join(QLatin1Char(',')));
    url.replace(QStringLiteral("{KEY}"),
                hide ? (key.isEmpty() ? QString() : kHidden) : QString::fromLatin1(QUrl::toPercentEncoding(key)));
    return url;
}

QString symbolProblem(const Source &source, const QString &symbol)
{
    // A symbol of "." or ".." standing alone in a path step would be taken as a step up
    // the path on the way out, sending the request (and its key) elsewhere on the server.
    const auto dotSteps = [&source](const QString &s) {
        // The template is counted both with this symbol and with the plain "X", so dot steps the
        // template already has are not blamed on the symbol.
        const QString path = QUrl(requestUrl(source, s, QStringLiteral("KEY"))).path(QUrl::FullyEncoded);
        int count = 0;
        for (const QStringView step : QStringView(path).split(QLatin1Char('/')))
            if (step == QLatin1String(".") || step == QLatin1String(".."))
                ++count;
        return count;
    };
    if (dotSteps(symbol) > dotSteps(QStringLiteral("X")))
        return QStringLiteral("the symbol \"%1\" cannot be asked for: it would change the address's path").arg(symbol);
    return QString();
}

QString hideKey(const QString &text, const QString &key)
{
    // With an empty key the text is returned untouched, as there is nothing to look for.
    if (key.isEmpty())
        return text;
    QString t = text;
    // Both the encoded and the raw form are replaced, so the key is hidden in a sent address as
    // well as in plain text.
    t.replace(QString::fromLatin1(QUrl::toPercentEncoding(key)), kHidden);
    t.replace(key, kHidden);
    return t;
}

QString kindName(RuleKind kind)
{
    switch (kind) {
    case RuleKind::None:
        // These names head the lines of interpret's trace.
        return QStringLiteral("Not given");
    case RuleKind::ClassicMarkers:
        return QStringLiteral("Three markers");
    case RuleKind::Markers:
        return QStringLiteral("Begin and end markers");
    case RuleKind::Regex:
        return QStringLiteral("Regular expression");
    case RuleKind::JsonPath:
        return QStringLiteral("JSON path");
    case RuleKind::CsvColumn:
        return QStringLiteral("CSV column");
    }
    return QString();
}

QList<RuleKind> kinds()
{
    // Listed in the enum's order. readChoice accepts stored kinds from None's value up to
    // CsvColumn's.
    return {RuleKind::None,  RuleKind::ClassicMarkers, RuleKind::Markers,
            RuleKind::Regex, RuleKind::JsonPath,       RuleKind::CsvColumn};
}

int textCount(RuleKind kind)
{
    // How many of a, b and c each kind reads; checkSource requires exactly these to be non-empty.
    switch (kind) {
    case RuleKind::None:
        return 0;
    case RuleKind::ClassicMarkers:
        return 3;
    case RuleKind::Markers:
        return 2;
    default:
        return 1;
    }
}

Extracted extract(const Rule &r, const QString &body, const QString &symbol)
{
    switch (r.kind) {
    case RuleKind::None:
        return failed(QStringLiteral("the source does not give it"));
    case RuleKind::ClassicMarkers:
        // The symbol is put into each marker, so a marker can name it, as the euro-rates rule
        // does.
        return markers(body, {withSymbol(r.a, symbol), withSymbol(r.b, symbol), withSymbol(r.c, symbol)});
    case RuleKind::Markers:
        return markers(body, {withSymbol(r.a, symbol), withSymbol(r.b, symbol)});
    case RuleKind::Regex:
        // The pattern goes through unchanged; regex() escapes the symbol before putting it in.
        return regex(body, r.a, symbol);
    case RuleKind::JsonPath:
        return jsonPath(body, withSymbol(r.a, symbol));
    case RuleKind::CsvColumn:
        return csvColumn(body, withSymbol(r.a, symbol));
    }
    // Reached only by a kind value outside the enum; the failed step is then empty.
    return failed(QString());
}

QString normaliseNumber(const QString &text, QString *reason)
{
    // No-break and narrow no-break spaces, blanks and apostrophes are taken as group separators
    // and dropped.
    QString t = text.trimmed();
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\''));
    const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
    if (dot >= 0 && comma >= 0) {
        // The later one separates the decimals.
        const QChar thousands = dot > comma ? QLatin1Char(',') : QLatin1Char('.');
        t.remove(thousands);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (comma >= 0) {
        // "1,234" and "1,234,567" group thousands; "12,5" is a decimal comma.
        const bool grouping = t.count(QLatin1Char(',')) > 1 || t.size() - comma - 1 == 3;
        if (grouping)
            t.remove(QLatin1Char(','));
        else
            t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    double value = 0;
    // The cleaned text must read as a number; a text that does not is refused with its own words
    // quoted. reason may be null.
    switch (GridText::readNumber(t, &value)) {
    case GridText::NumberText::Valid:
        return t;
    case GridText::NumberText::TooLarge:
        if (reason)
            *reason = QStringLiteral("'%1' is too large for a price").arg(shortText(text, 40));
        return QString();
    case GridText::NumberText::NotANumber:
        break;
    }
    if (reason)
        *reason = QStringLiteral("'%1' is not a number").arg(shortText(text, 40));
    return QString();
}

bool isMinorUnit(const QString &currency, QString *main)
{
    // The minor codes are matched with exact letter case, so "GBp" is pence while "GBP" is pounds.
    // main is optional.
    static const struct {
        const char *minor, *major;
    } units[] = {{"GBp", "GBP"}, {"GBX", "GBP"}, {"ZAc", "ZAR"}, {"ILA", "ILS"}};
    for (const auto &u : units)
        if (currency == QLatin1String(u.minor)) {
            if (main)
                *main = QLatin1String(u.major);
            return true;
        }
    return false;
}

Answer interpret(const Source &source, int status, const QByteArray &bytes, const QString &symbol)
{
    Answer answer;
    // The checks below run in order: signs, HTTP status, the five rules, then the price's number,
    // sign and size, and finally currency, time, name and previous close. An answer with an empty
    // priceText carries no price.
    const QString body = TextFile::decode(bytes);
    // Signs are looked at before the status, as they may come with any status, like yahoo's 404
    // for an unknown symbol.
    if (!source.unknownSymbol.isEmpty() || !source.limited.isEmpty() || !source.dayLimit.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        const QString detail = jsonErrorText(bytes);
        const QString words =
            detail.isEmpty() ? QString() : QStringLiteral(" (the source answered: %1)").arg(shortText(detail));
        // Unknown symbol is tested first, then pace limit, then day limit. Only one is reported,
        // and the rules are then not run.
        if (anyShows(source.unknownSymbol, status, doc)) {
            answer.said = Said::UnknownSymbol;
            answer.reason = QStringLiteral("unknown symbol");
        } else if (anyShows(source.limited, status, doc)) {
            answer.said = Said::Limited;
            answer.reason = QStringLiteral("too many requests for the source just now");
        } else if (anyShows(source.dayLimit, status, doc)) {
            answer.said = Said::DayLimit;
            answer.reason = QStringLiteral("the source's daily request limit is reached");
        }
        if (answer.said != Said::Nothing) {
            // The reason stays short for the status line; the service's own words go to the Test button.
            answer.trace << QStringLiteral("Not read: ") + answer.reason + words;
            return answer;
        }
    }
    // Any status outside 2xx that showed no sign ends here, with whatever error text the body
    // holds.
    if (status >= 300 || status < 200) {
        const QString detail = jsonErrorText(bytes);
        answer.reason = QStringLiteral("HTTP status %1").arg(status)
                        + (detail.isEmpty() ? QString() : QStringLiteral(": ") + shortText(detail));
        answer.trace << QStringLiteral("Not read: %1").arg(answer.reason);
        return answer;
    }

    const struct {
        const char *label;
        const Rule *rule;
    } rules[] = {{"Price", &source.price},
                 {"Time", &source.time},
                 {"Currency", &source.currency},
                 {"Name", &source.name_},
                 {"Previous close", &source.previousClose}};
    // Indexed like rules: 0 price, 1 time, 2 currency, 3 name, 4 previous close.
    QString values[5];
    bool foundPrice = false;
    // Every rule runs even after the price fails, so the trace shows all five for the Test report.
    // Only the price's failure becomes the reason.
    for (int i = 0; i < 5; ++i) {
        const Rule &r = *rules[i].rule;
        const QString label =
            QLatin1String(rules[i].label) + QStringLiteral(" (") + kindName(r.kind) + QStringLiteral(")");
        if (r.kind == RuleKind::None) {
            if (i == 0)
                answer.trace << label + QStringLiteral(": the source has no price rule");
            continue;
        }
        const Extracted e = extract(r, body, symbol);
        if (e.found) {
            values[i] = e.value;
            answer.trace << label + QStringLiteral(": ") + shortText(e.value);
            if (i == 0)
                foundPrice = true;
        } else {
            answer.trace << label + QStringLiteral(": failed, ") + e.failedStep;
            if (i == 0)
                answer.reason = e.failedStep;
        }
    }

    if (!foundPrice) {
        const QString detail = jsonErrorText(bytes);
        // An error text in the body explains a missing price better than the rule's failure, and
        // ruleMissed then stays false.
        if (!detail.isEmpty()) {
            answer.reason = QStringLiteral("the source answered: ") + shortText(detail);
        } else {
            // ruleMissed marks a price rule that exists but found nothing in a good answer.
            answer.ruleMissed = source.price.kind != RuleKind::None;
            if (answer.reason.isEmpty())
                answer.reason = QStringLiteral("no price rule");
        }
        return answer;
    }

    QString why;
    // normaliseNumber already checked the text; it is read again here to get the value for the
    // range tests.
    const QString number = normaliseNumber(values[0], &why);
    double value = 0;
    if (number.isEmpty() || GridText::readNumber(number, &value) != GridText::NumberText::Valid) {
        answer.reason = why.isEmpty() ? QStringLiteral("'%1' is not a number").arg(shortText(values[0], 40)) : why;
        return answer;
    }
    if (value < 0) {
        answer.reason = QStringLiteral("the source gave a negative price (%1)").arg(shortText(values[0], 40));
        return answer;
    }
    if (value == 0) {
        answer.reason = QStringLiteral("the source gave a price of 0, which is no price (is the symbol known there?)");
        return answer;
    }
    // For example 1e-13 is refused, while 1e-12 passes.
    if (value < kSmallestPrice) {
        // Its digits would not fit a cell.
        answer.reason = QStringLiteral("'%1' is too small for a price").arg(shortText(values[0], 40));
        return answer;
    }

    QString currency = values[2].trimmed();
    // The suffix table fills in a currency only when the currency rule gave none; the first
    // matching suffix wins.
    for (const auto &[suffix, quoted] : source.currencyBySuffix)
        if (currency.isEmpty() && symbol.trimmed().endsWith(suffix, Qt::CaseInsensitive))
            currency = quoted;
    QString main;
    // Same plain form as for the previous close: exponents written out and a leading plus dropped.
    const QString plain = number.contains(QLatin1Char('e')) || number.contains(QLatin1Char('E'))
                              ? QString::number(value, 'f', QLocale::FloatingPointShortest)
                              : (number.startsWith(QLatin1Char('+')) ? number.mid(1) : number);
    const bool minor = isMinorUnit(currency, &main);
    if (minor) {
        // For example 1e-12 GBX would be 1e-14 GBP, which is below the smallest price.
        if (value / 100 < kSmallestPrice) {
            answer.reason = QStringLiteral("'%1' %2 is too small for a price").arg(shortText(values[0], 40), currency);
            return answer;
        }
        // Divided exactly: a tenth of a penny is a thousandth of a pound, not rounded away.
        answer.priceText = tidyDecimals(hundredth(plain));
        // The trace tells the conversion, for example "GBX 260.4 in GBP is 2.604".
        answer.trace << QStringLiteral("%1 %2 in %3 is %4").arg(currency, values[0], main, answer.priceText);
        currency = main;
    } else {
        answer.priceText = tidyDecimals(plain);
    }
    // Currency is cut to 12 characters and name to 200, so a wrong rule cannot pour a whole page
    // into a cell.
    answer.currency = currency.left(12);
    if (!values[1].isEmpty())
        answer.timeText = timeText(values[1], &answer.time);
    answer.name = values[3].left(200);
    // The previous close is divided by 100 in the same case as the price.
    answer.previousCloseText = previousCloseText(values[4], minor);
    return answer;
}

QVector<Answer> interpretBatch(const Source &source, int status, const QByteArray &bytes, const QStringList &symbols)
{
    QVector<Answer> answers(symbols.size());
    // Copies one answer to every symbol of the batch.
    const auto everyone = [&answers](const Answer &one) {
        for (Answer &a : answers)
            a = one;
        return answers;
    };
    // A limit told for the whole request, or a status that is no answer, holds for each symbol in it.
    Source whole = source;
    // Unknown-symbol signs describe a single symbol, so they are dropped here. Without a price
    // rule, this pass only tests the limit signs and the status.
    whole.unknownSymbol.clear();
    whole.price = Rule();
    const Answer overall = interpret(whole, status, bytes, QString());
    if (overall.said != Said::Nothing || status < 200 || status >= 300)
        return everyone(overall);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.isNull()) {
        // The part step is run on the body only to produce its "not JSON" message, which quotes
        // the body's first characters.
        Answer a;
        a.reason = jsonPath(TextFile::decode(bytes), source.batch.part).failedStep;
        a.trace << QStringLiteral("Not read: ") + a.reason;
        return everyone(a);
    }
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());

    // The parts are read with the batch's rules, but keep the source's signs and its currency
    // table.
    Source partSource = source;
    partSource.price = source.batch.price;
    partSource.time = source.batch.time;
    partSource.currency = source.batch.currency;
    partSource.name_ = source.batch.name_;
    partSource.previousClose = source.batch.previousClose;
    bool anyPart = false;
    QVector<bool> hasPart(symbols.size(), false);
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const QString symbol = symbols.at(i);
        QJsonValue part(QJsonValue::Undefined);
        // The symbol stands in a quoted step: its quotes and backslashes are escaped. The
        // service may write the symbol in capitals.
        for (const QString &asked : {symbol, symbol.toUpper()}) {
            QString escaped = asked;
            escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
            escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
            QString problem;
            const QList<PathStep> steps = parsePath(withSymbol(source.batch.part, escaped).trimmed(), &problem);
            if (steps.isEmpty())
                break;
            walkPath(root, steps, &part);
            if (!part.isUndefined() && !part.isNull())
                break;
            // A null part counts as absent, so the capital spelling is still tried.
            part = QJsonValue(QJsonValue::Undefined);
        }
        if (part.isUndefined())
            continue;
        anyPart = hasPart[i] = true;
        // Each part is written back out as compact JSON and read as if it were a whole answer. A
        // part that is a plain value becomes an empty body, which its JSON rules then report as
        // not JSON.
        const QByteArray partBytes = part.isObject()  ? QJsonDocument(part.toObject()).toJson(QJsonDocument::Compact)
                                     : part.isArray() ? QJsonDocument(part.toArray()).toJson(QJsonDocument::Compact)
                                                      : QByteArray();
        answers[i] = interpret(partSource, status, partBytes, symbol);
    }
    const QString detail = jsonErrorText(bytes);
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        if (hasPart.at(i))
            continue;
        Answer &a = answers[i];
        // With no part for any symbol and an error text in the answer, the whole request failed;
        // otherwise the missing symbols count as unknown.
        if (!anyPart && !detail.isEmpty()) {
            // An error for the whole request, not a symbol it does not know.
            a.reason = QStringLiteral("the source answered: ") + shortText(detail);
        } else {
            a.said = Said::UnknownSymbol;
            a.reason = QStringLiteral("unknown symbol");
        }
        a.trace << QStringLiteral("Not read: the answer has no part for %1: %2").arg(symbols.at(i), a.reason);
    }
    return answers;
}

QString readCrumb(int status, const QByteArray &body, QString *why)
{
    // Only the first 4096 bytes are read. A crumb must come with status 200, carry no "Too Many
    // Requests" text, and be 4 to 64 characters from the pattern. why is optional.
    const QString text = TextFile::decode(body.left(4096)).trimmed();
    QString problem;
    // A crumb is a short run of letters, digits and a few marks; a limit notice or a
    // page must never be sent on as one.
    static const QRegularExpression crumb(QStringLiteral("^[A-Za-z0-9./_~+=-]{4,64}$"));
    if (status != 200)
        problem = QStringLiteral("the crumb address answered HTTP %1").arg(status);
    else if (text.contains(QStringLiteral("Too Many Requests"), Qt::CaseInsensitive))
        problem = QStringLiteral("the crumb address answered \"%1\": too many requests").arg(shortText(text, 40));
    else if (!crumb.match(text).hasMatch())
        problem = QStringLiteral("the crumb address answered \"%1\", which is no crumb").arg(shortText(text, 40));
    if (!problem.isEmpty()) {
        if (why)
            *why = problem;
        return QString();
    }
    return text;
}

bool signsShow(const QList<Sign> &signs, int status, const QByteArray &body)
{
    // An empty list answers false without parsing the body.
    if (signs.isEmpty())
        return false;
    return anyShows(signs, status, QJsonDocument::fromJson(body));
}

QString testReport(const QString &shownUrl, int status, const QString &failure, const QByteArray &body,
                   const Answer &answer)
{
    // The report is, in order: the address, the status, a failure unless the trace already gives
    // it, the trace, a price or no-price line, and the start of the body.
    QStringList lines;
    lines << QStringLiteral("Address sent: ") + shownUrl;
    if (status > 0)
        lines << QStringLiteral("Status: HTTP %1").arg(status);
    else
        lines << QStringLiteral("Status: no answer");
    // A reason the rules gave is told once, after them.
    const bool read = !answer.trace.isEmpty();
    // A failure that equals the trace's own reason would only repeat it.
    if (!failure.isEmpty() && !(read && failure == answer.reason))
        lines << QStringLiteral("Failed: ") + failure;
    for (const QString &t : answer.trace)
        lines << t;
    if (!answer.priceText.isEmpty()) {
        QString priced = QStringLiteral("Price: ") + answer.priceText;
        if (!answer.currency.isEmpty())
            priced += QLatin1Char(' ') + answer.currency;
        if (!answer.timeText.isEmpty())
            priced += QStringLiteral(" at ") + answer.timeText;
        lines << priced;
    } else if (read && !answer.reason.isEmpty()) {
        lines << QStringLiteral("No price: ") + answer.reason;
    }
    // Status 0 means no answer came, so there is no body to show.
    if (status > 0) {
        const QByteArray head = body.left(2048);
        // At most 2048 bytes are shown, while the heading still tells the full size.
        QString shown = TextFile::decode(head);
        // Control bytes would garble the box; show them as dots.
        for (QChar &c : shown)
            if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
                c = QLatin1Char('.');
        lines << QStringLiteral("Answer (first %1 of %2 bytes):").arg(head.size()).arg(body.size());
        lines << shown;
    }
    return lines.join(QLatin1Char('\n'));
}

Choice readChoice(const QString &path)
{
    // Defaults: no main source and the built-in Custom. A missing or unreadable file, or an
    // unknown main id, returns these defaults with nothing else read.
    Choice choice;
    choice.custom = builtIn(customId());
    if (!QFile::exists(path))
        return choice;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return choice;
    const QString id = ini.value(QStringLiteral("Source/Id")).toString();
    // Known means present in builtIns(), which reads the definitions again on each call.
    const auto known = [](const QString &id) {
        for (const Source &s : builtIns())
            if (s.id == id)
                return true;
        return false;
    };
    if (!known(id))
        return choice;
    choice.id = id;
    choice.key = ini.value(QStringLiteral("Source/Key")).toString();
    // Older files have no such list: their one source is the whole order.
    const int count = ini.beginReadArray(QStringLiteral("Fallback"));
    for (int i = 0; i < count; ++i) {
        ini.setArrayIndex(i);
        const Choice::Next next{ini.value(QStringLiteral("Id")).toString(),
                                ini.value(QStringLiteral("Key")).toString()};
        bool twice = next.id == choice.id;
        for (const Choice::Next &n : std::as_const(choice.fallbacks))
            twice = twice || n.id == next.id;
        // Unknown ids and repeats of the main source or of an earlier fallback are dropped; the
        // first occurrence is kept.
        if (known(next.id) && !twice)
            choice.fallbacks.append(next);
    }
    ini.endArray();
    ini.beginGroup(QStringLiteral("Custom"));
    Source &c = choice.custom;
    // A missing entry keeps the default Custom value.
    c.urlTemplate = ini.value(QStringLiteral("Address"), c.urlTemplate).toString();
    c.userAgent = ini.value(QStringLiteral("Agent"), c.userAgent).toString();
    // needsKey is not stored; it follows from whether the address holds {KEY}.
    c.needsKey = c.urlTemplate.contains(QStringLiteral("{KEY}"));
    // AtOnce is held between 1 and 16, and GapMs between 0 and 600000 ms.
    c.maxConcurrent = qBound(1, ini.value(QStringLiteral("AtOnce"), c.maxConcurrent).toInt(), 16);
    c.minGapMs = qBound(0, ini.value(QStringLiteral("GapMs"), c.minGapMs).toInt(), 600000);
    const struct {
        const char *key;
        Rule *rule;
    } rules[] = {{"Price", &c.price},
                 {"Time", &c.time},
                 {"Currency", &c.currency},
                 {"Name", &c.name_},
                 {"PreviousClose", &c.previousClose}};
    for (const auto &r : rules) {
        const QString k = QLatin1String(r.key);
        // A rule with no stored kind keeps its default. Once a kind is stored, all three texts are
        // read, and missing ones become empty. A kind number outside the enum becomes None.
        if (!ini.contains(k + QStringLiteral("Kind")))
            continue;
        const int kind = ini.value(k + QStringLiteral("Kind")).toInt();
        r.rule->kind = kind >= 0 && kind <= int(RuleKind::CsvColumn) ? RuleKind(kind) : RuleKind::None;
        r.rule->a = ini.value(k + QStringLiteral("1")).toString();
        r.rule->b = ini.value(k + QStringLiteral("2")).toString();
        r.rule->c = ini.value(k + QStringLiteral("3")).toString();
    }
    ini.endGroup();
    // With an address that does not parse, Custom is dropped: a main Custom falls back to the
    // classic page, and Custom fallbacks are removed.
    if (!QUrl(c.urlTemplate).isValid()) {
        if (choice.id == customId())
            choice.id = classicId();
        choice.fallbacks.removeIf([](const Choice::Next &n) { return n.id == customId(); });
    }
    // Keys the desktop's key ring holds come from there; a key still in the file moves into
    // it and leaves the file once the key ring confirmed it.
    const auto keyed = [&c](const QString &id) { return id == customId() ? c.needsKey : builtIn(id).needsKey; };
    bool moved = false;
    if (keyed(choice.id)) {
        bool m = false;
        choice.key = ApiKeys::read(choice.id, choice.key, &m);
        if (m)
            ini.remove(QStringLiteral("Source/Key"));
        moved = moved || m;
    }
    for (Choice::Next &next : choice.fallbacks) {
        if (!keyed(next.id))
            continue;
        bool m = false;
        next.key = ApiKeys::read(next.id, next.key, &m);
        if (!m)
            continue;
        moved = true;
        // Every entry of the file's array with this id has its key removed, including repeats that
        // were dropped above.
        for (int i = 1; i <= count; ++i) // the file's array counts from 1
            if (ini.value(QStringLiteral("Fallback/%1/Id").arg(i)).toString() == next.id)
                ini.remove(QStringLiteral("Fallback/%1/Key").arg(i));
    }
    // The file is rewritten only when some key moved, and is left owner-only afterwards.
    if (moved) {
        ini.sync();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return choice;
}

bool writeChoice(const QString &path, const Choice &choice, QString *error)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    {
        // Made owner-only before the key goes in; the settings writer keeps the permissions.
        QFile file(path);
        if (!file.exists()) {
            if (!file.open(QIODevice::WriteOnly)) {
                if (error)
                    *error = file.errorString();
                return false;
            }
            file.close();
        }
        // Set on an existing file too, so a file that was once wider is narrowed before any key is
        // written.
        file.setPermissions(ownerOnly);
    }
    QSettings ini(path, QSettings::IniFormat);
    // The file is cleared and written whole, so entries no longer chosen do not remain.
    ini.clear();
    ini.setValue(QStringLiteral("Source/Id"), choice.id);
    // A source that needs a key stores what ApiKeys::forFile gives; for the others the key text is
    // written as it is.
    ini.setValue(QStringLiteral("Source/Key"),
                 effective(choice, QString()).needsKey ? ApiKeys::forFile(choice.id, choice.key) : choice.key);
    const Source &c = choice.custom;
    ini.beginGroup(QStringLiteral("Custom"));
    ini.setValue(QStringLiteral("Address"), c.urlTemplate);
    ini.setValue(QStringLiteral("Agent"), c.userAgent);
    ini.setValue(QStringLiteral("AtOnce"), c.maxConcurrent);
    ini.setValue(QStringLiteral("GapMs"), c.minGapMs);
    const struct {
        const char *key;
        const Rule *rule;
    } rules[] = {{"Price", &c.price},
                 {"Time", &c.time},
                 {"Currency", &c.currency},
                 {"Name", &c.name_},
                 {"PreviousClose", &c.previousClose}};
    for (const auto &r : rules) {
        const QString k = QLatin1String(r.key);
        ini.setValue(k + QStringLiteral("Kind"), int(r.rule->kind));
        ini.setValue(k + QStringLiteral("1"), r.rule->a);
        ini.setValue(k + QStringLiteral("2"), r.rule->b);
        ini.setValue(k + QStringLiteral("3"), r.rule->c);
    }
    ini.endGroup();
    // Fallbacks are written in their order, each key handled like the main source's key.
    ini.beginWriteArray(QStringLiteral("Fallback"), int(choice.fallbacks.size()));
    for (int i = 0; i < choice.fallbacks.size(); ++i) {
        ini.setArrayIndex(i);
        ini.setValue(QStringLiteral("Id"), choice.fallbacks.at(i).id);
        const Choice::Next &next = choice.fallbacks.at(i);
        const bool keyed = next.id == customId() ? c.needsKey : builtIn(next.id).needsKey;
        ini.setValue(QStringLiteral("Key"), keyed ? ApiKeys::forFile(next.id, next.key) : next.key);
    }
    ini.endArray();
    ini.sync();
    QFile::setPermissions(path, ownerOnly);
    // The status is checked only after sync, which is when a failed write shows.
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("The file could not be written.");
        return false;
    }
    return true;
}

namespace {

Source sourceFor(const Choice &choice, const QString &id, const QString &classicService)
{
    // Custom always gets the fixed id and name, and no batch or session, whatever the file held.
    if (id == customId()) {
        Source c = choice.custom;
        c.id = customId();
        c.name = QStringLiteral("Custom");
        c.batch = Batch(); // asked only at the user's own address
        c.session = Session();
        return c;
    }
    if (id == classicId())
        return classic(classicService);
    // Other ids come from builtIn, so an unknown id yields the list's first source.
    return builtIn(id);
}

} // namespace

Source effective(const Choice &choice, const QString &classicService)
{
    // The main source after inUse has settled an empty choice.
    return sourceFor(choice, inUse(choice, classicService).id, classicService);
}

Choice inUse(const Choice &choice, const QString &classicService)
{
    // An empty id means no choice was made. With a classic service set the classic page is used;
    // otherwise the keyless source is. Fallbacks and keys are kept either way.
    if (!choice.id.isEmpty())
        return choice;
    Choice used = choice;
    used.id = classicService.trimmed().isEmpty() ? keylessId() : classicId();
    return used;
}

QList<Asked> sourcesInOrder(const Choice &choice, const QString &classicService)
{
    const Choice used = inUse(choice, classicService);
    // The main source comes first, each source with its own key. Custom is built from the chosen
    // Custom settings.
    QList<Asked> order{{sourceFor(used, used.id, classicService), used.key}};
    for (const Choice::Next &next : used.fallbacks)
        order.append({sourceFor(used, next.id, classicService), next.key});
    return order;
}

QString shortName(const Source &source)
{
    // "Alpha Vantage (free key)" gives "Alpha Vantage". A name that starts with " (" stays whole,
    // since open must be above 0.
    const qsizetype open = source.name.indexOf(QStringLiteral(" ("));
    return open > 0 ? source.name.left(open) : source.name;
}

QString inUseText(const Choice &choice, const QString &classicService)
{
    QStringList names;
    for (const Asked &a : sourcesInOrder(choice, classicService))
        names << shortName(a.source);
    // For example "Prices come from: Yahoo Finance, then Finnhub".
    return QStringLiteral("Prices come from: ") + names.join(QStringLiteral(", then "));
}

} // namespace QuoteSources
