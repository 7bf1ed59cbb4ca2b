// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

#include <cstdio>

class QCommandLineParser;
struct ProgramFolders;

// What the program does without a window: CSV export and import for scripts, the help
// and the version. Runs on a QCoreApplication, so no display is needed.
namespace CommandLine {

// True when `arguments` (the program's name first) ask for one of these.
bool wantsNoWindow(const QStringList &arguments);

// Every option the program takes, the window's list argument too, for the help text.
void addOptions(QCommandLineParser &parser);

// Does what `arguments` ask. Data goes to `out`, messages to `err`. Returns the exit
// status: 0 when it went through, 2 on a usage error or a file that cannot be read or
// written (then no file has changed).
int run(const QStringList &arguments, ProgramFolders folders, std::FILE *out, std::FILE *err);

} // namespace CommandLine
