// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

class ReportCanvas;

// The page every report shares: a header with date, time, page number, the centred
// title, the column headings and a rule; rows 0.15 inch apart; a new page once the
// last row lies below 9.55 inches. Positions are in inches and become device units
// with the printer's resolution.
class ReportLayout {
public:
    struct Heading {
        QString text;
        double x; // inches
    };

    ReportLayout(ReportCanvas &canvas, QString title, QList<Heading> headings,
                 QDateTime now = QDateTime::currentDateTime());

    // Starts the job and prints the first page's header. False when the user declined.
    bool start();
    // Starts a new page with its header when the last row lies below the limit.
    void breakIfFull();
    // Moves the row position down to the next row's line.
    void advance();
    // Draws `text` on the current row's line.
    void drawAt(double xInches, const QString &text);
    // One whole row: the page-break test, the advance, then each text at its x.
    void addRow(const QList<std::pair<double, QString>> &cells);
    void finish();
    void abort();

    // The number the next header will carry.
    int pageCounter() const { return m_page; }
    // Device units from the top of the printable area; never rounded.
    double rowPosition() const { return m_rowY; }

    static constexpr double kPageWidth = 8.3;
    static constexpr double kPageHeight = 10.8;
    static constexpr double kBottomMargin = 1.25;
    static constexpr double kRowStep = 0.15;
    static constexpr double kRuleY = 1.26;

private:
    void PrintPageHeader();
    void draw(double xInches, double yDevice, const QString &text);

    ReportCanvas &m_canvas;
    QString m_title;
    QList<Heading> m_headings;
    QDateTime m_now;
    int m_dpiX = 0;
    int m_dpiY = 0;
    int m_page = 1;
    double m_rowY = 0;
};

namespace ReportText {

// Rough right alignment in a proportional font: blanks in front of a short number.
QString PadNumber(const QString &text);
// A grid quantity (commas allowed) as "###,###,##0.00". An empty cell stays empty;
// any other text that is not a number throws AppError with the conversion message.
QString quantity(const QString &cellText);
// `text` with ".00" added when it holds no decimal point.
QString withDecimals(const QString &text);
// Nearest device unit, halves to the even one.
int toDevice(double units);
// Today's date and the time as the user's locale writes them (the time without a zone).
QString dateText(const QDate &date);
QString timeText(const QTime &time);

} // namespace ReportText
