// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The tip files: one tip per line, "|" inside a tip breaks it into display lines.
namespace TipFile {

// Room the tip table has from the start; a longer file makes it grow.
constexpr int kTableSize = 70;

// A table of entries 0..kTableSize, all empty; entry 0 is never filled.
QVector<QString> emptyTable();

// Reads the file into entries 1..n of `tips` (the others stay as they were) and returns
// n. A file that cannot be read loads nothing and gives 0.
int load(const QString &path, QVector<QString> &tips);

// The lines a tip is shown as: each piece between "|" and a final empty line, each
// preceded by two empty lines for quick tips. An empty tip shows nothing.
QStringList layout(const QString &tip, bool quickTips);

} // namespace TipFile
