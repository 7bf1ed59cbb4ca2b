// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <array>
#include <optional>

// What the options page turns its texts into, apart from any widget.
namespace OptionChoices {

struct TimerItem {
    const char *text;
    int seconds;
};
// The timer box's items, in order.
const std::array<TimerItem, 8> &timerItems();
// The item standing for `seconds`, -1 when no item does.
int timerItemFor(int seconds);

struct TimerChoice {
    std::optional<int> seconds; // set when the text gives a usable interval
    QString error;              // the message to show otherwise
};
// The interval for the timer box's text: its first two characters, trimmed, are a
// number of minutes; the first item stands for thirty seconds.
TimerChoice timerInterval(const QString &text);

// A folder as kept in the settings: one trailing "/" is dropped.
QString withoutTrailingSlash(const QString &folder);

// A chosen file's folder (without trailing "/") and its name, split at the last "/";
// the folder is empty when there is none.
struct SplitPath {
    QString folder;
    QString name;
};
SplitPath splitPath(const QString &path);

} // namespace OptionChoices
