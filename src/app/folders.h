// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

// Where the program finds its own files and where it keeps the user's. Run from a folder
// of its own (a build folder, a copy on a stick) all three are that folder; installed for
// everyone, the user's files go to the user's folders.
struct ProgramFolders {
    QString program;  // the program's own files: help pages, tips, pictures, the default list
    QString settings; // "Options.Ini" and "Colors.Ini"
    QString lists;    // the stock lists folder, unless the options name another
    bool perUser = false;

    static ProgramFolders portable(const QString &folder) { return {folder, folder, folder, false}; }
};

namespace Folders {

// The file whose presence says a folder holds the program's data files.
QString defaultListName();

// The executable's folder stays the program's folder when it is writable and holds the
// data files or an options file. Otherwise the data come from the first of `dataCandidates` (or the executable's
// folder) that holds them, the settings from `configFolder` and the lists from `listsFolder`.
ProgramFolders locate(const QString &executableFolder, const QStringList &dataCandidates, const QString &configFolder,
                      const QString &listsFolder);

// The same for the running program: its installed data folder `dataFromExecutable` (relative
// to the executable's folder) and the desktop's configuration and documents folders.
ProgramFolders forThisProcess(const QString &dataFromExecutable);

// Makes the user's folders where they are missing; a lists folder made now gets a copy of
// the default list. Returns what the user should be told: a folder that cannot be made or
// written, and the folder used instead. `folders.lists` then names the folder to use.
QStringList prepare(ProgramFolders &folders);

} // namespace Folders
