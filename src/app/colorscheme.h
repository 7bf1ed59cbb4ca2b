// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/globals.h"

#include <QList>
#include <QString>
#include <array>

// The 23 colours of the scheme, declared once: this table drives the defaults, the
// colours file (its line order), and the rows and swatches of the settings dialog.
namespace ColorScheme {

enum class Column { Start, End, Text };

struct Group {
    const char *label; // the dialog row's caption
};

struct Entry {
    const char *name; // field name, as a user of the colours file would look for it
    ColorValue TGlobals::*field;
    ColorValue defaultValue;
    int fileLine; // 1..23 in "Colors.Ini"
    int group;    // index into groups()
    Column column;
    const char *swatch; // the dialog's swatch for it
    int swatchNumber;   // 1..8 start, 9..15 end, 16..23 text swatches
};

constexpr int kColorCount = 23;

const std::array<Group, 8> &groups();
// In the order of the colours file's lines.
const std::array<Entry, kColorCount> &entries();
// The entry for a swatch number, or nullptr for a number no swatch carries.
const Entry *entryForSwatch(int number);

void setDefaults(TGlobals &g);

// The file's 23 lines: signed decimal values in the line order above.
QStringList fileLines(const TGlobals &g);

// Reads "Colors.Ini". A missing file leaves every field as it was and returns false;
// a token that is not a decimal integer, or a value that is no colour (neither 0 to
// 0xFFFFFF nor a desktop colour the program knows), stops the reading (fields read so
// far keep their new values), returns false and says in *error which file, line and
// text; lines missing at the end give black (0).
bool readFile(const QString &path, TGlobals &g, QString *error = nullptr);
// Written to a temporary file and renamed over the old one; false with the reason.
bool writeFile(const QString &path, const TGlobals &g, QString *error = nullptr);

// Lines the holdings grid draws for the three switches; later rules win over earlier.
struct GridLines {
    bool horizontal = false;
    bool vertical = false;
    int width = 0;
    bool operator==(const GridLines &) const = default;
};
GridLines gridLines(bool gridLines, bool horzGridLines, bool vertGridLines);

// The ready-made schemes the dialog offers. Values in entries() order.
struct Preset {
    const char *name;
    std::array<ColorValue, kColorCount> values;
};
QList<Preset> presets();
void applyPreset(const Preset &preset, TGlobals &g);

} // namespace ColorScheme
