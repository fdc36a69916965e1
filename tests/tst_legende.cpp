#include "app/mainwindow.h"
#include "panels/legende.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QAccessible>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <cmath>

namespace {
/// Records every rectangle the panel sends, with the detector's code. As the connections' context
/// it is disconnected when it goes, even if the panel sends later (closing the window moves the
/// focus out of a field).
class Mitschrift : public QObject
{
public:
    explicit Mitschrift(legende *panel)
    {
        connect(panel, &legende::atnpos, this, [this](QRectF r) { liste << qMakePair("at", r); });
        connect(panel, &legende::arnpos, this, [this](QRectF r) { liste << qMakePair("ar", r); });
        connect(panel, &legende::btnpos, this, [this](QRectF r) { liste << qMakePair("bt", r); });
        connect(panel, &legende::brnpos, this, [this](QRectF r) { liste << qMakePair("br", r); });
    }
    QList<QPair<QString, QRectF>> liste;
};

QLineEdit *feld(const legende *panel, const QString &name)
{
    return panel->findChild<QLineEdit *>(name);
}

QComboBox *box(const legende *panel, const QString &name)
{
    return panel->findChild<QComboBox *>(name);
}

int detektorIndex(const QString &code)
{
    return QStringList{"at", "ar", "bt", "br"}.indexOf(code);
}

// What the panel reads from a field that shows the panel's own number text.
double wert(const QLineEdit *feld)
{
    return feld->text().toDouble();
}

void ersetzeText(QLineEdit *feld, const QString &text)
{
    feld->selectAll();
    QTest::keyClick(feld, Qt::Key_Backspace);
    QTest::keyClicks(feld, text);
}

// The panel's own text colour is what an unmarked field shows.
bool isMarked(const QLineEdit *field, const QWidget *panel)
{
    return field->palette().color(QPalette::Text) != panel->palette().color(QPalette::Text);
}

// Contrast ratio as the web's accessibility guidelines define it; 4.5 is their minimum for text.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QPalette darkScheme()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return p;
}
} // namespace

class TestLegende : public QObject
{
    Q_OBJECT

private:
    static void warteAufTick(const MainWindow &window)
    {
        QTRY_VERIFY(!window.findChild<Kegel *>()->tickScheduled());
    }
    static void aktiviere(MainWindow &window)
    {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private Q_SLOTS:
    void cleanup();
    void numberText_data();
    void numberText();
    void nothingSentBeforeFirstTick();
    void typedCentreMakesTheRoundTrip_data();
    void typedCentreMakesTheRoundTrip();
    void unacceptableInputSendsNothing_data();
    void unacceptableInputSendsNothing();
    void fifthDecimalCannotBeTyped_data();
    void fifthDecimalCannotBeTyped();
    void leavingAFieldSendsOnce_data();
    void leavingAFieldSendsOnce();
    void sizeChoiceSendsCentreAndSize();
    void emptyFieldSendsZero();
    void unknownSizeLeavesBoxEmpty_data();
    void unknownSizeLeavesBoxEmpty();
    void centreAcrossTheLineIsPushedBack_data();
    void centreAcrossTheLineIsPushedBack();
    void reportsAreNotSentBack();
    void swatchesShowTheDetectorColours_data();
    void swatchesShowTheDetectorColours();
    void labelsNameTheirFields();
    void tickKeepsWhatTabSelected_data();
    void tickKeepsWhatTabSelected();
    void refusedTextIsNotSentByItsNeighbour_data();
    void refusedTextIsNotSentByItsNeighbour();
    void refusedTextIsMarked_data();
    void refusedTextIsMarked();
    void returnOnRefusedShownTextMarksIt();
    void markReadsInLightAndDarkSchemes_data();
    void markReadsInLightAndDarkSchemes();
    void commaIsADecimalSeparatorInEveryLocale_data();
    void commaIsADecimalSeparatorInEveryLocale();
};

void TestLegende::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void TestLegende::numberText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("mitte");
    QTest::addColumn<QString>("text");

    const QLocale c = QLocale::c();
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    QTest::newRow("-200") << c << -200.0 << "-200";
    QTest::newRow("12.5") << c << 12.5 << "12.5";
    QTest::newRow("-187.3456789") << c << -187.3456789 << "-187.346";
    QTest::newRow("0.1") << c << 0.1 << "0.1";
    QTest::newRow("1e6") << c << 1e6 << "1e+06";
    QTest::newRow("12.5 German") << deutsch << 12.5 << "12.5";
    QTest::newRow("-187.3456789 German") << deutsch << -187.3456789 << "-187.346";
    QTest::newRow("1e6 German") << deutsch << 1e6 << "1e+06";
}

void TestLegende::numberText()
{
    QFETCH(QLocale, locale);
    QFETCH(double, mitte);
    QFETCH(QString, text);

    QLocale::setDefault(locale);
    legende panel;
    // The view reports the top-left corner; the panel shows the centre.
    panel.btpos(QRectF(mitte - 15, -215, 30, 30));
    QCOMPARE(feld(&panel, "btx")->text(), text);
    QCOMPARE(feld(&panel, "bty")->text(), QStringLiteral("-200"));
    QCOMPARE(box(&panel, "bts")->currentText(), QStringLiteral("30x30"));
}

void TestLegende::nothingSentBeforeFirstTick()
{
    MainWindow window;
    Kegel *kegel = window.findChild<Kegel *>();
    legende *panel = window.findChild<legende *>();
    Mitschrift gesendet(panel);
    QVERIFY(kegel->tickScheduled());

    for (const QString &code : QStringList{"at", "ar", "bt", "br"}) {
        QVERIFY(feld(panel, code + "x")->text().isEmpty());
        QVERIFY(feld(panel, code + "y")->text().isEmpty());
        QCOMPARE(box(panel, code + "s")->currentText(), QStringLiteral("20x20"));
    }

    QTest::keyClicks(feld(panel, "atx"), "-150");
    QTest::keyClick(feld(panel, "atx"), Qt::Key_Return);
    QTest::keyClicks(feld(panel, "bry"), "12");
    QTest::keyClick(feld(panel, "bry"), Qt::Key_Enter);
    QTest::keyClick(box(panel, "ars"), Qt::Key_End);
    QCOMPARE(box(panel, "ars")->currentText(), QStringLiteral("40x40"));
    QVERIFY(gesendet.liste.isEmpty());
    QVERIFY2(kegel->tickScheduled(), "the first tick ran too early for this test");

    warteAufTick(window);
    const QList<detektor *> detektoren = kegel->detektoren();
    const QStringList codes{"at", "ar", "bt", "br"};
    for (int i = 0; i < 4; ++i) {
        const QPointF mitte = detektoren[i]->pos();
        QCOMPARE(feld(panel, codes[i] + "x")->text(), QString::number(mitte.x()));
        QCOMPARE(feld(panel, codes[i] + "y")->text(), QString::number(mitte.y()));
        QCOMPARE(box(panel, codes[i] + "s")->currentText(), QStringLiteral("30x30"));
    }
    QVERIFY(gesendet.liste.isEmpty());
}

void TestLegende::typedCentreMakesTheRoundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("getippt");

    const QLocale deutsch(QLocale::German, QLocale::Germany);
    QTest::newRow("C locale") << QLocale::c() << "-150.25";
    QTest::newRow("German, comma") << deutsch << "-150,25";
    QTest::newRow("German, point") << deutsch << "-150.25";
}

void TestLegende::typedCentreMakesTheRoundTrip()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, getippt);

    QLocale::setDefault(locale);
    MainWindow window;
    warteAufTick(window);
    legende *panel = window.findChild<legende *>();
    QLineEdit *atx = feld(panel, "atx");
    QLineEdit *aty = feld(panel, "aty");
    const double y = wert(aty);

    Mitschrift gesendet(panel);
    ersetzeText(atx, getippt);
    QCOMPARE(atx->text(), getippt);
    QTest::keyClick(atx, Qt::Key_Return);
    QCOMPARE(gesendet.liste.size(), 1);
    QCOMPARE(gesendet.liste[0].first, QStringLiteral("at"));
    QCOMPARE(gesendet.liste[0].second, QRectF(-150.25, y, 30, 30));

    warteAufTick(window);
    QCOMPARE(atx->text(), QStringLiteral("-150.25"));
    QCOMPARE(aty->text(), QString::number(y));
    QCOMPARE(window.findChild<Kegel *>()->detektoren().at(0)->pos(), QPointF(-150.25, y));
    QCOMPARE(gesendet.liste.size(), 1);
}

void TestLegende::unacceptableInputSendsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("getippt");

    QTest::newRow("1500") << "1500" << true;
    QTest::newRow("1000.5") << "1000.5" << true;
    QTest::newRow("-1000.0001") << "-1000.0001" << true;
    QTest::newRow("abc") << "abc" << false;
    // Qt's own fixup would turn this into 125 and send it.
    QTest::newRow("1,2,5") << "1,2,5" << false;
    QTest::newRow("empty") << "" << false;
}

void TestLegende::unacceptableInputSendsNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, getippt);

    MainWindow window;
    warteAufTick(window);
    aktiviere(window);
    legende *panel = window.findChild<legende *>();
    QLineEdit *btx = feld(panel, "btx");
    btx->setFocus();
    QVERIFY(btx->hasFocus());

    Mitschrift gesendet(panel);
    if (getippt)
        ersetzeText(btx, text);
    else
        btx->setText(text);
    QCOMPARE(btx->text(), text);

    QTest::keyClick(btx, Qt::Key_Return);
    QTest::keyClick(btx, Qt::Key_Tab);
    QVERIFY(!btx->hasFocus());
    QVERIFY(gesendet.liste.isEmpty());
    QCOMPARE(btx->text(), text);
    QVERIFY(!window.findChild<Kegel *>()->tickScheduled());
}

void TestLegende::fifthDecimalCannotBeTyped_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QString>("text");

    const QLocale deutsch(QLocale::German, QLocale::Germany);
    QTest::newRow("C locale") << QLocale::c() << "-150.12345"
                              << "-150.1234";
    QTest::newRow("German, comma") << deutsch << "-150,12345"
                                   << "-150,1234";
    QTest::newRow("German, point") << deutsch << "0.00001"
                                   << "0.0000";
}

void TestLegende::fifthDecimalCannotBeTyped()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, getippt);
    QFETCH(QString, text);

    QLocale::setDefault(locale);
    legende panel;
    QTest::keyClicks(feld(&panel, "ary"), getippt);
    QCOMPARE(feld(&panel, "ary")->text(), text);
}

void TestLegende::leavingAFieldSendsOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<bool>("mitReturn");
    QTest::addColumn<bool>("perKlick");
    QTest::addColumn<int>("runden");
    QTest::addColumn<int>("sendungen");

    // clang-format off
    QTest::newRow("X unchanged")             << "atx" << ""     << false << false << 1 << 1;
    QTest::newRow("Y unchanged")             << "bry" << ""     << false << false << 1 << 1;
    QTest::newRow("X unchanged, left twice") << "arx" << ""     << false << true  << 2 << 2;
    QTest::newRow("Y edited")                << "aty" << "-120" << false << false << 1 << 1;
    QTest::newRow("Y edited, left by click") << "bty" << "-120" << false << true  << 1 << 1;
    QTest::newRow("X after Return")          << "btx" << "120"  << true  << false << 1 << 2;
    // clang-format on
}

void TestLegende::leavingAFieldSendsOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, getippt);
    QFETCH(bool, mitReturn);
    QFETCH(bool, perKlick);
    QFETCH(int, runden);
    QFETCH(int, sendungen);

    MainWindow window;
    warteAufTick(window);
    aktiviere(window);
    legende *panel = window.findChild<legende *>();
    const QString code = name.left(2);
    QLineEdit *x = feld(panel, code + "x");
    QLineEdit *y = feld(panel, code + "y");
    QLineEdit *f = feld(panel, name);

    Mitschrift gesendet(panel);
    for (int runde = 0; runde < runden; ++runde) {
        f->setFocus();
        QVERIFY(f->hasFocus());
        if (!getippt.isEmpty())
            ersetzeText(f, getippt);
        if (mitReturn)
            QTest::keyClick(f, Qt::Key_Return);
        if (perKlick) {
            // Into a corner of the cone view, far from the detectors.
            QTest::mouseClick(window.findChild<Kegel *>()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY(window.findChild<Kegel *>()->hasFocus());
        } else {
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QVERIFY(!f->hasFocus());
    }

    QCOMPARE(gesendet.liste.size(), sendungen);
    for (const auto &[detektor, rechteck] : gesendet.liste) {
        QCOMPARE(detektor, code);
        QCOMPARE(rechteck, QRectF(wert(x), wert(y), 30, 30));
    }
}

void TestLegende::sizeChoiceSendsCentreAndSize()
{
    MainWindow window;
    warteAufTick(window);
    legende *panel = window.findChild<legende *>();
    QLineEdit *brx = feld(panel, "brx");
    QLineEdit *bry = feld(panel, "bry");
    const QPointF mitte(wert(brx), wert(bry));

    Mitschrift gesendet(panel);
    QTest::keyClick(box(panel, "brs"), Qt::Key_End);
    QCOMPARE(gesendet.liste.size(), 1);
    QCOMPARE(gesendet.liste[0].first, QStringLiteral("br"));
    QCOMPARE(gesendet.liste[0].second, QRectF(mitte, QSizeF(40, 40)));

    warteAufTick(window);
    const detektor *br = window.findChild<Kegel *>()->detektoren().at(3);
    QCOMPARE(br->areaSize(), QSizeF(40, 40));
    QCOMPARE(br->pos(), mitte);
    QCOMPARE(box(panel, "brs")->currentText(), QStringLiteral("40x40"));
    QCOMPARE(brx->text(), QString::number(mitte.x()));
    QCOMPARE(gesendet.liste.size(), 1);
}

void TestLegende::emptyFieldSendsZero()
{
    MainWindow window;
    warteAufTick(window);
    legende *panel = window.findChild<legende *>();
    const double y = wert(feld(panel, "aty"));

    Mitschrift gesendet(panel);
    feld(panel, "atx")->clear();
    QTest::keyClick(box(panel, "ats"), Qt::Key_Up);
    QCOMPARE(gesendet.liste.size(), 1);
    QCOMPARE(gesendet.liste[0].second, QRectF(0, y, 25, 25));
}

void TestLegende::unknownSizeLeavesBoxEmpty_data()
{
    QTest::addColumn<QSizeF>("groesse");

    QTest::newRow("22x22") << QSizeF(22, 22);
    QTest::newRow("30x40") << QSizeF(30, 40);
    QTest::newRow("40x30") << QSizeF(40, 30);
}

void TestLegende::unknownSizeLeavesBoxEmpty()
{
    QFETCH(QSizeF, groesse);

    legende panel;
    panel.atpos(QRectF(QPointF(-130, -20), groesse));
    QComboBox *ats = box(&panel, "ats");
    QCOMPARE(ats->currentIndex(), -1);
    QVERIFY(ats->currentText().isEmpty());

    Mitschrift gesendet(&panel);
    QLineEdit *atx = feld(&panel, "atx");
    ersetzeText(atx, "-100");
    QTest::keyClick(atx, Qt::Key_Return);
    QCOMPARE(gesendet.liste.size(), 1);
    QCOMPARE(gesendet.liste[0].second, QRectF(-100, -20 + groesse.height() / 2, 30, 30));
}

void TestLegende::centreAcrossTheLineIsPushedBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QString>("korrigiert");

    QTest::newRow("Alice right of the line") << "atx"
                                             << "10"
                                             << "-15.1";
    QTest::newRow("Alice's edge just over") << "arx"
                                            << "-14.9"
                                            << "-15.1";
    QTest::newRow("Bob left of the line") << "brx"
                                          << "-5"
                                          << "15.1";
}

void TestLegende::centreAcrossTheLineIsPushedBack()
{
    QFETCH(QString, name);
    QFETCH(QString, getippt);
    QFETCH(QString, korrigiert);

    MainWindow window;
    warteAufTick(window);
    legende *panel = window.findChild<legende *>();
    QLineEdit *f = feld(panel, name);
    const detektor *d = window.findChild<Kegel *>()->detektoren().at(detektorIndex(name.left(2)));
    auto *fehler = window.findChild<QPlainTextEdit *>(QStringLiteral("fehler"));
    QVERIFY(fehler);

    ersetzeText(f, getippt);
    QTest::keyClick(f, Qt::Key_Return);
    // The panel changes nothing when it sends; the view's report corrects it.
    QCOMPARE(f->text(), getippt);
    QCOMPARE(fehler->toPlainText(),
             QObject::tr("%1 außerhalb des erlaubten Bereiches").arg(d->toolTip()));

    warteAufTick(window);
    QCOMPARE(f->text(), korrigiert);
    QCOMPARE(QString::number(d->pos().x()), korrigiert);
}

void TestLegende::reportsAreNotSentBack()
{
    MainWindow window;
    warteAufTick(window);
    Kegel *kegel = window.findChild<Kegel *>();
    legende *panel = window.findChild<legende *>();
    Mitschrift gesendet(panel);

    // A new size from elsewhere changes the box's entry; the guard keeps it from going back.
    kegel->nposat(QRectF(-100, 20, 40, 40));
    warteAufTick(window);
    QCOMPARE(feld(panel, "atx")->text(), QStringLiteral("-100"));
    QCOMPARE(feld(panel, "aty")->text(), QStringLiteral("20"));
    QCOMPARE(box(panel, "ats")->currentText(), QStringLiteral("40x40"));

    // As a mouse drag does.
    kegel->detektoren().at(2)->setPos(123.5, -45.25);
    warteAufTick(window);
    QCOMPARE(feld(panel, "btx")->text(), QStringLiteral("123.5"));
    QCOMPARE(feld(panel, "bty")->text(), QStringLiteral("-45.25"));
    QVERIFY(gesendet.liste.isEmpty());
}

void TestLegende::swatchesShowTheDetectorColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("farbe");

    QTest::newRow("at yellow") << "fat" << QColor(Qt::yellow);
    QTest::newRow("ar red") << "far" << QColor(Qt::red);
    QTest::newRow("bt green") << "fbt" << QColor(Qt::green);
    QTest::newRow("br cyan") << "fbr" << QColor(Qt::cyan);
}

void TestLegende::swatchesShowTheDetectorColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, farbe);

    legende panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *swatch = panel.findChild<QGraphicsView *>(name);
    QVERIFY(swatch);
    QCOMPARE(swatch->size(), QSize(20, 20));
    const QImage bild = swatch->viewport()->grab().toImage();
    const QColor mitte = bild.pixelColor(bild.rect().center());
    // Alpha 200 lets a little of the background through.
    const auto nah = [](int ist, int soll) { return qAbs(ist - soll) < 60; };
    QVERIFY2(nah(mitte.red(), farbe.red()) && nah(mitte.green(), farbe.green())
                 && nah(mitte.blue(), farbe.blue()),
             qPrintable(mitte.name()));
}

// Screen readers name each field by its label ("X" in the group "Alice Transmittiert").
void TestLegende::labelsNameTheirFields()
{
    legende panel;
    const QList<QPair<QString, QString>> erwartet{{"x", "X"}, {"y", "Y"}, {"s", "Größe"}};
    for (const QString &code : QStringList{"at", "ar", "bt", "br"}) {
        for (const auto &[endung, name] : erwartet) {
            auto *widget = panel.findChild<QWidget *>(code + endung);
            QVERIFY(widget);
            QAccessibleInterface *zugang = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(zugang);
            const auto beschriftungen = zugang->relations(QAccessible::Label);
            // Besides its label, Qt names the enclosing group boxes.
            QStringList namen;
            for (const auto &beschriftung : beschriftungen)
                namen << beschriftung.first->text(QAccessible::Name);
            QVERIFY2(namen.contains(name), qPrintable(namen.join(QLatin1Char('|'))));
        }
    }
}

void TestLegende::tickKeepsWhatTabSelected_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("afterTick");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QRectF>("sent");
    QTest::addColumn<QStringList>("shown");

    // Alice transmitted starts at X -120, Y 33. The tick after Tab rewrites all eight fields.
    QTest::newRow("X to Y") << "atx"
                            << "" << false << "aty"
                            << "-120"
                            << "5" << QRectF(-120, 5, 30, 30) << QStringList{"-120", "5", "30x30"};
    QTest::newRow("Shift+Tab, Y to X")
        << "aty"
        << "" << true << "atx"
        << "33"
        << "-150" << QRectF(-150, 33, 30, 30) << QStringList{"-150", "33", "30x30"};
    QTest::newRow("Y to size") << "aty"
                               << "" << false << "ats"
                               << "33"
                               << "4" << QRectF(-120, 33, 40, 40)
                               << QStringList{"-120", "33", "40x40"};
    // The tick changes the field just left: the view pushed the detector back.
    QTest::newRow("X across the line, to Y")
        << "atx"
        << "10" << false << "aty"
        << "-15.1"
        << "5" << QRectF(-15.1, 5, 30, 30) << QStringList{"-15.1", "5", "30x30"};
}

void TestLegende::tickKeepsWhatTabSelected()
{
    QFETCH(QString, start);
    QFETCH(QString, typedFirst);
    QFETCH(bool, backwards);
    QFETCH(QString, target);
    QFETCH(QString, afterTick);
    QFETCH(QString, typed);
    QFETCH(QRectF, sent);
    QFETCH(QStringList, shown);

    MainWindow window;
    warteAufTick(window);
    aktiviere(window);
    Kegel *kegel = window.findChild<Kegel *>();
    legende *panel = window.findChild<legende *>();
    kegel->nposat(QRectF(-120, 33, 30, 30));
    warteAufTick(window);

    QLineEdit *f = feld(panel, start);
    QTest::mouseClick(f, Qt::LeftButton);
    QVERIFY(f->hasFocus());
    if (!typedFirst.isEmpty())
        ersetzeText(f, typedFirst);

    Mitschrift log(panel);
    if (backwards)
        QTest::keyClick(f, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(f, Qt::Key_Tab);
    auto *next = panel->findChild<QWidget *>(target);
    QVERIFY(next->hasFocus());
    // Leaving the field sent its detector, so a tick follows.
    QCOMPARE(log.liste.size(), 1);
    QVERIFY(kegel->tickScheduled());
    warteAufTick(window);
    QCOMPARE(f->text(), afterTick);

    QTest::keyClicks(next, typed);
    if (auto *lineEdit = qobject_cast<QLineEdit *>(next))
        QCOMPARE(lineEdit->text(), typed);
    QTest::keyClick(next, Qt::Key_Return);
    QCOMPARE(log.liste.size(), 2);
    QCOMPARE(log.liste.last().second, sent);

    warteAufTick(window);
    QCOMPARE((QStringList{feld(panel, "atx")->text(), feld(panel, "aty")->text(),
                          box(panel, "ats")->currentText()}),
             shown);
}

void TestLegende::refusedTextIsNotSentByItsNeighbour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<QString>("neighbourText");
    QTest::addColumn<QRectF>("sent");

    // Bob transmitted sits at X 120, Y 1.234567, which the panel shows rounded as "1.23457".
    // An empty neighbour text means a size choice.
    QTest::newRow("X out of range, Return in Y") << "btx"
                                                 << "1500.5" << true << "bty"
                                                 << "12" << QRectF(120, 12, 30, 30);
    QTest::newRow("Y out of range, size") << "bty"
                                          << "99999" << true << "bts"
                                          << "" << QRectF(120, 1.234567, 40, 40);
    QTest::newRow("Y out of range, Return in X") << "bty"
                                                 << "-1000.5" << true << "btx"
                                                 << "130" << QRectF(130, 1.234567, 30, 30);
    QTest::newRow("X incomplete, size") << "btx"
                                        << "-" << true << "bts"
                                        << "" << QRectF(120, 1.234567, 40, 40);
    QTest::newRow("X not a number, Return in Y") << "btx"
                                                 << "abc" << false << "bty"
                                                 << "12" << QRectF(120, 12, 30, 30);
    // The rounded text is not acceptable either: the detector keeps its exact place.
    QTest::newRow("Y as shown, size") << "bty"
                                      << "1.23457" << false << "bts"
                                      << "" << QRectF(120, 1.234567, 40, 40);
}

void TestLegende::refusedTextIsNotSentByItsNeighbour()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QString, neighbour);
    QFETCH(QString, neighbourText);
    QFETCH(QRectF, sent);

    MainWindow window;
    warteAufTick(window);
    Kegel *kegel = window.findChild<Kegel *>();
    legende *panel = window.findChild<legende *>();
    kegel->nposbt(QRectF(120, 1.234567, 30, 30));
    warteAufTick(window);
    QCOMPARE(feld(panel, "bty")->text(), QStringLiteral("1.23457"));

    QLineEdit *f = feld(panel, name);
    if (typed)
        ersetzeText(f, text);
    else
        f->setText(text);
    QCOMPARE(f->text(), text);
    QVERIFY(!f->hasAcceptableInput());

    Mitschrift log(panel);
    if (neighbourText.isEmpty()) {
        QTest::keyClick(box(panel, neighbour), Qt::Key_End);
    } else {
        ersetzeText(feld(panel, neighbour), neighbourText);
        QTest::keyClick(feld(panel, neighbour), Qt::Key_Return);
    }
    QCOMPARE(log.liste.size(), 1);
    QCOMPARE(log.liste[0].second, sent);

    // The report replaces the refused text with where the detector is.
    warteAufTick(window);
    const detektor *bt = kegel->detektoren().at(2);
    QCOMPARE(bt->pos(), sent.topLeft());
    QCOMPARE(feld(panel, "btx")->text(), QString::number(sent.x()));
    QCOMPARE(feld(panel, "bty")->text(), QString::number(sent.y()));
}

void TestLegende::refusedTextIsMarked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");

    QTest::newRow("1500") << "1500" << true;
    QTest::newRow("-1000.0001") << "-1000.0001" << true;
    QTest::newRow("incomplete -") << "-" << true;
    QTest::newRow("-150.25") << "-150.25" << false;
    QTest::newRow("1,5") << "1,5" << false;
    // Empty is no error: it sends 0 along with its neighbour.
    QTest::newRow("empty") << "" << false;
}

void TestLegende::refusedTextIsMarked()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);

    legende panel;
    panel.atpos(QRectF(-135, 18, 30, 30));
    QLineEdit *atx = feld(&panel, "atx");
    QVERIFY(!isMarked(atx, &panel));

    Mitschrift log(&panel);
    ersetzeText(atx, typed);
    QCOMPARE(atx->text(), typed);
    QCOMPARE(isMarked(atx, &panel), refused);
    if (refused) {
        // Nothing else changes: Return still sends nothing.
        QTest::keyClick(atx, Qt::Key_Return);
        QVERIFY(log.liste.isEmpty());
        QVERIFY(isMarked(atx, &panel));
        // Back to acceptable text, the mark goes.
        ersetzeText(atx, QStringLiteral("-12"));
        QVERIFY(!isMarked(atx, &panel));
        ersetzeText(atx, typed);
        QVERIFY(isMarked(atx, &panel));
    }

    // An update that replaces the text takes the mark away.
    panel.atpos(QRectF(-115, 18, 30, 30));
    QCOMPARE(atx->text(), QStringLiteral("-100"));
    QVERIFY(!isMarked(atx, &panel));
}

// The panel's own rounded text is no error until the user tries to send it.
void TestLegende::returnOnRefusedShownTextMarksIt()
{
    legende panel;
    panel.btpos(QRectF(105, 1.234567 - 15, 30, 30));
    QLineEdit *bty = feld(&panel, "bty");
    QCOMPARE(bty->text(), QStringLiteral("1.23457"));
    QVERIFY(!isMarked(bty, &panel));

    Mitschrift log(&panel);
    QTest::keyClick(bty, Qt::Key_Return);
    QVERIFY(log.liste.isEmpty());
    QVERIFY(isMarked(bty, &panel));

    QTest::keyClick(bty, Qt::Key_Backspace);
    QCOMPARE(bty->text(), QStringLiteral("1.2345"));
    QVERIFY(!isMarked(bty, &panel));
    QTest::keyClick(bty, Qt::Key_Return);
    QCOMPARE(log.liste.size(), 1);
}

void TestLegende::markReadsInLightAndDarkSchemes_data()
{
    QTest::addColumn<bool>("darkBefore");
    QTest::addColumn<bool>("darkAfter");

    QTest::newRow("light") << false << false;
    QTest::newRow("dark") << true << true;
    QTest::newRow("light, then dark") << false << true;
    QTest::newRow("dark, then light") << true << false;
}

void TestLegende::markReadsInLightAndDarkSchemes()
{
    QFETCH(bool, darkBefore);
    QFETCH(bool, darkAfter);

    QWidget window;
    auto *panel = new legende(&window);
    const QPalette light = window.palette();
    if (darkBefore)
        window.setPalette(darkScheme());
    panel->arpos(QRectF(-135, 18, 30, 30));
    QLineEdit *arx = feld(panel, "arx");
    ersetzeText(arx, QStringLiteral("1500"));
    QVERIFY(isMarked(arx, panel));
    window.setPalette(darkAfter ? darkScheme() : light);

    const QColor text = arx->palette().color(QPalette::Text);
    const QColor base = arx->palette().color(QPalette::Base);
    QCOMPARE(base, (darkAfter ? darkScheme() : light).color(QPalette::Base));
    QVERIFY2(text.hslHue() <= 10 && text.hslSaturation() > 200, qPrintable(text.name()));
    QVERIFY2(contrastRatio(text, base) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), base.name())));
}

void TestLegende::commaIsADecimalSeparatorInEveryLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale swissGerman(QLocale::German, QLocale::Switzerland);
    const QLocale hindi(QLocale::Hindi, QLocale::India);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("C, 1,5") << QLocale::c() << "1,5" << 1.5;
    QTest::newRow("C, ,5") << QLocale::c() << ",5" << 0.5;
    QTest::newRow("C, -150,25") << QLocale::c() << "-150,25" << -150.25;
    QTest::newRow("English, 1,5") << english << "1,5" << 1.5;
    QTest::newRow("English, 1.5") << english << "1.5" << 1.5;
    QTest::newRow("Swiss German, 1,5") << swissGerman << "1,5" << 1.5;
    QTest::newRow("Hindi, -0,0625") << hindi << "-0,0625" << -0.0625;
    QTest::newRow("German, 1,5") << german << "1,5" << 1.5;
    QTest::newRow("German, 1.5") << german << "1.5" << 1.5;
    // No group separators: the point is a decimal point here too.
    QTest::newRow("German, 1.000") << german << "1.000" << 1.0;
}

void TestLegende::commaIsADecimalSeparatorInEveryLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);

    QLocale::setDefault(locale);
    legende panel;
    panel.btpos(QRectF(105, 5, 30, 30));
    QLineEdit *bty = feld(&panel, "bty");
    Mitschrift log(&panel);
    // Key by key: no keystroke may be refused on the way.
    ersetzeText(bty, typed);
    QCOMPARE(bty->text(), typed);
    QVERIFY(!isMarked(bty, &panel));
    QTest::keyClick(bty, Qt::Key_Return);
    QCOMPARE(log.liste.size(), 1);
    QCOMPARE(log.liste[0].second, QRectF(120, value, 30, 30));

    // What the panel shows keeps its point.
    panel.btpos(QRectF(105, value - 15, 30, 30));
    QCOMPARE(bty->text(), QString::number(value));
}

QTEST_MAIN(TestLegende)
#include "tst_legende.moc"
