// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/optionchoices.h"

namespace OptionChoices {

const std::array<TimerItem, 8> &timerItems()
{
    // The table is a function-local static, so it is built on the first call and the reference
    // returned stays valid for the rest of the run.
    static const std::array<TimerItem, 8> items{{
        {"30 seconds", 30},
        {"1 minute", 60},
        {"2 minutes", 120},
        {"5 minutes", 300},
        {"10 minutes", 600},
        {"15 minutes", 900},
        {"20 minutes", 1200},
        {"30 minutes", 1800},
    }};
    return items;
}

int timerItemFor(int seconds)
{
    // A linear search that returns the first matching index: 300 gives 3, and 45 gives -1 because
    // no item holds it.
    for (int i = 0; i < int(timerItems().size()); ++i)
        if (timerItems()[i].seconds == seconds)
            return i;
    return -1;
}

TimerChoice timerInterval(const QString &text)
{
    // Only two characters are read, so "5 minutes" gives "5", "10 minutes" gives "10" and typed
    // text allows at most 99 minutes.
    const QString head = text.left(2).trimmed();
    bool ok = false;
    const int minutes = head.toInt(&ok, 10);
    if (!ok)
        return {std::nullopt, QStringLiteral("'%1' is not a valid integer value").arg(head)};
    // No interval at all would stop the timer for the rest of the run.
    if (minutes < 1)
        return {std::nullopt, QStringLiteral("'%1' is not a valid time: choose one from the list or type "
                                             "a whole number of minutes from 1 to 99.")
                                  .arg(head)};
    // Without this check "30 seconds" would read as 30 minutes. Only the exact item text means
    // thirty seconds, while a typed "30" still gives 1800.
    if (text == QLatin1String(timerItems()[0].text))
        return {timerItems()[0].seconds, QString()};
    return {minutes * 60, QString()};
}

QString withoutTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

SplitPath splitPath(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), path};
    // "/x/list.stk" gives folder "/x" and name "list.stk"; "/a" gives an empty folder and "a".
    return {path.left(slash), path.mid(slash + 1)};
}

} // namespace OptionChoices
