/*
 * Runs the built program as a child process in environments that offer no usable display, and
 * expects exit code 1, nothing on standard output and one explaining line on standard error. The
 * test creates no GUI application, so it needs no display either.
 */
#include <QProcess>
#include <QtTest>

/// The real program started without a display it can use.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutDisplaySaysSoInOneLine_data();
    void withoutDisplaySaysSoInOneLine();
};

void TestStartup::withoutDisplaySaysSoInOneLine_data()
{
    QTest::addColumn<QStringList>("environment");

    QTest::newRow("empty environment") << QStringList{};
    // No X server listens on this display.
    QTest::newRow("display without server") << QStringList{"DISPLAY=:473"};
    QTest::newRow("wayland display without compositor")
        << QStringList{"WAYLAND_DISPLAY=kfaktor-test-none", "XDG_RUNTIME_DIR=/tmp"};
}

void TestStartup::withoutDisplaySaysSoInOneLine()
{
    QFETCH(QStringList, environment);

    QProcess program;
    program.setEnvironment(environment);
    program.start(QStringLiteral(KFAKTOR_BINARY), QStringList());
    // A program that did open a window would keep running, and this wait would fail after 30
    // seconds.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // The newline that ends the message would otherwise count as a second, empty line.
    const QStringList lines = QString::fromUtf8(program.readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QLatin1String("kfaktor: no graphical display found;")),
             qPrintable(lines[0]));
    QVERIFY(lines[0].contains(QLatin1String("DISPLAY")));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
