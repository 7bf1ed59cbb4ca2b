// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Folders {

namespace {

QString clean(const QString &folder)
{
    // Empty stays empty, so the isEmpty checks in holdsData and make still see "no folder" and do
    // not test a path derived from nothing.
    return folder.isEmpty() ? folder : QDir::cleanPath(folder);
}

bool holdsData(const QString &folder)
{
    // The presence of the default list is the only mark that a folder holds the program's data.
    return !folder.isEmpty() && QFileInfo(folder + QLatin1Char('/') + defaultListName()).isFile();
}

// A folder the program was run from before keeps its options file there.
bool holdsOptions(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/Options.Ini")).isFile();
}

bool usable(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// A made folder, or one that was there: false when it cannot be used for writing.
bool make(const QString &folder)
{
    // mkpath also succeeds for a folder that already exists, so this is true for an existing
    // writable folder too.
    return !folder.isEmpty() && QDir().mkpath(folder) && usable(folder);
}

// The default list, as the user's own writable copy; an existing file is never replaced.
void copyDefaultList(const ProgramFolders &folders)
{
    const QString source = folders.program + QLatin1Char('/') + defaultListName();
    const QString target = folders.lists + QLatin1Char('/') + defaultListName();
    if (!QFileInfo(source).isFile() || QFileInfo::exists(target))
        return;
    // Owner read and write are added after copying, so the user's copy can be edited even when the
    // installed source is read-only.
    if (QFile::copy(source, target))
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

QString defaultListName()
{
    return QStringLiteral("Stocks1.Stk");
}

ProgramFolders locate(const QString &executableFolder, const QStringList &dataCandidates, const QString &configFolder,
                      const QString &listsFolder)
{
    const QString own = clean(executableFolder);
    // Its options file keeps a copy portable even after its sample list was deleted.
    if ((holdsData(own) || holdsOptions(own)) && usable(own))
        return ProgramFolders::portable(own);

    ProgramFolders folders;
    folders.perUser = true;
    // The executable's own folder is tried before the candidates, and the first candidate holding
    // the data wins.
    folders.program = holdsData(own) ? own : QString();
    for (const QString &candidate : dataCandidates) {
        if (folders.program.isEmpty() && holdsData(clean(candidate)))
            folders.program = clean(candidate);
    }
    if (folders.program.isEmpty())
        folders.program = own; // no data anywhere: start anyway, with an empty list
    folders.settings = clean(configFolder);
    folders.lists = clean(listsFolder);
    return folders;
}

ProgramFolders forThisProcess(const QString &dataFromExecutable)
{
    const QString executable = QCoreApplication::applicationDirPath();
    // The folder relative to the executable comes first, then every "vantori" folder in the
    // desktop's data locations.
    QStringList candidates{executable + QLatin1Char('/') + dataFromExecutable};
    candidates += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("vantori"),
                                            QStandardPaths::LocateDirectory);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return locate(executable, candidates, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                  documents + QStringLiteral("/Vantori"));
}

QStringList prepare(ProgramFolders &folders)
{
    QStringList messages;
    // A portable layout is used as found: nothing is made and nothing is reported.
    if (!folders.perUser)
        return messages;

    // A settings folder that cannot be written only produces a message; folders.settings keeps its
    // path.
    const bool settingsUsable = make(folders.settings);
    if (!settingsUsable)
        messages << QStringLiteral("Vantori cannot write its settings folder \"%1\". It starts with the settings "
                                   "found there, or the defaults, and changes to the options and colours will "
                                   "not be kept.")
                        .arg(QDir::toNativeSeparators(folders.settings));

    // An existing lists folder is left alone and gets no copy of the default list, even if it is
    // empty.
    if (QFileInfo(folders.lists).isDir())
        return messages; // the user's lists folder as the user left it
    if (make(folders.lists)) {
        copyDefaultList(folders);
        return messages;
    }
    const QString wanted = folders.lists;
    // The fallback is the settings folder when that is writable, otherwise the program folder. The
    // copy is made only in the first case, because the program folder already holds the default
    // list.
    folders.lists = settingsUsable ? folders.settings : folders.program;
    if (settingsUsable)
        copyDefaultList(folders);
    messages << QStringLiteral("The stock lists folder \"%1\" could not be created. Vantori keeps its stock "
                               "lists in \"%2\" instead; Tools > Set Options chooses another folder.")
                    .arg(QDir::toNativeSeparators(wanted), QDir::toNativeSeparators(folders.lists));
    return messages;
}

} // namespace Folders
