#include "panels/ergebnis.h"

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
    static const QStringList &wertKaesten()
    {
        static const QStringList namen{"at", "ar", "atar", "bt", "br", "btbr",
                                       "nn", "ne", "en",   "ee", "k"};
        return namen;
    }
    static QLineEdit *kasten(const ergebnis &panel, const QString &name)
    {
        return panel.findChild<QLineEdit *>(name);
    }
    static QPlainTextEdit *fehlerKasten(const ergebnis &panel)
    {
        return panel.findChild<QPlainTextEdit *>(QStringLiteral("fehler"));
    }
    static void setze(ergebnis &panel, const char *slot, const QString &text)
    {
        QVERIFY(QMetaObject::invokeMethod(&panel, slot, Q_ARG(QString, text)));
    }

private Q_SLOTS:
    void startsEmptyAndReadOnly();
    void slotWritesItsOwnBoxUnchanged_data();
    void slotWritesItsOwnBoxUnchanged();
    void errorTextReplacesTheLastOne();
    void errorRunEmptiesJointAndKOnly();
    void agreeingPairsInTheFirstColumn();
};

void TestErgebnis::startsEmptyAndReadOnly()
{
    ergebnis panel;
    for (const QString &name : wertKaesten()) {
        QLineEdit *box = kasten(panel, name);
        QVERIFY2(box, qPrintable(name));
        QVERIFY2(box->text().isEmpty(), qPrintable(name));
        QVERIFY2(box->isReadOnly(), qPrintable(name));
    }
    QPlainTextEdit *fehler = fehlerKasten(panel);
    QVERIFY(fehler);
    QVERIFY(fehler->toPlainText().isEmpty());
    QVERIFY(fehler->isReadOnly());
    QVERIFY(fehler->textInteractionFlags() & Qt::TextSelectableByMouse);

    // Read-only means the user's keys do not reach the text.
    panel.fehler(QStringLiteral("Summe"));
    QTest::keyClicks(fehler, QStringLiteral("xyz"));
    QCOMPARE(fehler->toPlainText(), QStringLiteral("Summe"));
    QTest::keyClicks(kasten(panel, QStringLiteral("k")), QStringLiteral("12"));
    QVERIFY(kasten(panel, QStringLiteral("k"))->text().isEmpty());
}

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
    QTest::newRow("en") << QByteArray("en") << "en"
                        << "  5,00 % ";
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

    ergebnis panel;
    setze(panel, slot.constData(), text);
    QCOMPARE(kasten(panel, box)->text(), text);
    for (const QString &andere : wertKaesten()) {
        if (andere != box)
            QVERIFY2(kasten(panel, andere)->text().isEmpty(), qPrintable(andere));
    }
    QVERIFY(fehlerKasten(panel)->toPlainText().isEmpty());

    setze(panel, slot.constData(), QString());
    QVERIFY(kasten(panel, box)->text().isEmpty());
}

void TestErgebnis::errorTextReplacesTheLastOne()
{
    ergebnis panel;
    panel.fehler(QStringLiteral("Alice Transmittiert außerhalb des erlaubten Bereiches"));
    panel.fehler(QStringLiteral("Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins"));
    QCOMPARE(fehlerKasten(panel)->toPlainText(),
             QStringLiteral("Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins"));

    panel.fehler(QString());
    QVERIFY(fehlerKasten(panel)->toPlainText().isEmpty());
}

// The order in which a failed computation sends its texts.
void TestErgebnis::errorRunEmptiesJointAndKOnly()
{
    ergebnis panel;
    const QStringList teile{"40.00%", "40.00%", "20.00%", "40.00%", "40.00%", "20.00%"};
    const char *teilSlots[] = {"uat", "uar", "uatar", "ubt", "ubr", "ubtbr"};
    const char *gemeinsam[] = {"nn", "ne", "en", "ee", "kfaktor"};

    for (const char *slot : gemeinsam)
        setze(panel, slot, QStringLiteral("45.00%"));

    panel.fehler(QString());
    for (int i = 0; i < 6; ++i)
        setze(panel, teilSlots[i], teile[i]);
    panel.fehler(QStringLiteral("Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches"));
    for (const char *slot : gemeinsam)
        setze(panel, slot, QString());

    const QStringList teilKaesten{"at", "ar", "atar", "bt", "br", "btbr"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(kasten(panel, teilKaesten[i])->text(), teile[i]);
    for (const QString &name : QStringList{"nn", "ne", "en", "ee", "k"})
        QVERIFY2(kasten(panel, name)->text().isEmpty(), qPrintable(name));
    QCOMPARE(fehlerKasten(panel)->toPlainText(),
             QStringLiteral("Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches"));
}

void TestErgebnis::agreeingPairsInTheFirstColumn()
{
    ergebnis panel;
    auto *raster = panel.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(raster);
    const auto feld = [raster](int zeile, int spalte) {
        return raster->itemAtPosition(zeile, spalte)->widget();
    };
    QCOMPARE(feld(0, 1), kasten(panel, QStringLiteral("nn")));
    QCOMPARE(feld(1, 1), kasten(panel, QStringLiteral("ee")));
    QCOMPARE(feld(0, 3), kasten(panel, QStringLiteral("ne")));
    QCOMPARE(feld(1, 3), kasten(panel, QStringLiteral("en")));

    // Each label names the box beside it, for the keyboard and for screen readers.
    for (const auto &[zeile, spalte, text] : {std::tuple{0, 0, "0-0"}, std::tuple{0, 2, "0-1"},
                                              std::tuple{1, 0, "1-1"}, std::tuple{1, 2, "1-0"}}) {
        auto *label = qobject_cast<QLabel *>(feld(zeile, spalte));
        QVERIFY(label);
        QCOMPARE(label->text(), QString::fromLatin1(text));
        QCOMPARE(label->buddy(), feld(zeile, spalte + 1));
    }
}

QTEST_MAIN(TestErgebnis)
#include "tst_ergebnis.moc"
