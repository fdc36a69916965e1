/*
 * Edits a ring light as two numbers whose meaning depends on the chosen profile. The constructor
 * fills the widgets from a given light, then every change to the profile or a text runs check(),
 * which relabels the fields, shows the first broken rule and enables or disables OK. light()
 * parses the same widgets again instead of keeping a result, so the widgets hold the only state
 * and both paths must apply the same rules.
 */
#include "dialogs/customlightdialog.h"
#include "ui_customlightdialog.h"

#include "core/numbertext.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString shortest(double v)
{
    // The length comes from the end pointer that format() returns, so the text needs no
    // terminating zero.
    char buffer[NumberText::maxLength + 1];
    const char *end = NumberText::format(v, buffer);
    return QString::fromLatin1(buffer, end - buffer);
}
} // namespace

CustomLightDialog::CustomLightDialog(const LightProfile &light, QWidget *parent)
    : QDialog(parent), ui(new Ui::CustomLightDialog)
{
    ui->setupUi(this);
    const bool annulus = light.shape() == LightProfile::Shape::Annulus;
    const LightProfile start = light.isUniform() ? LightProfile::gauss() : light;
    ui->profile->setCurrentIndex(annulus ? 0 : 1);
    ui->first->setText(shortest(annulus ? start.inner() : start.radius()));
    ui->second->setText(shortest(annulus ? start.outer() : start.fwhm()));
    // Connected only after the fields are filled, so check() doesn't run on a half-filled dialog;
    // the call below sets the initial state once.
    connect(ui->profile, &QComboBox::currentIndexChanged, this, &CustomLightDialog::check);
    connect(ui->first, &QLineEdit::textChanged, this, &CustomLightDialog::check);
    connect(ui->second, &QLineEdit::textChanged, this, &CustomLightDialog::check);
    check();
}

CustomLightDialog::~CustomLightDialog()
{
    delete ui;
}

LightProfile::Shape CustomLightDialog::shape() const
{
    // Index 0 must stay the annulus, as the constructor assumes too; any other index, even -1 for
    // no selection, counts as Gauss.
    return ui->profile->currentIndex() == 0 ? LightProfile::Shape::Annulus
                                            : LightProfile::Shape::Gauss;
}

namespace {
/// The number of a field as kfaktor-calc reads one; the rule it breaks otherwise.
std::optional<LightProfile::ParseError> read(const QLineEdit *field, const char *what, double &v)
{
    // Must outlive the parse, since the string_view points into these bytes.
    const QByteArray text = field->text().toUtf8();
    const NumberText::Parse parsed =
        NumberText::parse(std::string_view(text.constData(), std::size_t(text.size())), v);
    if (parsed == NumberText::Parse::Ok)
        return std::nullopt;
    LightProfile::ParseError error;
    error.rule = parsed == NumberText::Parse::NotFinite
                     ? LightProfile::ParseError::Rule::NotFinite
                     : LightProfile::ParseError::Rule::NotANumber;
    error.what = QLatin1String(what);
    error.text = field->text();
    return error;
}
} // namespace

std::optional<LightProfile> CustomLightDialog::light() const
{
    const bool annulus = shape() == LightProfile::Shape::Annulus;
    double a = 0;
    double b = 0;
    // A true operand means an error. The short circuit lets the range check see only numbers that
    // both parsed.
    if (read(ui->first, annulus ? "INNER" : "RADIUS", a)
        || read(ui->second, annulus ? "OUTER" : "FWHM", b) || LightProfile::check(shape(), a, b))
        return std::nullopt;
    return annulus ? LightProfile::annulus(a, b) : LightProfile::gauss(a, b);
}

void CustomLightDialog::check()
{
    const bool annulus = shape() == LightProfile::Shape::Annulus;
    ui->firstLabel->setText(annulus ? tr("Innenradius (INNER)") : tr("Radius (RADIUS)"));
    ui->secondLabel->setText(annulus ? tr("Außenradius (OUTER)") : tr("Halbwertsbreite (FWHM)"));
    double a = 0;
    double b = 0;
    std::optional<LightProfile::ParseError> error =
        read(ui->first, annulus ? "INNER" : "RADIUS", a);
    if (!error)
        error = read(ui->second, annulus ? "OUTER" : "FWHM", b);
    if (!error)
        error = LightProfile::check(shape(), a, b);
    ui->problem->setText(error ? error->message() : QString());
    ui->problem->setVisible(bool(error));
    ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(!error);
}

void CustomLightDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // retranslateUi() puts the form's own texts back, so the labels for the current shape and
        // the message must be set again.
        check();
    }
}
