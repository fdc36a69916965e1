/*
 * Drives the real main window through its language actions and compares the texts its widgets then
 * show with fixed strings and with the translation catalogue. German texts are the source texts,
 * so German is what shows without a translation, and the expected English is looked up from the
 * German. Each test gets its own window, which starts in German and turns English only once the
 * event loop runs. Tests therefore wait for a known title or tool tip before acting, then deliver
 * posted events before reading texts.
 */
#include "catalogue.h"
#include "lookuprecorder.h"
#include "menudriver.h"
#include "textwalk.h"

#include "app/mainwindow.h"
#include "dialogs/beschreibung.h"
#include "panels/legende.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// The German title is also the key under which the window looks up its English title, in the
// context "MainWindow".
const QString englishTitle = QStringLiteral("Geometrically fault of the C factor");
const QString germanTitle = QStringLiteral("Geometischer Fehler des K-Faktors");

/// Counts the language changes that reach one object.
class LanguageChangeCounter : public QObject
{
public:
    int count = 0;

protected:
    // Sees only the events of the object it is installed on, so one switch does not add up over
    // all child widgets.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        // Returning false lets the event travel on, so the watched window still translates itself.
        return false;
    }
};
} // namespace

// QtTest runs the private slots as tests, with init() and cleanup() around each data row; a slot
// ending in _data supplies the rows for its namesake.
class TestLanguage : public QObject
{
    Q_OBJECT

private:
    // Lives from init() to cleanup(); widget pointers taken from it are valid only within one
    // test.
    std::unique_ptr<MainWindow> window;

    void trigger(const char *action) { MenuDriver::trigger(window.get(), action); }
    /// Delivers the language changes the toolkit has posted to the windows.
    static void settle() { QCoreApplication::sendPostedEvents(); }

    Kegel *kegel() const { return window->findChild<Kegel *>(); }
    // Keeps the order of detectors(), which tests rely on: 0 Alice transmitted, 1 Alice reflected,
    // 2 Bob transmitted, 3 Bob reflected.
    QStringList toolTips() const
    {
        QStringList list;
        for (const detektor *d : kegel()->detectors())
            list << d->toolTip();
        return list;
    }
    QStringList menuTitles() const
    {
        QStringList list;
        for (const QAction *a : window->menuBar()->actions())
            list << a->text();
        return list;
    }
    // Finds the actions by object name, which no language switch touches, so the result follows
    // the list below and not the menus.
    QStringList actionTexts() const
    {
        QStringList list;
        for (const char *name :
             {"actionBeenden", "actionDeutsch", "actionEnglisch", "actionBeschreibung"})
            list << window->findChild<QAction *>(QLatin1String(name))->text();
        return list;
    }
    Beschreibung *openDescription() { return MenuDriver::openDescription(window.get()); }
    /// Texts of the boxes that show run-time values: line edits and the error box.
    QStringList boxContents() const
    {
        // The object name in front of each text shows in a failed comparison which box differs.
        QStringList list;
        for (const QLineEdit *e : window->findChildren<QLineEdit *>())
            list << e->objectName() + QLatin1Char('=') + e->text();
        for (const QPlainTextEdit *e : window->findChildren<QPlainTextEdit *>())
            list << e->objectName() + QLatin1Char('=') + e->toPlainText();
        return list;
    }
    // Expects four centres, in the order of detectors().
    void placeDetectors(const QList<QPointF> &centres)
    {
        const QList<detektor *> d = kegel()->detectors();
        for (int i = 0; i < 4; ++i)
            d[i]->setPos(centres[i]);
        // Lets the scheduled tick run before the caller moves the detectors again, so that each
        // placement gets its own computation.
        QTRY_VERIFY(!kegel()->tickScheduled());
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void startsInEnglish();
    void deutschAfterSeveralEnglishTurnsEverythingGerman();
    void secondDeutschChangesNothing();
    void englishTwiceEqualsOnce();
    void everyShownTextFollowsTheCatalogue();
    void everyLookupIsCatalogued();
    void rangeTextUsesTheCurrentLabel_data();
    void rangeTextUsesTheCurrentLabel();
    void shownValuesKeepTheirLanguage();
    void screenReaderNamesFollowTheLanguage_data();
    void screenReaderNamesFollowTheLanguage();
};

void TestLanguage::init()
{
    window = std::make_unique<MainWindow>();
}

void TestLanguage::cleanup()
{
    // The main window is a top-level widget too, but belongs to the unique_ptr, so the cast picks
    // out only description dialogs for deletion.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Beschreibung *>(w))
            delete w;
    }
    window.reset();
}

void TestLanguage::startsInEnglish()
{
    // No user action: the constructor's switch to English takes effect once the loop runs.
    QTRY_COMPARE(window->windowTitle(), englishTitle);
    QCOMPARE(menuTitles(), (QStringList{"Menu", "Light", "Tolerance", "Language", "About"}));
    QCOMPARE(actionTexts(), (QStringList{"Exit", "Deutsch", "English", "Description"}));
    // The menus must be English as soon as the title is, while the tool tips may follow later and
    // get a wait of their own.
    QTRY_COMPARE(toolTips(), (QStringList{"Alice transmitted", "Alice reflected", "Bob transmitted",
                                          "Bob reflected"}));
}

void TestLanguage::deutschAfterSeveralEnglishTurnsEverythingGerman()
{
    // Waits out the startup switch, which could otherwise arrive after the actions below and blur
    // what they did.
    QTRY_COMPARE(window->windowTitle(), englishTitle);
    trigger("actionEnglisch");
    trigger("actionEnglisch");
    settle();
    // One Deutsch has to undo three switches to English: the one at startup and the two above.
    trigger("actionDeutsch");
    // Compared without waiting: the title must be German by the time trigger() returns.
    QCOMPARE(window->windowTitle(), germanTitle);
    QTRY_COMPARE(toolTips(), (QStringList{"Alice Transmittiert", "Alice Reflektiert",
                                          "Bob Transmittiert", "Bob Reflektiert"}));
    // "Language" reads the same in both languages, so only the other four titles show the switch.
    QCOMPARE(menuTitles(),
             (QStringList{QString::fromUtf8("Menü"), "Licht", "Toleranz", "Language", "Info"}));
    QCOMPARE(actionTexts(), (QStringList{"Beenden", "Deutsch", "English", "Beschreibung"}));

    // Every text of the window, the panels included, is a German source text.
    const QMap<QString, QString> shown = TextWalk::shownTexts(window.get());
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        // A null result means the catalogue has no such German source, as for an English text left
        // standing; an empty but non-null result counts as found.
        const bool isSource = !Catalogue::shownInEnglish(it.value()).isNull();
        QVERIFY2(isSource, qPrintable(it.key() + QLatin1String(": ") + it.value()));
    }
}

void TestLanguage::secondDeutschChangesNothing()
{
    trigger("actionDeutsch");
    QTRY_COMPARE(toolTips().first(), QStringLiteral("Alice Transmittiert"));
    settle();
    const QMap<QString, QString> german = TextWalk::shownTexts(window.get());

    // Installed only after settle(), so events left from the first Deutsch are not counted against
    // the second.
    LanguageChangeCounter counter;
    window->installEventFilter(&counter);
    trigger("actionDeutsch");
    settle();
    QCOMPARE(counter.count, 0);
    QCOMPARE(TextWalk::shownTexts(window.get()), german);

    // The counter does see a real switch.
    trigger("actionEnglisch");
    settle();
    // Without this check a counter that never sees anything would pass the comparison with 0
    // above. The exact number does not matter here.
    QVERIFY(counter.count > 0);
}

void TestLanguage::englishTwiceEqualsOnce()
{
    // The first switch to English is the one made at startup, so a single trigger below makes the
    // second.
    QTRY_COMPARE(toolTips().first(), QStringLiteral("Alice transmitted"));
    settle();
    const QMap<QString, QString> once = TextWalk::shownTexts(window.get());
    trigger("actionEnglisch");
    settle();
    QCOMPARE(TextWalk::shownTexts(window.get()), once);
    QCOMPARE(window->windowTitle(), englishTitle);
}

void TestLanguage::everyShownTextFollowsTheCatalogue()
{
    Beschreibung *dialog = openDescription();
    QVERIFY(dialog);
    auto *description = dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(description);
    // Reads the document anew on each call, so the same lambda serves before and after a switch.
    const auto paragraphs = [description] {
        QStringList texts;
        for (const TextWalk::ParagraphLook &p : TextWalk::paragraphs(*description->document()))
            texts << p.text;
        return texts;
    };

    trigger("actionDeutsch");
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Beschreibung"));
    settle();
    QMap<QString, QString> german = TextWalk::shownTexts(window.get());
    // Merges both maps; under an equal key the dialog's text would replace the window's.
    german.insert(TextWalk::shownTexts(dialog));
    QCOMPARE(paragraphs(), Catalogue::descriptionTexts(false));

    // A text that is not a source of the catalogue, a misspelt one say, shows German in English.
    for (auto it = german.cbegin(); it != german.cend(); ++it) {
        QVERIFY2(
            !Catalogue::shownInEnglish(it.value()).isNull(),
            qPrintable(QStringLiteral("not in the catalogue: %1: %2").arg(it.key(), it.value())));
    }
    // These two make sure the walk reached the window title and the tool tips; the loop above
    // would also pass on an empty map.
    QVERIFY(german.values().contains(germanTitle));
    QVERIFY(german.values().contains(QStringLiteral("Alice Transmittiert")));

    trigger("actionEnglisch");
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Description"));
    settle();
    QMap<QString, QString> english = TextWalk::shownTexts(window.get());
    english.insert(TextWalk::shownTexts(dialog));
    // Equal keys mean no text appeared or vanished with the switch, so the loop below can pair the
    // two languages key by key.
    QCOMPARE(english.keys(), german.keys());
    for (auto it = german.cbegin(); it != german.cend(); ++it) {
        // For example, the key that held "Alice Transmittiert" must now hold "Alice transmitted".
        QVERIFY2(english.value(it.key()) == Catalogue::shownInEnglish(it.value()),
                 qPrintable(QStringLiteral("%1: %2 shows as %3")
                                .arg(it.key(), it.value(), english.value(it.key()))));
    }
    QCOMPARE(paragraphs(), Catalogue::descriptionTexts(true));
}

void TestLanguage::everyLookupIsCatalogued()
{
    QTRY_COMPARE(window->windowTitle(), englishTitle);
    QTRY_VERIFY(!kegel()->tickScheduled());
    // Never installed: it serves only as a table to check the recorded lookups against.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans_en")));

    // Installed last, the recorder is asked first; its language change makes every widget
    // look up its texts again.
    LookupRecorder recorder;
    QCoreApplication::installTranslator(&recorder);
    settle();
    // Opened while the recorder is in place, so the dialog's own lookups are recorded as well.
    QVERIFY(openDescription());

    // Placements that send the range message and, from the computation, error texts.
    QSignalSpy fehler(kegel(), &Kegel::fehler);
    // Each row gives the centres by detector index. The first puts detector 0 at (50, 7), which
    // the range test below also expects to be refused.
    const QList<QList<QPointF>> placements = {
        {{50, 7}, {-100, 50}, {100, 0}, {-10, 0}},
        {{-100, 0}, {-100, 50}, {100, 100}, {100, 150}},
        {{-100, 0}, {-90, 0}, {100, 0}, {130, 0}},
        {{-130, 0}, {-100, 0}, {90, 0}, {100, 0}},
        {{-100, 0}, {-100, 20}, {100, 0}, {100, -20}},
        {{-100, 0}, {-100, 50}, {100, 0}, {100, -50}},
    };
    for (const QList<QPointF> &p : placements)
        placeDetectors(p);
    // Taken out before the list is read, so that later lookups cannot add to it.
    QCoreApplication::removeTranslator(&recorder);

    const QList<LookupRecorder::Lookup> lookups = recorder.programLookups();
    for (const LookupRecorder::Lookup &l : lookups) {
        // Two ways to count as catalogued: the loaded translation has the text, or the message
        // list holds the same context and source with an empty English text.
        bool catalogued = !catalogue.translate(l.first.toUtf8(), l.second.toUtf8()).isNull();
        for (const Catalogue::Message &m : Catalogue::messages()) {
            catalogued = catalogued
                         || (l.first == QLatin1String(m.context)
                             && l.second == QString::fromUtf8(m.source) && !*m.english);
        }
        // Cut to 80 characters, as a source text can be a whole paragraph.
        QVERIFY2(catalogued, qPrintable(l.first + QLatin1String(": ") + l.second.left(80)));
    }
    // One lookup each from the window, the view and the range message proves that the recorder was
    // asked; an empty list would pass the loop.
    QVERIFY(lookups.contains({"MainWindow", germanTitle}));
    QVERIFY(lookups.contains({"Kegel", "Bob Reflektiert"}));
    QVERIFY(
        lookups.contains({"QObject", QString::fromUtf8("%1 außerhalb des erlaubten Bereiches")}));

    // What reached the error box is English.
    const QStringList known = Catalogue::englishErrorTexts();
    int messages = 0;
    for (const QList<QVariant> &signal : fehler) {
        const QString text = signal.first().toString();
        // The signal also carries empty texts, which are not messages and have no catalogue entry
        // to match.
        if (text.isEmpty())
            continue;
        ++messages;
        QVERIFY2(known.contains(text), qPrintable(text));
    }
    // Guards against a run in which no placement produced a message and nothing was compared.
    QVERIFY(messages > 0);
}

void TestLanguage::rangeTextUsesTheCurrentLabel_data()
{
    QTest::addColumn<bool>("english");
    // Index into detectors(). The four rows use each index once, 0 and 3 in English, 1 and 2 in
    // German.
    QTest::addColumn<int>("which");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QString>("message");
    QTest::newRow("English, Alice transmitted")
        << true << 0 << QPointF(50, 7) << "Alice transmitted is out of range";
    QTest::newRow("English, Bob reflected")
        << true << 3 << QPointF(10, -3) << "Bob reflected is out of range";
    QTest::newRow("German, Alice reflected")
        << false << 1 << QPointF(50, 7)
        << QString::fromUtf8("Alice Reflektiert außerhalb des erlaubten Bereiches");
    QTest::newRow("German, Bob transmitted")
        << false << 2 << QPointF(10, -3)
        << QString::fromUtf8("Bob Transmittiert außerhalb des erlaubten Bereiches");
}

void TestLanguage::rangeTextUsesTheCurrentLabel()
{
    QFETCH(bool, english);
    QFETCH(int, which);
    QFETCH(QPointF, position);
    QFETCH(QString, message);

    QTRY_COMPARE(toolTips().first(), QStringLiteral("Alice transmitted"));
    if (!english) {
        trigger("actionDeutsch");
        // The message contains the detector's label, so the label must have changed before the
        // move.
        QTRY_COMPARE(toolTips().first(), QStringLiteral("Alice Transmittiert"));
    }
    // With no tick pending, the first message the spy catches comes from the move and not from an
    // earlier computation.
    QTRY_VERIFY(!kegel()->tickScheduled());
    QSignalSpy fehler(kegel(), &Kegel::fehler);
    kegel()->detectors()[which]->setPos(position);
    // No wait here: the message has to be sent while setPos() runs.
    QVERIFY(!fehler.isEmpty());
    QCOMPARE(fehler.first().first().toString(), message);
}

void TestLanguage::shownValuesKeepTheirLanguage()
{
    QTRY_COMPARE(window->windowTitle(), englishTitle);
    QTRY_VERIFY(!kegel()->tickScheduled());
    if (window->findChildren<QLineEdit *>().isEmpty())
        QSKIP("the main window shows no value boxes");

    // A range message in the error box, then switches back and forth before the next tick.
    kegel()->detectors()[0]->setPos(50, 7);
    const QStringList before = boxContents();
    QVERIFY(before.join(QLatin1Char('\n')).contains(QLatin1String("is out of range")));
    trigger("actionDeutsch");
    // Only posted events are delivered. A QTRY wait could run the event loop and with it a tick,
    // which may rewrite the boxes.
    settle();
    // The message stays as it was written: "is out of range" still stands in the box after the
    // switch to German.
    QCOMPARE(boxContents(), before);
    trigger("actionEnglisch");
    settle();
    QCOMPARE(boxContents(), before);
}

void TestLanguage::screenReaderNamesFollowTheLanguage_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("english");

    // An empty list triggers nothing and so tests the names as the startup switch leaves them.
    QTest::newRow("English at start") << QStringList{} << true;
    QTest::newRow("Deutsch") << QStringList{"actionDeutsch"} << false;
    QTest::newRow("English after Deutsch")
        << QStringList{"actionDeutsch", "actionEnglisch"} << true;
}

// What a screen reader announces: each detector's group, fields, size box and swatch by the
// detector's name, the view and the description by the titles they stand under.
void TestLanguage::screenReaderNamesFollowTheLanguage()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, english);

    // Opened before the switches, so the dialog must follow them and cannot simply be built in the
    // final language.
    Beschreibung *dialog = openDescription();
    QVERIFY(dialog);
    QTRY_COMPARE(window->windowTitle(), englishTitle);
    for (const QString &action : actions) {
        trigger(action.toLatin1().constData());
        settle();
    }
    const QString title = english ? englishTitle : germanTitle;
    QTRY_COMPARE(window->windowTitle(), title);
    settle();
    // Gives the text expected in the row's language: "Bob Reflektiert" stays as it is in German
    // and becomes "Bob reflected" in English.
    const auto text = [english](const char *german) {
        const QString source = QString::fromUtf8(german);
        return english ? Catalogue::shownInEnglish(source) : source;
    };
    const auto name = [](QObject *o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
    };
    // The name of the nearest group around it: what a screen reader says on entering the group.
    const auto group = [](QObject *o) {
        // Starts at the parent, so a group box never counts as its own group. Without any group
        // around it the result is empty and matches no detector name.
        for (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(o)->parent(); i;
             i = i->parent()) {
            if (i->role() == QAccessible::Grouping)
                return i->text(QAccessible::Name);
        }
        return QString();
    };
    // Each relation is a pair whose first part is the labelling object, so these are the names of
    // the labels and not of the widget itself.
    const auto labels = [](QObject *o) {
        QStringList texts;
        for (const auto &relation :
             QAccessible::queryAccessibleInterface(o)->relations(QAccessible::Label))
            texts << relation.first->text(QAccessible::Name);
        return texts;
    };

    const QWidget *panel = window->findChild<legende *>();
    QVERIFY(panel);
    // The code is the stem of the field names: "at" leads to "atx", "aty" and "ats". The box
    // numbers do not follow the detector order.
    const struct
    {
        const char *code;
        const char *box;
        const char *swatch;
        const char *detector;
    } detectors[] = {{"at", "groupBox_2", "fat", "Alice Transmittiert"},
                     {"ar", "groupBox_3", "far", "Alice Reflektiert"},
                     {"bt", "groupBox_6", "fbt", "Bob Transmittiert"},
                     {"br", "groupBox_5", "fbr", "Bob Reflektiert"}};
    for (const auto &d : detectors) {
        const QString detector = text(d.detector);
        const auto child = [panel](const QString &objectName) {
            QWidget *w = panel->findChild<QWidget *>(objectName);
            // QVERIFY leaves by a plain return, which a lambda returning a pointer cannot use, so
            // a wrong object name ends the program here.
            if (!w)
                qFatal("no %s", qPrintable(objectName));
            return w;
        };
        QCOMPARE(name(child(QLatin1String(d.box))), detector);
        QCOMPARE(name(child(QLatin1String(d.swatch))), detector);
        QWidget *x = child(QLatin1String(d.code) + QLatin1Char('x'));
        QWidget *y = child(QLatin1String(d.code) + QLatin1Char('y'));
        QWidget *size = child(QLatin1String(d.code) + QLatin1Char('s'));
        QCOMPARE(group(x), detector);
        QCOMPARE(group(y), detector);
        QCOMPARE(group(size), detector);
        // Each named with its detector, for a screen reader that reads it out of its group.
        const QByteArray german(d.detector);
        // "Alice Transmittiert X" is looked up whole, so the catalogue needs an entry for each
        // detector and axis, not just for the detector.
        QCOMPARE(name(x), text((german + " X").constData()));
        QCOMPARE(name(y), text((german + " Y").constData()));
        // Qt names a combo box after its current entry; its label says what it is.
        QVERIFY2(labels(size).contains(text((german + " Größe").constData())),
                 qPrintable(labels(size).join(u'|')));
    }
    QCOMPARE(name(kegel()), title);
    auto *description = dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(description);
    QCOMPARE(name(description), dialog->windowTitle());
    // The comparison above would also hold if title and name were both left in the old language;
    // this one pins the language.
    QCOMPARE(name(description), text("Beschreibung"));
}

// The test class is declared in this source file, so its moc output must be included below for
// Q_OBJECT to link.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
