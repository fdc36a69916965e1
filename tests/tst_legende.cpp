/*
 * Checks the panel legende, in which four detectors are edited as centre X, centre Y and size,
 * both on its own and inside the main window next to the Kegel view. The tests find widgets by
 * object name, act on them mostly through simulated keys and read what the panel emits from a
 * SignalLog. Two forms of QRectF meet here: a report into the panel (atpos and its siblings) holds
 * the top-left corner and the size, while a sent one (atnpos and its siblings) holds the centre
 * where the corner would be. In the window a sent value moves the detector, and a later tick
 * reports its place back to the panel, so tests call waitUntilIdle before they read the outcome.
 * Default locale, translator and style sheet belong to the whole process and are put back after
 * use.
 */
#include "catalogue.h"
#include "idle.h"
#include "signallog.h"
#include "window.h"

#include "app/mainwindow.h"
#include "core/detectorarea.h"
#include "panels/legende.h"
#include "panels/lenientdoublevalidator.h"
#include "panels/refusalcue.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
// Object names are a detector code plus a suffix, such as "at" + "x". findChild gives null for an
// unknown name and most callers use the result unchecked, so renaming a field in the panel crashes
// these tests rather than failing them.
QLineEdit *field(const legende *sidePanel, const QString &name)
{
    return sidePanel->findChild<QLineEdit *>(name);
}

QComboBox *box(const legende *sidePanel, const QString &name)
{
    return sidePanel->findChild<QComboBox *>(name);
}

// The list order has to match Kegel::detectors(), since the result is used as an index into it:
// "bt" gives 2, which is the detector nposbt moves. An unknown code gives -1.
int detectorIndex(const QString &code)
{
    return QStringList{"at", "ar", "bt", "br"}.indexOf(code);
}

// What the panel reads from a field that shows the panel's own number text.
double shownValue(const QLineEdit *field)
{
    return field->text().toDouble();
}

// The panel's own text colour is what an unmarked field shows.
bool isMarked(const QLineEdit *field, const QWidget *sidePanel)
{
    // The comparison is relative to the panel, not to a fixed red, so it holds in light and dark
    // palettes alike. It says nothing once a style sheet sets the colours; refusalCueNeedsNoColour
    // looks at the sign and the description instead.
    return field->palette().color(QPalette::Text) != sidePanel->palette().color(QPalette::Text);
}

// Contrast ratio as the web's accessibility guidelines define it; 4.5 is their minimum for text.
double contrastRatio(const QColor &a, const QColor &b)
{
    // Each sRGB channel is made linear before weighting. The weights add up to 1, so black gives 0
    // and white gives 1.
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    // Sorting by luminance makes the order of the arguments irrelevant. White against black gives
    // (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Without a colour group, setColor sets the role for active, inactive and disabled widgets
// together, so the scheme applies whether or not the test window is active.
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

// Qt Test runs each private slot as a test, in the order declared, and takes a slot of the same
// name ending in _data as the source of its rows. A new test with rows needs both slots declared
// here. Helpers such as activate belong outside the slots section, or they would be run as tests.
class TestLegende : public QObject
{
    Q_OBJECT

private:
    // Keyboard focus follows the active window, so tests that check hasFocus() or move on with Tab
    // call this first.
    static void activate(MainWindow &window)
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
    void fifthDecimalIsRefused_data();
    void fifthDecimalIsRefused();
    void leavingAFieldSendsOnce_data();
    void leavingAFieldSendsOnce();
    void sizeChoiceSendsCentreAndSize();
    void emptyFieldSendsZero();
    void unknownSizeLeavesBoxEmpty_data();
    void unknownSizeLeavesBoxEmpty();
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
    void refusalCueNeedsNoColour_data();
    void refusalCueNeedsNoColour();
    void pastedTextIsTakenTrimmed_data();
    void pastedTextIsTakenTrimmed();
    void typingAcrossATick_data();
    void typingAcrossATick();
    void fieldBeingTypedIntoSurvivesTicks();
};

// Runs after every data row, also after a failed one. Several tests replace the default locale,
// and without this the next test would start under the locale of the last row.
void TestLegende::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void TestLegende::numberText_data()
{
    // The German rows expect the same text as the C rows: the panel writes numbers with a point
    // and six significant digits, so -187.3456789 becomes "-187.346" and 1e6 becomes "1e+06" in
    // either locale.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("centre");
    QTest::addColumn<QString>("text");

    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("-200") << c << -200.0 << "-200";
    QTest::newRow("12.5") << c << 12.5 << "12.5";
    QTest::newRow("-187.3456789") << c << -187.3456789 << "-187.346";
    QTest::newRow("0.1") << c << 0.1 << "0.1";
    QTest::newRow("1e6") << c << 1e6 << "1e+06";
    QTest::newRow("12.5 German") << german << 12.5 << "12.5";
    QTest::newRow("-187.3456789 German") << german << -187.3456789 << "-187.346";
    QTest::newRow("1e6 German") << german << 1e6 << "1e+06";
}

void TestLegende::numberText()
{
    QFETCH(QLocale, locale);
    QFETCH(double, centre);
    QFETCH(QString, text);

    // The locale is changed before the panel is built, so that both its construction and the
    // report run under it.
    QLocale::setDefault(locale);
    legende sidePanel;
    // The view reports the top-left corner; the panel shows the centre.
    sidePanel.btpos(QRectF(centre - 15, -215, 30, 30));
    // With a size of 30 the centre lies 15 from the corner: a left edge of centre - 15 gives back
    // centre, and the top edge -215 gives -200.
    QCOMPARE(field(&sidePanel, "btx")->text(), text);
    QCOMPARE(field(&sidePanel, "bty")->text(), QStringLiteral("-200"));
    QCOMPARE(box(&sidePanel, "bts")->currentText(), QStringLiteral("30x30"));
}

void TestLegende::nothingSentBeforeFirstTick()
{
    // Before the first tick: not the fixture, which waits for it.
    MainWindow window;
    Kegel *kegel = window.findChild<Kegel *>();
    legende *sidePanel = window.findChild<legende *>();
    SignalLog sent(sidePanel);
    // The whole test depends on the first tick still being due. This is checked here and again
    // after the typing, so a tick that came early shows up as its own failure and not as a wrong
    // field text.
    QVERIFY(kegel->tickScheduled());

    // Until a report arrives the fields are empty and the size boxes stand at 20x20, which is not
    // the real size. Sending in this state would move detectors to places nobody chose.
    for (const QString &code : QStringList{"at", "ar", "bt", "br"}) {
        QVERIFY(field(sidePanel, code + "x")->text().isEmpty());
        QVERIFY(field(sidePanel, code + "y")->text().isEmpty());
        QCOMPARE(box(sidePanel, code + "s")->currentText(), QStringLiteral("20x20"));
    }

    // Covers the three ways to commit: Return, Enter and a choice in the size box. The box does
    // change to 40x40, which proves that the key arrived and that the silence is the panel's
    // doing.
    QTest::keyClicks(field(sidePanel, "atx"), "-150");
    QTest::keyClick(field(sidePanel, "atx"), Qt::Key_Return);
    QTest::keyClicks(field(sidePanel, "bry"), "12");
    QTest::keyClick(field(sidePanel, "bry"), Qt::Key_Enter);
    QTest::keyClick(box(sidePanel, "ars"), Qt::Key_End);
    QCOMPARE(box(sidePanel, "ars")->currentText(), QStringLiteral("40x40"));
    QVERIFY(sent.entries.isEmpty());
    QVERIFY2(kegel->tickScheduled(), "the first tick ran too early for this test");

    // The first report overwrites what was typed too early. The fields then show the detectors'
    // own centres and the boxes 30x30, and taking over these values must not count as user input
    // and be sent.
    QVERIFY(waitUntilIdle(*kegel));
    const QList<detektor *> detectors = kegel->detectors();
    const QStringList codes{"at", "ar", "bt", "br"};
    for (int i = 0; i < 4; ++i) {
        const QPointF centre = detectors[i]->pos();
        QCOMPARE(field(sidePanel, codes[i] + "x")->text(), QString::number(centre.x()));
        QCOMPARE(field(sidePanel, codes[i] + "y")->text(), QString::number(centre.y()));
        QCOMPARE(box(sidePanel, codes[i] + "s")->currentText(), QStringLiteral("30x30"));
    }
    QVERIFY(sent.entries.isEmpty());
}

void TestLegende::typedCentreMakesTheRoundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typedText");

    const QLocale german(QLocale::German, QLocale::Germany);
    // All rows stand for the same number, -150.25. In the German locale both the comma and the
    // point must be read as the decimal separator.
    QTest::newRow("C locale") << QLocale::c() << "-150.25";
    QTest::newRow("German, comma") << german << "-150,25";
    QTest::newRow("German, point") << german << "-150.25";
}

void TestLegende::typedCentreMakesTheRoundTrip()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typedText);

    QLocale::setDefault(locale);
    Window window;
    QVERIFY(window.idle);
    legende *sidePanel = window.sidePanel;
    QLineEdit *atx = field(sidePanel, "atx");
    QLineEdit *aty = field(sidePanel, "aty");
    // Return in X sends the whole rectangle, so the untouched Y is noted beforehand to check that
    // it goes along unchanged.
    const double y = shownValue(aty);

    SignalLog sent(sidePanel);
    replaceText(atx, typedText);
    // Sending is the next step; up to here the text must stand exactly as typed, with its comma.
    QCOMPARE(atx->text(), typedText);
    QTest::keyClick(atx, Qt::Key_Return);
    // Read right after the key press, with no wait: the panel sends while it handles Return, not
    // on a tick.
    QCOMPARE(sent.entries.size(), 1);
    QCOMPARE(sent.entries[0].name, QStringLiteral("atnpos"));
    QCOMPARE(sent.entries[0].value.toRectF(), QRectF(-150.25, y, 30, 30));

    QVERIFY(waitUntilIdle(*window.kegel));
    // The report rewrites the field in the panel's own format, so a typed "-150,25" now reads
    // "-150.25".
    QCOMPARE(atx->text(), QStringLiteral("-150.25"));
    QCOMPARE(aty->text(), QString::number(y));
    QCOMPARE(window.kegel->detectors().at(0)->pos(), QPointF(-150.25, y));
    // Still one entry after the report has come back. A second one would mean that the panel
    // answers reports, which could go round and round.
    QCOMPARE(sent.entries.size(), 1);
}

void TestLegende::unacceptableInputSendsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byKeys");

    // The range ends at 1000 on either side: 1000.5 and -1000.0001 lie just beyond it. The second
    // has four decimals, so it is the range and not the number of decimals that refuses it.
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
    QFETCH(bool, byKeys);

    Window window;
    QVERIFY(window.idle);
    activate(window.main);
    legende *sidePanel = window.sidePanel;
    QLineEdit *btx = field(sidePanel, "btx");
    // The field needs the focus first, because the test also covers leaving it with Tab.
    btx->setFocus();
    QVERIFY(btx->hasFocus());

    SignalLog sent(sidePanel);
    if (byKeys)
        replaceText(btx, text);
    else
        btx->setText(text);
    // Texts such as "abc" can't be produced by keys, as the validator drops the letters, so those
    // rows use setText, which bypasses it. Comparing here makes sure that each row really tests
    // the text it names.
    QCOMPARE(btx->text(), text);

    // Return and losing the focus are two separate occasions to send, and neither may do so. Tab
    // must still move on: a refused text doesn't hold the user in the field.
    QTest::keyClick(btx, Qt::Key_Return);
    QTest::keyClick(btx, Qt::Key_Tab);
    QVERIFY(!btx->hasFocus());
    QVERIFY(sent.entries.isEmpty());
    QCOMPARE(btx->text(), text);
    // No scheduled tick means that the view was not touched either, so the refused text also stays
    // in the field and isn't replaced by a report.
    QVERIFY(!window.kegel->tickScheduled());
}

void TestLegende::fifthDecimalIsRefused_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typedText");

    const QLocale german(QLocale::German, QLocale::Germany);
    // Each number lies well inside the range and has exactly five decimals, so the decimals alone
    // decide. The last row is close to zero, to show that such a value is refused and not rounded
    // to 0.
    QTest::newRow("C locale") << QLocale::c() << "-150.12345";
    QTest::newRow("C locale, -12.34567") << QLocale::c() << "-12.34567";
    QTest::newRow("German, comma") << german << "-150,12345";
    QTest::newRow("German, point") << german << "0.00001";
}

// The typed text stays and is refused as 5000 and "1,000" are: red, the sign with the reason,
// and Return sends nothing.
void TestLegende::fifthDecimalIsRefused()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typedText);

    QLocale::setDefault(locale);
    legende sidePanel;
    // Reported once, the panel sends what is typed.
    sidePanel.arpos(QRectF(-222, -10, 20, 20));
    QLineEdit *ary = field(&sidePanel, "ary");
    ary->clear();
    SignalLog sent(&sidePanel);
    QTest::keyClicks(ary, typedText);
    QCOMPARE(ary->text(), typedText);
    QVERIFY(!ary->hasAcceptableInput());
    QVERIFY(RefusalCue::isRefused(ary));
    QVERIFY(!ary->accessibleDescription().isEmpty());
    // The reason has to name the limit of four decimals, and the check looks for the digit alone
    // so that the wording can change.
    QVERIFY(ary->accessibleDescription().contains(QLatin1String("4")));
    const QList<QAction *> signs = ary->actions();
    // The sign is an action of the line edit. It may exist while hidden, so it counts when it is
    // visible and has a tool tip.
    QVERIFY(std::any_of(signs.begin(), signs.end(), [](const QAction *a) {
        return a->isVisible() && !a->toolTip().isEmpty();
    }));
    // Return on the refused text must leave the log empty. Afterwards one Backspace turns
    // "-150.12345" into "-150.1234", which has four decimals.
    QTest::keyClick(ary, Qt::Key_Return);
    QVERIFY(sent.entries.isEmpty());
    // A digit that keeps it within four decimals is sendable again.
    QTest::keyClick(ary, Qt::Key_Backspace);
    QVERIFY(ary->hasAcceptableInput());
    QVERIFY(!RefusalCue::isRefused(ary));
}

void TestLegende::leavingAFieldSendsOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<bool>("withReturn");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("sends");

    // clang-format off
    QTest::newRow("X unchanged")             << "atx" << ""     << false << false << 1 << 1;
    // Leaving a field sends even when nothing was edited, so each round adds one entry. Return
    // followed by Tab gives two: one for the key and one for leaving.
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
    QFETCH(QString, typedText);
    QFETCH(bool, withReturn);
    QFETCH(bool, byClick);
    QFETCH(int, rounds);
    QFETCH(int, sends);

    Window window;
    QVERIFY(window.idle);
    activate(window.main);
    legende *sidePanel = window.sidePanel;
    // The first two letters give the detector: "btx" becomes "bt", from which both neighbouring
    // fields and the expected signal name "btnpos" are derived.
    const QString code = name.left(2);
    QLineEdit *x = field(sidePanel, code + "x");
    QLineEdit *y = field(sidePanel, code + "y");
    QLineEdit *f = field(sidePanel, name);

    SignalLog sent(sidePanel);
    // In a second round setFocus brings the focus back from the view, so that the field can be
    // left again.
    for (int round = 0; round < rounds; ++round) {
        f->setFocus();
        QVERIFY(f->hasFocus());
        if (!typedText.isEmpty())
            replaceText(f, typedText);
        if (withReturn)
            QTest::keyClick(f, Qt::Key_Return);
        if (byClick) {
            // Into a corner of the cone view, far from the detectors.
            QTest::mouseClick(window.kegel->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY(window.kegel->hasFocus());
        } else {
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QVERIFY(!f->hasFocus());
    }

    // The count comes first; then each entry has to hold the complete detector. The typed texts
    // have no comma, so shownValue can read them back, and the size is the 30x30 that the window
    // starts with.
    QCOMPARE(sent.entries.size(), sends);
    for (const SignalLog::Entry &entry : sent.entries) {
        QCOMPARE(entry.name, code + QStringLiteral("npos"));
        QCOMPARE(entry.value.toRectF(), QRectF(shownValue(x), shownValue(y), 30, 30));
    }
}

void TestLegende::sizeChoiceSendsCentreAndSize()
{
    Window window;
    QVERIFY(window.idle);
    legende *sidePanel = window.sidePanel;
    QLineEdit *brx = field(sidePanel, "brx");
    QLineEdit *bry = field(sidePanel, "bry");
    const QPointF centre(shownValue(brx), shownValue(bry));

    SignalLog sent(sidePanel);
    // End jumps to the last entry of the box, 40x40. Choosing is enough to send; no Return is
    // needed.
    QTest::keyClick(box(sidePanel, "brs"), Qt::Key_End);
    QCOMPARE(sent.entries.size(), 1);
    QCOMPARE(sent.entries[0].name, QStringLiteral("brnpos"));
    QCOMPARE(sent.entries[0].value.toRectF(), QRectF(centre, QSizeF(40, 40)));

    QVERIFY(waitUntilIdle(*window.kegel));
    const detektor *br = window.kegel->detectors().at(3);
    // The detector grows about its centre: the bounding rectangle becomes 40 wide and high, while
    // pos(), which is the centre, stays where it was.
    QCOMPARE(br->boundingRect().size(), QSizeF(40, 40));
    QCOMPARE(br->pos(), centre);
    QCOMPARE(box(sidePanel, "brs")->currentText(), QStringLiteral("40x40"));
    QCOMPARE(brx->text(), QString::number(centre.x()));
    QCOMPARE(sent.entries.size(), 1);
}

void TestLegende::emptyFieldSendsZero()
{
    Window window;
    QVERIFY(window.idle);
    legende *sidePanel = window.sidePanel;
    const double y = shownValue(field(sidePanel, "aty"));

    SignalLog sent(sidePanel);
    // clear() empties the field without sending, so the single entry below comes from the size
    // box.
    field(sidePanel, "atx")->clear();
    // Up moves from 30x30 to the entry before it, 25x25. The empty X goes along as 0 and Y keeps
    // its value.
    QTest::keyClick(box(sidePanel, "ats"), Qt::Key_Up);
    QCOMPARE(sent.entries.size(), 1);
    QCOMPARE(sent.entries[0].value.toRectF(), QRectF(0, y, 25, 25));
}

void TestLegende::unknownSizeLeavesBoxEmpty_data()
{
    QTest::addColumn<QSizeF>("areaSize");

    // 22x22 is square but not on offer. The other two have one side of 30 and one of 40, both
    // known sizes, so a panel that looked at one side alone would wrongly pick an entry.
    QTest::newRow("22x22") << QSizeF(22, 22);
    QTest::newRow("30x40") << QSizeF(30, 40);
    QTest::newRow("40x30") << QSizeF(40, 30);
}

void TestLegende::unknownSizeLeavesBoxEmpty()
{
    QFETCH(QSizeF, areaSize);

    legende sidePanel;
    sidePanel.atpos(QRectF(QPointF(-130, -20), areaSize));
    QComboBox *ats = box(&sidePanel, "ats");
    // No selection at all is the honest display here; keeping the former entry would show a size
    // that the detector doesn't have.
    QCOMPARE(ats->currentIndex(), -1);
    QVERIFY(ats->currentText().isEmpty());

    SignalLog sent(&sidePanel);
    QLineEdit *atx = field(&sidePanel, "atx");
    replaceText(atx, "-100");
    QTest::keyClick(atx, Qt::Key_Return);
    // With the box empty the panel sends 30x30 and not the reported size. Y still follows from the
    // report: a top edge of -20 and a height of 22 give -9, and a height of 40 gives 0.
    QCOMPARE(sent.entries.size(), 1);
    QCOMPARE(sent.entries[0].value.toRectF(), QRectF(-100, -20 + areaSize.height() / 2, 30, 30));
}

// The side rule itself is tst_detektor's; here it reaches a typed centre, end to end.
void TestLegende::centreAcrossTheLineIsPushedBack()
{
    const QString name = QStringLiteral("atx");
    const QString typedText = QStringLiteral("10");
    // The expected place comes from a shared helper for a detector 30 wide on Alice's side. It is
    // turned into text with QString::number, as the field shows six significant digits.
    const QString corrected = QString::number(centreXPutBack(Half::Alice, 30));

    Window window;
    QVERIFY(window.idle);
    legende *sidePanel = window.sidePanel;
    QLineEdit *f = field(sidePanel, name);
    const detektor *d = window.kegel->detectors().at(detectorIndex(name.left(2)));
    auto *fehler = window.main.findChild<QPlainTextEdit *>(QStringLiteral("fehler"));
    QVERIFY(fehler);

    replaceText(f, typedText);
    QTest::keyClick(f, Qt::Key_Return);
    // The panel changes nothing when it sends; the view's report corrects it.
    QCOMPARE(f->text(), typedText);
    // Compared before any wait, so the message must appear while Return is handled. The whole text
    // of the widget is compared, so nothing else may have been logged before.
    QCOMPARE(fehler->toPlainText(),
             Catalogue::outOfRangeMessage(detectorIndex(name.left(2)), true));

    QVERIFY(waitUntilIdle(*window.kegel));
    QCOMPARE(f->text(), corrected);
    // The detector is compared as text as well, which rounds it just as the field does.
    QCOMPARE(QString::number(d->pos().x()), corrected);
}

void TestLegende::reportsAreNotSentBack()
{
    Window window;
    QVERIFY(window.idle);
    Kegel *kegel = window.kegel;
    legende *sidePanel = window.sidePanel;
    SignalLog sent(sidePanel);

    // A new size from elsewhere changes the box's entry; the guard keeps it from going back.
    kegel->nposat(QRectF(-100, 20, 40, 40));
    QVERIFY(waitUntilIdle(*window.kegel));
    // nposat takes the centre, so the reported fields show -100 and 20 directly, without half the
    // size added.
    QCOMPARE(field(sidePanel, "atx")->text(), QStringLiteral("-100"));
    QCOMPARE(field(sidePanel, "aty")->text(), QStringLiteral("20"));
    QCOMPARE(box(sidePanel, "ats")->currentText(), QStringLiteral("40x40"));

    // As a mouse drag does.
    kegel->detectors().at(2)->setPos(123.5, -45.25);
    QVERIFY(waitUntilIdle(*window.kegel));
    QCOMPARE(field(sidePanel, "btx")->text(), QStringLiteral("123.5"));
    QCOMPARE(field(sidePanel, "bty")->text(), QStringLiteral("-45.25"));
    // One check at the end covers both changes, the one through the slot and the one made on the
    // detector itself.
    QVERIFY(sent.entries.isEmpty());
}

void TestLegende::swatchesShowTheDetectorColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("farbe");

    // The names are "f" plus the detector code. These colours tell the user which detector in the
    // view a group belongs to.
    QTest::newRow("at yellow") << "fat" << QColor(Qt::yellow);
    QTest::newRow("ar red") << "far" << QColor(Qt::red);
    QTest::newRow("bt green") << "fbt" << QColor(Qt::green);
    QTest::newRow("br cyan") << "fbr" << QColor(Qt::cyan);
}

void TestLegende::swatchesShowTheDetectorColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, farbe);

    legende sidePanel;
    sidePanel.show();
    // The swatch has to be laid out and shown before its size and pixels mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(&sidePanel));
    auto *swatch = sidePanel.findChild<QGraphicsView *>(name);
    QVERIFY(swatch);
    QCOMPARE(swatch->size(), QSize(20, 20));
    const QImage image = swatch->viewport()->grab().toImage();
    const QColor centre = image.pixelColor(image.rect().center());
    // Alpha 200 lets a little of the background through.
    const auto close = [](int actual, int wanted) { return qAbs(actual - wanted) < 60; };
    // Over a white background a channel that should be 0 comes out as 255 × 55 / 255 = 55, just
    // under the limit of 60. A more transparent swatch would need a wider limit.
    QVERIFY2(close(centre.red(), farbe.red()) && close(centre.green(), farbe.green())
                 && close(centre.blue(), farbe.blue()),
             qPrintable(centre.name()));
}

// Screen readers name each field by its label ("X" in the group "Alice Transmittiert"). Qt
// announces a size box by its entry, so its label carries the detector and "Größe".
void TestLegende::labelsNameTheirFields()
{
    legende sidePanel;
    // These are the German source texts, as the test installs no translator.
    const QList<QPair<QString, QString>> detectors{{"at", "Alice Transmittiert"},
                                                   {"ar", "Alice Reflektiert"},
                                                   {"bt", "Bob Transmittiert"},
                                                   {"br", "Bob Reflektiert"}};
    for (const auto &[code, detector] : detectors) {
        // "X" and "Y" repeat in each group, and the group box tells them apart. The size box needs
        // the detector in its own label, for example "Alice Transmittiert Größe".
        const QList<QPair<QString, QString>> expected{
            {"x", "X"}, {"y", "Y"}, {"s", detector + QStringLiteral(" Größe")}};
        for (const auto &[suffix, name] : expected) {
            auto *widget = sidePanel.findChild<QWidget *>(code + suffix);
            QVERIFY(widget);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            const auto labels = accessible->relations(QAccessible::Label);
            // Besides its label, Qt names the enclosing group boxes.
            QStringList names;
            for (const auto &labelled : labels)
                names << labelled.first->text(QAccessible::Name);
            // The label may be one of several names, so the test asks whether it is among them; on
            // failure the names found are printed, separated by a bar.
            QVERIFY2(names.contains(name), qPrintable(names.join(QLatin1Char('|'))));
        }
    }
}

void TestLegende::tickKeepsWhatTabSelected_data()
{
    // The first four columns lead from one field to the next. afterTick is what the field just
    // left shows once the tick has run, typed goes into the target, and sent and shown are the
    // second sent rectangle and the final texts.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("afterTick");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QRectF>("sent");
    QTest::addColumn<QStringList>("shown");

    // Alice transmitted starts at X -120, Y 33. The tick after Tab rewrites all eight fields.
    const double pushedBack = centreXPutBack(Half::Alice, 30);
    // Tab selects the whole text of the field it reaches, so typing "5" over "33" has to give "5".
    // If the tick's rewrite dropped the selection, the digit would be added to the old text
    // instead.
    QTest::newRow("X to Y") << "atx"
                            << "" << false << "aty"
                            << "-120"
                            << "5" << QRectF(-120, 5, 30, 30) << QStringList{"-120", "5", "30x30"};
    QTest::newRow("Shift+Tab, Y to X")
        << "aty"
        << "" << true << "atx"
        << "33"
        << "-150" << QRectF(-150, 33, 30, 30) << QStringList{"-150", "33", "30x30"};
    // In the size box the key "4" selects the entry beginning with it, 40x40.
    QTest::newRow("Y to size") << "aty"
                               << "" << false << "ats"
                               << "33"
                               << "4" << QRectF(-120, 33, 40, 40)
                               << QStringList{"-120", "33", "40x40"};
    // The tick changes the field just left: the view pushed the detector back.
    QTest::newRow("X across the line, to Y")
        << "atx"
        << "10" << false << "aty" << QString::number(pushedBack) << "5"
        << QRectF(pushedBack, 5, 30, 30) << QStringList{QString::number(pushedBack), "5", "30x30"};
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

    Window window;
    QVERIFY(window.idle);
    activate(window.main);
    Kegel *kegel = window.kegel;
    legende *sidePanel = window.sidePanel;
    kegel->nposat(QRectF(-120, 33, 30, 30));
    QVERIFY(waitUntilIdle(*window.kegel));

    QLineEdit *f = field(sidePanel, start);
    // A click, not Tab, gives the first field the focus, so just the target owes its selection to
    // Tab.
    QTest::mouseClick(f, Qt::LeftButton);
    QVERIFY(f->hasFocus());
    if (!typedFirst.isEmpty())
        replaceText(f, typedFirst);

    SignalLog log(sidePanel);
    if (backwards)
        QTest::keyClick(f, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(f, Qt::Key_Tab);
    auto *next = sidePanel->findChild<QWidget *>(target);
    QVERIFY(next->hasFocus());
    // Leaving the field sent its detector, so a tick follows.
    QCOMPARE(log.entries.size(), 1);
    QVERIFY(kegel->tickScheduled());
    // This is the step under test: the tick rewrites the fields between the Tab and the next key.
    QVERIFY(waitUntilIdle(*window.kegel));
    QCOMPARE(f->text(), afterTick);

    QTest::keyClicks(next, typed);
    if (auto *lineEdit = qobject_cast<QLineEdit *>(next))
        QCOMPARE(lineEdit->text(), typed);
    QTest::keyClick(next, Qt::Key_Return);
    // The second entry comes from Return in a line edit, but from the typed "4" in the size box,
    // where Return adds nothing more.
    QCOMPARE(log.entries.size(), 2);
    QCOMPARE(log.entries.last().value.toRectF(), sent);

    QVERIFY(waitUntilIdle(*window.kegel));
    // The additional parentheses are needed: the preprocessor doesn't treat braces as grouping, so
    // the commas in the list would otherwise split it into several macro arguments.
    QCOMPARE((QStringList{field(sidePanel, "atx")->text(), field(sidePanel, "aty")->text(),
                          box(sidePanel, "ats")->currentText()}),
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
    // The expected Y is the exact 1.234567 that was last reported, neither the refused text nor
    // the rounded "1.23457" on display. Otherwise merely choosing a size would shift the detector
    // a little.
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

    Window window;
    QVERIFY(window.idle);
    Kegel *kegel = window.kegel;
    legende *sidePanel = window.sidePanel;
    kegel->nposbt(QRectF(120, 1.234567, 30, 30));
    QVERIFY(waitUntilIdle(*window.kegel));
    // Makes sure that the rounding really happens. The last row depends on the shown text having
    // five decimals, one more than the panel accepts.
    QCOMPARE(field(sidePanel, "bty")->text(), QStringLiteral("1.23457"));

    QLineEdit *f = field(sidePanel, name);
    if (typed)
        replaceText(f, text);
    else
        f->setText(text);
    QCOMPARE(f->text(), text);
    // Each row needs a text that the validator refuses, or the neighbour would rightly send it.
    QVERIFY(!f->hasAcceptableInput());

    SignalLog log(sidePanel);
    if (neighbourText.isEmpty()) {
        // End chooses 40x40, which is why the rows with a size choice expect that size.
        QTest::keyClick(box(sidePanel, neighbour), Qt::Key_End);
    } else {
        replaceText(field(sidePanel, neighbour), neighbourText);
        QTest::keyClick(field(sidePanel, neighbour), Qt::Key_Return);
    }
    QCOMPARE(log.entries.size(), 1);
    QCOMPARE(log.entries[0].value.toRectF(), sent);

    // The report replaces the refused text with where the detector is.
    QVERIFY(waitUntilIdle(*window.kegel));
    const detektor *bt = kegel->detectors().at(2);
    // topLeft() of a sent rectangle is the centre, hence the direct comparison with pos().
    QCOMPARE(bt->pos(), sent.topLeft());
    QCOMPARE(field(sidePanel, "btx")->text(), QString::number(sent.x()));
    QCOMPARE(field(sidePanel, "bty")->text(), QString::number(sent.y()));
}

void TestLegende::refusedTextIsMarked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");

    // A lone "-" could still become a number, yet it is marked just like a number out of range:
    // what counts is whether the text could be sent as it stands.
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

    legende sidePanel;
    sidePanel.atpos(QRectF(-135, 18, 30, 30));
    QLineEdit *atx = field(&sidePanel, "atx");
    // Here the field shows "-120", from the left edge -135 plus 15.
    QVERIFY(!isMarked(atx, &sidePanel));

    SignalLog log(&sidePanel);
    // The mark has to follow each change of the text while typing, with no need for Return or for
    // leaving the field.
    replaceText(atx, typed);
    QCOMPARE(atx->text(), typed);
    QCOMPARE(isMarked(atx, &sidePanel), refused);
    if (refused) {
        // Nothing else changes: Return still sends nothing.
        QTest::keyClick(atx, Qt::Key_Return);
        QVERIFY(log.entries.isEmpty());
        QVERIFY(isMarked(atx, &sidePanel));
        // Back to acceptable text, the mark goes.
        replaceText(atx, QStringLiteral("-12"));
        QVERIFY(!isMarked(atx, &sidePanel));
        replaceText(atx, typed);
        QVERIFY(isMarked(atx, &sidePanel));
    }

    // An update that replaces the text takes the mark away.
    sidePanel.atpos(QRectF(-115, 18, 30, 30));
    // -115 plus 15 gives -100. The new text is acceptable, so a mark left over from the old one
    // would be wrong.
    QCOMPARE(atx->text(), QStringLiteral("-100"));
    QVERIFY(!isMarked(atx, &sidePanel));
}

// The panel's own rounded text is no error until the user tries to send it.
void TestLegende::returnOnRefusedShownTextMarksIt()
{
    legende sidePanel;
    sidePanel.btpos(QRectF(105, 1.234567 - 15, 30, 30));
    QLineEdit *bty = field(&sidePanel, "bty");
    // A top edge of 1.234567 - 15 and half the height of 30 give 1.234567, shown with six
    // significant digits as "1.23457". That is five decimals, so the field holds a text which the
    // user couldn't send.
    QCOMPARE(bty->text(), QStringLiteral("1.23457"));
    QVERIFY(!isMarked(bty, &sidePanel));

    SignalLog log(&sidePanel);
    // Return is the first attempt to send this text, and from here on the user must see why
    // nothing happens.
    QTest::keyClick(bty, Qt::Key_Return);
    QVERIFY(log.entries.isEmpty());
    QVERIFY(isMarked(bty, &sidePanel));

    // Removing one digit leaves the four decimals of "1.2345": the mark goes and the next Return
    // sends.
    QTest::keyClick(bty, Qt::Key_Backspace);
    QCOMPARE(bty->text(), QStringLiteral("1.2345"));
    QVERIFY(!isMarked(bty, &sidePanel));
    QTest::keyClick(bty, Qt::Key_Return);
    QCOMPARE(log.entries.size(), 1);
}

void TestLegende::markReadsInLightAndDarkSchemes_data()
{
    QTest::addColumn<bool>("darkBefore");
    QTest::addColumn<bool>("darkAfter");

    // The last two rows change the scheme while the field is already marked, so a red chosen once
    // and kept would fail there.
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
    // The panel is a child, so that setPalette on the window reaches it by inheritance, as a
    // change of scheme for the whole window would.
    auto *sidePanel = new legende(&window);
    const QPalette light = window.palette();
    if (darkBefore)
        window.setPalette(darkScheme());
    sidePanel->arpos(QRectF(-135, 18, 30, 30));
    QLineEdit *arx = field(sidePanel, "arx");
    replaceText(arx, QStringLiteral("1500"));
    QVERIFY(isMarked(arx, sidePanel));
    window.setPalette(darkAfter ? darkScheme() : light);

    const QColor text = arx->palette().color(QPalette::Text);
    const QColor base = arx->palette().color(QPalette::Base);
    // Checks first that the background did follow the change; a mark that froze the field's whole
    // palette would fail here.
    QCOMPARE(base, (darkAfter ? darkScheme() : light).color(QPalette::Base));
    // hslHue() is -1 for grey, which would pass the first condition, so the saturation is what
    // keeps grey, black and white out.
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
    // The value column says how the text is to be read. A comma counts as the decimal separator in
    // locales that write a point too, and ",5" needs no leading zero.
    QTest::newRow("C, 1,5") << QLocale::c() << "1,5" << 1.5;
    QTest::newRow("C, ,5") << QLocale::c() << ",5" << 0.5;
    QTest::newRow("C, -150,25") << QLocale::c() << "-150,25" << -150.25;
    QTest::newRow("English, 1,5") << english << "1,5" << 1.5;
    QTest::newRow("English, 1.5") << english << "1.5" << 1.5;
    QTest::newRow("Swiss German, 1,5") << swissGerman << "1,5" << 1.5;
    QTest::newRow("Hindi, -0,0625") << hindi << "-0,0625" << -0.0625;
    QTest::newRow("German, 1,5") << german << "1,5" << 1.5;
    QTest::newRow("German, 1.5") << german << "1.5" << 1.5;
    QTest::newRow("English, 1,25") << english << "1,25" << 1.25;
    // Four digits after the separator: no group of thousands.
    QTest::newRow("English, 1,0000") << english << "1,0000" << 1.0;
    QTest::newRow("German, 1.0000") << german << "1.0000" << 1.0;
    // Only the locale's own group separator is ambiguous.
    QTest::newRow("German, 1,000") << german << "1,000" << 1.0;
    QTest::newRow("English, 1.000") << english << "1.000" << 1.0;
}

void TestLegende::commaIsADecimalSeparatorInEveryLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);

    QLocale::setDefault(locale);
    legende sidePanel;
    sidePanel.btpos(QRectF(105, 5, 30, 30));
    QLineEdit *bty = field(&sidePanel, "bty");
    SignalLog log(&sidePanel);
    // Key by key: no keystroke may be refused on the way.
    replaceText(bty, typed);
    // A refused keystroke would be missing from the text, so this comparison covers every
    // character on the way and not just the last state.
    QCOMPARE(bty->text(), typed);
    QVERIFY(!isMarked(bty, &sidePanel));
    QTest::keyClick(bty, Qt::Key_Return);
    QCOMPARE(log.entries.size(), 1);
    // X is the reported 105 plus 15. Y is the typed value, so "-150,25" has to arrive as -150.25
    // and not as -15025.
    QCOMPARE(log.entries[0].value.toRectF(), QRectF(120, value, 30, 30));

    // What the panel shows keeps its point.
    sidePanel.btpos(QRectF(105, value - 15, 30, 30));
    // The typed form isn't kept: "1,5" comes back as "1.5" and "1,0000" as "1".
    QCOMPARE(bty->text(), QString::number(value));
}

void TestLegende::refusalCueNeedsNoColour_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    // Selects which of two reasons is expected. "1,000" under an English locale may mean one or a
    // thousand, so it is refused as ambiguous, whereas "5000" is plainly out of range.
    QTest::addColumn<bool>("ambiguous");
    QTest::addColumn<QString>("styleSheet");

    const QLocale c = QLocale::c();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Sets the fields' colours, so that a palette has no say.
    const QString dark = QStringLiteral(
        "QWidget { background-color: #2b2b2b; color: #dddddd; }"
        "QLineEdit { background-color: #1e1e1e; color: #f0f0f0; border: 1px solid #5a5a5a; }");
    // clang-format off
    QTest::newRow("5000, English")               << true  << c       << "5000"    << false << QString();
    QTest::newRow("5000, Deutsch")               << false << c       << "5000"    << false << QString();
    QTest::newRow("English locale 1,000")        << true  << english << "1,000"   << true  << QString();
    QTest::newRow("German locale 1.000, Deutsch") << false << german << "1.000"   << true  << QString();
    // The C locale uses the comma for groups as well, so "-12,345" with its three digits after the
    // comma is ambiguous there.
    QTest::newRow("C locale -12,345, Deutsch")   << false << c       << "-12,345" << true  << QString();
    QTest::newRow("5000, style sheet")           << true  << c       << "5000"    << false << dark;
    QTest::newRow("1,000, style sheet, Deutsch") << false << english << "1,000"   << true  << dark;
    // clang-format on
}

// A refused text shows a sign in the field whose tool tip says why, and a screen reader reads
// the reason as the field's description; neither needs colour. (That the change is announced
// needs a running accessibility bus; offscreen, Qt sends no accessibility events.)
void TestLegende::refusalCueNeedsNoColour()
{
    QFETCH(bool, english);
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(bool, ambiguous);
    QFETCH(QString, styleSheet);

    QLocale::setDefault(locale);
    QTranslator catalogue;
    // Without a translator the texts stay German; the expected reason is asked for in the matching
    // language below.
    if (english) {
        QVERIFY(catalogue.load(QStringLiteral(":/trans_en")));
        QCoreApplication::installTranslator(&catalogue);
    }
    qApp->setStyleSheet(styleSheet);
    // A failed QVERIFY returns from the function at once, so the clean-up has to hang on the
    // scope. The guard is declared after the translator and before the panel, so the panel is
    // destroyed first, then the translator is removed, and then it is destroyed itself.
    const auto restore = qScopeGuard([&catalogue] {
        QCoreApplication::removeTranslator(&catalogue);
        qApp->setStyleSheet(QString());
    });

    legende sidePanel;
    sidePanel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sidePanel));
    sidePanel.btpos(QRectF(105, -15, 30, 30));
    QLineEdit *btx = field(&sidePanel, "btx");
    // Goes by visibility, since a hidden action would remain in the list. Null stands for no sign.
    const auto shownCue = [btx]() -> QAction * {
        for (QAction *action : btx->actions()) {
            if (action->isVisible())
                return action;
        }
        return nullptr;
    };
    // Asks through the accessibility interface, the way a screen reader gets the text, and not
    // through the widget's property.
    const auto describedAs = [btx] {
        return QAccessible::queryAccessibleInterface(btx)->text(QAccessible::Description);
    };
    QVERIFY(!shownCue());
    QVERIFY(describedAs().isEmpty());
    // Has to be taken before the refused text is typed, as it is the reference for the pixels
    // under the sign.
    const QImage accepted = btx->grab().toImage();

    replaceText(btx, typed);
    QCOMPARE(btx->text(), typed);
    // The reason depends on the locale's own group separator, a comma for English and a point for
    // German, so the expected text is built from it.
    const QString reason = Catalogue::refusalReason(ambiguous, locale.groupSeparator(), english);
    QVERIFY(shownCue());
    QCOMPARE(shownCue()->toolTip(), reason);
    QCOMPARE(describedAs(), reason);

    // The sign is drawn: where it sits, the refused field looks otherwise than the accepted one
    // did, and not as one flat colour.
    auto *sign = btx->findChild<QToolButton *>();
    // The sign must lie entirely inside the field; one that was cut off could have the right tool
    // tip and still not be seen.
    QVERIFY(sign && sign->isVisible() && btx->rect().contains(sign->geometry()));
    // Retries while events are processed, so the sign need not be fully painted in the first
    // picture.
    QTRY_VERIFY(btx->grab().toImage().copy(sign->geometry()) != accepted.copy(sign->geometry()));
    const QImage drawn = btx->grab().toImage().copy(sign->geometry());
    // Counts the different pixel values in the area of the sign. An empty or evenly filled square
    // gives one, so more than three means that something with a shape was drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            colours.insert(drawn.pixel(x, y));
    }
    QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));

    // Return changes nothing more; acceptable text takes the cue away.
    QTest::keyClick(btx, Qt::Key_Return);
    QCOMPARE(describedAs(), reason);
    replaceText(btx, QStringLiteral("150"));
    QVERIFY(!shownCue());
    QVERIFY(describedAs().isEmpty());
}

void TestLegende::pastedTextIsTakenTrimmed_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sent");

    // White space around a number is dropped, line ends and tabs included, so a cell copied from a
    // table can be pasted directly.
    QTest::newRow("blanks around") << "  12 "
                                   << "12" << true;
    QTest::newRow("tab and line end") << "\t-7,5\n"
                                      << "-7,5" << true;
    QTest::newRow("out of range") << " 1500 "
                                  << "1500" << false;
    // A blank inside is no number: nothing is pasted, and Return sends the value shown.
    QTest::newRow("blank inside") << " 1 2 "
                                  << "130" << true;
}

void TestLegende::pastedTextIsTakenTrimmed()
{
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(bool, sent);

    legende sidePanel;
    // Puts "130" in the field. The row with a blank inside relies on this: the refused paste
    // leaves "130" standing, and Return sends it.
    sidePanel.btpos(QRectF(115, -15, 30, 30));
    QLineEdit *btx = field(&sidePanel, "btx");
    QGuiApplication::clipboard()->setText(pasted);
    SignalLog log(&sidePanel);
    // Paste replaces the selection; without it the number would be added to "130".
    btx->selectAll();
    QTest::keyClick(btx, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(btx->text(), text);
    // Trimming and checking are separate: " 1500 " is pasted as "1500" and then marked, like the
    // same text typed.
    QCOMPARE(isMarked(btx, &sidePanel), text == QLatin1String("1500"));
    QTest::keyClick(btx, Qt::Key_Return);
    QCOMPARE(log.entries.size(), sent ? 1 : 0);
    // Needs the validator's own conversion, because a pasted "-7,5" keeps its comma in the field
    // and has to be sent as -7.5.
    if (sent)
        QCOMPARE(log.entries[0].value.toRectF().x(), LenientDoubleValidator::toDouble(text));
}

void TestLegende::typingAcrossATick_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QStringList>("keys");
    // Milliseconds before each key. endsAt is where the detector must come to rest, and shown
    // holds the texts of X, Y and size at the end.
    QTest::addColumn<int>("delay");
    QTest::addColumn<QPointF>("endsAt");
    QTest::addColumn<QStringList>("shown");

    // Keys in braces are pressed, everything else is typed. The update tick comes 40 ms after
    // the first commit, somewhere in the middle of the typing.
    struct Scenario
    {
        const char *name;
        const char *start;
        QPointF centre;
        QStringList keys;
        QPointF endsAt;
        QStringList shown;
    };
    // In the row that types on after Return, "-120" loses its last digit, becomes "-121" and is
    // sent. The following "5" makes "-1215", which nobody committed: the detector stays at -121
    // and the field keeps the new text, although ticks have run in between.
    const Scenario scenarios[] = {
        {"Tab, then the next field",
         "btx",
         {150, 0},
         {"{Tab}", "-44.5", "{Return}"},
         {150, -44.5},
         {"150", "-44.5", "30x30"}},
        {"two fields, each left by Tab",
         "arx",
         {-200, 7},
         {"-110,5", "{Tab}", "12,25", "{Tab}"},
         {-110.5, 12.25},
         {"-110.5", "12.25", "30x30"}},
        // Typing on after Return begins a new edit.
        {"typing on after Return",
         "atx",
         {-120, 3},
         {"{End}", "{Backspace}", "1", "{Return}", "5"},
         {-121, 3},
         {"-1215", "3", "30x30"}},
        {"size chosen after Tab",
         "bry",
         {170, 4},
         {"-8", "{Tab}", "{End}"},
         {170, -8},
         {"170", "-8", "40x40"}},
    };
    // Each scenario runs once per delay. With 0 the keys outrun the tick, and the longer delays
    // let it fall between different keys.
    for (const Scenario &sc : scenarios) {
        for (int delay : {0, 10, 20, 40})
            QTest::addRow("%s, %d ms", sc.name, delay)
                << sc.start << sc.centre << sc.keys << delay << sc.endsAt << sc.shown;
    }
}

// Every key goes to whichever widget has the focus, as on a keyboard; QTest waits the delay
// before each one and lets the update tick run meanwhile.
void TestLegende::typingAcrossATick()
{
    QFETCH(QString, start);
    QFETCH(QPointF, centre);
    QFETCH(QStringList, keys);
    QFETCH(int, delay);
    QFETCH(QPointF, endsAt);
    QFETCH(QStringList, shown);

    Window window;
    QVERIFY(window.idle);
    Kegel *kegel = window.kegel;
    activate(window.main);
    legende *sidePanel = window.sidePanel;
    const QString code = start.left(2);
    const int index = detectorIndex(code);
    // The slot is called by a name put together from the code, "npos" + "bt" for instance, so
    // renaming one in the view breaks this at run time and not when compiling.
    QMetaObject::invokeMethod(kegel, qPrintable(QStringLiteral("npos") + code),
                              Q_ARG(QRectF, QRectF(centre, QSizeF(30, 30))));
    QVERIFY(waitUntilIdle(*kegel));

    // As Tab reaches a field: its text is selected.
    field(sidePanel, start)->setFocus(Qt::TabFocusReason);
    QVERIFY(field(sidePanel, start)->hasFocus());
    const QMap<QString, Qt::Key> named{{"{Tab}", Qt::Key_Tab},
                                       {"{Return}", Qt::Key_Return},
                                       {"{End}", Qt::Key_End},
                                       {"{Backspace}", Qt::Key_Backspace}};
    // The focus widget is looked up anew for each entry, as "{Tab}" sends what follows to another
    // field.
    for (const QString &key : keys) {
        if (named.contains(key))
            QTest::keyClick(QApplication::focusWidget(), named.value(key), Qt::NoModifier, delay);
        else
            QTest::keyClicks(QApplication::focusWidget(), key, Qt::NoModifier, delay);
    }

    const detektor *d = kegel->detectors().at(index);
    // Waits for the final place and then checks again after 100 ms, longer than two ticks of 40
    // ms. A late tick that set the detector back to an older value would show in the second
    // comparison.
    QTRY_COMPARE(d->pos(), endsAt);
    QVERIFY(waitUntilIdle(*kegel));
    QTest::qWait(100);
    QCOMPARE(d->pos(), endsAt);
    // The outer parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(
        (QStringList{field(sidePanel, code + "x")->text(), field(sidePanel, code + "y")->text(),
                     box(sidePanel, code + "s")->currentText()}),
        shown);
    // Takes the part before the "x", so "40x40" gives 40, and compares it with the detector
    // itself: box and view have to agree.
    QCOMPARE(d->boundingRect().size().width(), shown.last().section('x', 0, 0).toDouble());
}

// What the user is typing stays while ticks report the detectors; Escape gives back the
// detector's value, and from then on ticks rewrite the field again.
void TestLegende::fieldBeingTypedIntoSurvivesTicks()
{
    Window window;
    QVERIFY(window.idle);
    Kegel *kegel = window.kegel;
    activate(window.main);
    legende *sidePanel = window.sidePanel;
    QLineEdit *btx = field(sidePanel, "btx");
    QLineEdit *bty = field(sidePanel, "bty");
    detektor *bt = kegel->detectors().at(2);

    // The Tab reason selects the text, so "12" replaces it and isn't added to it.
    btx->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(btx, "12");
    // As a drag with the mouse does.
    bt->setPos(140, -30);
    QVERIFY(waitUntilIdle(*kegel));
    // X is spared because it is being edited, while Y of the same detector takes the new value.
    // The protection belongs to the single field, not to the group.
    QCOMPARE(btx->text(), QStringLiteral("12"));
    QCOMPARE(bty->text(), QStringLiteral("-30"));

    QTest::keyClick(btx, Qt::Key_Escape);
    // Escape gives the current 140, not the value from before the typing began, since the detector
    // has moved in the meantime.
    QCOMPARE(btx->text(), QStringLiteral("140"));
    QVERIFY(btx->hasFocus());
    // The focus is still in the field, yet the tick rewrites it: after Escape no edit is in
    // progress, so focus alone doesn't hold reports off.
    bt->setPos(130, -30);
    QVERIFY(waitUntilIdle(*kegel));
    QCOMPARE(btx->text(), QStringLiteral("130"));

    // A refused text left behind is no edit in progress either.
    QTest::keyClicks(btx, "0000");
    // The four zeros follow the "130" on display and give 1300000, far out of range. Tab then
    // sends nothing, and the next report replaces the text.
    QCOMPARE(btx->text(), QStringLiteral("1300000"));
    QTest::keyClick(btx, Qt::Key_Tab);
    bt->setPos(125, -30);
    QVERIFY(waitUntilIdle(*kegel));
    QCOMPARE(btx->text(), QStringLiteral("125"));
    // The detector is where setPos put it, so the refused number had no effect on it.
    QCOMPARE(bt->pos(), QPointF(125, -30));
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The moc file is included
// after the class, because a Q_OBJECT class defined in a source file needs its generated code in
// the same translation unit.
QTEST_MAIN(TestLegende)
#include "tst_legende.moc"
