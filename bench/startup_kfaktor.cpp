// Start-up probe: the real main window, run until the first computation's texts are in the
// panels, then quit. The driver (startup_compare) times it against startup_empty.
#include "app/mainwindow.h"
#include "view/kegel.h"
#include "view/randomsource.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RandomSource::seed(1);
    MainWindow window;
    window.show();
    // kfaktor is the last text of every computation, on success and on the error path alike;
    // the panel's own connection was made first, so its box is filled when this one runs.
    QObject::connect(window.findChild<Kegel *>(), &Kegel::kfaktor, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A probe that never sees a result must not hang the benchmark.
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); });
    return app.exec();
}
