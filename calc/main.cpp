#include "calc/arguments.h"
#include "calc/runner.h"
#include "calc/standardstreams.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <csignal>
#include <memory>

int main(int argc, char **argv)
{
    const StandardStreams streams = StandardStreams::claim();
    // Past a file size limit a write should fail and be reported, with the table's old file
    // kept, rather than end the program by a signal halfway through.
    std::signal(SIGXFSZ, SIG_IGN);
    // Drawing text needs a QGuiApplication; the tool never shows a window, so it runs on the
    // offscreen platform whatever the environment says. Without a plot Qt Core is enough.
    std::unique_ptr<QCoreApplication> app;
    if (Arguments::asksForPlot(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Setting up the platform, Qt warns about the desktop session (XDG_RUNTIME_DIR unset
        // and the like), which a tool without windows does not need: noise on a script's stderr.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (type == QtCriticalMsg || type == QtFatalMsg)
                    previous(type, context, message);
            });
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previous);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The tool's own diagnostics are English; the system's error texts must not bring a second
    // language into the same line.
    std::setlocale(LC_MESSAGES, "C");
    QCoreApplication::setApplicationName(QStringLiteral("kfaktor-calc"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KFAKTOR_VERSION));
    return Runner::run(Arguments::parse(QCoreApplication::arguments()), streams);
}
