// SPDX-License-Identifier: GPL-3.0-or-later
// The question needs the dialogs, which the options file code does without.
#include "app/basecurrency.h"

#include "platform/prompts.h"

namespace BaseCurrency {

std::optional<QString> ask(Prompts &prompts, const QStringList &heldCurrencies, const QString &localeCurrency)
{
    return prompts.chooseItem(QStringLiteral("This list holds amounts in several currencies (%1). Which currency "
                                             "should the totals be in?")
                                  .arg(heldMainUnits(heldCurrencies).join(QStringLiteral(", "))),
                              offered(heldCurrencies, localeCurrency), QStringLiteral("Base Currency"));
}

} // namespace BaseCurrency
