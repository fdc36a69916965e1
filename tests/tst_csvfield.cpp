/*
 * Table-driven tests for cutting a CSV line into fields, reading the text of a field, and writing
 * text as a field. The expected results fix one shared quoting rule, and the later tests combine
 * the functions: rewriting must equal reading followed by quoting, and written text must survive
 * being joined, split and read again. The tests share no state, so they can run in any order. Byte
 * arrays hold the data, and two small helpers convert to and from the string views the functions
 * take.
 */
#include "calc/csvfield.h"

#include <QtTest>

#include <string>
#include <string_view>
#include <vector>

namespace {
// Copies nothing: the view is valid only while the byte array lives unchanged. The length is
// passed along, so a zero byte would not cut the text short.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// Makes a copy of its own, so the result outlasts the view's storage and QCOMPARE can print it on
// failure.
QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}
} // namespace

class TestCsvField : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<QByteArray>>("fields");
        QTest::addColumn<bool>("closed");
        QTest::newRow("plain") << QByteArray("a,b,c") << QList<QByteArray>{"a", "b", "c"} << true;
        // An empty line is one empty field, not zero fields. The count is one more than the number
        // of separating commas, so "a," below gives two.
        QTest::newRow("empty line") << QByteArray("") << QList<QByteArray>{""} << true;
        QTest::newRow("empty last field") << QByteArray("a,") << QList<QByteArray>{"a", ""} << true;
        QTest::newRow("comma in quotes")
            << QByteArray("\"a,b\",c") << QList<QByteArray>{"\"a,b\"", "c"} << true;
        // After the opening quote and the a, the two quotes stand for one literal quote and the
        // field stays open. The comma after them is therefore text, and the next single quote
        // closes the field before the separating comma.
        QTest::newRow("doubled quote before a comma")
            << QByteArray("\"a\"\",b\",c") << QList<QByteArray>{"\"a\"\",b\"", "c"} << true;
        QTest::newRow("blanks kept as written")
            << QByteArray(" \"x\" , y") << QList<QByteArray>{" \"x\" ", " y"} << true;
        // A quote opens quoting only at the start of a field, leading blanks aside. Here it
        // follows ab, so the comma still separates.
        QTest::newRow("quote inside a field is no quoting")
            << QByteArray("ab\"c,d") << QList<QByteArray>{"ab\"c", "d"} << true;
        QTest::newRow("quote not closed")
            << QByteArray("a,\"b,c") << QList<QByteArray>{"a", "\"b,c"} << false;
        // The two quotes after the a pair up as one literal quote, so nothing closes the field:
        // the comma stays inside and the result is false.
        QTest::newRow("closed only by half a doubled quote")
            << QByteArray("\"a\"\",b") << QList<QByteArray>{"\"a\"\",b"} << false;
    }

    /// Commas inside quotes stay in their field; a quote left open takes the rest of the line.
    void split()
    {
        QFETCH(QByteArray, line);
        QFETCH(QList<QByteArray>, fields);
        QFETCH(bool, closed);
        // Starts with an entry in it, so a split that appended without clearing the vector would
        // return one field too many.
        std::vector<std::string_view> got = {"left over"};
        QCOMPARE(CsvField::split(view(line), got), closed);
        QList<QByteArray> texts;
        for (const std::string_view field : got)
            texts << bytes(field);
        QCOMPARE(texts, fields);
    }

    void text_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain") << QByteArray("note") << QByteArray("note");
        QTest::newRow("blanks around dropped") << QByteArray(" \tnote ") << QByteArray("note");
        QTest::newRow("quotes removed") << QByteArray("\"a,b\"") << QByteArray("a,b");
        QTest::newRow("blanks outside quotes dropped") << QByteArray("  \"a\" ") << QByteArray("a");
        QTest::newRow("blanks inside quotes kept") << QByteArray("\" a \"") << QByteArray(" a ");
        QTest::newRow("doubled quote is one") << QByteArray("\"a\"\"b\"") << QByteArray("a\"b");
        // Of the four quotes the outer two enclose the field, and the inner two are one literal
        // quote.
        QTest::newRow("only a doubled quote") << QByteArray("\"\"\"\"") << QByteArray("\"");
        QTest::newRow("empty in quotes") << QByteArray("\"\"") << QByteArray("");
        // Doubling has a meaning only inside a quoted field, so both quotes stay here.
        QTest::newRow("quote inside a plain field stays")
            << QByteArray("say \"\"hi") << QByteArray("say \"\"hi");
        QTest::newRow("quote not closed stands as written")
            << QByteArray("\"open") << QByteArray("\"open");
        // The last two quotes form a pair, which leaves no closing quote. The field then keeps
        // every character, including the opening quote.
        QTest::newRow("closed only by half a doubled quote")
            << QByteArray("\"a\"\"") << QByteArray("\"a\"\"");
        QTest::newRow("text after the closing quote")
            << QByteArray("\"ab\"c") << QByteArray("\"ab\"c");
        // One quote must not count as both the opening and the closing one.
        QTest::newRow("a lone quote") << QByteArray("\"") << QByteArray("\"");
    }

    /// RFC 4180 inside quotes, blanks around a field dropped, and a field that breaks the rule
    /// taken as written; both forms of text() agree.
    void text()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, text);
        QCOMPARE(bytes(CsvField::text(view(field))), text);
        // Filled beforehand, so that leftovers in the buffer would show up in the result.
        std::string scratch = "stale";
        QCOMPARE(bytes(CsvField::text(view(field), scratch)), text);
    }

    void quoted_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("plain") << QByteArray("note") << QByteArray("note");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("comma") << QByteArray("a,b") << QByteArray("\"a,b\"");
        // The two quotes inside become four and two more enclose the text, so 8 characters grow to
        // 12.
        QTest::newRow("quotes doubled")
            << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line break") << QByteArray("a\nb") << QByteArray("\"a\nb\"");
        QTest::newRow("carriage return") << QByteArray("a\rb") << QByteArray("\"a\rb\"");
        // Reading drops blanks outside quotes, so a blank or tab at either end has to be enclosed
        // to survive. One in the middle needs nothing.
        QTest::newRow("blank at the start") << QByteArray(" a") << QByteArray("\" a\"");
        QTest::newRow("tab at the end") << QByteArray("a\t") << QByteArray("\"a\t\"");
        QTest::newRow("blank inside") << QByteArray("a b") << QByteArray("a b");
        QTest::newRow("unclosed quote as text")
            << QByteArray("\"open") << QByteArray("\"\"\"open\"");
    }

    /// Quotes only where a reader would otherwise take the text apart or change it.
    void quoted()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, field);
        QCOMPARE(bytes(CsvField::quoted(view(text))), field);
        // Quoting adds at least the two enclosing quotes, so the field differs from the text
        // exactly when quotes were needed.
        QCOMPARE(CsvField::needsQuotes(view(text)), field != text);
    }

    void rewritten_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("asItStands");
        QTest::newRow("plain") << QByteArray("note") << QByteArray("note") << true;
        // Even an empty result must point at the start of the field. A default-constructed view
        // has a null pointer and would fail the address check.
        QTest::newRow("empty") << QByteArray("") << QByteArray("") << true;
        QTest::newRow("quoted as the rule writes it")
            << QByteArray("\"a, \"\"b\"\"\"") << QByteArray("\"a, \"\"b\"\"\"") << true;
        QTest::newRow("quotes it does not need")
            << QByteArray("\"note\"") << QByteArray("note") << false;
        QTest::newRow("blanks around") << QByteArray(" note ") << QByteArray("note") << false;
        QTest::newRow("blanks inside quotes")
            << QByteArray("\" note\"") << QByteArray("\" note\"") << true;
        // The unclosed field reads as its own characters, opening quote included. Writing that
        // text doubles the quote and encloses the whole, giving three quotes in front.
        QTest::newRow("quote not closed")
            << QByteArray("\"open") << QByteArray("\"\"\"open\"") << false;
        QTest::newRow("quote inside a plain field")
            << QByteArray("say \"hi") << QByteArray("\"say \"\"hi\"") << false;
        QTest::newRow("text after the closing quote")
            << QByteArray("\"a,b\"c") << QByteArray("\"\"\"a,b\"\"c\"") << false;
    }

    /// A field is written again as the text it stands for, quoted by the rule; where that is
    /// the field itself it is not copied.
    void rewritten()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, written);
        QFETCH(bool, asItStands);
        std::string scratch = "stale";
        const std::string_view got = CsvField::rewritten(view(field), scratch);
        QCOMPARE(bytes(got), written);
        // The nested calls stay in one expression, so any temporary string lives until bytes() has
        // copied the result.
        QCOMPARE(bytes(got), bytes(CsvField::quoted(CsvField::text(view(field)))));
        // Compares only where the view starts. A row with false thus accepts a view further into
        // the field, such as one starting at the n of " note ", as well as one into the buffer.
        QCOMPARE(got.data() == field.constData(), asItStands);
    }

    /// Any text written as a field and read back, alone or among others on one line, is the
    /// text again.
    void writtenTextReadsBack()
    {
        // Covers separators, quotes in each position, blanks at the ends, a line break and a byte
        // that is not valid UTF-8.
        const QList<QByteArray> texts = {"",        "plain",  "a,b",   "\"",       "\"\"",
                                         "\"open",  "a\"\"b", " a ",   "\ta\t",    "a\nb",
                                         ",",       "\",\"",  "x\"",   "\"x\"y",   "caf\xe9",
                                         "\"a\",b", " ",      "a,\"b", "\"\"\"\"", "-100"};
        QList<QByteArray> written;
        for (const QByteArray &text : texts) {
            const std::string field = CsvField::quoted(view(text));
            QCOMPARE(bytes(CsvField::text(field)), text);
            written << bytes(field);
        }
        QByteArray line = written.join(',');
        std::vector<std::string_view> fields;
        // Line breaks inside a field are not for the line splitter, which gets single lines.
        line.replace('\n', ' ');
        // The fields are views into line, so line must not be changed after this call.
        QVERIFY(CsvField::split(view(line), fields));
        // Guards the indexing below, and shows that commas inside the texts did not add fields.
        QCOMPARE(qsizetype(fields.size()), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QByteArray text = texts[i];
            // The expected text gets the same replacement as the line: "a\nb" was written in
            // quotes, became "a b" there, and has to read back as that.
            QCOMPARE(bytes(CsvField::text(fields[std::size_t(i)])), text.replace('\n', ' '));
        }
    }
};

// Needs no application object, since the tests work on plain bytes only.
QTEST_APPLESS_MAIN(TestCsvField)
#include "tst_csvfield.moc"
