/*
 * Types into one line edit, presses Return, Tab or Escape there or opens a popup, and compares
 * what the committer signals with what is expected. init() builds a new active window for each
 * test, with the field already watched, focused and holding 50. The two table-driven tests look at
 * an edit from two sides: the signals sent when it ends, and whether it still counts as running.
 * The last two tests cover popups, which end the edit unless the popup is the field's own menu.
 */
#include "window.h"

#include "panels/fieldcommitter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

/// When an edit of a watched field ends, and that it is reported once.
class TestFieldCommitter : public QObject
{
    Q_OBJECT

private:
    // Owns both line edits through its layout, so the pointers to them are valid only between
    // init() and cleanup().
    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    QLineEdit *other = nullptr;
    FieldCommitter *committer = nullptr;

private Q_SLOTS:
    void init();
    void cleanup();
    void endsOfAnEdit_data();
    void endsOfAnEdit();
    void editInProgress_data();
    void editInProgress();
    void ownContextMenuEndsNothing();
    void anotherPopupEndsTheEdit();
};

void TestFieldCommitter::init()
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    field = new QLineEdit(QStringLiteral("50"));
    other = new QLineEdit;
    // 500 has no more digits than 100, so the validator lets it be typed as unfinished input, but
    // Return on it does not make Qt emit editingFinished.
    field->setValidator(new QIntValidator(0, 100, field));
    layout->addWidget(field);
    layout->addWidget(other);
    committer = new FieldCommitter(window.get());
    committer->watch(field);
    // As the panel does through its connect-by-name slots.
    connect(field, &QLineEdit::editingFinished, committer, [this] { committer->finished(field); });
    window->show();
    window->activateWindow();
    // Only a widget in the active window has the keyboard focus, so the hasFocus() check below
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    field->setFocus();
    QVERIFY(field->hasFocus());
}

void TestFieldCommitter::cleanup()
{
    window.reset();
}

// An empty typed text leaves the field's 50 untouched.
void TestFieldCommitter::endsOfAnEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withReturn");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<int>("commits");
    QTest::addColumn<int>("rejects");

    // clang-format off
    QTest::newRow("Return")                   << "12"  << true  << false << 1 << 0;
    QTest::newRow("left unchanged")           << ""    << false << true  << 1 << 0;
    // Qt reports the changed field's focus loss as well: still one commit.
    QTest::newRow("left after an edit")       << "12"  << false << true  << 1 << 0;
    // Return commits the 12, and leaving afterwards commits again, just as leaving an unchanged
    // field does.
    QTest::newRow("Return, then left")        << "12"  << true  << true  << 2 << 0;
    QTest::newRow("out of range, Return")     << "500" << true  << false << 0 << 1;
    // Leaving with refused text reports neither a commit nor a rejection; only the rows with
    // Return expect a rejection.
    QTest::newRow("out of range, left")       << "500" << false << true  << 0 << 0;
    QTest::newRow("incomplete, Return, left") << "-"   << true  << true  << 0 << 1;
    // clang-format on
}

void TestFieldCommitter::endsOfAnEdit()
{
    QFETCH(QString, typed);
    QFETCH(bool, withReturn);
    QFETCH(bool, leave);
    QFETCH(int, commits);
    QFETCH(int, rejects);

    // The context ends the connections with the test function.
    QObject context;
    QList<QLineEdit *> committed, rejected;
    connect(committer, &FieldCommitter::committed, &context, [&](QLineEdit *f) { committed << f; });
    connect(committer, &FieldCommitter::rejected, &context, [&](QLineEdit *f) { rejected << f; });
    if (!typed.isEmpty())
        replaceText(field, typed);
    if (withReturn)
        QTest::keyClick(field, Qt::Key_Return);
    if (leave) {
        QTest::keyClick(field, Qt::Key_Tab);
        // Proves that the focus really moved; otherwise a row expecting no commit could pass
        // without the field being left.
        QVERIFY(other->hasFocus());
    }
    // A list of n copies of the field checks the number of signals and their argument at once: 2
    // expects {field, field}, 0 an empty list.
    QCOMPARE(committed, QList<QLineEdit *>(commits, field));
    QCOMPARE(rejected, QList<QLineEdit *>(rejects, field));
}

// A leading "=" marks text to be set with setText() instead of typed, and key 0 means that no key
// is pressed.
void TestFieldCommitter::editInProgress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inProgress");
    QTest::addColumn<int>("abandons");

    // clang-format off
    QTest::newRow("typed")                   << "12"  << 0                << true  << 0;
    QTest::newRow("nothing typed")           << ""    << 0                << false << 0;
    // Text set from elsewhere, by the panel or an assistive tool, is no edit.
    QTest::newRow("set, not typed")          << "=12" << 0                << false << 0;
    QTest::newRow("Return")                  << "12"  << int(Qt::Key_Return) << false << 0;
    // Return on refused text takes nothing: the user is still at it.
    QTest::newRow("Return, out of range")    << "500" << int(Qt::Key_Return) << true  << 0;
    QTest::newRow("left")                    << "12"  << int(Qt::Key_Tab)    << false << 0;
    // Refused text does not keep the edit open once the focus is gone, unlike Return on the same
    // text.
    QTest::newRow("left, out of range")      << "500" << int(Qt::Key_Tab)    << false << 0;
    QTest::newRow("Escape")                  << "12"  << int(Qt::Key_Escape) << false << 1;
    // clang-format on
}

void TestFieldCommitter::editInProgress()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, inProgress);
    QFETCH(int, abandons);

    QSignalSpy abandoned(committer, &FieldCommitter::abandoned);
    if (typed.startsWith(u'='))
        field->setText(typed.mid(1));
    else if (!typed.isEmpty())
        replaceText(field, typed);
    if (key)
        QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(committer->isBeingEdited(field), inProgress);
    QCOMPARE(abandoned.count(), abandons);
}

// Right-clicking the field takes the focus to its menu; the edit goes on after it.
void TestFieldCommitter::ownContextMenuEndsNothing()
{
    QSignalSpy committed(committer, &FieldCommitter::committed);
    replaceText(field, QStringLiteral("12"));
    // Sent straight to the field, the event opens the menu before sendEvent() returns, so the
    // popup can be looked up at once.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &event);
    QWidget *menu = QApplication::activePopupWidget();
    QVERIFY(menu);
    // The popup has the field as its parent, which sets it apart from the window's menu in the
    // next test.
    QCOMPARE(menu->parentWidget(), field);
    menu->close();
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(committed.count(), 0);

    // The first commit comes only now, which shows that the edit was still open after the menu
    // closed.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(committed.count(), 1);
}

void TestFieldCommitter::anotherPopupEndsTheEdit()
{
    QSignalSpy committed(committer, &FieldCommitter::committed);
    QMenu menu(window.get());
    menu.addAction(QStringLiteral("x"));
    // popup() returns at once, where exec() would block until the menu closed and the checks below
    // could not run.
    menu.popup(window->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
    QCOMPARE(committed.count(), 1);
    menu.close();
}

QTEST_MAIN(TestFieldCommitter)
#include "tst_fieldcommitter.moc"
