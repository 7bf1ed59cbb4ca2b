// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// What a report draws on: a print job of pages, in device units of the printer. The
// report works out every position itself; the canvas only measures and draws.
class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;

    // Starts a job named `title` and its first page. False when the user declined to
    // say where the report should go; throws AppError when no job can start.
    virtual bool beginJob(const QString &title) = 0;
    // Logical dots per inch of the device, read once the job has started.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    virtual void newPage() = 0;
    // Only the size changes; the typeface stays the device's own.
    virtual void setFontSize(int points) = 0;
    virtual int textWidth(const QString &text) const = 0;
    // The text's top-left corner goes to (x, y).
    virtual void drawText(int x, int y, const QString &text) = 0;
    // Hands the pages on; throws AppError when they cannot be delivered (the job is
    // then dropped).
    virtual void endJob() = 0;
    // Drops a started job: nothing of it reaches the printer or a file. Harmless when
    // no job runs.
    virtual void abortJob() = 0;
    // Where the last finished job went: the file written, or empty for a printer.
    virtual QString savedFile() const = 0;
};
