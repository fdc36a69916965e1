#pragma once

class Beschreibung;
class QWidget;

/// Drives the main window's menus as a user does, for the tests that need it.
namespace MenuDriver {

/// Triggers the window's action with that object name, as a click on its menu entry does.
void trigger(const QWidget *window, const char *action);

/// Opens a description dialog through its menu entry; the newly shown dialog, or null.
Beschreibung *openDescription(const QWidget *window);

} // namespace MenuDriver
