// The pages of a book: every page record becomes one XHTML page in the work
// folder, read back here with an XML parser.
#include "book_fixture.h"
#include "testfiles.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

using namespace bookhelpers;
using ns_epub::epubPage;

namespace {

// QDomElement::text joins the text of all descendants, so a paragraph made of several spans reads
// as one string.
QString text(const QDomElement& element)
{
    return element.text();
}

// An element without a class attribute adds an empty string, so the positions in the result match
// the input.
QStringList classesOf(const QList<QDomElement>& elements)
{
    QStringList names;
    for (const QDomElement& element : elements)
        names << element.attribute(QStringLiteral("class"));
    return names;
}

// Each section becomes its own borderless table with one row. Column cells alternate with spacer
// cells holding a single empty span, so two columns give four cells: column, spacer, column,
// spacer.
TEST_F(BookTest, SectionsBecomeTablesOfColumnAndSpacerCells)
{
    startBook(QStringLiteral("Layout"));
    // Left column: a paragraph over two lines, then a centred heading.
    auto* hello = maker.word(u"Hello ", 12);
    auto* world = maker.word(u"world", 12, true);
    auto* again = maker.word(u" again", 12);
    auto* heading = maker.word(u"Heading", 12);
    auto* left = maker.column({maker.line({hello, world}, false), maker.line({again}, true),
                               maker.line({heading}, true, true)});
    auto* right = maker.column({maker.line({maker.word(u"Right", 9, false, true)})});
    auto* second = maker.section({maker.column({maker.line({maker.word(u"Below")})})});
    add(maker.page({maker.section({left, right}), second}));
    finishBook();

    const QDomElement body = bodyOf(xml(QStringLiteral("page-1.html")));
    const QList<QDomElement> tables = children(body, QStringLiteral("table"));
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0].attribute(QStringLiteral("border")), QStringLiteral("0"));
    const QList<QDomElement> rows = children(tables[0], QStringLiteral("tr"));
    ASSERT_EQ(rows.size(), 1);
    const QList<QDomElement> cells = children(rows[0], QStringLiteral("td"));
    ASSERT_EQ(cells.size(), 4);
    for (int spacer : {1, 3}) {
        const QList<QDomElement> spans = children(cells[spacer], QStringLiteral("span"));
        ASSERT_EQ(spans.size(), 1);
        EXPECT_TRUE(spans[0].text().isEmpty());
    }

    // Lines run together until one ends the paragraph; no separator between them.
    const QList<QDomElement> paragraphs = children(cells[0], QStringLiteral("p"));
    ASSERT_EQ(paragraphs.size(), 2);
    const QList<QDomElement> runs = children(paragraphs[0], QStringLiteral("span"));
    ASSERT_EQ(runs.size(), 3);
    // The text of the three runs is joined with nothing between the two lines: "Hello " + "world"
    // + " again".
    EXPECT_EQ(text(paragraphs[0]), QStringLiteral("Hello world again"));
    EXPECT_FALSE(paragraphs[0].hasAttribute(QStringLiteral("class")));
    const QStringList classes = classesOf(runs);
    // Runs with the same look share one generated styleN class, and a run with a different look
    // gets another.
    EXPECT_EQ(classes[0], classes[2]) << "runs of one look share a class";
    EXPECT_NE(classes[0], classes[1]);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^style\\d+$")).match(classes[0]).hasMatch());

    // The first paragraph carries no class, while the heading's paragraph gets a style class of
    // its own.
    EXPECT_TRUE(paragraphs[1].attribute(QStringLiteral("class")).startsWith(QLatin1String("style")));
    EXPECT_EQ(text(paragraphs[1]), QStringLiteral("Heading"));
    // The heading's run looks like "Hello", so it reuses that run's class.
    EXPECT_EQ(children(paragraphs[1], QStringLiteral("span"))[0].attribute(QStringLiteral("class")), classes[0]);

    EXPECT_EQ(text(cells[2]), QStringLiteral("Right"));
    EXPECT_EQ(text(tables[1]), QStringLiteral("Below"));
}

TEST_F(BookTest, ATableCellKeepsItsPartOfTheWidthSoRowsLineUp)
{
    startBook(QStringLiteral("Widths"));
    auto* cell = maker.column({maker.line({maker.word(u"beta")})});
    // The value 30 is expected back as width:30% on that column's cell. The other column, with no
    // value set, gets no style attribute.
    cell->flag1 = 30;
    add(maker.page({maker.section({cell, maker.column({maker.line({maker.word(u"shape")})})})}));
    finishBook();

    const QDomElement row = children(children(bodyOf(xml(QStringLiteral("page-1.html"))), QStringLiteral("table"))[0],
                                     QStringLiteral("tr"))[0];
    const QList<QDomElement> cells = children(row, QStringLiteral("td"));
    // Cells 0 and 2 are the columns, and 1 and 3 are the spacers.
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].attribute(QStringLiteral("style")), QStringLiteral("width:30%"));
    EXPECT_FALSE(cells[2].hasAttribute(QStringLiteral("style")));
}

TEST_F(BookTest, AParagraphOpenedByARightToLeftLineReadsRightToLeft)
{
    startBook(QStringLiteral("Directions"));
    auto* opening = maker.line({maker.word(u"שלום ")}, false);
    opening->rightToLeft = 1;
    auto* english = maker.line({maker.word(u"Hello")});
    add(maker.page({maker.section({maker.column({opening, maker.line({maker.word(u"עולם")}), english})})}));
    finishBook();

    const QList<QDomElement> paragraphs = descendants(bodyOf(xml(QStringLiteral("page-1.html"))), QStringLiteral("p"));
    // The three lines are expected to form two paragraphs. Only the first, whose opening line is
    // marked right to left, gets dir="rtl".
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[0].attribute(QStringLiteral("dir")), QStringLiteral("rtl"));
    EXPECT_FALSE(paragraphs[1].hasAttribute(QStringLiteral("dir")));
}

TEST_F(BookTest, ASectionWithoutColumnsLeavesNoEmptyTable)
{
    startBook(QStringLiteral("NoColumns"));
    // The second section has no columns and is expected to produce no table at all.
    add(maker.page({maker.section({maker.column({maker.line({maker.word(u"kept")})})}), maker.section({})}));
    finishBook();
    const QDomElement body = bodyOf(xml(QStringLiteral("page-1.html")));
    EXPECT_EQ(children(body, QStringLiteral("table")).size(), 1);
    // An empty list means every file in the work folder parses as XML.
    EXPECT_TRUE(malformedFiles(work()).isEmpty());
}

// The first book writes four pages and one picture. The second book is expected to restart at
// page-1.html and leave none of the first book's pages or pictures behind.
TEST_F(BookTest, PagesAreNumberedFromOneInEveryBookAndNothingCarriesOver)
{
    const QString firstPicture = makePicture(QStringLiteral("first.png"), "PNG");
    startBook(QStringLiteral("One"));
    for (const char16_t* marker : {u"one-a", u"one-b", u"one-c"})
        add(maker.textPage(marker));
    add(maker.page({}, {maker.picture(firstPicture)}));
    finishBook();
    EXPECT_TRUE(QFile::exists(content(QStringLiteral("page-4.html"))));

    startBook(QStringLiteral("Two"));
    add(maker.textPage(u"two-a"));
    add(maker.textPage(u"two-b"));
    finishBook();

    // Only names starting with "page-" are kept, so any page-3.html or page-4.html left from the
    // first book would show here.
    const QStringList pages = testfiles::listFiles(work() + QStringLiteral("/OEBPS"))
        .filter(QRegularExpression(QStringLiteral("^page-")));
    EXPECT_EQ(pages, (QStringList{QStringLiteral("page-1.html"), QStringLiteral("page-2.html")}));
    EXPECT_EQ(bodyOf(xml(QStringLiteral("page-1.html"))).text(), QStringLiteral("two-a"));
    EXPECT_EQ(bodyOf(xml(QStringLiteral("page-2.html"))).text(), QStringLiteral("two-b"));
    EXPECT_FALSE(QFile::exists(content(QStringLiteral("first.png"))));

    const QDomElement manifest = xml(QStringLiteral("content.opf")).documentElement().firstChildElement(QStringLiteral("manifest"));
    QStringList hrefs;
    for (const QDomElement& item : children(manifest, QStringLiteral("item")))
        hrefs << item.attribute(QStringLiteral("href"));
    // The second book has no pictures, so no img item may appear between the style sheet and the
    // pages.
    EXPECT_EQ(hrefs, (QStringList{QStringLiteral("toc.ncx"), QStringLiteral("sheetstyle.css"),
                                  QStringLiteral("page-1.html"), QStringLiteral("page-2.html")}));
    const QDomElement navMap = xml(QStringLiteral("toc.ncx")).documentElement().firstChildElement(QStringLiteral("navMap"));
    EXPECT_EQ(children(navMap, QStringLiteral("navPoint")).size(), 2);
}

TEST_F(BookTest, AnEmptyPageGetsOneSpaceAndAPicturePageShowsItsPictureInABlock)
{
    const QString source = makePicture(QStringLiteral("scan/p1.jpg"), "JPG");
    startBook(QStringLiteral("Pictures"));
    add(maker.page({}));
    add(maker.page({maker.section({maker.column({})})}, {maker.picture(source)}));
    finishBook();

    // A page with no sections is expected to get one paragraph holding one span with a single
    // space.
    const QDomElement empty = bodyOf(xml(QStringLiteral("page-1.html")));
    const QList<QDomElement> paragraphs = children(empty, QStringLiteral("p"));
    ASSERT_EQ(paragraphs.size(), 1);
    ASSERT_EQ(children(paragraphs[0], QStringLiteral("span")).size(), 1);
    EXPECT_EQ(elementTexts(content(QStringLiteral("page-1.html")), QStringLiteral("span")), QStringList{QStringLiteral(" ")});

    const QDomElement picturePage = bodyOf(xml(QStringLiteral("page-2.html")));
    // A section whose only column is empty still yields one paragraph, and the picture follows in
    // its own div.
    EXPECT_EQ(children(picturePage, QStringLiteral("p")).size(), 1);
    const QList<QDomElement> blocks = children(picturePage, QStringLiteral("div"));
    ASSERT_EQ(blocks.size(), 1);
    const QList<QDomElement> images = children(blocks[0], QStringLiteral("img"));
    ASSERT_EQ(images.size(), 1);
    // Only the file name is used: the scan/ folder of the source path does not appear in src.
    EXPECT_EQ(images[0].attribute(QStringLiteral("src")), QStringLiteral("p1.jpg"));
    EXPECT_TRUE(images[0].hasAttribute(QStringLiteral("alt")));
    EXPECT_EQ(testfiles::readAll(content(QStringLiteral("p1.jpg"))), testfiles::readAll(source));
    EXPECT_TRUE(children(picturePage, QStringLiteral("img")).isEmpty()) << "no bare img in the body";
}

// A reader pages through a picture page one screen at a time: the sheet
// hides the empty paragraph of a body of that paragraph and one block, and
// fits the block's lone picture into the screen.
TEST_F(BookTest, APicturePageTakesOneScreenWithItsWholePicture)
{
    const QString source = makePicture(QStringLiteral("p1.jpg"), "JPG");
    startBook(QStringLiteral("Screens"));
    add(maker.page({}, {maker.picture(source)}));
    finishBook();

    // The body must be exactly a p followed by a div, and the div must hold exactly one img.
    const QDomDocument page = xml(QStringLiteral("page-1.html"));
    const QDomElement paragraph = bodyOf(page).firstChildElement();
    const QDomElement block = paragraph.nextSiblingElement();
    EXPECT_EQ(paragraph.tagName() + block.tagName(), QStringLiteral("pdiv"));
    EXPECT_TRUE(block.nextSiblingElement().isNull());
    EXPECT_EQ(block.firstChildElement().tagName(), QStringLiteral("img"));
    EXPECT_TRUE(block.firstChildElement().nextSiblingElement().isNull());

    const QString sheet = QString::fromUtf8(testfiles::readAll(content(QStringLiteral("sheetstyle.css"))));
    // Finds "selector {" in the sheet and returns the text from there up to the next '}', or an
    // empty string when the selector is absent.
    auto rule = [&](const QString& selector) {
        const qsizetype start = sheet.indexOf(selector + QStringLiteral(" {"));
        return start < 0 ? QString() : sheet.mid(start, sheet.indexOf(QLatin1Char('}'), start) - start);
    };
    // first-child together with nth-last-child(2) matches the paragraph only when the body has
    // exactly two child elements, which is the shape of a picture page.
    const QString empty = QStringLiteral("body > p:first-child:nth-last-child(2)");
    EXPECT_TRUE(rule(empty).contains(QLatin1String("display: none")));
    const QString picture = rule(empty + QStringLiteral(" + div > img:only-child"));
    EXPECT_TRUE(picture.contains(QLatin1String("height: calc(100vh - 1em)"))) << picture.toStdString();
    EXPECT_TRUE(picture.contains(QLatin1String("height: auto")));
}

TEST_F(BookTest, EachPictureIsStoredOnceUnderANameOfItsOwn)
{
    // Two different pictures with the same file name in different folders.
    const QString red = makePicture(QStringLiteral("a/pic.png"), "PNG", 0xffff0000);
    const QString blue = makePicture(QStringLiteral("b/pic.png"), "PNG", 0xff0000ff);
    const QString bitmap = makePicture(QStringLiteral("b/Scan Ü#1.BMP"), "BMP");
    const QString coverLike = makePicture(QStringLiteral("c/Cover.JPG"), "JPG");
    startBook(QStringLiteral("Names"));
    // red is used twice on one page to show that a repeated source is stored only once.
    add(maker.page({}, {maker.picture(red), maker.picture(blue), maker.picture(red)}));
    add(maker.page({}, {maker.picture(bitmap), maker.picture(coverLike),
                        maker.picture(picturePath(QStringLiteral("missing.png")))}));
    finishBook();

    QStringList first;
    for (const QDomElement& img : descendants(bodyOf(xml(QStringLiteral("page-1.html"))), QStringLiteral("img")))
        first << img.attribute(QStringLiteral("src"));
    // The second distinct pic.png gets the suffix -2, and the repeated red picture maps back to
    // pic.png.
    EXPECT_EQ(first, (QStringList{QStringLiteral("pic.png"), QStringLiteral("pic-2.png"), QStringLiteral("pic.png")}));
    EXPECT_EQ(testfiles::readAll(content(QStringLiteral("pic.png"))), testfiles::readAll(red));
    EXPECT_EQ(testfiles::readAll(content(QStringLiteral("pic-2.png"))), testfiles::readAll(blue));

    // A BMP is stored as PNG under a name of plain characters; "cover.*"
    // stays free for the cover; a missing picture leaves no img behind.
    QStringList second;
    for (const QDomElement& img : descendants(bodyOf(xml(QStringLiteral("page-2.html"))), QStringLiteral("img")))
        second << img.attribute(QStringLiteral("src"));
    ASSERT_EQ(second.size(), 2);
    // The BMP name contains a space, a non-ASCII letter and '#'. It is expected as a name of ASCII
    // letters, digits, '_', '.' and '-' ending in .png.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_.-]+\\.png$")).match(second[0]).hasMatch()) << second[0].toStdString();
    EXPECT_EQ(QImageReader(content(second[0])).format(), QByteArray("png"));
    // The name is compared with cover.jpg ignoring case, because Cover.JPG from c/ must not take
    // the name reserved for the cover.
    EXPECT_EQ(second[1].compare(QLatin1String("cover.jpg"), Qt::CaseInsensitive) == 0, false);
    EXPECT_TRUE(second[1].endsWith(QLatin1String(".jpg"))) << second[1].toStdString();
    EXPECT_TRUE(QFile::exists(content(second[1])));

    // Every stored picture is declared, with an id and the media type of its suffix.
    const QDomElement manifest = xml(QStringLiteral("content.opf")).documentElement().firstChildElement(QStringLiteral("manifest"));
    QMap<QString, QString> declared;
    QStringList ids;
    for (const QDomElement& item : children(manifest, QStringLiteral("item"))) {
        declared[item.attribute(QStringLiteral("href"))] = item.attribute(QStringLiteral("media-type"));
        ids << item.attribute(QStringLiteral("id"));
    }
    EXPECT_EQ(declared.value(QStringLiteral("pic.png")), QStringLiteral("image/png"));
    EXPECT_EQ(declared.value(QStringLiteral("pic-2.png")), QStringLiteral("image/png"));
    EXPECT_EQ(declared.value(second[0]), QStringLiteral("image/png"));
    EXPECT_EQ(declared.value(second[1]), QStringLiteral("image/jpeg"));
    // removeDuplicates returns how many entries it removed, so 0 means every manifest id is
    // unique.
    EXPECT_EQ(ids.removeDuplicates(), 0);
    EXPECT_TRUE(ids.contains(QStringLiteral("img-1")));
}

// Control characters are dropped. &, < and > come back as plain text after parsing, and the tab is
// kept.
TEST_F(BookTest, TextWithControlCharactersAndMarkupStaysWellFormed)
{
    info.title = "Tom \x01& Jerry <2>";
    info.creator = "A\x0b" "B";
    startBook(QStringLiteral("Marks"));
    std::u16string raw = u"a\x01" u"b & c < d > e\tf";
    // The lone surrogate and U+FFFE are expected to vanish, while the following proper pair
    // survives.
    raw += char16_t(0xD800);   // a lone surrogate
    raw += u"g";
    raw += char16_t(0xFFFE);
    raw += u"\U0001F600";      // a proper pair stays
    add(maker.textPage(raw));
    finishBook();

    EXPECT_EQ(malformedFiles(work()), QString());
    const QDomElement body = bodyOf(xml(QStringLiteral("page-1.html")));
    // Traced from raw: \x01 goes, \xD800 and \xFFFE go, giving "ab & c < d > e\tfg" followed by
    // the emoji.
    EXPECT_EQ(body.text(), QStringLiteral("ab & c < d > e\tfg") + QString::fromUtf16(u"\U0001F600"));
    const QDomElement metadata = xml(QStringLiteral("content.opf")).documentElement().firstChildElement(QStringLiteral("metadata"));
    EXPECT_EQ(children(metadata, QStringLiteral("title"))[0].text(), QStringLiteral("Tom & Jerry <2>"));
    // The vertical tab between A and B is dropped the same way as in page text.
    EXPECT_EQ(children(metadata, QStringLiteral("creator"))[0].text(), QStringLiteral("AB"));
}

TEST_F(BookTest, InlinePicturesAreStoredAndUnusableRunsLeaveNothing)
{
    const QString icon = makePicture(QStringLiteral("icon.gif"), "GIF");
    startBook(QStringLiteral("Inline"));
    auto* unset = maker.word(u"unset");
    // Runs of kind -1 and kind 2 are expected to produce neither text nor an img.
    unset->kind = -1;
    auto* other = maker.word(u"other");
    other->kind = 2;
    add(maker.page({maker.section({maker.column({maker.line(
        {maker.word(u"see "), maker.inlinePicture(icon), unset, other,
         maker.inlinePicture(picturePath(QStringLiteral("gone.png")))})})})}));
    finishBook();

    const QDomElement p = descendants(bodyOf(xml(QStringLiteral("page-1.html"))), QStringLiteral("p"))[0];
    // Only "see " remains as text, and the single img is the gif, copied byte for byte.
    EXPECT_EQ(p.text(), QStringLiteral("see "));
    const QList<QDomElement> images = children(p, QStringLiteral("img"));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].attribute(QStringLiteral("src")), QStringLiteral("icon.gif"));
    EXPECT_EQ(testfiles::readAll(content(QStringLiteral("icon.gif"))), testfiles::readAll(icon));
}

TEST_F(BookTest, TheStyleSheetCarriesTheRulesOfTheClassesTheBookUses)
{
    startBook(QStringLiteral("Styled"));
    auto* loud = maker.word(u"loud", 14, true, true, "Times New Roman", "#ff0000");
    // The family contains a quote, and the colour is text that is no CSS colour.
    auto* odd = maker.word(u"odd", 9, false, false, "Odd\"Family", "red;}body{display:none");
    add(maker.page({maker.section({maker.column({maker.line({loud, odd}, true, true)})})}));
    finishBook();

    const QDomElement p = descendants(bodyOf(xml(QStringLiteral("page-1.html"))), QStringLiteral("p"))[0];
    const QList<QDomElement> spans = children(p, QStringLiteral("span"));
    ASSERT_EQ(spans.size(), 2);
    const QString sheet = QString::fromUtf8(testfiles::readAll(content(QStringLiteral("sheetstyle.css"))));
    // The book's sheet is the template sheet followed by the generated rules.
    EXPECT_TRUE(sheet.startsWith(QString::fromUtf8(testfiles::readAll(QStringLiteral("epubTemplate/OEBPS/sheetstyle.css")))));

    auto rule = [&](const QString& name) {
        const QRegularExpressionMatch m = QRegularExpression(
            QStringLiteral("\\.") + name + QStringLiteral("\\s*\\{([^}]*)\\}")).match(sheet);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
    };
    const QString loudRule = rule(spans[0].attribute(QStringLiteral("class")));
    EXPECT_TRUE(loudRule.contains(QLatin1String("font-size: 14pt"))) << loudRule.toStdString();
    EXPECT_TRUE(loudRule.contains(QLatin1String("color: #ff0000")));
    EXPECT_TRUE(loudRule.contains(QLatin1String("font-family: \"Times New Roman\"")));
    EXPECT_TRUE(loudRule.contains(QLatin1String("font-weight: bold")));
    EXPECT_TRUE(loudRule.contains(QLatin1String("font-style: italic")));
    // A colour CSS does not know is left out rather than written into the sheet.
    const QString oddRule = rule(spans[1].attribute(QStringLiteral("class")));
    EXPECT_TRUE(oddRule.contains(QLatin1String("font-size: 9pt"))) << oddRule.toStdString();
    // The invalid colour text is expected to be left out entirely, so its "display:none" never
    // reaches the sheet.
    EXPECT_FALSE(sheet.contains(QLatin1String("display:none")));
    // The quote inside the family name is escaped as \" within a double-quoted string.
    EXPECT_TRUE(oddRule.contains(QLatin1String("\"Odd\\\"Family\"")));
    EXPECT_TRUE(rule(p.attribute(QStringLiteral("class"))).contains(QLatin1String("text-align: center")));
    // Equal brace counts show that no value opened or closed a rule block of its own.
    EXPECT_EQ(sheet.count(QLatin1Char('{')), sheet.count(QLatin1Char('}')));

    // The next book's sheet has only what that book uses.
    const QString loudClass = spans[0].attribute(QStringLiteral("class"));
    startBook(QStringLiteral("Plain"));
    add(maker.textPage(u"plain"));
    finishBook();
    const QString plainSheet = QString::fromUtf8(testfiles::readAll(content(QStringLiteral("sheetstyle.css"))));
    // The trailing space keeps, for example, a class style1 from matching a style10 that the plain
    // book might use.
    EXPECT_FALSE(plainSheet.contains(QLatin1Char('.') + loudClass + QLatin1Char(' ')));
}

TEST_F(BookTest, ALineSeparatorInARunIsALineBreakOnThePage)
{
    startBook(QStringLiteral("Code"));
    // The run holds two U+2028 line separators and two no-break spaces.
    auto* code = maker.word(u"int main()\u2028{\u2028\u00A0\u00A0return 0;");
    add(maker.page({maker.section({maker.column({maker.line({code})})})}));
    finishBook();

    const QDomElement span = descendants(bodyOf(xml(QStringLiteral("page-1.html"))), QStringLiteral("span"))[0];
    EXPECT_EQ(children(span, QStringLiteral("br")).size(), 2);
    // Each U+2028 becomes a br element inside the span and adds no text, while the no-break spaces
    // are kept as they are.
    EXPECT_EQ(span.text(), QStringLiteral("int main(){\u00A0\u00A0return 0;"));
}

} // namespace
