// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/quotechoice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The built-in sources as files: one JSON file per source in the folder "sources" of the
// program's data, read at start, so a service that changes its answer can be mended by a
// file. A file of the same name in the user's settings folder wins over the shipped one.
// The classic source and "Custom" stay as compiled in.
namespace QuoteSources {

// "sources": the folder, in the program's data and in the settings folder, holding the files.
QString definitionsFolder();

// A source written as a definition file holds it.
QByteArray toDefinition(const Source &source);
// A definition file's text read into *source; false with *problem saying what does not read
// (not JSON, a value of the wrong type, a field missing or unknown, a rule that cannot work).
bool fromDefinition(const QByteArray &bytes, Source *source, QString *problem);

struct Definitions {
    QList<Source> sources; // every built-in source, in the order of compiledIns()
    QStringList messages;  // one per file that does not read, saying which definition is used instead
};

// The definitions in effect with these folders: the user's file in `settingsFolder`, else the
// shipped one in `programFolder`, else the one compiled in. A missing file is no fault.
Definitions readDefinitionFiles(const QString &programFolder, const QString &settingsFolder);

// What builtIns() returns from now on; an empty list means the compiled-in ones again.
void useDefinitions(const QList<Source> &sources);
// The sources set by useDefinitions(); empty when none were.
QList<Source> readDefinitions();

// Reads the files and puts them in use; returns the messages for the user.
QStringList loadDefinitions(const QString &programFolder, const QString &settingsFolder);

} // namespace QuoteSources
