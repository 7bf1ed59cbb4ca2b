// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/printercanvas.h"

#include "platform/apperror.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryDir>

// Carries a report job either to the default printer or, when the target is PdfFile or no default
// printer exists, to a PDF file the user names. beginJob builds the QPrinter and QPainter and must
// come first, since the measuring and drawing calls use both. endJob or abortJob then closes the
// job, and each ends in reset, which drops the painter, the printer and the temporary folder. A
// PDF is first written into a temporary folder and copied over the chosen path only once the
// painter has ended without error, so a failed job leaves that file as it was. savedFile keeps the
// path of the last PDF delivered.
PrinterCanvas::PrinterCanvas(Prompts &prompts, std::function<QString()> pdfFolder, Target target)
    : m_prompts(prompts), m_pdfFolder(std::move(pdfFolder)), m_target(target)
{
}

PrinterCanvas::~PrinterCanvas()
{
    // A job still running when the canvas goes is dropped, so its pages reach neither the printer
    // nor a file.
    abortJob();
}

bool PrinterCanvas::hasDefaultPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

namespace {

// A report's title as a file name: "Performance Report - All Time", never a colon or the
// slashes of a date, which some file systems refuse.
QString fileNameOf(const QString &title)
{
    QString name = title;
    name.replace(QStringLiteral(": "), QStringLiteral(" - "));
    // Each character in this set, and each control character, becomes a hyphen: "Report: 01/02"
    // first turns into "Report - 01/02", then into "Report - 01-02".
    for (QChar &c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('-');
    return name.trimmed();
}

} // namespace

bool PrinterCanvas::beginJob(const QString &title)
{
    // A job left open from before is dropped first, so each job starts with no printer, painter or
    // temporary folder.
    abortJob();
    // Cleared here so that a declined or failed job reports no path from an earlier one.
    m_savedFile.clear();
    // A PdfFile target, or a machine with no default printer, sends the job down the PDF branch.
    const bool toPrinter = m_target == Target::DefaultPrinter && hasDefaultPrinter();
    if (toPrinter) {
        m_printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    } else {
        // The user answers a dialog: not under the busy pointer of the job around it.
        const bool busy = QApplication::overrideCursor() != nullptr;
        if (busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_pdfPath = m_prompts.saveFile(QStringLiteral("Save %1 as PDF").arg(title), m_pdfFolder(),
                                       fileNameOf(title) + QStringLiteral(".pdf"), QStringLiteral("PDF files (*.pdf)"),
                                       QStringLiteral("pdf"));
        if (busy)
            QApplication::restoreOverrideCursor();
        // Empty when the user cancelled the dialog; nothing has been created yet, so returning
        // false needs no cleanup.
        if (m_pdfPath.isEmpty())
            return false;
        // The PDF is drawn into this folder; endJob copies it to m_pdfPath, and reset deletes the
        // folder with whatever is left in it.
        m_pdfTemp = std::make_unique<QTemporaryDir>();
        if (!m_pdfTemp->isValid())
            throw AppError(QStringLiteral("The report could not be prepared: %1").arg(m_pdfTemp->errorString()));
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_pdfTemp->filePath(QStringLiteral("report.pdf")));
        // Locales that do not use metric units get Letter paper; every other locale gets A4.
        const bool letter = QLocale().measurementSystem() != QLocale::MetricSystem;
        // A printer's usual unprintable border, so the page looks as it would on paper.
        m_printer->setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                             QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                                             QPageLayout::Inch));
    }
    m_printer->setDocName(title);
    m_printer->setCreator(QStringLiteral("Vantori"));
    m_painter = std::make_unique<QPainter>();
    // On failure the printer's name is read before reset destroys the printer.
    if (!m_painter->begin(m_printer.get())) {
        const QString where = toPrinter ? QStringLiteral("The printer \"%1\"").arg(m_printer->printerName())
                                        : QStringLiteral("The PDF writer");
        reset();
        throw AppError(QStringLiteral("%1 could not start the report \"%2\".").arg(where, title));
    }
    // No ligatures: "Difference" must stay searchable and copyable as typed.
    QFont font = m_painter->font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    m_painter->setFont(font);
    return true;
}

int PrinterCanvas::dpiX() const
{
    // Valid only between beginJob and the end of the job; outside it m_printer is null.
    return m_printer->logicalDpiX();
}

int PrinterCanvas::dpiY() const
{
    return m_printer->logicalDpiY();
}

void PrinterCanvas::newPage()
{
    if (!m_printer->newPage())
        throw AppError(QStringLiteral("The printer could not start a new page."));
}

void PrinterCanvas::setFontSize(int points)
{
    QFont f = m_painter->font();
    f.setPointSize(points);
    m_painter->setFont(f);
}

int PrinterCanvas::textWidth(const QString &text) const
{
    // Measured against the printer rather than the screen, so widths come in the same device units
    // that drawText uses.
    return QFontMetrics(m_painter->font(), m_printer.get()).horizontalAdvance(text);
}

void PrinterCanvas::drawText(int x, int y, const QString &text)
{
    const QFontMetrics metrics(m_painter->font(), m_printer.get());
    // QPainter places text on its baseline, so adding the ascent turns the caller's y into the top
    // edge of the text.
    m_painter->drawText(x, y + metrics.ascent(), text);
}

void PrinterCanvas::endJob()
{
    // Nothing to deliver when no job began or it has already been ended or dropped.
    if (!m_painter)
        return;
    // Both steps must succeed: a printer left in its error state counts as a failure even when the
    // painter ended cleanly.
    const bool ok = m_painter->end() && m_printer->printerState() != QPrinter::Error;
    if (!ok) {
        reset();
        throw AppError(QStringLiteral("The report could not be printed."));
    }
    if (m_pdfTemp) {
        // The file the user named is replaced only by a complete report.
        QFile pdf(m_printer->outputFileName());
        QSaveFile out(m_pdfPath);
        // Any failed step, a short write included, counts as not written; the QSaveFile is then
        // never committed, so the named file stays as it was.
        const bool written = pdf.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)
                             && out.write(pdf.readAll()) == pdf.size() && out.commit();
        const QString error = out.errorString();
        pdf.close();
        // The path is copied because reset clears m_pdfPath; reset runs before the throw, so a
        // failed save leaves no job open.
        const QString path = m_pdfPath;
        reset();
        if (!written)
            throw AppError(QStringLiteral("The report could not be saved as \"%1\": %2").arg(path, error));
        m_savedFile = path;
        return;
    }
    reset();
}

void PrinterCanvas::abortJob()
{
    if (m_painter && m_painter->isActive()) {
        // The printer is aborted before the painter ends, so ending the painter does not deliver
        // the pages.
        m_printer->abort();
        m_painter->end();
    }
    reset();
}

void PrinterCanvas::reset()
{
    // The painter goes before the printer it paints on.
    m_painter.reset();
    m_printer.reset();
    m_pdfTemp.reset(); // takes an unfinished PDF with it
    m_pdfPath.clear();
}
