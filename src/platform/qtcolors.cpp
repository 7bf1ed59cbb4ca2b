// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtcolors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The desktop element each system colour index names, and the palette colour that
// plays its part here. Indices nobody numbers fall back to the window colour.
struct SystemColorRole {
    const char *element;
    // The group is Active for every index but 17, which reads the disabled text colour, and 19,
    // which reads the inactive window text colour.
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Looked up by position, so an entry cannot be moved or removed without renumbering the colours;
// several elements share one role, for example 2, 13, 27 and 29 all read Highlight.
constexpr SystemColorRole kSystemColors[] = {
    /*  0 */ {"scroll bar", QPalette::Active, QPalette::Mid},
    /*  1 */ {"desktop", QPalette::Active, QPalette::Dark},
    /*  2 */ {"active window caption", QPalette::Active, QPalette::Highlight},
    /*  3 */ {"inactive window caption", QPalette::Active, QPalette::Window},
    /*  4 */ {"menu background", QPalette::Active, QPalette::Window},
    /*  5 */ {"window background", QPalette::Active, QPalette::Base},
    /*  6 */ {"window frame", QPalette::Active, QPalette::Shadow},
    /*  7 */ {"menu text", QPalette::Active, QPalette::WindowText},
    /*  8 */ {"window text", QPalette::Active, QPalette::Text},
    /*  9 */ {"active caption text", QPalette::Active, QPalette::HighlightedText},
    /* 10 */ {"active border", QPalette::Active, QPalette::Button},
    /* 11 */ {"inactive border", QPalette::Active, QPalette::Button},
    /* 12 */ {"application workspace", QPalette::Active, QPalette::Mid},
    /* 13 */ {"selected item", QPalette::Active, QPalette::Highlight},
    /* 14 */ {"selected item text", QPalette::Active, QPalette::HighlightedText},
    /* 15 */ {"button face", QPalette::Active, QPalette::Button},
    /* 16 */ {"button shadow", QPalette::Active, QPalette::Dark},
    /* 17 */ {"grey (disabled) text", QPalette::Disabled, QPalette::Text},
    /* 18 */ {"button text", QPalette::Active, QPalette::ButtonText},
    /* 19 */ {"inactive caption text", QPalette::Inactive, QPalette::WindowText},
    /* 20 */ {"button highlight", QPalette::Active, QPalette::Light},
    /* 21 */ {"dark 3-D shadow", QPalette::Active, QPalette::Shadow},
    /* 22 */ {"light 3-D edge", QPalette::Active, QPalette::Light},
    /* 23 */ {"tooltip text", QPalette::Active, QPalette::ToolTipText},
    /* 24 */ {"tooltip background", QPalette::Active, QPalette::ToolTipBase},
    /* 25 */ {"(unused)", QPalette::Active, QPalette::Window},
    /* 26 */ {"hot-tracked item", QPalette::Active, QPalette::Link},
    /* 27 */ {"active caption gradient", QPalette::Active, QPalette::Highlight},
    /* 28 */ {"inactive caption gradient", QPalette::Active, QPalette::Window},
    /* 29 */ {"menu highlight", QPalette::Active, QPalette::Highlight},
    /* 30 */ {"menu bar", QPalette::Active, QPalette::Window},
};
// The build fails unless the table has exactly one entry for each index from 0 to
// kLastSystemColor.
static_assert(std::size(kSystemColors) == kLastSystemColor + 1, "the colours file accepts these indices");

} // namespace

QColor toQColor(ColorValue value)
{
    if (value == kNoColor)
        return QColor();
    // System colours are read from the application palette at each call, so they follow a palette
    // change.
    if (isSystemColor(value)) {
        const QPalette pal = QGuiApplication::palette();
        // Only the low byte picks the entry; a byte past the table's end gives the window colour.
        const quint32 index = quint32(value) & 0xFF;
        if (index < std::size(kSystemColors))
            return pal.color(kSystemColors[index].group, kSystemColors[index].role);
        return pal.color(QPalette::Window);
    }
    const quint32 v = quint32(value);
    // Red sits in the low byte, green in the next and blue in the third: 0x00336699 gives red
    // 0x99, green 0x66 and blue 0x33; the top byte is ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

ColorValue fromQColor(const QColor &color)
{
    // Alpha is dropped; only red, green and blue go to rgbColor.
    return rgbColor(color.red(), color.green(), color.blue());
}
