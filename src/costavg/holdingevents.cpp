// SPDX-License-Identifier: GPL-3.0-or-later
#include "costavg/holdingevents.h"

namespace HoldingEvents {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Dividend:
        return QStringLiteral("Dividend");
    case Kind::Fee:
        return QStringLiteral("Fee");
    case Kind::Split:
        return QStringLiteral("Split");
    }
    return QString();
}

QString EventsPath(const QString &stockListsPath, const QString &listFileName)
{
    return stockListsPath + QLatin1Char('/') + listFileName.chopped(std::min<qsizetype>(3, listFileName.size()))
           + QStringLiteral("Sde");
}

bool Read(const QString &, QList<Event> *events, QString *)
{
    events->clear();
    return true;
}

bool Write(const QString &, const QList<Event> &, QString *)
{
    return true;
}

bool WriteFor(const QString &, const QString &, const QList<Event> &, QString *)
{
    return true;
}

QList<Event> eventsOf(const QList<Event> &, const QString &)
{
    return {};
}

QString problem(const Event &, const QDate &)
{
    return QString();
}

} // namespace HoldingEvents
