// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include "app/basecurrency.h"
#include "app/colorscheme.h"
#include "app/linereader.h"
#include "app/settingsevents.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

TGlobals &Globals()
{
    static TGlobals globals;
    return globals;
}

namespace Settings {

void SetDefaultColors(TGlobals &g)
{
    ColorScheme::setDefaults(g);
}

void SetDefaultOptions(TGlobals &g, const QString &programFolder)
{
    g.BoldText = false;
    g.GridLines = false;
    g.StockListsPath = programFolder;
    g.HelpLeft = 1500;
    g.HelpTop = 100;
    g.HelpHeight = 1400;
    g.HelpWidth = 1000;
    g.RingAlarm = false;
    g.AutoTimer = false;
    g.TimerInterval = 60;
    g.StaleDays = TGlobals::kDefaultStaleDays;
    g.BaseCurrency.clear();
}

namespace {

QString flagText(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

bool isQuoteServiceAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString ReadOptionsFile(const QString &path, TGlobals &g, WindowGeometry &geometry)
{
    g.StartUpList.clear();
    if (!QFileInfo(path).isFile())
        return QString();
    QStringList lines;
    if (!TextFile::readLines(path, &lines))
        return QString();

    LineReader r(lines);
    g.StartUpList = r.text();
    g.StockListsPath = r.text();
    g.AlertSoundFile = r.text();
    for (qint32 *field : {&geometry.left, &geometry.top, &geometry.height, &geometry.width, &g.HelpLeft, &g.HelpTop,
                          &g.HelpHeight, &g.HelpWidth, &g.TimerInterval}) {
        if (!r.integer(field))
            return QString();
    }
    g.BoldText = g.GridLines = g.HorzGridLines = g.VertGridLines = g.ShowStartTips = false;
    for (bool *flag : {&g.BoldText, &g.GridLines, &g.HorzGridLines, &g.VertGridLines, &g.AutoTimer, &g.RingAlarm,
                       &g.ShowStartTips}) {
        if (r.text().toUpper() == QLatin1String("TRUE"))
            *flag = true;
    }
    // Only an address counts: in a file shifted by an extra line a flag's text lands here.
    const QString service = r.text().trimmed();
    g.QuoteService = isQuoteServiceAddress(service) ? service : QString();
    // After the service line (empty then), only where the user changed it.
    bool ok = false;
    const int staleDays = r.text().trimmed().toInt(&ok);
    if (ok && staleDays >= 0)
        g.StaleDays = staleDays;
    // A code that is not one is passed over: the totals then ask again.
    const QString base = r.text().trimmed();
    if (!base.isEmpty() && BaseCurrency::problem(base).isEmpty())
        g.BaseCurrency = base;
    return path;
}

bool WriteOptionsFile(const QString &path, const TGlobals &g, const WindowGeometry &geometry, QString *error)
{
    QStringList lines{g.StartUpList, g.StockListsPath, g.AlertSoundFile};
    for (qint32 v : {geometry.left, geometry.top, geometry.height, geometry.width, g.HelpLeft, g.HelpTop, g.HelpHeight,
                     g.HelpWidth, g.TimerInterval})
        lines << QString::number(v);
    for (bool b :
         {g.BoldText, g.GridLines, g.HorzGridLines, g.VertGridLines, g.AutoTimer, g.RingAlarm, g.ShowStartTips})
        lines << flagText(b);
    // The service line is written only when the user chose another service, so a
    // default file stays the nineteen lines every older copy reads.
    const bool base = !g.BaseCurrency.isEmpty();
    if (!g.QuoteService.trimmed().isEmpty() || g.StaleDays != TGlobals::kDefaultStaleDays || base)
        lines << g.QuoteService.trimmed();
    // Older copies stop reading at the service line; an empty one is no service to them.
    if (g.StaleDays != TGlobals::kDefaultStaleDays || base)
        lines << QString::number(g.StaleDays);
    // Last, and only once chosen, so a file of someone who never chose one stays as it was.
    if (base)
        lines << g.BaseCurrency;
    return TextFile::writeLines(path, lines, error);
}

} // namespace Settings

SettingsEvents &settingsEvents()
{
    static SettingsEvents events;
    return events;
}
