// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/mainwindow.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/soundplayer.h"
#include "platform/textfile.h"

#include "app/folders.h"
#include "quotes/keychainstore.h"
#include "transfer/commandline.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <cstdlib>

int main(int argc, char **argv)
{
    TextFile::ignoreFileSizeSignal();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Keys go to the desktop's key ring where a session has one to offer; else they stay in
    // the owner-only options file. The command line reads them the same way.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        ApiKeys::setStore(std::make_unique<KeychainStore>());

    // Export, import, help and version run without a window, so without a display too.
    if (CommandLine::wantsNoWindow(arguments)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Vantori"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VANTORI_VERSION));
        return CommandLine::run(QCoreApplication::arguments(),
                                Folders::forThisProcess(QStringLiteral(VANTORI_DATA_FROM_BIN)), stdout, stderr);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantori"));
    // No display name: Qt would add it to every caption ("Vantori - list — Vantori"),
    // and the application name already stands wherever the title is asked for.
    QApplication::setApplicationVersion(QStringLiteral(VANTORI_VERSION));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantori.Vantori"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    Globals(); // the settings object exists before any window

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Keeps stock lists and values them at current prices."));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("list"), QStringLiteral("A stock list (.Stk) to open at start."),
                                  QStringLiteral("[list]"));
    options.process(app);

    ProgramFolders folders = Folders::forThisProcess(QStringLiteral(VANTORI_DATA_FROM_BIN));
    const QStringList folderMessages = Folders::prepare(folders);

    QtPrompts prompts;
    DesktopShell shell;
    WaveSoundPlayer sound;
    TVantori1 window(PlatformServices{&prompts, &shell, &sound}, folders);
    prompts.setParent(&window);
    if (!options.positionalArguments().isEmpty())
        window.openAtStart(QFileInfo(options.positionalArguments().constFirst()).absoluteFilePath());
    window.show();
    // Said once the window is up, so the message stands over it.
    if (!folderMessages.isEmpty())
        QTimer::singleShot(0, &window, [p = static_cast<Prompts *>(&prompts), folderMessages] {
            for (const QString &message : folderMessages)
                p->error(message);
        });
    // For the start-up benchmark: leave as soon as the window has shown its list, without
    // the tear-down, which is not part of starting.
    if (qEnvironmentVariableIsSet("VANTORI_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, [] { std::_Exit(0); });
    return app.exec();
}
