#include "app/mainwindow.h"
#include "view/randomsource.h"

#include <QApplication>
#include <QIcon>
#include <QList>
#include <QTime>

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler defaultHandler = nullptr;
QList<HeldMessage> heldMessages;

// Without a display Qt reports a broken installation, and aborts. Where the platform messages
// show that no display could be reached, the user is told that, in one line, and how to give
// one. The text is English only: it is written before any window or catalogue exists, and the
// program starts in English.
bool noDisplay(const QString &fatal)
{
    if (!fatal.contains(QLatin1String("no Qt platform plugin could be initialized")))
        return false;
    for (const HeldMessage &m : heldMessages) {
        if (m.text.contains(QLatin1String("could not connect to display"))
            || m.text.contains(QLatin1String("Failed to create wl_display")))
            return true;
    }
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// While the application object starts, the platform's messages are held back: they either
// explain a missing display, which gets its own line, or are passed on unchanged.
void holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg && noDisplay(text)) {
        std::fputs("kfaktor: no graphical display found; start it in a desktop session, or set "
                   "DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running display.\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtFatalMsg) {
        for (const HeldMessage &m : heldMessages)
            defaultHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()),
                           m.text);
        defaultHandler(type, context, text);
        return;
    }
    heldMessages.append({type, QByteArray(context.category), text});
}

void passHeldMessagesOn()
{
    qInstallMessageHandler(defaultHandler);
    for (const HeldMessage &m : std::as_const(heldMessages))
        defaultHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()),
                       m.text);
    heldMessages.clear();
}

} // namespace

int main(int argc, char **argv)
{
    defaultHandler = qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    passHeldMessagesOn();

    QApplication::setApplicationName(QStringLiteral("kfaktor"));
    QApplication::setApplicationVersion(QStringLiteral(KFAKTOR_VERSION));
    // Wayland compositors and task bars find the installed desktop entry and its icon by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(KFAKTOR_APP_ID));
    // Needs Qt's SVG icon engine; without it the icon stays empty and the desktop picks one.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/" KFAKTOR_APP_ID ".svg")));
    // Whole seconds since local midnight: two starts in the same second place alike.
    RandomSource::seed(static_cast<quint32>(QTime(0, 0).msecsTo(QTime::currentTime()) / 1000));
    MainWindow window;
    window.show();
    return app.exec();
}
