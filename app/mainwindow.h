#pragma once

#include "core/errorbudget.h"
#include "core/lightprofile.h"
#include "core/placement.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QLabel;
class QTranslator;
class QUndoStack;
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

    /// What one undo step restores: the detectors and the light.
    struct Setup
    {
        Placement placement;
        LightProfile light;
        double pairSpread = 0;
        bool operator==(const Setup &other) const;
    };
    /// Puts the view and the menus in the setup; the next tick records nothing.
    void applySetup(const Setup &setup);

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
    /// Lets the pairs' photons scatter by the checked "Paarstreuung" entry's amount.
    void choosePairSpread(QAction *entry);
    /// Keeps the budget the view worked out for the line below the light's.
    void takeBudget(const ErrorBudget::Result &result);
    /// Forgets the budget of a placement the view no longer shows, until the new one is ready.
    void awaitBudget();
    /// Puts the kfaktor-calc command for the current placement and light on the clipboard.
    void copyPlacement();
    /// Sets the placement and light of a kfaktor-calc command on the clipboard, or says why the
    /// text is none.
    void pastePlacement();
    /// Records the settled setup as one undo step, unless it is unchanged or a drag goes on.
    void record();

private:
    /// Sets the window's texts, and the names that follow them, in the current language.
    void retranslate();
    /// Says under the results which light they are weighted by; hidden under the plane model.
    void showLight();
    /// Says under the light's line how far K moves within the tolerance; hidden without one.
    void showTolerance();
    /// Checks the "Licht" entry that the view's light is.
    void checkLightEntry();
    /// Checks the "Paarstreuung" entry of the view's pair spread; none for another amount.
    void checkPairSpreadEntry();
    /// Why a placement read from text breaks the panel's rules, or nothing.
    QString placementProblem(const Placement &placement) const;
    /// Lets the window's minimum give way to a screen that is smaller, the content scrolling.
    void fitToScreen();

    Ui::MainWindow *ui;
    QTranslator *translator;
    Kegel *kegel;
    QLabel *lightNote;
    QLabel *toleranceNote;
    /// The latest budget at the current tolerance; none while the first is being worked out.
    std::optional<ErrorBudget::Result> budget;
    QUndoStack *history;
    /// The setup the last recorded step ended in; none before the first tick.
    std::optional<Setup> recorded;
};
