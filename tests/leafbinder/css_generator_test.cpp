// Style classes of runs and centred paragraphs.
#include "epub_css.h"
#include "epub_page.h"

#include <gtest/gtest.h>

using namespace ns_epub;

namespace {

// Exercises the epubCssGenerator singleton, which turns an epubWord's font settings or an
// epubLine's centring into a style text and gives equal style texts one shared class name.
// createFontStyle and createLineStyle produce the style text, wordStyleClass and lineStyleClass
// name it, and styleRules renders CSS only for names it issued. Because instance returns the same
// object in every case, tests use font sizes and families not used elsewhere and compare class
// numbers relative to each other.
TEST(CssGenerator, StyleTextsHaveAFixedForm)
{
    epubCssGenerator* css = epubCssGenerator::instance();
    epubWord plain;
    // A default word still gives size 10 with an empty colour and family. Bold and italic are
    // appended after the family, and only when set.
    EXPECT_EQ(css->createFontStyle(&plain), QStringLiteral("{font-size:10;color:;font-family:;}"));
    epubWord loud;
    loud.bold = loud.italic = 1;
    loud.fontSize = 12;
    loud.color = "#000000";
    loud.fontFamily = "Arial";
    EXPECT_EQ(css->createFontStyle(&loud),
              QStringLiteral("{font-size:12;color:#000000;font-family:Arial;font-weight:bold;font-style:italic;}"));
    // A null word, like an uncentred line below, gives an empty style.
    EXPECT_EQ(css->createFontStyle(nullptr), QString());
    epubLine line;
    EXPECT_EQ(css->createLineStyle(&line), QString());
    line.centred = 1;
    EXPECT_EQ(css->createLineStyle(&line), QStringLiteral("{text-align:center;}"));
}

// The number in a class name starts after five characters, read with mid(5).
TEST(CssGenerator, EqualLooksShareOneClassAndNewLooksGetNewNames)
{
    epubCssGenerator* css = epubCssGenerator::instance();
    epubWord a;
    a.text = u"first";
    a.fontSize = 31;
    a.fontFamily = "Unique Family A";
    epubWord b = a;
    b.text = u"second";
    EXPECT_EQ(css->wordStyleClass(&a), css->wordStyleClass(&b));

    // The order in which bold and italic were set does not matter.
    epubWord c = a, d = a;
    c.bold = 1;
    c.italic = 1;
    d.italic = 1;
    d.bold = 1;
    const QString boldItalic = css->wordStyleClass(&c);
    EXPECT_EQ(boldItalic, css->wordStyleClass(&d));
    EXPECT_NE(boldItalic, css->wordStyleClass(&a));

    epubWord e = a;
    e.fontSize = 32;
    const QString before = css->wordStyleClass(&a);
    const QString fresh = css->wordStyleClass(&e);
    // boldItalic was the last class issued before e, so the new number is one past it. For
    // example, if a got 7 and c got 8, then e gets 9.
    EXPECT_EQ(fresh.mid(5).toInt(), std::max(before.mid(5).toInt(), boldItalic.mid(5).toInt()) + 1)
        << "names count on: " << fresh.toStdString();

    epubLine centred;
    centred.centred = 1;
    epubLine other = centred;
    other.endsParagraph = 1;
    // endsParagraph is not part of the line style, so both lines share the centred class.
    EXPECT_EQ(css->lineStyleClass(&centred), css->lineStyleClass(&other));
}

// Rules give sizes in pt, keep the colour's case, and escape backslashes and quotes inside a
// quoted family. The bad word's negative size, url colour and newline family are all left out,
// giving an empty rule. The never-issued name yields no line.
TEST(CssGenerator, RulesUsePointsAndOnlySafeValues)
{
    epubCssGenerator* css = epubCssGenerator::instance();
    epubWord w;
    w.fontSize = 13;
    w.color = "#A0b1C2";
    w.fontFamily = "Back\\slash \"Quoted\"";
    w.bold = 1;
    const QString name = css->wordStyleClass(&w);
    epubWord bad;
    bad.fontSize = -4;
    bad.color = "url(x)";
    bad.fontFamily = "\n";
    const QString badName = css->wordStyleClass(&bad);
    epubLine line;
    line.centred = 1;
    const QString centre = css->lineStyleClass(&line);

    const QString rules = css->styleRules({name, badName, centre, QStringLiteral("style999999")});
    const QStringList lines = rules.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QLatin1Char('.') + name +
              QStringLiteral(" { font-size: 13pt; color: #A0b1C2; font-family: \"Back\\\\slash \\\"Quoted\\\"\"; font-weight: bold; }"));
    EXPECT_EQ(lines[1], QLatin1Char('.') + badName + QStringLiteral(" { }"));
    EXPECT_EQ(lines[2], QLatin1Char('.') + centre + QStringLiteral(" { text-align: center; }"));
}

// A comma list is split: the named font is quoted, while the generic family stays bare.
TEST(CssGenerator, AFamilyListNamesItsFontsQuotedAndItsGenericFallbackBare)
{
    epubWord code;
    code.fontFamily = "CMTT10, monospace";
    epubCssGenerator* css = epubCssGenerator::instance();
    const QString name = css->wordStyleClass(&code);
    EXPECT_TRUE(css->styleRules({name}).contains(QLatin1String("font-family: \"CMTT10\", monospace;")));
}

} // namespace
