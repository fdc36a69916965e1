#include "app/mainwindow.h"
#include "view/randomsource.h"

#include <QApplication>
#include <QTime>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Whole seconds since local midnight: two starts in the same second place alike.
    RandomSource::seed(static_cast<quint32>(QTime(0, 0).msecsTo(QTime::currentTime()) / 1000));
    MainWindow window;
    window.show();
    return app.exec();
}
