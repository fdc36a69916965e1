/*
 * Checks the results panel, whose slots each take a finished text and show it in a box. Tests look
 * the boxes up by object name and call most slots by name, so both sets of names are part of what
 * is tested. Most tests feed a panel of their own by hand; the error run instead moves detectors
 * in a whole window and reads what its computation sent to the panel.
 */
#include "catalogue.h"
#include "placementcase.h"
#include "window.h"

#include "panels/ergebnis.h"
#include "view/detektor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

class TestErgebnis : public QObject
{
    Q_OBJECT

private:
    // The order counts: unchangedTextKeepsTheSelection_data pairs these names with its slot names
    // by index.
    static const QStringList &valueBoxNames()
    {
        static const QStringList names{"at", "ar", "atar", "bt", "br", "btbr",
                                       "nn", "ne", "en",   "ee", "k"};
        return names;
    }
    // Gives null when no line edit has this name. unchangedTextKeepsTheSelection relies on that to
    // tell the error box, a plain text edit, from the value boxes.
    static QLineEdit *valueBox(const ergebnis &resultsPanel, const QString &name)
    {
        return resultsPanel.findChild<QLineEdit *>(name);
    }
    static QPlainTextEdit *errorBox(const ergebnis &resultsPanel)
    {
        return resultsPanel.findChild<QPlainTextEdit *>(QStringLiteral("fehler"));
    }
    // Calls the slot through the meta-object, so one test body can serve all data rows. A name
    // that cannot be invoked with a QString fails the test, but QVERIFY returns only from this
    // helper, not from its caller.
    static void send(ergebnis &resultsPanel, const char *slot, const QString &text)
    {
        QVERIFY(QMetaObject::invokeMethod(&resultsPanel, slot, Q_ARG(QString, text)));
    }

private Q_SLOTS:
    void startsEmptyAndReadOnly();
    void slotWritesItsOwnBoxUnchanged_data();
    void slotWritesItsOwnBoxUnchanged();
    void errorTextReplacesTheLastOne();
    void errorRunEmptiesJointAndKOnly_data();
    void errorRunEmptiesJointAndKOnly();
    void agreeingPairsInTheFirstColumn();
    void unchangedTextKeepsTheSelection_data();
    void unchangedTextKeepsTheSelection();
};

void TestErgebnis::startsEmptyAndReadOnly()
{
    ergebnis resultsPanel;
    for (const QString &name : valueBoxNames()) {
        QLineEdit *box = valueBox(resultsPanel, name);
        // Checked first, because a renamed box would make the next lines use a null pointer.
        QVERIFY2(box, qPrintable(name));
        QVERIFY2(box->text().isEmpty(), qPrintable(name));
        QVERIFY2(box->isReadOnly(), qPrintable(name));
    }
    QPlainTextEdit *fehler = errorBox(resultsPanel);
    QVERIFY(fehler);
    QVERIFY(fehler->toPlainText().isEmpty());
    QVERIFY(fehler->isReadOnly());
    // Read-only must not rule out selecting a message with the mouse to copy it.
    QVERIFY(fehler->textInteractionFlags() & Qt::TextSelectableByMouse);

    // Read-only means the user's keys do not reach the text.
    resultsPanel.fehler(QStringLiteral("Summe"));
    QTest::keyClicks(fehler, QStringLiteral("xyz"));
    QCOMPARE(fehler->toPlainText(), QStringLiteral("Summe"));
    QTest::keyClicks(valueBox(resultsPanel, QStringLiteral("k")), QStringLiteral("12"));
    QVERIFY(valueBox(resultsPanel, QStringLiteral("k"))->text().isEmpty());
}

// Slot and box names differ, as in uat and at or kfaktor and k, so each row gives both.
void TestErgebnis::slotWritesItsOwnBoxUnchanged_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");

    QTest::newRow("uat") << QByteArray("uat") << "at"
                         << "50.00%";
    QTest::newRow("uar") << QByteArray("uar") << "ar"
                         << "33.33%";
    QTest::newRow("uatar") << QByteArray("uatar") << "atar"
                           << "0.00%";
    QTest::newRow("ubt") << QByteArray("ubt") << "bt"
                         << "66.67%";
    QTest::newRow("ubr") << QByteArray("ubr") << "br"
                         << "100.00%";
    QTest::newRow("ubtbr") << QByteArray("ubtbr") << "btbr"
                           << "20.00%";
    QTest::newRow("nn") << QByteArray("nn") << "nn"
                        << "45.00%";
    QTest::newRow("ne") << QByteArray("ne") << "ne"
                        << "5.00%";
    // The spaces and the decimal comma must survive: the panel may neither trim the text nor read
    // it as a number and format it again.
    QTest::newRow("en") << QByteArray("en") << "en"
                        << "  5,00 % ";
    // The sign of a negative zero is kept too, for the same reason.
    QTest::newRow("ee") << QByteArray("ee") << "ee"
                        << "-0.00%";
    QTest::newRow("kfaktor") << QByteArray("kfaktor") << "k"
                             << "-100.00%";
}

void TestErgebnis::slotWritesItsOwnBoxUnchanged()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, box);
    QFETCH(QString, text);

    ergebnis resultsPanel;
    send(resultsPanel, slot.constData(), text);
    QCOMPARE(valueBox(resultsPanel, box)->text(), text);
    // Catches a slot that writes to a second box besides its own.
    for (const QString &other : valueBoxNames()) {
        if (other != box)
            QVERIFY2(valueBox(resultsPanel, other)->text().isEmpty(), qPrintable(other));
    }
    QVERIFY(errorBox(resultsPanel)->toPlainText().isEmpty());

    // A null string empties the box again; this is how a value is withdrawn.
    send(resultsPanel, slot.constData(), QString());
    QVERIFY(valueBox(resultsPanel, box)->text().isEmpty());
}

void TestErgebnis::errorTextReplacesTheLastOne()
{
    ergebnis resultsPanel;
    resultsPanel.fehler(QStringLiteral("Alice Transmittiert außerhalb des erlaubten Bereiches"));
    resultsPanel.fehler(QStringLiteral("Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins"));
    QCOMPARE(errorBox(resultsPanel)->toPlainText(),
             QStringLiteral("Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins"));

    // The error box starts out with text here, so this shows that a null string clears an old
    // message.
    resultsPanel.fehler(QString());
    QVERIFY(errorBox(resultsPanel)->toPlainText().isEmpty());
}

// A placement that passes, then one that fails a check: the strip keeps the new overlap shares,
// empties the joint probabilities and the K-factor, and shows the message. Driven through the
// real view, so the order of the texts is the computation's own.
void TestErgebnis::errorRunEmptiesJointAndKOnly_data()
{
    // A row carries the index of its case, and the test fetches the case itself from
    // placementCases. Cases with the verdict Ok get no row.
    QTest::addColumn<int>("failing");
    const QList<PlacementCase> cases = placementCases();
    for (int i = 0; i < cases.size(); ++i) {
        if (cases[i].verdict != KFactorCalculation::Verdict::Ok)
            QTest::newRow(cases[i].name) << i;
    }
}

void TestErgebnis::errorRunEmptiesJointAndKOnly()
{
    QFETCH(int, failing);
    // Case 2 has to be one that passes. Its run fills the boxes first; without it, boxes found
    // empty after the failing run might never have held a text.
    const PlacementCase passing = placementCases().at(2);
    const PlacementCase failed = placementCases().at(failing);

    Window window;
    QVERIFY(window.idle);
    const auto place = [&window](const PlacementCase &c) {
        const QList<detektor *> d = window.kegel->detectors();
        for (int i = 0; i < 4; ++i) {
            // Size before position, because a size change alone schedules no tick. All four
            // detectors are placed before the wait, so the result read afterwards belongs to the
            // complete placement.
            d[i]->setGroesse(c.side, c.side);
            d[i]->setPos(c.centre[i]);
        }
        return waitUntilIdle(*window.kegel);
    };
    QVERIFY(place(passing));
    // Proves that the first run really reached the K-factor box.
    QCOMPARE(valueBox(*window.resultsPanel, "k")->text(), passing.k);

    QVERIFY(place(failed));
    // In the order of the case's shares, which are compared by index.
    const QStringList partBoxes{"at", "ar", "atar", "bt", "br", "btbr"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(valueBox(*window.resultsPanel, partBoxes[i])->text(), failed.shares[i]);
    for (const QString &name : QStringList{"nn", "ne", "en", "ee", "k"})
        QVERIFY2(valueBox(*window.resultsPanel, name)->text().isEmpty(), qPrintable(name));
    // The window runs in English.
    QCOMPARE(errorBox(*window.resultsPanel)->toPlainText(),
             Catalogue::checkMessage(failed.verdict, true));
}

void TestErgebnis::agreeingPairsInTheFirstColumn()
{
    ergebnis resultsPanel;
    auto *grid = resultsPanel.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    // Expects a filled cell: itemAtPosition gives null for an empty one.
    const auto cell = [grid](int row, int column) {
        return grid->itemAtPosition(row, column)->widget();
    };
    // Labels stand in columns 0 and 2 and their boxes to the right, in columns 1 and 3. So 0-0
    // lies above 1-1 on the left, and 0-1 above 1-0 on the right.
    QCOMPARE(cell(0, 1), valueBox(resultsPanel, QStringLiteral("nn")));
    QCOMPARE(cell(1, 1), valueBox(resultsPanel, QStringLiteral("ee")));
    QCOMPARE(cell(0, 3), valueBox(resultsPanel, QStringLiteral("ne")));
    QCOMPARE(cell(1, 3), valueBox(resultsPanel, QStringLiteral("en")));

    // Each label names the box beside it, for the keyboard and for screen readers.
    for (const auto &[row, column, text] : {std::tuple{0, 0, "0-0"}, std::tuple{0, 2, "0-1"},
                                            std::tuple{1, 0, "1-1"}, std::tuple{1, 2, "1-0"}}) {
        auto *label = qobject_cast<QLabel *>(cell(row, column));
        QVERIFY(label);
        QCOMPARE(label->text(), QString::fromLatin1(text));
        QCOMPARE(label->buddy(), cell(row, column + 1));
    }
}

void TestErgebnis::unchangedTextKeepsTheSelection_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("boxName");

    // Same order as valueBoxNames: index 0 pairs uat with at, index 10 pairs kfaktor with k.
    const char *const slotNames[] = {"uat", "uar", "uatar", "ubt", "ubr",    "ubtbr",
                                     "nn",  "ne",  "en",    "ee",  "kfaktor"};
    for (int i = 0; i < 11; ++i)
        QTest::newRow(slotNames[i]) << QByteArray(slotNames[i]) << valueBoxNames().at(i);
    QTest::newRow("fehler") << QByteArray("fehler") << "fehler";
}

// Every tick sends every text again. A box whose text stays keeps what the user selected in it
// to copy; a new text replaces it.
void TestErgebnis::unchangedTextKeepsTheSelection()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, boxName);

    ergebnis resultsPanel;
    const QString first = QStringLiteral("12.50%"), second = QStringLiteral("-3.25%");
    send(resultsPanel, slot, first);
    // Exactly one of the two pointers is used: for the row fehler, line is null and plain takes
    // over. The lambdas below choose between them in the same way.
    QLineEdit *line = valueBox(resultsPanel, boxName);
    QPlainTextEdit *plain = line ? nullptr : errorBox(resultsPanel);
    const auto selected = [&] {
        return line ? line->selectedText() : plain->textCursor().selectedText();
    };
    const auto text = [&] { return line ? line->text() : plain->toPlainText(); };
    // In 12.50% this selects the three characters from index 1, which are 2.5. The error box gets
    // its whole text selected.
    if (line)
        line->setSelection(1, 3);
    else
        QTest::keyClick(plain, Qt::Key_A, Qt::ControlModifier);
    const QString selection = selected();
    // An empty selection would make the comparison after the second send meaningless.
    QVERIFY(!selection.isEmpty());

    // QLineEdit drops its selection on setText even when the text is the same, so the panel has to
    // leave an unchanged box alone.
    send(resultsPanel, slot, first);
    QCOMPARE(selected(), selection);
    send(resultsPanel, slot, second);
    QCOMPARE(text(), second);
    // Nothing of the old selection may carry over to the new text.
    QVERIFY(selected().isEmpty());
}

// Widgets need an application object, which this macro creates before running the tests.
QTEST_MAIN(TestErgebnis)
#include "tst_ergebnis.moc"
