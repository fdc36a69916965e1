#pragma once

#include "core/errorbudget.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QLabel;
class QTranslator;
class Kegel;

namespace Ui {
class MainWindow;
}

/// The one main window: the cone view with its panels, the menus and the language switch.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

protected:
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private Q_SLOTS:
    void deutsch();
    void englisch();
    void beschreibung();
    /// Puts the computation and the picture under the light of the checked "Licht" entry.
    void chooseLight(QAction *entry);
    /// Computes the error budget at the checked "Toleranz" entry's tolerance, or none.
    void chooseTolerance(QAction *entry);
    /// Keeps the budget the view worked out for the line below the light's.
    void takeBudget(const ErrorBudget::Result &result);

private:
    /// Sets the window's texts, and the names that follow them, in the current language.
    void retranslate();
    /// Says under the results which light they are weighted by; hidden under the plane model.
    void showLight();
    /// Says under the light's line how far K moves within the tolerance; hidden without one.
    void showTolerance();
    /// Lets the window's minimum give way to a screen that is smaller, the content scrolling.
    void fitToScreen();

    Ui::MainWindow *ui;
    QTranslator *translator;
    Kegel *kegel;
    QLabel *lightNote;
    QLabel *toleranceNote;
    /// The latest budget at the current tolerance; none while the first is being worked out.
    std::optional<ErrorBudget::Result> budget;
};
