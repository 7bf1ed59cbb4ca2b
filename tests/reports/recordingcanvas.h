// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A print job kept in memory: every text with its page, font size and device point,
// at a fixed resolution (different across and down, so a mix-up shows).
#include "reports/reportcanvas.h"

#include <QList>
#include <QString>
#include <QStringList>

class RecordingCanvas : public ReportCanvas {
public:
    struct Text {
        int page;
        int size;
        int x;
        int y;
        QString text;
    };

    int resX = 600;
    int resY = 300;
    bool declines = false; // the user does not say where the report goes
    QString savedAs;       // what a finished job reports as its file

    QString title;
    int started = 0;
    int ended = 0;
    int aborted = 0;
    bool running = false;
    int pages = 0;
    QList<Text> texts;
    QStringList misuse; // calls a real printer would refuse

    bool beginJob(const QString &jobTitle) override
    {
        if (running)
            misuse << QStringLiteral("job started twice");
        if (declines)
            return false;
        title = jobTitle;
        ++started;
        running = true;
        pages = 1;
        texts.clear();
        return true;
    }
    int dpiX() const override { return resX; }
    int dpiY() const override { return resY; }
    void newPage() override
    {
        check(QStringLiteral("newPage"));
        ++pages;
    }
    void setFontSize(int points) override
    {
        check(QStringLiteral("setFontSize"));
        m_size = points;
    }
    // Five units a character a point: simple enough to work out by hand.
    int textWidth(const QString &text) const override { return int(text.size()) * m_size * 5; }
    void drawText(int x, int y, const QString &text) override
    {
        check(QStringLiteral("drawText"));
        texts << Text{pages, m_size, x, y, text};
    }
    void endJob() override
    {
        check(QStringLiteral("endJob"));
        running = false;
        ++ended;
    }
    void abortJob() override
    {
        if (running)
            ++aborted;
        running = false;
    }
    QString savedFile() const override { return savedAs; }

    QList<Text> onPage(int page) const
    {
        QList<Text> out;
        for (const Text &t : texts)
            if (t.page == page)
                out << t;
        return out;
    }
    // The texts drawn below the header's rule on one page, line by line, each line
    // "x:text" joined by " | ".
    QStringList rows(int page) const
    {
        QStringList out;
        int lastY = -1;
        for (const Text &t : onPage(page)) {
            if (t.y <= ruleY())
                continue;
            const QString cell = QStringLiteral("%1:%2").arg(t.x).arg(t.text);
            if (t.y == lastY)
                out.last() += QStringLiteral(" | ") + cell;
            else
                out << cell;
            lastY = t.y;
        }
        return out;
    }
    QList<int> rowYs(int page) const
    {
        QList<int> out;
        for (const Text &t : onPage(page))
            if (t.y > ruleY() && (out.isEmpty() || out.last() != t.y))
                out << t.y;
        return out;
    }
    int ruleY() const { return int(1.26 * resY + 0.5); }

private:
    void check(const QString &call)
    {
        if (!running)
            misuse << call + QStringLiteral(" outside a job");
    }
    int m_size = 0;
};
