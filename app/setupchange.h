#pragma once

#include "app/mainwindow.h"

#include <QUndoCommand>

/// One step on the undo stack: the setup before a change and after it. The change has happened
/// when the step is recorded, so its first redo does nothing.
class SetupChange : public QUndoCommand
{
public:
    SetupChange(MainWindow *window, const MainWindow::Setup &before,
                const MainWindow::Setup &after);

    void undo() override;
    void redo() override;

private:
    MainWindow *window;
    MainWindow::Setup before;
    MainWindow::Setup after;
    bool done = false;
};
