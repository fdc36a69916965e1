#pragma once

#include "core/lightprofile.h"

#include <QDialog>

#include <optional>

namespace Ui {
class CustomLightDialog;
}

/// Asks for a ring of the user's own: hard edges or Gaussian, and its two numbers, checked by the
/// rules kfaktor-calc's --ring obeys. OK is offered only for numbers that pass them.
class CustomLightDialog : public QDialog
{
    Q_OBJECT

public:
    /// Starts from the light's numbers where it is a ring, else from the Gaussian ring's.
    explicit CustomLightDialog(const LightProfile &light, QWidget *parent = nullptr);
    ~CustomLightDialog() override;

    /// The light the fields give, or nothing while they break a rule.
    std::optional<LightProfile> light() const;

protected:
    void changeEvent(QEvent *e) override;

private:
    /// The shape the profile box shows.
    LightProfile::Shape shape() const;
    /// Names the two numbers after the shape and shows why the numbers are refused, if they are.
    void check();

    Ui::CustomLightDialog *ui;
};
