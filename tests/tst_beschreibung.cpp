/*
 * Tests the description dialog as a user meets it: opened from the main window's menu, shown in
 * English or German, edited, and closed in several ways. Each test gets a new MainWindow from
 * init(), which starts in English, and cleanup() removes the dialogs that are still open before
 * the window goes. The helpers trigger menu actions, find the text field and read its paragraphs
 * through TextWalk. Expected texts and formats come from the Catalogue.
 */
#include "catalogue.h"
#include "menudriver.h"
#include "textwalk.h"

#include "app/mainwindow.h"
#include "dialogs/beschreibung.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include <memory>

class TestBeschreibung : public QObject
{
    Q_OBJECT

private:
    // Replaced before each test, so a language chosen in one test does not carry over to the next.
    std::unique_ptr<MainWindow> window;

    void trigger(const char *action) { MenuDriver::trigger(window.get(), action); }
    /// Opens a dialog through the menu entry, as the user does.
    Beschreibung *open() { return MenuDriver::openDescription(window.get()); }
    static QTextEdit *textEdit(Beschreibung *dialog)
    {
        // Finds the field by its object name and gives null if there is none; the callers use the
        // result without a check, so a renamed field breaks them all.
        return dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    }
    static QStringList texts(Beschreibung *dialog)
    {
        QStringList list;
        for (const TextWalk::ParagraphLook &p : TextWalk::paragraphs(*textEdit(dialog)->document()))
            list << p.text;
        return list;
    }
    void switchLanguage(bool english)
    {
        // The new window title is the sign that the switch has arrived. A failing QTRY_COMPARE
        // leaves only this helper, not the test that called it, so the test runs on with the old
        // language.
        trigger(english ? "actionEnglisch" : "actionDeutsch");
        // Language changes reach the widgets on the next pass of the event loop.
        QTRY_COMPARE(window->windowTitle(),
                     english ? QStringLiteral("Geometrically fault of the C factor")
                             : QStringLiteral("Geometischer Fehler des K-Faktors"));
        // The title may change before other widgets have had their turn, so the events still
        // queued are delivered before the test reads any text.
        QCoreApplication::sendPostedEvents();
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void opensModalWithTheActiveLanguage_data();
    void opensModalWithTheActiveLanguage();
    void mainWindowTakesNoInputWhileOpen();
    void paragraphsAreFormattedAsDescribed();
    void switchToGermanKeepsTheFormatting();
    void closes_data();
    void closes();
    void openedAgainShowsTheUneditedText();
    void languageChangeReplacesEdits();
    void englishBlanksAreKept();
};

void TestBeschreibung::init()
{
    window = std::make_unique<MainWindow>();
    // The tests rely on starting in English; waiting here also keeps a late language event from
    // landing in the middle of one.
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("Geometrically fault of the C factor"));
}

void TestBeschreibung::cleanup()
{
    // The dialogs have no parent, so destroying the main window would not take them along. One
    // left behind by a failed test would still be modal and block the input of the next test.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Beschreibung *>(w))
            delete w;
    }
    window.reset();
}

void TestBeschreibung::opensModalWithTheActiveLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::newRow("English") << true << "Description"
                             << "Close";
    QTest::newRow("German") << false << "Beschreibung" << QString::fromUtf8("Schließen");
}

void TestBeschreibung::opensModalWithTheActiveLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, button);

    // The window already starts in English, so only the German row has to switch.
    if (!english)
        switchLanguage(false);
    Beschreibung *dialog = open();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // Without a parent the dialog is a top-level window of its own; cleanup() depends on this to
    // find it.
    QCOMPARE(dialog->parentWidget(), nullptr);
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog->size(), QSize(600, 400));
    QCOMPARE(dialog->windowTitle(), title);
    auto *pushButton = dialog->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(pushButton);
    QCOMPARE(pushButton->text(), button);
    QCOMPARE(texts(dialog), Catalogue::descriptionTexts(english));
    QCOMPARE(QApplication::activeModalWidget(), dialog);
}

void TestBeschreibung::mainWindowTakesNoInputWhileOpen()
{
    Kegel *kegel = window->findChild<Kegel *>();
    // A pending tick is waited for first, so that the positions are compared on a view that has
    // come to rest.
    QTRY_VERIFY(!kegel->tickScheduled());
    const auto positions = [kegel] {
        QList<QPointF> list;
        for (const detektor *d : kegel->detectors())
            list << d->pos();
        return list;
    };
    const QList<QPointF> before = positions();

    // The space bar places the detectors anew, unless the dialog blocks the main window.
    Beschreibung *dialog = open();
    QVERIFY(dialog);
    // The key goes to the window rather than straight to a widget, so that Qt's modal blocking
    // decides whether it gets through.
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    QCOMPARE(positions(), before);

    dialog->accept();
    // The same key must work once the dialog is closed. Without this second press, the check above
    // would also pass if the space bar did nothing at all.
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    QVERIFY(positions() != before);
}

void TestBeschreibung::paragraphsAreFormattedAsDescribed()
{
    Beschreibung *dialog = open();
    QVERIFY(dialog);
    const QList<TextWalk::ParagraphLook> looks =
        TextWalk::paragraphs(*textEdit(dialog)->document());
    const QList<Catalogue::Paragraph> &expected = Catalogue::description();
    QCOMPARE(looks.size(), expected.size());
    for (qsizetype i = 0; i < looks.size(); ++i) {
        // Counts from 1, so a failure at index 0 is reported as "paragraph 1".
        const QByteArray which = "paragraph " + QByteArray::number(i + 1);
        // In the catalogue, empty flags mean that the paragraph sets no alignment, so the property
        // has to be absent from the block, not merely left at its default.
        QVERIFY2(looks[i].alignmentSet == (expected[i].alignment != Qt::Alignment()), which);
        QVERIFY2(looks[i].alignment == expected[i].alignment, which);
        QVERIFY2(looks[i].pointSize == expected[i].pointSize, which);
        QVERIFY2(looks[i].weight == expected[i].weight, which);
        QVERIFY2(looks[i].zeroMargins, which);
        QVERIFY2(looks[i].uniform, which);
    }

    // The base font of the document; the platform substitutes another family where it is missing.
    const QTextCharFormat first =
        textEdit(dialog)->document()->begin().begin().fragment().charFormat();
    // Checks the family the document asks for, not the one used for drawing, so the result does
    // not depend on the installed fonts.
    QVERIFY(first.fontFamilies().toStringList().contains(QStringLiteral("MS Shell Dlg 2")));
}

void TestBeschreibung::switchToGermanKeepsTheFormatting()
{
    Beschreibung *dialog = open();
    QVERIFY(dialog);
    // The English looks are taken before the switch, because the open dialog replaces its text
    // when the language changes. They are the yardstick for both German dialogs below.
    const QList<TextWalk::ParagraphLook> english =
        TextWalk::paragraphs(*textEdit(dialog)->document());
    QCOMPARE(english.size(), 24);

    // The open dialog follows the switch, and a newly opened one is German from the start.
    switchLanguage(false);
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Beschreibung"));
    Beschreibung *second = open();
    QVERIFY(second);
    for (Beschreibung *d : {dialog, second}) {
        QCOMPARE(texts(d), Catalogue::descriptionTexts(false));
        const QList<TextWalk::ParagraphLook> german =
            TextWalk::paragraphs(*textEdit(d)->document());
        QCOMPARE(german.size(), english.size());
        // sameFormat() leaves the text out of the comparison, so paragraphs in two languages can
        // be matched by position. The failing paragraph's own text serves as the message.
        for (qsizetype i = 0; i < german.size(); ++i)
            QVERIFY2(german[i].sameFormat(english[i]), qPrintable(german[i].text));
    }
}

void TestBeschreibung::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window frame") << "frame";
    // From the text, Tab reaches the button, and the space bar presses it.
    QTest::newRow("Tab, space, English") << "tab";
    // Both keyboard rows begin with "tab", which selects the shared branch in closes(); the "-de"
    // ending only adds the language switch and the German button text.
    QTest::newRow("Tab, space, Deutsch") << "tab-de";
}

void TestBeschreibung::closes()
{
    QFETCH(QString, how);
    if (how == QLatin1String("tab-de"))
        switchLanguage(false);
    // The dialog is destroyed after closing, and the QPointer then turns null by itself, where a
    // plain pointer would dangle.
    QPointer<Beschreibung> dialog = open();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    if (how.startsWith(QLatin1String("tab"))) {
        // A widget has keyboard focus only while its window is active, so the window is activated
        // before the focus is set and checked.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTextEdit *edit = textEdit(dialog);
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        // Still editable.
        const QString before = edit->toPlainText();
        QTest::keyClicks(edit, QStringLiteral("x"));
        // Typing "x" must add exactly one character, which shows that the field takes input before
        // Tab is tried.
        QCOMPARE(edit->toPlainText().size(), before.size() + 1);
        const QString edited = edit->toPlainText();
        QTest::keyClick(edit, Qt::Key_Tab);
        // Tab must leave the text as it was and move the focus on; a field that accepts tabs would
        // insert one and keep the focus.
        QCOMPARE(edit->toPlainText(), edited);
        auto *button = dialog->findChild<QPushButton *>(QStringLiteral("pushButton"));
        QCOMPARE(QApplication::focusWidget(), button);
        const QString close = QStringLiteral("Schließen");
        QCOMPARE(button->text(),
                 how == QLatin1String("tab-de") ? close : Catalogue::shownInEnglish(close));
        QTest::keyClick(button, Qt::Key_Space);
    } else if (how == QLatin1String("button"))
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton")),
                          Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->windowHandle()->close();

    // By now the dialog may be hidden and waiting for its deletion, or already gone; either counts
    // as closed.
    QVERIFY(!dialog || !dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // A closed dialog is destroyed.
    QTRY_VERIFY(dialog.isNull());
}

void TestBeschreibung::openedAgainShowsTheUneditedText()
{
    QPointer<Beschreibung> dialog = open();
    QVERIFY(dialog);
    QTextEdit *edit = textEdit(dialog);
    QVERIFY(!edit->isReadOnly());
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" edited"));
    // The English text ends in "space.", so this ending shows that the typed words were appended
    // to the real description.
    QVERIFY(edit->toPlainText().endsWith(QLatin1String("space. edited")));
    dialog->accept();
    // The edited dialog has to be gone first, so that the next one cannot be the same object shown
    // again.
    QTRY_VERIFY(dialog.isNull());

    Beschreibung *again = open();
    QVERIFY(again);
    QCOMPARE(texts(again), Catalogue::descriptionTexts(true));
}

void TestBeschreibung::languageChangeReplacesEdits()
{
    Beschreibung *dialog = open();
    QVERIFY(dialog);
    // The whole document is replaced, formatting included, so the switch has to set the full
    // description again rather than patch single paragraphs.
    textEdit(dialog)->setPlainText(QStringLiteral("edited"));
    switchLanguage(false);
    QTRY_COMPARE(texts(dialog), Catalogue::descriptionTexts(false));
    switchLanguage(true);
    QTRY_COMPARE(texts(dialog), Catalogue::descriptionTexts(true));
}

void TestBeschreibung::englishBlanksAreKept()
{
    Beschreibung *dialog = open();
    QVERIFY(dialog);
    const QStringList shown = texts(dialog);
    QCOMPARE(shown.size(), 24);
    // Indexes count from 0, so this is the 21st paragraph. Rich text normally collapses or drops
    // such leading, double and trailing blanks, so each kind is checked in a place where the
    // English text has it.
    QVERIFY(shown[20].startsWith(QLatin1String(" The size")));
    QVERIFY(shown[5].startsWith(QLatin1String("The  position")));
    QVERIFY(shown[8].endsWith(QLatin1String("cone. ")));
    QVERIFY(shown[14].endsWith(QLatin1String("factor). ")));
}

QTEST_MAIN(TestBeschreibung)
#include "tst_beschreibung.moc"
