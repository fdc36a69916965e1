/*
 * Checks the English catalogue built into the program from three sides: the loaded translator, the
 * dialog that uses it, and the XML translation source. The setup first records which texts the
 * dialog looks up, keeps its long description as the lookup key, and only then installs the
 * catalogue for the tests that follow. Short messages run through a table-driven test, while the
 * description is compared paragraph by paragraph. The last test ties the XML source to the same
 * message list, entry by entry and in order.
 */
#include "catalogue.h"
#include "lookuprecorder.h"
#include "textwalk.h"

#include "dialogs/beschreibung.h"

#include <QFile>
#include <QTextDocument>
#include <QTextEdit>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

class TestCatalogue : public QObject
{
    Q_OBJECT

private:
    // Installed from the end of initTestCase until cleanupTestCase. Tests also ask it directly,
    // because only a direct query shows an empty answer before the fallback hides it.
    QTranslator catalogue;
    /// The description exactly as the dialog hands it to the lookup.
    QString germanDescription;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void translates_data();
    void translates();
    void descriptionTranslatesToTheEnglishParagraphs();
    void translationSourceHoldsExactlyTheseMessages();
};

// A failed check here makes Qt Test skip the test functions, so they may rely on a loaded,
// installed catalogue and a non-empty description.
void TestCatalogue::initTestCase()
{
    // The catalogue is embedded in every executable that links the program's library.
    QVERIFY(QFile::exists(QStringLiteral(":/trans_en.qm")));
    QVERIFY(catalogue.load(QStringLiteral(":/trans_en")));
    QVERIFY(!catalogue.isEmpty());
    QCOMPARE(catalogue.language(), QStringLiteral("en"));

    LookupRecorder recorder;
    QCoreApplication::installTranslator(&recorder);
    // The dialog is built only for the lookups its construction triggers, so the recorder has to
    // be installed before this and removed after it.
    delete new Beschreibung(nullptr);
    QCoreApplication::removeTranslator(&recorder);
    for (const LookupRecorder::Lookup &l : recorder.programLookups()) {
        if (l.first == QLatin1String("Beschreibung") && l.second.startsWith(QLatin1String("<!")))
            germanDescription = l.second;
    }
    QVERIFY(!germanDescription.isEmpty());

    QVERIFY(QCoreApplication::installTranslator(&catalogue));
}

void TestCatalogue::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&catalogue);
}

void TestCatalogue::translates_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("english");
    // The number in a row name is the message's place in the translation source: messages()[0] is
    // named 2 and is checked against entries[1] below.
    int row = 2; // row 1 is the description
    for (const Catalogue::Message &m : Catalogue::messages()) {
        QTest::addRow("%d %s: %s", row++, m.context, m.source)
            << QByteArray(m.context) << QByteArray(m.source) << QString::fromUtf8(m.english);
    }
}

void TestCatalogue::translates()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, english);

    const QString translated = catalogue.translate(context, source);
    // An empty English text in the list means the catalogue must have no answer of its own.
    if (english.isEmpty())
        QVERIFY2(translated.isEmpty(), qPrintable(translated));
    else
        QCOMPARE(translated, english);

    // Where the catalogue gives nothing of its own, the lookup falls back to the German source.
    const QString shown = QCoreApplication::translate(context, source);
    QCOMPARE(shown, english.isEmpty() ? QString::fromUtf8(source) : english);
}

void TestCatalogue::descriptionTranslatesToTheEnglishParagraphs()
{
    // The recorded text is the key, so a description in the catalogue that differs from the
    // dialog's by one character yields an empty result here.
    const QString englishHtml = catalogue.translate("Beschreibung", germanDescription.toUtf8());
    QVERIFY(!englishHtml.isEmpty());

    QTextDocument english;
    english.setHtml(englishHtml);
    QStringList texts;
    for (const TextWalk::ParagraphLook &p : TextWalk::paragraphs(english))
        texts << p.text;
    // Comparing paragraph texts instead of the HTML keeps differences in markup alone from failing
    // this check.
    QCOMPARE(texts, Catalogue::descriptionTexts(true));

    // The dialog, opened with the catalogue installed, shows exactly this text.
    Beschreibung dialog(nullptr);
    auto *textEdit = dialog.findChild<QTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(textEdit);
    QCOMPARE(textEdit->toPlainText(), english.toPlainText());
}

void TestCatalogue::translationSourceHoldsExactlyTheseMessages()
{
    QFile file(QStringLiteral(KFAKTOR_TRANSLATION_SOURCE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);

    struct Entry
    {
        QString context, source, translation, type;
    };
    QList<Entry> entries;
    // Holds the last context name read and applies to each message after it until the next name
    // replaces it.
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Entry e{context, {}, {}, {}};
            // Ends at the closing tag of the message, since each child is consumed whole by
            // readElementText.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    e.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    // Attributes belong to the current start element, so they are read before
                    // readElementText moves the reader on.
                    e.type = xml.attributes().value(QLatin1String("type")).toString();
                    e.translation = xml.readElementText();
                } else {
                    QFAIL(qPrintable(
                        QStringLiteral("unexpected <%1> in a message").arg(xml.name().toString())));
                }
            }
            entries << e;
        }
    }
    // A parse error also ends the loop above, so only this check tells a broken file from a
    // complete one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // The extra entry is the description at index 0. The count must hold before the loop, which
    // pairs entry i with message i - 1.
    QCOMPARE(entries.size(), Catalogue::messages().size() + 1);
    QCOMPARE(entries[0].context, QStringLiteral("Beschreibung"));
    QCOMPARE(entries[0].source, germanDescription);
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const Catalogue::Message &m = Catalogue::messages()[i - 1];
        QCOMPARE(entries[i].context, QString::fromUtf8(m.context));
        QCOMPARE(entries[i].source, QString::fromUtf8(m.source));
        QCOMPARE(entries[i].translation, QString::fromUtf8(m.english));
    }
    // Finished throughout: an unfinished, obsolete or vanished message would not ship as kept.
    for (const Entry &e : entries)
        QVERIFY2(e.type.isEmpty(), qPrintable(e.source));
}

// This main function creates the application object, which the dialog needs as a widget.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
