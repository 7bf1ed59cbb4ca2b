// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/reportlayout.h"

#include "platform/numbers.h"
#include "reports/reportcanvas.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

// Lays out a report of columns on a ReportCanvas, with positions given in inches and scaled by the
// device's dots per inch, and supplies the text helpers reports use to format cells. start begins
// the job and draws the first page header; each addRow then moves down one row step, starting a
// new page with a fresh header once the rows have passed the bottom margin; finish or abort ends
// the job. m_rowY is kept in device units, and positions are rounded to whole device units by
// toDevice only when drawn.
ReportLayout::ReportLayout(ReportCanvas &canvas, QString title, QList<Heading> headings, QDateTime now)
    : m_canvas(canvas), m_title(std::move(title)), m_headings(std::move(headings)), m_now(std::move(now))
{
}

bool ReportLayout::start()
{
    // When the user declines a destination, the method stops here before dpi or page are set, and
    // nothing is drawn.
    if (!m_canvas.beginJob(m_title))
        return false;
    m_dpiX = m_canvas.dpiX();
    m_dpiY = m_canvas.dpiY();
    m_page = 1;
    PrintPageHeader();
    return true;
}

void ReportLayout::PrintPageHeader()
{
    m_canvas.setFontSize(8);
    draw(0.2, 0.2 * m_dpiY, QStringLiteral("Date:"));
    draw(0.7, 0.2 * m_dpiY, ReportText::dateText(m_now.date()));
    draw(0.2, 0.32 * m_dpiY, QStringLiteral("Time:"));
    draw(0.7, 0.32 * m_dpiY, ReportText::timeText(m_now.time()));
    draw(7.0, 0.2 * m_dpiY, QStringLiteral("Page No.:"));
    draw(7.8, 0.2 * m_dpiY, QString::number(m_page));
    // The page number goes up each time a header is drawn, so start prints page 1 and each break
    // prints the next.
    ++m_page;

    m_canvas.setFontSize(15);
    // Centred on the designed page width, whatever the paper's.
    const double titleX = (kPageWidth * m_dpiX - m_canvas.textWidth(m_title)) / 2;
    m_canvas.drawText(ReportText::toDevice(titleX), ReportText::toDevice(0.6 * m_dpiY), m_title);

    m_canvas.setFontSize(10);
    // A heading never runs into the one before it, whatever the printer's font: it keeps
    // at least 0.15 inch from it, moving right when it must.
    int free = 0;
    for (const Heading &h : std::as_const(m_headings)) {
        // At 600 dpi, a heading at 1.0 inch that is 310 units wide leaves free at 600+310+90=1000,
        // so the next heading, placed at 1.5 inch (900), is drawn at 1000 instead.
        const int x = std::max(ReportText::toDevice(h.x * m_dpiX), free);
        m_canvas.drawText(x, ReportText::toDevice(1.1 * m_dpiY), h.text);
        free = x + m_canvas.textWidth(h.text) + ReportText::toDevice(0.15 * m_dpiX);
    }
    draw(0.2, kRuleY * m_dpiY, QString(154, QLatin1Char('-')));
    // addRow advances before it draws, so the first row sits one row step below the rule.
    m_rowY = kRuleY * m_dpiY;
}

void ReportLayout::breakIfFull()
{
    // The test looks at the last row drawn, before the next advance, so a page's last row can sit
    // up to one row step below the margin line.
    if (m_rowY > (kPageHeight - kBottomMargin) * m_dpiY) {
        m_canvas.newPage();
        PrintPageHeader();
    }
}

void ReportLayout::advance()
{
    m_rowY += kRowStep * m_dpiY;
}

void ReportLayout::drawAt(double xInches, const QString &text)
{
    draw(xInches, m_rowY, text);
}

void ReportLayout::addRow(const QList<std::pair<double, QString>> &cells)
{
    breakIfFull();
    advance();
    for (const auto &[x, text] : cells)
        drawAt(x, text);
}

void ReportLayout::finish()
{
    m_canvas.endJob();
}

void ReportLayout::abort()
{
    m_canvas.abortJob();
}

void ReportLayout::draw(double xInches, double yDevice, const QString &text)
{
    m_canvas.drawText(ReportText::toDevice(xInches * m_dpiX), ReportText::toDevice(yDevice), text);
}

namespace ReportText {

QString PadNumber(const QString &text)
{
    // Right-aligns a text by padding it before the first character: two spaces for each character
    // short of ten when the text has up to three characters, one space otherwise. "12" gets 16
    // spaces and "1234" gets 6; a text over nine characters comes back unchanged.
    const int n = int(text.size());
    if (n > 9)
        return text;
    const QString pad = n <= 3 ? QStringLiteral("  ") : QStringLiteral(" ");
    return pad.repeated(10 - n) + text;
}

QString quantity(const QString &cellText)
{
    // A holding being watched rather than held has no quantity: nothing to print.
    if (cellText.isEmpty())
        return QString();
    // Commas are stripped before the text is parsed, then the number is formatted again by
    // format2n.
    return GridText::format2n(GridText::StrToFloat(GridText::StripCommas(cellText)));
}

QString withDecimals(const QString &text)
{
    // Only a text with no point gains ".00", so "12.5" stays as it is.
    return text.contains(QLatin1Char('.')) ? text : text + QStringLiteral(".00");
}

int toDevice(double units)
{
    // Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3. fmod on the
    // floored value tells even from odd, negative values included, so -2.5 gives -2.
    const double down = std::floor(units);
    const double rest = units - down;
    if (rest > 0.5)
        return int(down) + 1;
    if (rest < 0.5)
        return int(down);
    return std::fmod(down, 2.0) == 0 ? int(down) : int(down) + 1;
}

QString dateText(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString timeText(const QTime &time)
{
    // The long format names the time zone; a report's clock line reads better without it.
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    // Quoted literal text is copied whole, quotes included, so a 't' inside quotes is kept; only
    // an unquoted 't', the time zone, is dropped.
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        kept += c;
    }
    // Trimming removes the space left behind where the zone stood at either end of the format.
    return QLocale().toString(time, kept.trimmed());
}

} // namespace ReportText
