// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QString>
#include <QStringList>
#include <optional>

class Prompts;

// The currency the amounts added up are shown in: the option, the codes it may hold, and
// the question asked the first time a list holds amounts in several currencies.
namespace BaseCurrency {

// The codes offered wherever a base currency is picked, after the locale's own.
const QStringList &commonCodes();

// Why `text` cannot be a base currency, naming it; empty when it can. A base currency is
// three letters A to Z and not a minor unit such as GBX (pence), which totals are never in.
QString problem(const QString &text);

// The main unit of a currency a source reports: "GBP" for the pence units "GBp" and "GBX",
// "ZAR" for "ZAc", "ILS" for "ILA"; any other code is itself.
QString mainUnit(const QString &code);

// The held currencies in their main units, sorted, each once; what is not a code is left out.
QStringList heldMainUnits(const QStringList &heldCurrencies);

// The codes the question offers: the locale's currency first, then the held ones in their
// main units (sorted), then the common ones; each once, and only real codes.
QStringList offered(const QStringList &heldCurrencies, const QString &localeCurrency);

// Asks which currency the totals should be in; empty when the user cancels.
std::optional<QString> ask(Prompts &prompts, const QStringList &heldCurrencies, const QString &localeCurrency);

// Makes `code` the base currency in `g` and keeps it in "Options.Ini" in `settingsFolder`.
// Only the base currency line changes in the file: the rest stays as the file had it (the
// window geometry and any option changed since the start are written when the program
// closes). Without a readable file, the whole of `g` is written. False, with the reason in
// *error, when the code is not one (`g` is then unchanged) or the file could not be written
// (the old file stays whole; `g` keeps the answer, so it is not asked for again in this run
// and is written when the program closes).
bool remember(TGlobals &g, const QString &code, const QString &settingsFolder, QString *error = nullptr);

} // namespace BaseCurrency
