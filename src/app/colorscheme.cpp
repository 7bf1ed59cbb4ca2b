// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/colorscheme.h"

#include "app/linereader.h"
#include "platform/textfile.h"

#include <QFileInfo>

namespace ColorScheme {

// The position in this table is the index that Entry::group refers to.
const std::array<Group, 8> &groups()
{
    static const std::array<Group, 8> table{{
        {"Set Main Window Background and Text Color:"},
        {"Set Toolbar Background and Text Color:"},
        {"Set Tree List Box Background and Text Color:"},
        {"Set Table Grid Background and Text Color:"},
        {"Set Amount Gain Background and Text Color:"},
        {"Set Amount Loss Background and Text Color:"},
        {"Set Quick Tips Window Colors:"},
        {"Set Button Text Color:"},
    }};
    return table;
}

const std::array<Entry, kColorCount> &entries()
{
    using C = Column;
    // The main window's end colour is stored before its text colour, unlike every
    // other group: files written by earlier versions rely on it.
    static const std::array<Entry, kColorCount> table{{
        {"MainColor", &TGlobals::MainColor, systemColor(3), 1, 0, C::Start, "BText1", 1},
        {"MainColorTo", &TGlobals::MainColorTo, systemColor(2), 2, 0, C::End, "EText1", 9},
        {"MainTextColor", &TGlobals::MainTextColor, systemColor(8), 3, 0, C::Text, "TText1", 16},
        {"ToolbarColor", &TGlobals::ToolbarColor, systemColor(22), 4, 1, C::Start, "BText2", 2},
        {"ToolbarColorTo", &TGlobals::ToolbarColorTo, 0x808080, 5, 1, C::End, "EText2", 10},
        {"ToolbarTextColor", &TGlobals::ToolbarTextColor, systemColor(8), 6, 1, C::Text, "TText2", 17},
        {"TreeColor", &TGlobals::TreeColor, 0xC0C0C0, 7, 2, C::Start, "BText3", 3},
        {"TreeTextColor", &TGlobals::TreeTextColor, 0x000000, 8, 2, C::Text, "TText3", 18},
        {"GridColor", &TGlobals::GridColor, 0xFFFFFF, 9, 3, C::Start, "BText4", 4},
        {"GridColorTo", &TGlobals::GridColorTo, 0x808080, 10, 3, C::End, "EText3", 11},
        {"GridTextColor", &TGlobals::GridTextColor, 0x000000, 11, 3, C::Text, "TText4", 19},
        {"GainColor", &TGlobals::GainColor, 0xFFFFFF, 12, 4, C::Start, "BText5", 5},
        {"GainColorTo", &TGlobals::GainColorTo, 0xC0C0C0, 13, 4, C::End, "EText4", 12},
        {"GainTextColor", &TGlobals::GainTextColor, 0x000000, 14, 4, C::Text, "TText5", 20},
        {"LossColor", &TGlobals::LossColor, systemColor(5), 15, 5, C::Start, "BText6", 6},
        {"LossColorTo", &TGlobals::LossColorTo, 0x808080, 16, 5, C::End, "EText5", 13},
        {"LossTextColor", &TGlobals::LossTextColor, systemColor(8), 17, 5, C::Text, "TText6", 21},
        {"TipsColor", &TGlobals::TipsColor, 0x008080, 18, 6, C::Start, "BText7", 7},
        {"TipsColorTo", &TGlobals::TipsColorTo, 0x808080, 19, 6, C::End, "EText6", 14},
        {"TipsTextColor", &TGlobals::TipsTextColor, 0x800000, 20, 6, C::Text, "TText7", 22},
        {"ButtonColor", &TGlobals::ButtonColor, 0x008080, 21, 7, C::Start, "BText8", 8},
        {"ButtonColorTo", &TGlobals::ButtonColorTo, 0x808080, 22, 7, C::End, "EText7", 15},
        {"ButtonTextColor", &TGlobals::ButtonTextColor, 0x800000, 23, 7, C::Text, "TText8", 23},
    }};
    return table;
}

const Entry *entryForSwatch(int number)
{
    // A linear search over the 23 entries; 0, 24 or any other number that no entry carries gives
    // nullptr.
    for (const Entry &e : entries())
        if (e.swatchNumber == number)
            return &e;
    return nullptr;
}

void setDefaults(TGlobals &g)
{
    // Each default is written through its member pointer, so all 23 fields are set.
    for (const Entry &e : entries())
        g.*e.field = e.defaultValue;
}

QStringList fileLines(const TGlobals &g)
{
    QStringList lines;
    // One decimal number per entry, in entries() order, which is the line order readFile expects.
    for (const Entry &e : entries())
        lines << QString::number(g.*e.field);
    return lines;
}

namespace {

// Explicit colours and the desktop colours the program knows; anything else (the mark of
// a cell without colours among them) would paint something nobody chose.
bool isColor(qint32 value)
{
    // A plain RGB value is accepted as 0 to 0xFFFFFF. Any other value must be a desktop colour
    // whose low 24 bits lie at or below kLastSystemColor. Every other negative or large value is
    // refused.
    return (value >= 0 && value <= 0xFFFFFF)
           || (isSystemColor(value) && (quint32(value) & 0xFFFFFFu) <= kLastSystemColor);
}

} // namespace

bool readFile(const QString &path, TGlobals &g, QString *error)
{
    // A missing path or a folder returns false without setting *error, and leaves every field
    // untouched.
    if (!QFileInfo(path).isFile())
        return false;
    QStringList lines;
    if (!TextFile::readLines(path, &lines))
        return false;
    LineReader reader(lines);
    // One integer is read per entry in file order. LineReader gives 0 and success once the lines
    // run out, so a file cut short turns the remaining colours black rather than failing.
    for (const Entry &e : entries()) {
        qint32 value = 0;
        const bool number = reader.integer(&value);
        // Reading stops at the first bad token. Fields already read keep their new values, and
        // tokenLine is zero-based, hence the +1 in the message.
        if (!number || !isColor(value)) {
            if (error)
                *error = QStringLiteral("\"%1\", line %2: \"%3\" is not a colour. The colours from there on "
                                        "keep their defaults; choosing colours again writes the file anew.")
                             .arg(path)
                             .arg(reader.tokenLine() + 1)
                             .arg(reader.token());
            return false;
        }
        g.*e.field = value;
    }
    return true;
}

bool writeFile(const QString &path, const TGlobals &g, QString *error)
{
    return TextFile::writeLines(path, fileLines(g), error);
}

GridLines gridLines(bool gridLines, bool horzGridLines, bool vertGridLines)
{
    GridLines out;
    // The checks run in order and each match overwrites the result. gridLines=true with horz=true
    // and vert=false ends as horizontal only. All three false keep the zero-width, no-lines
    // default.
    if (gridLines)
        out = {true, true, 1};
    if (horzGridLines && !vertGridLines)
        out = {true, false, 1};
    if (vertGridLines && !horzGridLines)
        out = {false, true, 1};
    if (horzGridLines && vertGridLines)
        out = {true, true, 1};
    return out;
}

namespace {

std::array<ColorValue, kColorCount> defaultValues()
{
    std::array<ColorValue, kColorCount> values{};
    for (int i = 0; i < kColorCount; ++i)
        values[i] = entries()[i].defaultValue;
    return values;
}

// Every slot whose entry has this member pointer is set; a field absent from the table changes
// nothing.
void setValue(std::array<ColorValue, kColorCount> &values, ColorValue TGlobals::*field, ColorValue v)
{
    for (int i = 0; i < kColorCount; ++i)
        if (entries()[i].field == field)
            values[i] = v;
}

} // namespace

QList<Preset> presets()
{
    // The default gain and loss looks differ only in shades of grey; this one tells
    // them apart at a glance, with dark text that stays readable on both gradients.
    auto greenRed = defaultValues();
    setValue(greenRed, &TGlobals::GainColor, rgbColor(214, 245, 214));
    setValue(greenRed, &TGlobals::GainColorTo, rgbColor(125, 205, 125));
    setValue(greenRed, &TGlobals::GainTextColor, rgbColor(0, 70, 0));
    setValue(greenRed, &TGlobals::LossColor, rgbColor(252, 220, 220));
    setValue(greenRed, &TGlobals::LossColorTo, rgbColor(235, 140, 140));
    setValue(greenRed, &TGlobals::LossTextColor, rgbColor(100, 0, 0));
    // The "Default" preset is exactly the table defaults, so choosing it undoes any scheme.
    return {Preset{"Default", defaultValues()}, Preset{"Green and red", greenRed}};
}

void applyPreset(const Preset &preset, TGlobals &g)
{
    // The values are applied by index, so a preset's array must follow entries() order.
    for (int i = 0; i < kColorCount; ++i)
        g.*entries()[i].field = preset.values[i];
}

} // namespace ColorScheme
