// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "reports/reportcanvas.h"

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

class Prompts;
class QPainter;
class QPrinter;
class QTemporaryDir;

// The one place reports reach a printer. A job goes to the default printer; when the
// machine has none (or a PDF is asked for) the user picks a PDF file instead, written
// whole or not at all.
class PrinterCanvas : public ReportCanvas {
public:
    enum class Target { DefaultPrinter, PdfFile };

    // `pdfFolder` gives the folder the PDF file is proposed in when a job starts.
    PrinterCanvas(Prompts &prompts, std::function<QString()> pdfFolder, Target target = Target::DefaultPrinter);
    ~PrinterCanvas() override;

    bool beginJob(const QString &title) override;
    int dpiX() const override;
    int dpiY() const override;
    void newPage() override;
    void setFontSize(int points) override;
    int textWidth(const QString &text) const override;
    void drawText(int x, int y, const QString &text) override;
    void endJob() override;
    void abortJob() override;
    QString savedFile() const override { return m_savedFile; }

    // True when the system names a default printer.
    static bool hasDefaultPrinter();

private:
    void reset();

    Prompts &m_prompts;
    std::function<QString()> m_pdfFolder;
    Target m_target;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<QTemporaryDir> m_pdfTemp;
    QString m_pdfPath;   // where the finished PDF goes
    QString m_savedFile; // of the last finished job
};
