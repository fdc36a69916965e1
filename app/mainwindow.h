#pragma once

#include <QMainWindow>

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

private:
    /// Sets the window's texts, and the names that follow them, in the current language.
    void retranslate();
    /// Says under the results which light they are weighted by; hidden under the plane model.
    void showLight();
    /// Lets the window's minimum give way to a screen that is smaller, the content scrolling.
    void fitToScreen();

    Ui::MainWindow *ui;
    QTranslator *translator;
    Kegel *kegel;
    QLabel *lightNote;
};
