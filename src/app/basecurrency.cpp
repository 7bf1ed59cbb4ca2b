// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/basecurrency.h"

#include "app/settings.h"

#include <algorithm>

namespace BaseCurrency {

namespace {

// Units some markets are quoted in, a hundredth of the main unit.
struct MinorUnit {
    // minor is the code exactly as a source reports it, compared case-sensitively, so "GBp"
    // matches here while "GBP" does not; main is the unit totals are kept in.
    const char *minor, *main;
};
constexpr MinorUnit kMinorUnits[] = {{"GBp", "GBP"}, {"GBX", "GBP"}, {"ZAc", "ZAR"}, {"ILA", "ILS"}};

// Exactly three characters, each A to Z: "USD" passes, while "usd", "US" and "US$" fail.
bool isCode(const QString &text)
{
    return text.size() == 3 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

// A linear search of the four pairs with an exact match; "gbp" finds nothing and is its own main
// unit.
const MinorUnit *minorUnit(const QString &code)
{
    for (const MinorUnit &u : kMinorUnits)
        if (code == QLatin1String(u.minor))
            return &u;
    return nullptr;
}

} // namespace

// Each entry is trimmed and mapped before the check, so {"GBX", " GBp", "USD", "x"} gives {"GBP",
// "USD"}: both pence codes collapse to one "GBP" and "x" is dropped.
QStringList heldMainUnits(const QStringList &heldCurrencies)
{
    QStringList held;
    for (const QString &c : heldCurrencies) {
        const QString main = mainUnit(c.trimmed());
        if (isCode(main) && !held.contains(main))
            held << main;
    }
    std::sort(held.begin(), held.end());
    return held;
}

const QStringList &commonCodes()
{
    static const QStringList codes{QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                                   QStringLiteral("JPY"), QStringLiteral("CHF"), QStringLiteral("CAD"),
                                   QStringLiteral("AUD"), QStringLiteral("SEK"), QStringLiteral("NOK"),
                                   QStringLiteral("DKK"), QStringLiteral("HKD"), QStringLiteral("SGD")};
    return codes;
}

QString problem(const QString &text)
{
    // The minor-unit test must come before isCode, because "GBX", "ILA" and the like are three
    // capital letters and would otherwise be accepted.
    if (const MinorUnit *u = minorUnit(text))
        return QStringLiteral("%1 is a hundredth of %2: totals are kept in %2, the main unit.")
            .arg(text, QLatin1String(u->main));
    if (isCode(text))
        return QString();
    // At most 20 characters are quoted, with control characters turned into spaces, so a pasted
    // line break cannot split the message.
    QString shown = text.left(20);
    for (QChar &c : shown)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return QStringLiteral("'%1' is not a currency code: type three capital letters, such as USD or EUR, or "
                          "choose (none).")
        .arg(shown);
}

QString mainUnit(const QString &code)
{
    const MinorUnit *u = minorUnit(code);
    return u ? QLatin1String(u->main) : code;
}

QStringList offered(const QStringList &heldCurrencies, const QString &localeCurrency)
{
    QStringList out;
    // add keeps first-come order and skips duplicates and non-codes, so an empty or malformed
    // locale currency simply adds nothing.
    const auto add = [&out](const QString &code) {
        if (isCode(code) && !out.contains(code))
            out << code;
    };
    add(localeCurrency);
    for (const QString &c : heldMainUnits(heldCurrencies))
        add(c);
    for (const QString &c : commonCodes())
        add(c);
    return out;
}

bool remember(TGlobals &g, const QString &code, const QString &settingsFolder, QString *error)
{
    // Validation happens before anything is touched, which is what keeps `g` unchanged on a
    // refused code.
    const QString why = problem(code);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // `g` takes the answer before the file is tried, so a failed write still leaves it set for
    // this run.
    g.BaseCurrency = code;
    const QString path = settingsFolder + QStringLiteral("/Options.Ini");
    // stored starts from the defaults, with `g`'s lists path, and the file is then read over them.
    TGlobals stored;
    Settings::SetDefaultOptions(stored, g.StockListsPath);
    WindowGeometry geometry;
    if (Settings::ReadOptionsFile(path, stored, geometry).isEmpty())
        stored = g; // nothing whole to keep: the options in use go in its place
    stored.BaseCurrency = code;
    // The geometry read from the file goes back out as it came, so only the base currency line
    // differs.
    return Settings::WriteOptionsFile(path, stored, geometry, error);
}

} // namespace BaseCurrency
