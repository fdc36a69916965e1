#include "app/mainwindow.h"
#include "view/randomsource.h"

#include <QApplication>
#include <QIcon>
#include <QTime>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
