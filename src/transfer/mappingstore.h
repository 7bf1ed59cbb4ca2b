// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "transfer/csvimport.h"

#include <QString>
#include <QStringList>

// Import mappings saved under a name (one per broker, say) in the settings folder: how the
// file is read and which heading holds what.
namespace MappingStore {

struct Saved {
    CsvImport::Format format;
    CsvImport::Mapping mapping;
};

// The folder the mappings of a settings folder live in.
QString folderOf(const QString &settingsFolder);
// Why `name` cannot name a mapping; empty when it can.
QString badName(const QString &name);

QStringList names(const QString &settingsFolder);
bool save(const QString &settingsFolder, const QString &name, const Saved &saved, QString *error);
bool load(const QString &settingsFolder, const QString &name, Saved *saved, QString *error);

// The saved mappings whose headings (two at least) all stand in one row near the top of the
// CSV file `bytes`, read as each mapping says; those of the most headings first.
QStringList matchingHeadings(const QString &settingsFolder, const QByteArray &bytes);

// The choices a saved mapping makes for an import.
CsvImport::Choices choicesOf(const Saved &saved);

} // namespace MappingStore
