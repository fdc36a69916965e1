#include "app/mainwindow.h"
#include "panels/ergebnis.h"
#include "panels/legende.h"
#include "view/kegel.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

/// The main window's central area: where the cone view and the two panels sit, and how the
/// view's texts reach the results strip.
class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeWidgetsTileTheCentralArea_data();
    void threeWidgetsTileTheCentralArea();
    void viewTextsReachTheirBoxes_data();
    void viewTextsReachTheirBoxes();
};

void TestLayout::threeWidgetsTileTheCentralArea_data()
{
    QTest::addColumn<QSize>("groesse");
    QTest::addColumn<bool>("seiteRollt");
    QTest::addColumn<bool>("ergebnisRollt");

    QTest::newRow("800x600") << QSize(800, 600) << true << true;
    QTest::newRow("1600x1000") << QSize(1600, 1000) << false << false;
}

void TestLayout::threeWidgetsTileTheCentralArea()
{
    QFETCH(QSize, groesse);
    QFETCH(bool, seiteRollt);
    QFETCH(bool, ergebnisRollt);

    MainWindow window;
    window.showNormal();
    QTRY_COMPARE(window.size(), QSize(800, 600));
    window.resize(groesse);

    Kegel *kegel = window.kegelView();
    legende *seite = window.legendePanel();
    ergebnis *unten = window.ergebnisPanel();
    QWidget *mitte = window.centralWidget();
    QCOMPARE(kegel->parentWidget(), mitte);
    QCOMPARE(seite->parentWidget(), mitte);
    QCOMPARE(unten->parentWidget(), mitte);

    auto *spalten = qobject_cast<QBoxLayout *>(mitte->layout());
    QVERIFY(spalten);
    auto *zeile = qobject_cast<QBoxLayout *>(spalten->itemAt(0)->layout());
    QVERIFY(zeile);
    const auto innen = [&] { return mitte->rect().marginsRemoved(spalten->contentsMargins()); };
    QTRY_COMPARE(unten->geometry().bottom(), innen().bottom());
    // Never smaller than the cone view's minimum and the results strip need together; with
    // the default style that is a little more than 600 pixels high.
    QCOMPARE(window.size(), groesse.expandedTo(window.minimumSize()));
    QVERIFY(window.height() - groesse.height() < 40);

    QCOMPARE(seite->width(), 185);
    QCOMPARE(unten->height(), 150);
    QCOMPARE(unten->x(), innen().x());
    QCOMPARE(unten->width(), innen().width());
    QCOMPARE(kegel->pos(), innen().topLeft());
    QCOMPARE(seite->y(), innen().y());
    QCOMPARE(seite->geometry().right(), innen().right());
    QCOMPARE(seite->height(), kegel->height());
    // The cone view takes everything else.
    QCOMPARE(seite->x() - kegel->geometry().right() - 1, zeile->spacing());
    QCOMPARE(unten->y() - kegel->geometry().bottom() - 1, spalten->spacing());

    auto *seitenRollbereich = seite->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    auto *untenRollbereich = unten->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(seitenRollbereich && untenRollbereich);
    QTRY_COMPARE(seitenRollbereich->verticalScrollBar()->isVisible(), seiteRollt);
    QTRY_COMPARE(untenRollbereich->horizontalScrollBar()->isVisible(), ergebnisRollt);
    QTRY_VERIFY(!untenRollbereich->verticalScrollBar()->isVisible());
    // Both panels scroll rather than squeeze their contents.
    for (const QScrollArea *bereich : {seitenRollbereich, untenRollbereich}) {
        const QWidget *inhalt = bereich->widget();
        QTRY_VERIFY(inhalt->width() >= inhalt->minimumSizeHint().width());
        QTRY_VERIFY(inhalt->height() >= inhalt->minimumSizeHint().height());
    }

    // The result boxes stay packed at the left, whatever the width.
    auto *ersterKasten = unten->findChild<QGroupBox *>(QStringLiteral("groupBox_2"));
    auto *fehlerKasten = unten->findChild<QGroupBox *>(QStringLiteral("groupBox"));
    QVERIFY(ersterKasten && fehlerKasten);
    const QBoxLayout *kaesten = qobject_cast<QBoxLayout *>(untenRollbereich->widget()->layout());
    QCOMPARE(ersterKasten->x(), kaesten->contentsMargins().left());
    QVERIFY(fehlerKasten->width() <= 350);
    if (!ergebnisRollt)
        QVERIFY(fehlerKasten->geometry().right() < untenRollbereich->viewport()->width() - 200);
}

void TestLayout::viewTextsReachTheirBoxes_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("kasten");

    QTest::newRow("uat") << QByteArray("uat") << "at";
    QTest::newRow("uar") << QByteArray("uar") << "ar";
    QTest::newRow("uatar") << QByteArray("uatar") << "atar";
    QTest::newRow("ubt") << QByteArray("ubt") << "bt";
    QTest::newRow("ubr") << QByteArray("ubr") << "br";
    QTest::newRow("ubtbr") << QByteArray("ubtbr") << "btbr";
    QTest::newRow("enn") << QByteArray("enn") << "nn";
    QTest::newRow("ene") << QByteArray("ene") << "ne";
    QTest::newRow("een") << QByteArray("een") << "en";
    QTest::newRow("eee") << QByteArray("eee") << "ee";
    QTest::newRow("kfaktor") << QByteArray("kfaktor") << "k";
    QTest::newRow("fehler") << QByteArray("fehler") << "fehler";
}

void TestLayout::viewTextsReachTheirBoxes()
{
    QFETCH(QByteArray, signal);
    QFETCH(QString, kasten);

    MainWindow window;
    QTRY_VERIFY(!window.kegelView()->tickScheduled());
    ergebnis *unten = window.ergebnisPanel();
    const auto text = [unten](const QString &name) {
        if (auto *zeile = unten->findChild<QLineEdit *>(name))
            return zeile->text();
        return unten->findChild<QPlainTextEdit *>(name)->toPlainText();
    };
    const QStringList alle{"at", "ar", "atar", "bt", "br", "btbr",
                           "nn", "ne", "en",   "ee", "k",  "fehler"};
    QMap<QString, QString> vorher;
    for (const QString &name : alle)
        vorher[name] = text(name);

    const QString neu = QStringLiteral("12.34%");
    QVERIFY(QMetaObject::invokeMethod(window.kegelView(), signal.constData(), Q_ARG(QString, neu)));
    QCOMPARE(text(kasten), neu);
    for (const QString &name : alle) {
        if (name != kasten)
            QCOMPARE(text(name), vorher[name]);
    }
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
