// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Options files as the program writes them, for the tests that read and rewrite one.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The nineteen lines of an options file of someone who never touched the later options.
inline const QStringList kNineteenOptionLines{"Stocks1.Stk",
                                              "/home/ann/Lists",
                                              "/home/ann/ring.wav",
                                              "40",
                                              "30",
                                              "700",
                                              "900",
                                              "200",
                                              "150",
                                              "500",
                                              "600",
                                              "300",
                                              "TRUE",
                                              "FALSE",
                                              "TRUE",
                                              "FALSE",
                                              "TRUE",
                                              "TRUE",
                                              "FALSE"};

// The bytes of an options file of `lines`, each closed by CR LF as the program writes it.
inline QByteArray optionsBytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}
