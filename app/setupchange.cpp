/*
 * Undo and redo pass a stored setup to applySetup(); the redo() that push() runs only sets done.
 */
#include "app/setupchange.h"

SetupChange::SetupChange(MainWindow *window, const MainWindow::Setup &before,
                         const MainWindow::Setup &after)
    : window(window), before(before), after(after)
{}

void SetupChange::undo()
{
    window->applySetup(before);
}

void SetupChange::redo()
{
    if (done)
        window->applySetup(after);
    done = true;
}
