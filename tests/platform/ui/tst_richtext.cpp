/*
 * Checks which HTML survives HtmlSanitizer and how RichText lays out and reacts to the result. The
 * sanitizer is a plain string function tested from a table of input and exact output, so a change
 * in its spelling of tags fails too. The widget tests set HTML, ask for a height at a given width,
 * and click at positions derived from that height.
 */
#include "platform/ui/RichText.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform::ui;

class TestRichText : public QObject {
    Q_OBJECT

private slots:
    void sanitize_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("kept tags") << "<p>A <b>bold</b> <i>word</i><br/>next</p>"
                                   << "<p>A <b>bold</b> <i>word</i><br>next</p>";
        // Tag names come out in lower case, while the missing end tags of the items are not filled
        // in.
        QTest::newRow("lists") << "<UL><li>one<LI>two</ul>" << "<ul><li>one<li>two</ul>";
        QTest::newRow("attributes go") << "<p style=\"color:red\" onclick=\"x()\">t</p>" << "<p>t</p>";
        // Only the tags themselves are removed; the text between them is kept, unlike the content
        // of script and style.
        QTest::newRow("unknown tags go, text stays") << "<font color=red>red</font> <span>s</span>" << "red s";
        QTest::newRow("script with content") << "a<script>alert('<b>')</script>b" << "ab";
        QTest::newRow("style with content") << "<style>p{}</style><p>x</p>" << "<p>x</p>";
        // Nesting has to be counted: the first end tag closes only the inner script, so "y" is
        // still dropped and output resumes at "z".
        QTest::newRow("nested dropped") << "<script><script>x</script>y</script>z" << "z";
        QTest::newRow("comments") << "a<!-- <b>hidden</b> -->b" << "ab";
        // The address already holds &amp; and must come out with it once, not escaped a second
        // time.
        QTest::newRow("http link") << "<a href=\"http://example.org/a?b=1&amp;c=2\">x</a>"
                                   << "<a href=\"http://example.org/a?b=1&amp;c=2\">x</a>";
        QTest::newRow("https link, single quotes") << "<a class=x href='https://example.org'>x</a>"
                                                   << "<a href=\"https://example.org\">x</a>";
        QTest::newRow("javascript link") << "<a href=\"javascript:alert(1)\">x</a>" << "x";
        // &#x61; is the letter a, so the address has to be decoded before its scheme is judged.
        QTest::newRow("encoded javascript") << "<a href=\"jav&#x61;script:alert(1)\">x</a>" << "x";
        QTest::newRow("file link") << "<a href=\"file:///etc/passwd\">x</a>" << "x";
        // Without a scheme the address is neither http nor https, so only the link's text remains.
        QTest::newRow("relative link") << "<a href=\"/sets/1\">x</a>" << "x";
        QTest::newRow("no href") << "<a name=top>x</a>" << "x";
        // An open link is closed at the end of the input, so it cannot run on into text placed
        // after it.
        QTest::newRow("unclosed link") << "<a href=\"https://e.org\">x" << "<a href=\"https://e.org\">x</a>";
        // An address that does not read as a strict URL is no link.
        QTest::newRow("quote in a link") << "<a href='https://e.org/\"onmouseover=x'>x</a>" << "x";
        // Output always uses double quotes and writes a bare & as &amp;, whatever the quoting of
        // the input.
        QTest::newRow("kept link escapes its address") << "<a href='https://e.org/?a=1&b=2'>x</a>"
                                                       << "<a href=\"https://e.org/?a=1&amp;b=2\">x</a>";
        QTest::newRow("angle brackets in an address") << "<a href='https://e.org/?q=<b>'>x</a>" << "x";
        QTest::newRow("images go") << "<img src=\"http://e.org/p.png\">pic" << "pic";
        // A < followed by a space starts no tag and is escaped as text.
        QTest::newRow("bare signs") << "a < b & c > d" << "a &lt; b &amp; c &gt; d";
        // Named, decimal and hexadecimal entities pass as written; escaping their & again would
        // show them as literal text.
        QTest::newRow("entities stay") << "&eacute;&#233;&#xE9;&amp;" << "&eacute;&#233;&#xE9;&amp;";
    }
    void sanitize() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(HtmlSanitizer::sanitize(in), out);
    }

    void preferredHeightGrowsAsTheWidthShrinks() {
        RichText text;
        text.setHtml(QStringLiteral("<p>") + QString("word ").repeated(60) + QStringLiteral("</p>"));
        const int wide = text.preferredHeight(800);
        const int narrow = text.preferredHeight(200);
        QVERIFY(wide > 0);
        // A quarter of the width needs roughly four times the lines. Asking only for more than
        // double leaves room for fonts, margins and word breaks.
        QVERIFY2(narrow > 2 * wide, qPrintable(QString("%1 vs %2").arg(narrow).arg(wide)));
        QCOMPARE(text.heightForWidth(200), narrow);
        RichText empty;
        QCOMPARE(empty.preferredHeight(300) < wide, true);
    }

    void aTappedLinkIsHandedOn() {
        RichText text;
        text.setHtml(QStringLiteral("<p><a href=\"https://example.org/terms\">Terms of use</a> and more</p>"));
        // Sized to the preferred height so that the single line of text lies across the middle,
        // where both clicks below aim.
        text.resize(400, text.preferredHeight(400));
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        QSignalSpy links(&text, &RichText::linkActivated);
        // The link starts the line, so 10 px from the left falls on its text.
        QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(10, text.height() / 2));
        QCOMPARE(links.count(), 1);
        QCOMPARE(links[0][0].toUrl(), QUrl("https://example.org/terms"));
        QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(390, text.height() / 2));   // plain text
        // Still 1: the second click must add nothing.
        QCOMPARE(links.count(), 1);
    }
};

QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
