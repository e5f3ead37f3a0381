// What a reader gets from a page of text: reading order with columns,
// paragraphs, runs of one look, centring, text in any script unchanged,
// right-to-left lines in reading order, each paragraph in its own direction,
// and words hyphenated at line ends made whole unless the document writes
// them with their hyphen.
#include "pdffixture.h"
#include "textlayout.h"

using testpdf::DocSpec;
using testpdf::PageSpec;
using testpdf::paragraphStyle;
using testpdf::TextRun;

namespace {

// Builds small PDFs through the testpdf fixture, parses them and compares the result with text
// worked out from how each page was drawn. A PageSpec holds placed TextRuns, filled rectangles,
// raw content-stream bytes or one Type 3 glyph. make writes it out, and parseAll or parsed::parse
// fills a parsed::result whose pages divide into sections, columns, lines and runs. The helpers
// turn word lists into the text expected back: paragraphsText for left-to-right prose, reversed
// and asDrawn for right-to-left lines stored as shown, and paragraphs for grouping lines by
// paragraph. Every expectation streams describe(p), so a failure prints the parsed layout.
TextRun textAt(const QString& text, double x, double y, double size = 11,
               const QString& font = QStringLiteral("Helvetica"))
{
    TextRun run;
    run.text = text;
    run.x = x;
    run.y = y;
    run.size = size;
    run.font = font;
    return run;
}

// Mirrors the parser's text(): each inner list is one paragraph whose lines join with single
// spaces and end in one '\n'. For example, {{"a b", "c"}, {"d"}} gives "a b c\nd\n", and an empty
// list gives an empty string.
QString paragraphsText(const QList<QStringList>& paragraphs)
{
    QString text;
    for (const QStringList& lines : paragraphs)
        text += lines.join(QLatin1Char(' ')) + QLatin1Char('\n');
    return text;
}

using LayoutTest = PdfTest;

// Expects two sections. The first holds only the title, centred at x 306. The second holds the
// left and right columns, each read top to bottom, including the paragraph break that both columns
// share.
TEST_F(LayoutTest, TwoColumnsComeOutColumnByColumnUnderAFullWidthTitle)
{
    PageSpec page;
    TextRun title = textAt(QStringLiteral("Two Columns"), 306, 740, 18, QStringLiteral("Helvetica-Bold"));
    title.align = Qt::AlignHCenter;
    page.runs << title;

    // Both columns break their paragraphs at the same height, so a gap runs
    // across the whole page there; it must not end the columns.
    paragraphStyle left;
    // Only the width is set, so the left column keeps paragraphStyle's default x. The right column
    // copies it and moves to x 324.
    left.width = 216;
    paragraphStyle right = left;
    right.x = 324;
    double leftY = 700, rightY = 700;
    const QStringList l1 = addParagraph(page, testpdf::numberedWords(QStringLiteral("west"), 30), left, leftY);
    const QStringList r1 = addParagraph(page, testpdf::numberedWords(QStringLiteral("east"), 30), right, rightY);
    // addParagraph lowers the y it is given past the lines it writes. Restarting both columns 10
    // points below the lower of the two ends puts the second paragraphs at one height.
    leftY = rightY = std::min(leftY, rightY) - 10;
    const QStringList l2 = addParagraph(page, testpdf::numberedWords(QStringLiteral("west"), 25, 31), left, leftY);
    const QStringList r2 = addParagraph(page, testpdf::numberedWords(QStringLiteral("east"), 20, 31), right, rightY);
    // A heading in the middle of the right column, below its text.
    TextRun heading = textAt(QStringLiteral("Right Note"), 432, rightY - 20, 11, QStringLiteral("Helvetica-Bold"));
    // 432 is 324 + 216 / 2, the middle of the right column. With AlignHCenter the heading is
    // centred in that column but not on the page, which is what the checks at the end tell apart.
    heading.align = Qt::AlignHCenter;
    page.runs << heading;

    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("columns.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const parsed::page& p = out.pages[0];
    // Two sections and no more: the full-width gap between the paragraphs must not start a third
    // one.
    ASSERT_EQ(p.sections.size(), 2u) << describe(p);
    ASSERT_EQ(p.sections[0].columns.size(), 1u) << describe(p);
    EXPECT_EQ(p.sections[0].columns[0].text(), QStringLiteral("Two Columns\n"));
    ASSERT_EQ(p.sections[1].columns.size(), 2u) << describe(p);
    EXPECT_EQ(p.sections[1].columns[0].text(), paragraphsText({l1, l2})) << describe(p);
    EXPECT_EQ(p.sections[1].columns[1].text(), paragraphsText({r1, r2, {QStringLiteral("Right Note")}})) << describe(p);
    EXPECT_TRUE(p.sections[1].columns[1].lines.back().centred) << "centred within its own column";
    EXPECT_FALSE(p.sections[1].columns[0].lines.back().centred);
}

// Columns sit at x 54, 225 and 396 and are 150 wide, so only 21 points of space divides them. Each
// column uses its own font and starts 30 points lower than the one before. Each column holds four
// paragraphs with 6 points of extra space between them.
TEST_F(LayoutTest, ThreeColumnsOfMixedTextKeepTheirOrderAndEveryWord)
{
    PageSpec page;
    paragraphStyle style;
    style.width = 150;
    style.size = 9;
    const QStringList fonts = {QStringLiteral("Times-Roman"), QStringLiteral("Helvetica"), QStringLiteral("Times-Italic")};
    QList<QString> expected;
    for (int column = 0; column < 3; ++column) {
        style.x = 54 + column * 171;
        style.font = fonts[column];
        double y = 740 - column * 30;   // columns starting at different heights
        QList<QStringList> paragraphs;
        for (int paragraph = 0; paragraph < 4; ++paragraph) {
            const QString stem = QStringLiteral("c%1p%2w").arg(column).arg(paragraph);
            // Paragraphs grow from 18 to 39 words (18 + 7 × paragraph), and each word carries its
            // column and paragraph in its stem. A word read into the wrong column or out of order
            // therefore changes the text that is compared.
            paragraphs << addParagraph(page, testpdf::numberedWords(stem, 18 + 7 * paragraph), style, y);
            y -= 6;
        }
        expected << paragraphsText(paragraphs);
    }
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("three.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const parsed::page& p = out.pages[0];
    ASSERT_EQ(p.sections.size(), 1u) << describe(p);
    ASSERT_EQ(p.sections[0].columns.size(), 3u) << describe(p);
    // Columns are compared in left-to-right order, so their order in the section matters as well
    // as their text.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(p.sections[0].columns[static_cast<size_t>(column)].text(), expected[column]) << describe(p);
}

// Justified text whose words the page places one by one, with spaces up to
// one and a half times the font size in a narrow column.
QStringList addJustified(PageSpec& page, const QStringList& words, double x, double width, double& y, double size)
{
    paragraphStyle style;
    style.x = x;
    style.width = width;
    style.size = size;
    // addParagraph is run on a scratch page with a copy of y only to learn where the lines break.
    // The runs that reach the real page, and the caller's y, come from the loop below.
    PageSpec scratch;
    double scratchY = y;
    const QStringList lines = addParagraph(scratch, words, style, scratchY);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList lineWords = lines[i].split(QLatin1Char(' '));
        double inkWidth = 0;
        QList<TextRun> runs;
        for (const QString& word : lineWords) {
            // The x of 0 is temporary. A run's width depends on its text, size and font, so it can
            // be measured before the pen position is known.
            runs << textAt(word, 0, y, size);
            inkWidth += testpdf::textWidth(runs.back());
        }
        const bool last = i + 1 == lines.size();
        // Each inner line spreads the width the words leave free over the gaps between its words,
        // so it ends exactly at x + width. For example, width 130, words 100 wide and 4 words give
        // gaps of 10. The last line, or a line with one word, keeps a plain 0.28 × size space.
        const double gap = last || runs.size() < 2 ? size * 0.28 : (width - inkWidth) / (runs.size() - 1);
        double pen = x;
        for (TextRun& run : runs) {
            run.x = pen;
            pen += testpdf::textWidth(run) + gap;
            page.runs << run;
        }
        // Lines are 1.2 × size apart, which is 12 points for 10-point text.
        y -= 1.2 * size;
    }
    return lines;
}

// The left column runs from x 72 to 202 and the right one starts at 214. Stretched word gaps
// inside a line can therefore be about as wide as the gap between the columns, and each column
// must still come out whole.
TEST_F(LayoutTest, JustifiedTextPlacedWordByWordKeepsItsLinesAndColumns)
{
    PageSpec page;
    QStringList words;
    const QStringList vocabulary = {QStringLiteral("a"), QStringLiteral("justified"), QStringLiteral("line"),
                                    QStringLiteral("of"), QStringLiteral("extraordinarily"), QStringLiteral("wide"),
                                    QStringLiteral("spacing"), QStringLiteral("in"), QStringLiteral("narrow"),
                                    QStringLiteral("columns"), QStringLiteral("is"), QStringLiteral("typesetting")};
    // A fixed seed and a linear congruential step make the same words on every run. (seed >> 16) %
    // 12 picks a vocabulary entry, and the appended index makes every word unique.
    unsigned seed = 7;
    for (int i = 0; i < 70; ++i) {
        seed = seed * 1103515245u + 12345u;
        words << vocabulary[static_cast<qsizetype>((seed >> 16) % vocabulary.size())] + QString::number(i);
    }
    // Two narrow columns only 12 points apart with 10 point text.
    double leftY = 740, rightY = 740;
    const QStringList left = addJustified(page, words, 72, 130, leftY, 10);
    // Starting the right column five words in gives it lines that break differently from the left
    // ones.
    const QStringList right = addJustified(page, words.mid(5), 214, 130, rightY, 10);
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("justified.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const parsed::page& p = out.pages[0];
    ASSERT_EQ(p.sections.size(), 1u) << describe(p);
    ASSERT_EQ(p.sections[0].columns.size(), 2u) << describe(p);
    EXPECT_EQ(p.sections[0].columns[0].text(), paragraphsText({left})) << describe(p);
    EXPECT_EQ(p.sections[0].columns[1].text(), paragraphsText({right})) << describe(p);
}

// Three cells per row at x 100, 210 and 320, with rows 14 points apart. Each row must become its
// own section of three single-cell columns, in row order.
TEST_F(LayoutTest, ATableComesRowByRowWithEachRowsCellsTogetherAndInLine)
{
    const QList<QStringList> rows = {{QStringLiteral("Distribution"), QStringLiteral("R name"), QStringLiteral("arguments")},
                                     {QStringLiteral("beta"), QStringLiteral("beta"), QStringLiteral("shape1, ncp")},
                                     {QStringLiteral("binomial"), QStringLiteral("binom"), QStringLiteral("size, prob")},
                                     {QStringLiteral("Cauchy"), QStringLiteral("cauchy"), QStringLiteral("location")}};
    PageSpec page;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c)
            page.runs << textAt(rows[r][c], 100 + 110 * c, 600 - 14 * r, 10);
    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parseAll(make(QStringLiteral("table.pdf"), doc), 1).pages.at(0);
    // One section per row: four sections for the four rows, the header row included.
    ASSERT_EQ(p.sections.size(), static_cast<size_t>(rows.size())) << describe(p);
    for (int r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(p.sections[r].columns.size(), 3u) << describe(p);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(p.sections[r].columns[c].text(), rows[r][c] + QLatin1Char('\n')) << describe(p);
    }
}

TEST_F(LayoutTest, AMarginLabelStandsApartBesideItsParagraphKeptWhole)
{
    PageSpec page;
    double y = 700;
    // The body starts at x 160 with 12-point pitch, so its lines sit at y 700, 688 and 676. The
    // right-aligned label ends at x 151, 9 points left of the body, on the third line's height of
    // 676. It must come out as its own column before the body, and the body must stay one
    // paragraph.
    const QStringList lines = addJustified(page, testpdf::numberedWords(QStringLiteral("body"), 90), 160, 360, y, 10);
    // Set off from the third line by no more than a wide space.
    TextRun label = textAt(QStringLiteral("Note"), 151, 700 - 2 * 12, 8, QStringLiteral("Helvetica-Bold"));
    label.align = Qt::AlignRight;
    page.runs << label;
    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parseAll(make(QStringLiteral("margin.pdf"), doc), 1).pages.at(0);
    QStringList columns;
    for (const parsed::section& section : p.sections)
        for (const parsed::column& column : section.columns)
            columns << column.text();
    EXPECT_EQ(columns, QStringList({QStringLiteral("Note\n"), paragraphsText({lines})})) << describe(p);
}

TEST_F(LayoutTest, TextAsWideAsTheParagraphBesideItIsNoLabelOfATable)
{
    PageSpec page;
    double y = 700;
    QStringList words;   // of uneven lengths, so that no gaps line up down the paragraph
    // "words".left(1 + i % 5) cycles through prefixes of one to five letters. For example, i = 7
    // gives "wor7".
    for (int i = 0; i < 90; ++i)
        words << QStringLiteral("words").left(1 + i % 5) + QString::number(i);
    addJustified(page, words, 72, 280, y, 10);
    // The paragraph ends at x 352, so the caption starts 20 points to its right, on the third
    // line's height, with text about as wide as the paragraph.
    page.runs << textAt(QStringLiteral("(b) The caption of the picture on the right"), 372, 700 - 2 * 12, 10);
    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parseAll(make(QStringLiteral("captions.pdf"), doc), 1).pages.at(0);
    // Every column of every section must keep share at 0.
    for (const parsed::section& section : p.sections)
        for (const parsed::column& column : section.columns)
            EXPECT_EQ(column.share, 0) << describe(p);
}

TEST_F(LayoutTest, AnIndexInTwoColumnsReadsDownEachColumn)
{
    PageSpec page;
    QStringList entries;
    // Left column at x 72 and right column at x 310, 24 entries each and 12 points apart. Every
    // third entry (r % 3 == 2) is indented 15 points. Entries are numbered in drawing order, so
    // entry0 to entry23 are on the left and entry24 to entry47 are on the right.
    for (const double x : {72.0, 310.0}) {
        for (int r = 0; r < 24; ++r) {
            // Mostly short entries, a long one now and then, every third a subentry.
            entries << QStringLiteral("entry%1 %2, %3").arg(entries.size()).arg(r % 6 ? QStringLiteral("term") : QStringLiteral("term of many words in the index")).arg(r + 7);
            // Every sixth entry (r % 6 == 0) is a long one. For example, r = 0 on the left gives
            // "entry0 term of many words in the index, 7".
            page.runs << textAt(entries.last(), x + (r % 3 == 2 ? 15 : 0), 700 - 12 * r, 10);
        }
    }
    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parseAll(make(QStringLiteral("index.pdf"), doc), 1).pages.at(0);
    QString text;
    for (const parsed::section& section : p.sections)
        for (const parsed::column& column : section.columns)
            text += column.text();
    // The last entry of the left column comes before the first of the right one.
    const qsizetype lastLeft = text.indexOf(QStringLiteral("entry23 "));
    // The ASSERT stops the test when entry23 is missing, because -1 would otherwise pass the order
    // check trivially.
    ASSERT_GE(lastLeft, 0) << describe(p);
    EXPECT_LT(lastLeft, text.indexOf(QStringLiteral("entry24 "))) << describe(p);
}

TEST_F(LayoutTest, RunsSplitWhereFontSizeWeightSlantOrColourChange)
{
    struct Piece {
        QString text;
        QString font;
        double size;
        QColor color;
    };
    // Each piece changes one property from the first: weight, slant, size or colour. The last
    // changes family, weight and slant together. The trailing spaces belong to the pieces, so each
    // run's text must keep them.
    const QList<Piece> pieces = {
        {QStringLiteral("Plain words, "), QStringLiteral("Helvetica"), 12, Qt::black},
        {QStringLiteral("bold words, "), QStringLiteral("Helvetica-Bold"), 12, Qt::black},
        {QStringLiteral("slanted words, "), QStringLiteral("Helvetica-Oblique"), 12, Qt::black},
        {QStringLiteral("big words, "), QStringLiteral("Helvetica"), 16, Qt::black},
        {QStringLiteral("red words, "), QStringLiteral("Helvetica"), 12, QColor(0xcc, 0x33, 0x00)},
        {QStringLiteral("serif bold italic"), QStringLiteral("Times-BoldItalic"), 12, Qt::black},
    };
    PageSpec page;
    double x = 72;
    for (const Piece& piece : pieces) {
        TextRun run = textAt(piece.text, x, 700, piece.size, piece.font);
        run.color = piece.color;
        page.runs << run;
        // Each piece starts where the previous one ends, at the same height, so all six pieces
        // make one line.
        x += testpdf::textWidth(run);
    }
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("runs.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const std::vector<const parsed::line*> lines = out.pages[0].lines();
    ASSERT_EQ(lines.size(), 1u) << describe(out.pages[0]);
    const std::vector<parsed::run>& runs = lines[0]->runs;
    // Six runs, one per piece: neighbouring runs that differ in any one property must not merge.
    ASSERT_EQ(runs.size(), 6u) << describe(out.pages[0]);
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].text, pieces[static_cast<qsizetype>(i)].text) << i;

    // Writes a run's look as "family size colour flags". For example, the bold run gives
    // "Helvetica, sans-serif 12 #000000 b-", with the generic fallback after the family and the
    // colour as lowercase hex.
    const auto look = [](const parsed::run& run) {
        return QStringLiteral("%1 %2 %3 %4%5")
            .arg(run.family, QString::number(run.size), run.color, run.bold ? QStringLiteral("b") : QStringLiteral("-"),
                 run.italic ? QStringLiteral("i") : QStringLiteral("-"));
    };
    EXPECT_EQ(look(runs[0]), QStringLiteral("Helvetica, sans-serif 12 #000000 --"));
    EXPECT_EQ(look(runs[1]), QStringLiteral("Helvetica, sans-serif 12 #000000 b-"));
    EXPECT_EQ(look(runs[2]), QStringLiteral("Helvetica, sans-serif 12 #000000 -i"));
    EXPECT_EQ(look(runs[3]), QStringLiteral("Helvetica, sans-serif 16 #000000 --"));
    // QColor(0xcc, 0x33, 0x00) must come back as "#cc3300", with its channels unchanged.
    EXPECT_EQ(look(runs[4]), QStringLiteral("Helvetica, sans-serif 12 #cc3300 --"));
    EXPECT_EQ(look(runs[5]), QStringLiteral("Times, serif 12 #000000 bi"));
}

TEST_F(LayoutTest, AnEmbeddedFontKeepsItsFamilyName)
{
    PageSpec page;
    page.runs << textAt(QStringLiteral("Embedded text"), 72, 700, 10, testpdf::unicodeFontPath());
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("embedded.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const std::vector<const parsed::line*> lines = out.pages[0].lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->runs.size(), 1u);
    // The family comes from the font that unicodeFontPath points to, with its generic fallback
    // added, and the size stays 10.
    EXPECT_EQ(lines[0]->runs[0].family, QStringLiteral("DejaVuSans, sans-serif"));
    EXPECT_EQ(lines[0]->runs[0].size, 10);
}

TEST_F(LayoutTest, CentredLinesAreMarkedAndLeftOrRightAlignedOnesAreNot)
{
    PageSpec page;
    TextRun title = textAt(QStringLiteral("A Centred Title"), 306, 740, 20, QStringLiteral("Helvetica-Bold"));
    title.align = Qt::AlignHCenter;
    page.runs << title;
    double y = 700;
    paragraphStyle body;
    const QStringList first = addParagraph(page, testpdf::numberedWords(QStringLiteral("body"), 40), body, y);
    y -= 12;
    // The separator and the title are both centred on x 306. The signature is right-aligned at x
    // 540, so it ends where a full body line does.
    TextRun separator = textAt(QStringLiteral("* * *"), 306, y, 11);
    separator.align = Qt::AlignHCenter;
    page.runs << separator;
    y -= 24;
    const QStringList second = addParagraph(page, testpdf::numberedWords(QStringLiteral("more"), 30), body, y);
    y -= 12;
    TextRun signature = textAt(QStringLiteral("The Author"), 540, y, 11);
    signature.align = Qt::AlignRight;
    page.runs << signature;

    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("centred.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const parsed::page& p = out.pages[0];
    // Collects only lines marked centred. The right-aligned signature must not be among them,
    // though it also sits away from the left margin.
    QStringList centred;
    for (const parsed::line* line : p.lines()) {
        if (line->centred) {
            centred << line->text();
            EXPECT_TRUE(line->endsParagraph) << "a centred line stands as its own paragraph";
        }
    }
    // The full text shows each centred line and the signature standing as paragraphs of their own
    // between the body paragraphs.
    EXPECT_EQ(centred, QStringList({QStringLiteral("A Centred Title"), QStringLiteral("* * *")})) << describe(p);
    EXPECT_EQ(p.text(), QStringLiteral("A Centred Title\n") + paragraphsText({first}) + QStringLiteral("* * *\n")
                            + paragraphsText({second}) + QStringLiteral("The Author\n"))
        << describe(p);
}

// A single line has no neighbours to compare its position with, and it must still be marked
// centred and end its paragraph.
TEST_F(LayoutTest, ALoneCentredTitleOnAPageIsCentred)
{
    PageSpec page;
    TextRun title = textAt(QStringLiteral("Chapter One"), 306, 600, 24, QStringLiteral("Times-Bold"));
    title.align = Qt::AlignHCenter;
    page.runs << title;
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("title.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const std::vector<const parsed::line*> lines = out.pages[0].lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->centred);
    EXPECT_TRUE(lines[0]->endsParagraph);
}

TEST_F(LayoutTest, ParagraphsEndAtGapsIndentsAndShortLinesAndLinesJoinWithASpace)
{
    PageSpec page;
    paragraphStyle style;
    // The usual pitch, 1.2 times paragraphStyle's default size. The hyphen pair below is set at
    // this pitch.
    const double pitch = 1.2 * style.size;
    double y = 740;
    // Indented paragraphs set without space between them.
    const QStringList a = addParagraph(page, testpdf::numberedWords(QStringLiteral("alpha"), 40), style, y);
    // b follows a with no extra space. Only the 22-point indent of b's first line can tell where a
    // ends.
    style.indent = 22;
    const QStringList b = addParagraph(page, testpdf::numberedWords(QStringLiteral("beta"), 30), style, y);
    style.indent = 0;
    // A clear gap.
    y -= 12;
    // c follows a 12-point gap, so the gap ends b.
    const QStringList c = addParagraph(page, testpdf::numberedWords(QStringLiteral("gamma"), 35), style, y);
    // A short line, then the next paragraph at the usual pitch without indent:
    // its first word would have fitted, so the short line ended a paragraph.
    const QStringList d = addParagraph(page, {QStringLiteral("Short"), QStringLiteral("line.")}, style, y);
    // e comes right after the two-word paragraph d at the usual pitch.
    const QStringList e = addParagraph(page, testpdf::numberedWords(QStringLiteral("epsilon"), 25), style, y);
    // A word broken at a hyphen joins without a space or the hyphen.
    y -= 12;
    // The two halves of the broken word are one pitch apart and start at the same x.
    page.runs << textAt(QStringLiteral("The phrase is docu-"), 72, y, style.size);
    page.runs << textAt(QStringLiteral("mented for all of us."), 72, y - pitch, style.size);

    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("paragraphs.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const parsed::page& p = out.pages[0];
    // Both paragraphs need several lines; otherwise the check on where paragraphs end would prove
    // little.
    ASSERT_GE(a.size(), 3);
    ASSERT_GE(b.size(), 2);
    EXPECT_EQ(p.text(), paragraphsText({a, b, c, d, e}) + QStringLiteral("The phrase is documented for all of us.\n"))
        << describe(p);

    std::vector<bool> ends;
    for (const parsed::line* line : p.lines())
        ends.push_back(line->endsParagraph);
    std::vector<bool> expected;
    // The two empty strings stand for the hyphen pair, giving false then true. Each paragraph
    // contributes false for every line but its last, which gives true.
    for (const QStringList& paragraph : {a, b, c, d, e, QStringList{QString(), QString()}})
        for (int i = 0; i < paragraph.size(); ++i)
            expected.push_back(i + 1 == paragraph.size());
    EXPECT_EQ(ends, expected) << describe(p);
}

TEST_F(LayoutTest, WordsHyphenatedAtLineEndsJoinWithoutTheirHyphenInEveryCasedScript)
{
    const QString unicode = testpdf::unicodeFontPath();
    // Paragraphs of two lines each, apart from each other.
    struct Broken {
        QString first, second, font, read;
    };
    // Every case is two lines of 11-point text, 13.2 points apart. The first four break words in
    // Latin, Cyrillic and Greek letters and with a soft hyphen (U+00AD), and they must join
    // without the hyphen. The last two keep it.
    const QList<Broken> paragraphs = {
        {QStringLiteral("This well-known docu-"), QStringLiteral("ment shows it."), QStringLiteral("Helvetica"),
         QStringLiteral("This well-known document shows it.")},
        {QStringLiteral("Нужно при-"), QStringLiteral("вести пример."), unicode,
         QStringLiteral("Нужно привести пример.")},
        {QStringLiteral("Ένα παρά-"), QStringLiteral("δειγμα εδώ."), unicode, QStringLiteral("Ένα παράδειγμα εδώ.")},
        {QStringLiteral("Eine Silben\u00AD"), QStringLiteral("trennung hier."), unicode,
         QStringLiteral("Eine Silbentrennung hier.")},
        // A capital or a digit after the break: the hyphen belongs to the text.
        {QStringLiteral("Then Jean-"), QStringLiteral("Paul came in."), QStringLiteral("Helvetica"),
         QStringLiteral("Then Jean-Paul came in.")},
        {QStringLiteral("In the years 1990-"), QStringLiteral("2000 it grew."), QStringLiteral("Helvetica"),
         QStringLiteral("In the years 1990-2000 it grew.")},
    };
    PageSpec page;
    double y = 740;
    QString expected;
    for (const Broken& paragraph : paragraphs) {
        page.runs << textAt(paragraph.first, 72, y, 11, paragraph.font);
        // 13.2 is one pitch at size 11 (1.2 × 11). Stepping y by 40 keeps each pair apart from the
        // next.
        page.runs << textAt(paragraph.second, 72, y - 13.2, 11, paragraph.font);
        y -= 40;
        expected += paragraph.read + QLatin1Char('\n');
    }
    // The last line of a paragraph keeps its hyphen, whatever follows.
    page.runs << textAt(QStringLiteral("The end of the para-"), 72, y, 11);
    // This line is 40 points below "para-", a paragraph gap rather than a line pitch, so the two
    // lines stay separate paragraphs and the hyphen is kept.
    page.runs << textAt(QStringLiteral("graph after a gap."), 72, y - 40, 11);
    expected += QStringLiteral("The end of the para-\ngraph after a gap.\n");
    // Runs keep their looks on both sides of the join.
    y -= 80;
    // The broken word is bold on both lines and the words around it are plain. Its halves are
    // drawn as separate runs next to the plain ones.
    const TextRun plain = textAt(QStringLiteral("A bold "), 72, y, 11);
    page.runs << plain << textAt(QStringLiteral("impor-"), 72 + testpdf::textWidth(plain), y, 11,
                                 QStringLiteral("Helvetica-Bold"));
    const TextRun bold = textAt(QStringLiteral("tant"), 72, y - 13.2, 11, QStringLiteral("Helvetica-Bold"));
    page.runs << bold << textAt(QStringLiteral(" word."), 72 + testpdf::textWidth(bold), y - 13.2, 11);
    expected += QStringLiteral("A bold important word.\n");

    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("hyphens.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const parsed::page& p = out.pages[0];
    EXPECT_EQ(p.text(), expected) << describe(p);
    const std::vector<const parsed::line*> lines = p.lines();
    ASSERT_GE(lines.size(), 2u);
    // The last two lines are the bold pair. Joining must drop the hyphen from the bold run
    // "impor-" and keep every run's own weight.
    const parsed::line& before = *lines[lines.size() - 2];
    const parsed::line& after = *lines.back();
    ASSERT_EQ(before.runs.size(), 2u) << describe(p);
    ASSERT_EQ(after.runs.size(), 2u) << describe(p);
    EXPECT_EQ(before.runs[1].text, QStringLiteral("impor"));
    EXPECT_TRUE(before.runs[1].bold && after.runs[0].bold);
    EXPECT_FALSE(before.runs[0].bold || after.runs[1].bold);
}

TEST_F(LayoutTest, ListItemsAndRaisedNoteMarkersStayInTheirLines)
{
    PageSpec page;
    const QString bullet = QStringLiteral("\u2022");
    const double size = 10;
    double y = 700;
    const QList<QStringList> items = {
        {QStringLiteral("A short first item.")},
        {QStringLiteral("A second item that is long enough that it"), QStringLiteral("runs on under its own text.")},
        {QStringLiteral("A third item.")},
    };
    for (const QStringList& item : items) {
        // Bullets sit at x 80 and item text at x 92. The second line of the long item also starts
        // at x 92 with no bullet, so it must join its item rather than start a new one.
        page.runs << textAt(bullet, 80, y, size, testpdf::unicodeFontPath());
        for (const QString& line : item) {
            page.runs << textAt(line, 92, y, size, QStringLiteral("Times-Roman"));
            y -= 12;
        }
    }
    y -= 12;
    const TextRun sentence = textAt(QStringLiteral("A sentence with a note"), 72, y, size, QStringLiteral("Times-Roman"));
    page.runs << sentence;
    // The note number is set at size 6, 4 points above the line, right after "note". The rest of
    // the sentence follows 8 points further on. The number must stay in the line, joined to "note"
    // without a space.
    page.runs << textAt(QStringLiteral("12"), 72 + testpdf::textWidth(sentence), y + 4, 6, QStringLiteral("Times-Roman"));
    page.runs << textAt(QStringLiteral("and more words after it."), 72 + testpdf::textWidth(sentence) + 8, y, size,
                        QStringLiteral("Times-Roman"));

    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("list.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const parsed::page& p = out.pages[0];
    // Each bullet is followed by one space and then its item's text, and each item ends its own
    // paragraph.
    EXPECT_EQ(p.text(), bullet + QStringLiteral(" A short first item.\n") + bullet
                            + QStringLiteral(" A second item that is long enough that it runs on under its own text.\n")
                            + bullet + QStringLiteral(" A third item.\nA sentence with a note12 and more words after it.\n"))
        << describe(p);
    const std::vector<const parsed::line*> lines = p.lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back()->runs.size(), 3u) << describe(p);
    // The raised number is its own run, carrying the space that follows it and its own size of 6.
    EXPECT_EQ(lines.back()->runs[1].text, QStringLiteral("12 "));
    EXPECT_EQ(lines.back()->runs[1].size, 6);
}

TEST_F(LayoutTest, TextDrawnTwiceForABoldLookComesOnce)
{
    PageSpec page;
    page.runs << textAt(QStringLiteral("Heavy heading"), 72, 700, 14);
    // The same text again, 0.3 points to the right. Only one copy may come through.
    page.runs << textAt(QStringLiteral("Heavy heading"), 72.3, 700, 14);
    page.runs << textAt(QStringLiteral("Body text below the heading."), 72, 680, 11);
    DocSpec doc;
    doc.pages << page;
    // MuPDF's plain text holds the heading twice, so the word count check
    // of parseChecked does not apply here.
    parsed::result out;
    parsed::request what;
    what.path = make(QStringLiteral("overprint.pdf"), doc);
    what.pages = {1};
    parsed::parse(what, out);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text(), QStringLiteral("Heavy heading\nBody text below the heading.\n"))
        << describe(out.pages[0]);
}

TEST_F(LayoutTest, TextOverprintedGlyphByGlyphComesOnce)
{
    // Each glyph twice, a hair apart, and then the whole line once more.
    PageSpec page;
    page.runs << textAt(QStringLiteral("Body"), 72, 680);
    QByteArray glyphs;
    // "Settee" has doubled letters of its own ("tt" and "ee"). Dropping the drawn-again copies
    // must not also drop those letters.
    const QString word = QStringLiteral("Settee");
    for (int i = 0; i < word.size(); ++i) {
        // Each glyph starts at the width of the letters before it at 14 points.
        const double x = 72 + testpdf::textWidth(textAt(word.left(i), 0, 0, 14));
        // Each glyph is written twice through Tm, the second time 0.3 points to the right.
        for (const double offset : {0.0, 0.3})
            glyphs += QStringLiteral("1 0 0 1 %1 700 Tm (%2) Tj ").arg(x + offset).arg(word[i]).toLatin1();
    }
    // After the glyph-by-glyph copies, the whole word is drawn once more from x 72 with Td. All
    // three copies must come out as a single "Settee".
    page.rawContent = "BT /F1 14 Tf " + glyphs + "ET BT /F1 14 Tf 72 700 Td (Settee) Tj ET\n";
    DocSpec doc;
    doc.pages << page;
    parsed::result out;
    parsed::request what;
    what.path = make(QStringLiteral("glyphs.pdf"), doc);
    what.pages = {1};
    parsed::parse(what, out);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].lines().front()->text().trimmed().toStdString(), word.toStdString()) << describe(out.pages[0]);
}

TEST_F(LayoutTest, AGlyphNamedOnlyInItsFontGivesItsCharacters)
{
    PageSpec page;
    // A code MuPDF reads nothing in without the name.
    page.type3Code = 1;
    // The glyph's name, not a character mapping, must give the text. Its two parts give two
    // characters, U+0644 then U+0627.
    page.type3Name = "lam_alef";
    // The glyph draws a filled square; only its name matters to the text.
    page.type3Glyph = "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f\n";
    // \001 is the octal escape for code 1 in a PDF string, the code the Type 3 glyph is given.
    page.rawContent = "BT /T3 12 Tf 72 700 Td (\\001) Tj ET\n";
    DocSpec doc;
    doc.pages << page;
    parsed::result out;
    parsed::request what;
    what.path = make(QStringLiteral("named.pdf"), doc);
    what.pages = {1};
    parsed::parse(what, out);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text().toStdString(), "\u0644\u0627\n") << describe(out.pages[0]);
}

TEST_F(LayoutTest, ALetterFallingOnTheSameLetterOfOtherTextIsKept)
{
    // The "d" of "dim" lies a hair off the "d" of "and", as a banner over text.
    PageSpec page;
    page.runs << textAt(QStringLiteral("its name and version"), 72, 700, 14);
    // d is where the "d" of "and" starts at 14 points. "dim" is drawn 0.4 points right of it and
    // 0.7 points higher, so its "d" almost covers that one.
    const double d = 72 + testpdf::textWidth(textAt(QStringLiteral("its name an"), 0, 0, 14));
    page.runs << textAt(QStringLiteral("dim"), d + 0.4, 700.7, 14);
    DocSpec doc;
    doc.pages << page;
    parsed::result out;
    parsed::request what;
    what.path = make(QStringLiteral("banner.pdf"), doc);
    what.pages = {1};
    parsed::parse(what, out);
    ASSERT_EQ(out.pages.size(), 1u);
    // The check is only that the text underneath stays whole. It says nothing about what becomes
    // of "dim".
    EXPECT_TRUE(out.pages[0].text().contains(QStringLiteral("its name and version"))) << describe(out.pages[0]);
}

TEST_F(LayoutTest, LigaturesSideBySideKeepEveryLetter)
{
    PageSpec page;
    page.type3Code = 1;
    // The name stands for two U+0066 letters. Two such glyphs side by side must give four letters,
    // with none taken for an overlap.
    page.type3Name = "uni00660066";
    page.type3Glyph = "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f\n";
    page.rawContent = "BT /T3 12 Tf 72 700 Td (\\001\\001) Tj ET\n";
    DocSpec doc;
    doc.pages << page;
    parsed::result out;
    parsed::request what;
    what.path = make(QStringLiteral("ligatures.pdf"), doc);
    what.pages = {1};
    parsed::parse(what, out);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text().toStdString(), "ffff\n") << describe(out.pages[0]);
}

TEST_F(LayoutTest, LetterSpacedWordsComeWhole)
{
    // Letters 3.5 points apart, words 7 points apart, as a spaced heading.
    PageSpec page;
    // At 9 points, each letter is followed by 3.5 points of space.
    double x = 72;
    for (const QString& word : {QStringLiteral("article"), QStringLiteral("info")}) {
        for (const QChar letter : word) {
            page.runs << textAt(letter, x, 700, 9);
            x += testpdf::textWidth(page.runs.last()) + 3.5;
        }
        // Adding another 3.5 points at a word's end makes the gap between words 7 points, twice
        // the space between letters.
        x += 3.5;
    }
    DocSpec doc;
    doc.pages << page;
    parsed::result out;
    parsed::request what;
    what.path = make(QStringLiteral("spaced.pdf"), doc);
    what.pages = {1};
    parsed::parse(what, out);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text().toStdString(), "article info\n") << describe(out.pages[0]);
}

TEST_F(LayoutTest, ARowOfOrnamentsThatNameNothingIsLeftOut)
{
    PageSpec page;
    page.runs << textAt(QStringLiteral("Chapter"), 72, 680);
    page.type3Code = 1;
    // A glyph name that gives no character. Four of them in a row above the text must add nothing,
    // not even an empty line.
    page.type3Name = "ornament";
    page.type3Glyph = "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f\n";
    page.rawContent = "BT /T3 12 Tf 72 700 Td (\\001\\001\\001\\001) Tj ET\n";
    DocSpec doc;
    doc.pages << page;
    parsed::result out;
    parsed::request what;
    what.path = make(QStringLiteral("frame.pdf"), doc);
    what.pages = {1};
    parsed::parse(what, out);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text().toStdString(), "Chapter\n") << describe(out.pages[0]);
}

TEST_F(LayoutTest, TextOfEveryScriptComesThroughUnchanged)
{
    const QString unicode = testpdf::unicodeFontPath();
    struct Sample {
        QString text;
        QString font;
    };
    // The samples cover Cyrillic, Greek, letters followed by combining accents, characters beyond
    // U+FFFF and three CJK fonts named through the fixture. Each must come back code for code,
    // with accents still separate from their letters.
    const QList<Sample> samples = {
        {QStringLiteral("Съешь же ещё этих мягких французских булок"), unicode},
        {QStringLiteral("Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"), unicode},
        {QStringLiteral("e\u0301te\u0301 cafe\u0301 n\u0303"), unicode},
        {QStringLiteral("Double struck \U0001D538\U0001D7D8 \U0001F600"), unicode},
        {QStringLiteral("中文文本的测试"), testpdf::cjkFont()},
        {QStringLiteral("日本語のテキスト"), QStringLiteral("cjk:Japan1")},
        {QStringLiteral("한국어 텍스트"), QStringLiteral("cjk:Korea1")},
    };
    PageSpec page;
    double y = 740;
    for (const Sample& sample : samples) {
        page.runs << textAt(sample.text, 72, y, 12, sample.font);
        y -= 40;
    }
    // Two lines of one Chinese paragraph join without a space.
    page.runs << textAt(QStringLiteral("第一行的文字"), 72, y, 12, testpdf::cjkFont());
    // The second Chinese line is one pitch (1.2 × 12) below the first, and the two must join with
    // no space between them.
    page.runs << textAt(QStringLiteral("第二行的文字"), 72, y - 14.4, 12, testpdf::cjkFont());

    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("scripts.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    const parsed::page& p = out.pages[0];
    QString expected;
    for (const Sample& sample : samples)
        expected += sample.text + QLatin1Char('\n');
    expected += QStringLiteral("第一行的文字第二行的文字\n");
    EXPECT_EQ(p.text(), expected) << describe(p);
}

QString reversed(const QString& text)
{
    // Reverses by QChar. The words it is given here are in Hebrew and Arabic letters.
    QString out;
    for (auto c = text.crbegin(); c != text.crend(); ++c)
        out += *c;
    return out;
}

// A right-to-left line as writers that store such text in visual order draw
// it, from the left: the last word first, and the letters of every word
// that is not a number or a Latin word from its end.
QString asDrawn(const QStringList& words)
{
    QStringList drawn;
    for (const QString& word : words)
        drawn.prepend(word.at(0).unicode() < 0x0590 ? word : reversed(word));
    return drawn.join(QLatin1Char(' '));
}

// The page's text as the parser delivers it, without the word check of
// parseChecked: MuPDF's own words of such lines are mirrored.
parsed::page parsePage(const QString& path)
{
    parsed::request what;
    what.path = path;
    what.pages = {1};
    parsed::result out;
    parsed::parse(what, out);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    // A missing page gives a default page instead.
    EXPECT_EQ(out.pages.size(), 1u);
    if (out.pages.empty())
        return {};
    // Each page the tests read here must have structureOk set.
    EXPECT_TRUE(out.pages[0].structureOk) << describe(out.pages[0]);
    return out.pages[0];
}

TEST_F(LayoutTest, RightToLeftLinesStoredAsShownComeInReadingOrder)
{
    const QString unicode = testpdf::unicodeFontPath();
    const QStringList hebrew = {QStringLiteral("בראשית"), QStringLiteral("ברא"), QStringLiteral("אלהים")};
    const QStringList arabic = {QStringLiteral("مرحبا"), QStringLiteral("بالعالم")};
    const QStringList mixed = {QStringLiteral("פרק"), QStringLiteral("3"), QStringLiteral("בספר"),
                               QStringLiteral("Genesis"), QStringLiteral("הוא")};
    const QString peace = QStringLiteral("שלום");
    const QString world = QStringLiteral("עולם");
    struct Sample {
        QString drawn;
        QString read;
    };
    // Every sample is drawn from the left at x 72, 40 points below the one before, and must come
    // back in reading order. Words below U+0590, such as "3" and "Genesis", keep their own order
    // inside the reversed line.
    const QList<Sample> samples = {
        {asDrawn(hebrew), hebrew.join(' ')},
        {asDrawn(arabic), arabic.join(' ')},
        {asDrawn(mixed), mixed.join(' ')},
        // The bracket that closes on the page opens the word in reading order.
        {QStringLiteral("(") + reversed(world) + QStringLiteral(") ") + reversed(peace),
         peace + QStringLiteral(" (") + world + QStringLiteral(")")},
        {QStringLiteral("The word ") + reversed(peace) + QStringLiteral(" means peace."),
         QStringLiteral("The word ") + peace + QStringLiteral(" means peace.")},
    };
    PageSpec page;
    double y = 740;
    for (const Sample& sample : samples) {
        page.runs << textAt(sample.drawn, 72, y, 12, unicode);
        y -= 40;
    }
    // Drawn letter by letter from the right in reading order, with gaps and
    // no space glyphs between the words.
    double x = 400;
    // Letters are placed right-aligned from x 400, each one to the left of the one before.
    // hebrew[2] comes first and hebrew[1] second, in reading order.
    for (const QString& word : {hebrew[2], hebrew[1]}) {
        for (const QChar letter : word) {
            TextRun run = textAt(letter, x, y, 12, unicode);
            run.align = Qt::AlignRight;
            page.runs << run;
            x -= testpdf::textWidth(run);
        }
        // A 5-point gap with no space glyph is all that divides the words. The expected line still
        // has a space there.
        x -= 5;
    }

    DocSpec doc;
    doc.pages << page;
    QStringList expected;
    for (const Sample& sample : samples)
        expected << sample.read;
    expected << hebrew[2] + QLatin1Char(' ') + hebrew[1];
    const parsed::page p = parsePage(make(QStringLiteral("rtl.pdf"), doc));
    QStringList read;
    for (const parsed::line* line : p.lines())
        read << line->text();
    EXPECT_EQ(read, expected) << describe(p);
}

TEST_F(LayoutTest, AMixedRightToLeftParagraphReadsInOrderAcrossItsLines)
{
    const QList<QStringList> lines = {
        {QStringLiteral("המילה"), QStringLiteral("peace"), QStringLiteral("בעברית"), QStringLiteral("היא"),
         QStringLiteral("שלום"), QStringLiteral("ובערבית")},
        {QStringLiteral("سلام"), QStringLiteral("והיא"), QStringLiteral("מופיעה"), QStringLiteral("בספר"),
         QStringLiteral("12"), QStringLiteral("פעמים"), QStringLiteral("לפחות")},
        {QStringLiteral("ואולי"), QStringLiteral("יותר.")},
    };
    PageSpec page;
    double y = 700;
    QString expected;
    for (const QStringList& words : lines) {
        // Each line is right-aligned at x 400 and 14.4 points below the one before, and is drawn
        // as writers that store text in visual order draw it.
        TextRun run = textAt(asDrawn(words), 400, y, 12, testpdf::unicodeFontPath());
        run.align = Qt::AlignRight;
        page.runs << run;
        y -= 14.4;
        expected += words.join(QLatin1Char(' ')) + QLatin1Char(' ');
    }
    // The lines join with single spaces into one paragraph, so the trailing space after the last
    // line becomes its newline.
    expected.back() = QLatin1Char('\n');
    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parsePage(make(QStringLiteral("rtl-paragraph.pdf"), doc));
    EXPECT_EQ(p.text(), expected) << describe(p);
}

// Each paragraph's text on its own, "rtl " before one whose base direction
// is right to left.
QStringList paragraphs(const parsed::page& p)
{
    QStringList out;
    // Starts true so that the first line opens an entry. Later entries open after each line that
    // ends a paragraph.
    bool opening = true;
    for (const parsed::line* line : p.lines()) {
        // The "rtl " mark looks only at a paragraph's first line.
        if (opening)
            out << (line->rightToLeft ? QStringLiteral("rtl ") : QString());
        // Lines in one paragraph are appended with no separator between them.
        out.back() += line->text();
        opening = line->endsParagraph;
    }
    return out;
}

TEST_F(LayoutTest, EachParagraphTakesTheDirectionOfItsFirstLetter)
{
    const QString unicode = testpdf::unicodeFontPath();
    const QString peace = QStringLiteral("שלום");
    const QString bracketed = QStringLiteral("בסוגריים");
    const QString hello = QStringLiteral("مرحبا");
    const QString arabic = QStringLiteral("عربي");
    PageSpec page;
    // An English sentence with right-to-left words, a number and brackets.
    page.runs << textAt(QStringLiteral("Mixed: abc ") + reversed(peace) + QStringLiteral(" def ") + reversed(hello)
                            + QStringLiteral(" ghi 12-34 (") + reversed(bracketed) + QStringLiteral(") [")
                            + reversed(arabic) + QStringLiteral("] end."),
                        72, 740, 11, unicode);
    // An English line and, one pitch below and as wide, a Hebrew one.
    const TextRun english = textAt(QStringLiteral("The word ") + reversed(peace)
                                       + QStringLiteral(" stands in the Hebrew line below."),
                                   72, 700, 11, unicode);
    const QStringList hebrew = QStringLiteral("השורה הזאת כתובה בעברית ויש בה גם את המילה שלום").split(' ');
    // Right-aligned at the English line's right end, so the two lines are equally wide and one
    // pitch (1.2 × 11) apart. Only their direction can part them.
    TextRun below = textAt(asDrawn(hebrew), 72 + testpdf::textWidth(english), 700 - 13.2, 11, unicode);
    below.align = Qt::AlignRight;
    page.runs << english << below;
    // Stored in reading order, drawn from the right: a Hebrew word, then a
    // Latin one with more letters.
    double x = 400;
    // Each letter of peace is placed to the left of the one before, from x 400.
    for (const QChar letter : peace) {
        TextRun run = textAt(letter, x, 640, 11, unicode);
        run.align = Qt::AlignRight;
        page.runs << run;
        x -= testpdf::textWidth(run);
    }
    // "Genesis" ends 4 points left of the Hebrew word, and has more letters than it. The paragraph
    // must still be right-to-left, because its first letter in reading order is Hebrew.
    TextRun latin = textAt(QStringLiteral("Genesis"), x - 4, 640, 11, unicode);
    latin.align = Qt::AlignRight;
    page.runs << latin;

    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parsePage(make(QStringLiteral("directions.pdf"), doc));
    // The first two lines begin with Latin letters and stay left-to-right, though they hold Hebrew
    // and Arabic words. They are also separate paragraphs from each other and from the lines
    // below.
    EXPECT_EQ(paragraphs(p), QStringList({QStringLiteral("Mixed: abc ") + peace + QStringLiteral(" def ") + hello
                                              + QStringLiteral(" ghi 12-34 (") + bracketed + QStringLiteral(") [")
                                              + arabic + QStringLiteral("] end."),
                                          QStringLiteral("The word ") + peace
                                              + QStringLiteral(" stands in the Hebrew line below."),
                                          QStringLiteral("rtl ") + hebrew.join(' '),
                                          QStringLiteral("rtl ") + peace + QStringLiteral(" Genesis")}))
        << describe(p);
}

TEST_F(LayoutTest, AMarkSetBesideItsLetterLeavesTheWordWhole)
{
    // Two words stored as shown, each with a vav beside a mark that takes
    // room of its own (the font has no glyph for it, so it is drawn as a
    // box with an advance), as a holam set beside its vav does: one mark is
    // drawn before its vav, the other after it, both at its left.
    const double size = 16;
    PageSpec page;
    // Each run is left-aligned, and put returns the x where that run ends. Calls can therefore be
    // nested to place letters one after another.
    const auto put = [&page, size](const QString& text, double x) {
        page.runs << textAt(text, x, 700, size, testpdf::unicodeFontPath());
        return x + testpdf::textWidth(page.runs.back());
    };
    // Both marks are drawn with a width of their own, so each takes room next to its vav.
    const QString pashta(QChar(0x0599)), merkha(QChar(0x05A5));
    double x = put(QStringLiteral("ר"), 300);
    put(pashta, x);
    // The vav starts 0.3 × 16 = 4.8 points after the resh, leaving room for the pashta's box. The
    // alef follows the vav, and then comes a 0.5 × 16 = 8 point gap between the words.
    x = put(QStringLiteral("א"), put(QStringLiteral("ו"), x + 0.3 * size)) + 0.5 * size;
    x = put(QStringLiteral("ם"), x);
    // The second vav also starts 4.8 points past the mem.
    const double afterVav = put(QStringLiteral("ו"), x + 0.3 * size);
    // Drawn after the vav, though it sits in the room before it.
    put(merkha, x);
    put(QStringLiteral("י"), afterVav);

    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parsePage(make(QStringLiteral("marks.pdf"), doc));
    QString bare = p.text();
    bare.remove(pashta).remove(merkha);
    EXPECT_EQ(bare, QStringLiteral("יום אור\n")) << describe(p);
    // Two characters longer than the text with marks removed: each mark comes through once.
    EXPECT_EQ(p.text().size(), bare.size() + 2) << "both marks are kept";
}

TEST_F(LayoutTest, AWordGapStaysWhicheverSideOfItCarriesAMark)
{
    // Word pairs a space apart whose marks take no room but stand in or
    // across the gap. The first pair is drawn left to right, the patah of
    // the letter before the gap just before that letter, right after the
    // next word. The others are drawn in reading order, the patah of the
    // letter before the gap or the hataf segol of the letter after it set
    // off its letter into the gap.
    const double size = 16, gap = 0.3 * size;
    // Both marks are drawn without room of their own. Each sits either in the 4.8-point gap
    // between the words or across it.
    const QString patah(QChar(0x05B7)), hatafSegol(QChar(0x05B1));
    PageSpec page;
    // put returns the x on the far side of the run: to the left of x for AlignRight and to the
    // right of x for AlignLeft. This is how the right-to-left pairs below place their letters
    // leftward.
    const auto put = [&page, size](const QString& text, double x, double y, Qt::Alignment side) {
        TextRun run = textAt(text, x, y, size, testpdf::unicodeFontPath());
        run.align = side;
        page.runs << run;
        return side == Qt::AlignRight ? x - testpdf::textWidth(run) : x + testpdf::textWidth(run);
    };
    double x = put(QStringLiteral("לא"), 300, 700, Qt::AlignLeft) + gap;
    // The patah is drawn at the start of "חור", the word after the gap, before that word's
    // letters.
    put(patah, x, 700, Qt::AlignLeft);
    put(QStringLiteral("חור"), x, 700, Qt::AlignLeft);
    for (const QString& mark : {patah, hatafSegol}) {
        const double y = mark == patah ? 660 : 620;
        // Resh, then vav, then het, each right-aligned at the end of the one before. This spells
        // "רוח" from x 400 leftward.
        x = put(QStringLiteral("ח"), put(QStringLiteral("ו"), put(QStringLiteral("ר"), 400, y, Qt::AlignRight), y,
                                         Qt::AlignRight), y, Qt::AlignRight);
        // The patah sits 0.8 × 4.8 = 3.84 points left of the het, inside the gap.
        if (mark == patah)
            put(mark, x - 0.8 * gap, y, Qt::AlignLeft);
        const double alef = x - gap;
        x = put(QStringLiteral("א"), alef, y, Qt::AlignRight);
        // The hataf segol sits 3.84 points right of the alef's right edge, in the gap between the
        // two words.
        if (mark == hatafSegol)
            put(mark, alef + 0.8 * gap, y, Qt::AlignLeft);
        put(QStringLiteral("ל"), x, y, Qt::AlignRight);
    }

    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parsePage(make(QStringLiteral("gaps.pdf"), doc));
    const QString before = QStringLiteral("רוח") + patah + QStringLiteral(" אל\n");
    // Whichever side of the gap carries the mark, the words stay apart and the mark stays with its
    // own letter.
    EXPECT_EQ(p.text(), before + before + QStringLiteral("רוח א") + hatafSegol + QStringLiteral("ל\n")) << describe(p);
}

TEST_F(LayoutTest, AHyphenAtALineEndStaysWhereTheDocumentWritesTheWordWithIt)
{
    const QString unicode = testpdf::unicodeFontPath();
    struct Broken {
        QString first, second, read;
    };
    // Each pair is two lines of 11-point text, 13.2 points apart. Only "docu-" and the soft hyphen
    // lose their break; the others keep the hyphen.
    const QList<Broken> breaks = {
        {QStringLiteral("The camera-"), QStringLiteral("ready copy."), QStringLiteral("The camera-ready copy.")},
        {QStringLiteral("A low-"), QStringLiteral("level part."), QStringLiteral("A low-level part.")},
        {QStringLiteral("Всё это из-"), QStringLiteral("за погоды."), QStringLiteral("Всё это из-за погоды.")},
        {QStringLiteral("The phrase is docu-"), QStringLiteral("mented here."),
         QStringLiteral("The phrase is documented here.")},
        {QStringLiteral("The inter\u00AD"), QStringLiteral("national one."), QStringLiteral("The international one.")},
        {QStringLiteral("Look in texmf-"), QStringLiteral("dist/doc/ first."),
         QStringLiteral("Look in texmf-dist/doc/ first.")},
    };
    PageSpec page;
    double y = 740;
    QString expected;
    for (const Broken& broken : breaks) {
        page.runs << textAt(broken.first, 72, y, 11, unicode) << textAt(broken.second, 72, y - 13.2, 11, unicode);
        y -= 40;
        expected += broken.read + QLatin1Char('\n');
    }
    // The words stand whole only on a later page, one with a capital.
    PageSpec later;
    // The later page holds the whole forms: "camera-ready", "Low-level" with a capital, "из-за",
    // "inter-national" and "texmf-dist". "inter" still joins without its soft hyphen, though
    // "inter-national" appears here.
    later.runs << textAt(QStringLiteral("A camera-ready copy, Low-level parts, из-за этого, an inter-national one."),
                         72, 740, 11, unicode)
               << textAt(QStringLiteral("Fonts are in texmf-dist/fonts/."), 72, 700, 11, unicode);
    DocSpec doc;
    doc.pages << page << later;
    // Both pages are parsed, so the later page's words count, but only the first page's text is
    // checked.
    const parsed::result out = parseAll(make(QStringLiteral("compounds.pdf"), doc), 2);
    ASSERT_EQ(out.pages.size(), 2u);
    EXPECT_EQ(out.pages[0].text(), expected) << describe(out.pages[0]);
}

TEST_F(LayoutTest, AWordBrokenAtALineEndDoesNotEndItsParagraph)
{
    // Narrow paragraphs with an indented first line: where that line is
    // short the word broken there is long, and where it is the only full
    // line the rest of the word may fit in the indent.
    const QList<QStringList> paragraphs = {
        {QStringLiteral("The inter\u00AD"), QStringLiteral("nationalization of the trade"),
         QStringLiteral("went on for years.")},
        {QStringLiteral("Эту может послу-"), QStringLiteral("жить для начала работы"), QStringLiteral("с файлами.")},
        {QStringLiteral("Режимы теперь эквивалентны установщи-"), QStringLiteral("ку.")},
    };
    // First lines start at x 94, 22 points right of the others at x 72. Lines are 13.2 points
    // apart, with 20 points more between paragraphs.
    PageSpec page;
    double y = 740;
    for (const QStringList& lines : paragraphs) {
        for (const QString& line : lines) {
            // The third paragraph's "ку." is short enough to fit in a 22-point indent. It must
            // still join the word broken above it rather than start a new paragraph.
            page.runs << textAt(line, line == lines.first() ? 94 : 72, y, 11, testpdf::unicodeFontPath());
            y -= 13.2;
        }
        y -= 20;
    }
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("narrow.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text(), QStringLiteral("The internationalization of the trade went on for years.\n"
                                                  "Эту может послужить для начала работы с файлами.\n"
                                                  "Режимы теперь эквивалентны установщику.\n"))
        << describe(out.pages[0]);
}

TEST_F(LayoutTest, ARightToLeftParagraphEndsByItsRightHandEdge)
{
    const QString full = QStringLiteral("זוהי שורה מלאה בפסקה שכתובה מימין לשמאל");
    const QString indented = QStringLiteral("פסקה חדשה מתחילה כאן בהזחה גדולה");
    const QString last = QStringLiteral("ושורתה האחרונה קצרה.");
    // Two full lines; then a paragraph indented from the right whose last
    // line is short, which leaves it indented from the left.
    const QList<QPair<QString, double>> lines = {{full, 0}, {full, 0}, {indented, 30}, {full, 0}, {last, 0}};
    // Each line is right-aligned at 540 minus its indent. The third line therefore ends at x 510,
    // 30 points in from the right.
    PageSpec page;
    double y = 700;
    for (const auto& [text, indent] : lines) {
        // The last line is short, so it ends well left of the others. That must not split the
        // paragraph that the indented third line starts.
        TextRun run = textAt(asDrawn(text.split(' ')), 540 - indent, y, 11, testpdf::unicodeFontPath());
        run.align = Qt::AlignRight;
        page.runs << run;
        y -= 13.2;
    }
    DocSpec doc;
    doc.pages << page;
    const parsed::page p = parsePage(make(QStringLiteral("rtl-ends.pdf"), doc));
    EXPECT_EQ(paragraphs(p), QStringList({QStringLiteral("rtl ") + full + QLatin1Char(' ') + full,
                                          QStringLiteral("rtl ") + indented + QLatin1Char(' ') + full
                                              + QLatin1Char(' ') + last}))
        << describe(p);
}

TEST_F(LayoutTest, APageWithoutTextHasNoSections)
{
    PageSpec page;
    // A filled rectangle and a run of nothing but spaces: drawing happens, but there is no text.
    page.rects << testpdf::FilledRect{QRectF(100, 100, 200, 100), Qt::blue};
    page.runs << textAt(QStringLiteral("   "), 72, 700);
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("blank.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_TRUE(out.pages[0].sections.empty()) << describe(out.pages[0]);
}

TEST_F(LayoutTest, RotatedPagesReadTheWayTheyAreShown)
{
    DocSpec doc = testpdf::simpleDoc(1, {QStringLiteral("second line of the page")});
    // The page is rotated 90 degrees. The text must still be read in order on the page as shown.
    doc.pages[0].rotate = 90;
    const parsed::result out = parseAll(make(QStringLiteral("rotated.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_TRUE(out.pages[0].text().contains(QStringLiteral("Page 1"))) << describe(out.pages[0]);
    EXPECT_TRUE(out.pages[0].text().contains(QStringLiteral("second line of the page"))) << describe(out.pages[0]);
}

// A heading about as wide as the text under it, so no room tells it ends.
TextRun headingAt(double y, double size, const QString& font)
{
    TextRun heading = textAt(QStringLiteral("2.5"), 72, y, size, font);
    // Adds words until the heading is at least 440 points wide. Its width is then close to the 468
    // of the justified text, so a short line cannot set it apart.
    for (int word = 1; testpdf::textWidth(heading) < 440; ++word)
        heading.text += QStringLiteral(" heading%1").arg(word);
    return heading;
}

TEST_F(LayoutTest, AHeadingSetLargerOrBolderIsAParagraphOfItsOwn)
{
    PageSpec page;
    double y = 700;
    // The first heading is 13 points against the body's 11 and sits 14 points above the body.
    const TextRun larger = headingAt(y, 13, QStringLiteral("Helvetica"));
    y -= 14;
    const QStringList first = addJustified(page, testpdf::numberedWords(QStringLiteral("first"), 30), 72, 468, y, 11);
    // The second heading differs from the body only in weight. It sits where the first body
    // paragraph ended, with a 13.2-point pitch before the second.
    const TextRun bolder = headingAt(y, 11, QStringLiteral("Helvetica-Bold"));
    y -= 13.2;
    const QStringList second = addJustified(page, testpdf::numberedWords(QStringLiteral("second"), 30), 72, 468, y, 11);
    // Both headings go onto the page after the paragraphs. The text order must therefore come from
    // their positions, not from drawing order.
    page.runs << larger << bolder;
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("heading.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text(), larger.text + QLatin1Char('\n') + paragraphsText({first}) + bolder.text
                                       + QLatin1Char('\n') + paragraphsText({second}))
        << describe(out.pages[0]);
}

TEST_F(LayoutTest, ASentenceEndingInBoldWordsStaysOneParagraph)
{
    PageSpec page;
    TextRun opening = textAt(QStringLiteral("see"), 72, 700, 11);
    // Pads the plain line to at least 440 points, so it is full and does not end a paragraph.
    while (testpdf::textWidth(opening) < 440)
        opening.text += QStringLiteral(" words");
    // 686.8 is one pitch (13.2) below 700. The bold words must stay in the sentence's paragraph
    // and not be taken for a heading.
    page.runs << opening << textAt(QStringLiteral("the bold ending."), 72, 686.8, 11, QStringLiteral("Helvetica-Bold"));
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("ending.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text(), opening.text + QStringLiteral(" the bold ending.\n")) << describe(out.pages[0]);
}

TEST_F(LayoutTest, AMonospaceListingKeepsItsLineBreaksAndIndentation)
{
    const QStringList listing = {QStringLiteral("int main()"), QStringLiteral("{"),
                                 QStringLiteral("    if (ready)"), QStringLiteral("        go(1, 2);"),
                                 QStringLiteral("}")};
    PageSpec page;
    double y = 700;
    for (const QString& line : listing) {
        // The number of leading spaces in the line.
        const qsizetype indent = line.size() - line.trimmed().size();
        // Courier's cells are 0.6 of its size wide; the spaces inside are drawn.
        page.runs << textAt(line.trimmed(), 160 + 0.6 * 10 * static_cast<double>(indent), y, 10,
                            QStringLiteral("Courier"));
        // x is 160 plus 6 points per leading space, so "        go(1, 2);" with 8 spaces starts at
        // x 208.
        y -= 12;
    }
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("listing.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    QStringList shown = listing;
    // Runs of two spaces become pairs of no-break spaces, so the 4- and 8-space indents come back
    // as 4 and 8 U+00A0. Single spaces inside a line stay as they are.
    shown.replaceInStrings(QStringLiteral("  "), QStringLiteral("\u00A0\u00A0"));
    // The listing is one paragraph whose lines join with U+2028 line separators, with one '\n' at
    // the end.
    EXPECT_EQ(out.pages[0].text(), shown.join(QChar(0x2028)) + QLatin1Char('\n')) << describe(out.pages[0]);
    const std::vector<const parsed::line*> lines = out.pages[0].lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]->runs[0].family, QStringLiteral("Courier, monospace"));
}

TEST_F(LayoutTest, ProseInAMonospaceFontReadsOnAsOneParagraph)
{
    paragraphStyle courier;
    courier.width = 300;
    courier.font = QStringLiteral("Courier");
    // Twelve words repeated four times give 48 words for a 300-point column in Courier.
    const QStringList words = QStringLiteral("typed prose wraps at the margin of the page and reads on ")
                                  .repeated(4)
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    PageSpec page;
    double y = 700;
    const QStringList lines = addParagraph(page, words, courier, y);
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("typed.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    // At least three lines, so that several line ends are tested. Unlike the listing, the lines
    // join with spaces into one paragraph.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(out.pages[0].text(), paragraphsText({lines})) << describe(out.pages[0]);
}

TEST_F(LayoutTest, AJustifiedParagraphIsNotCentredWhileACentredTitleIs)
{
    PageSpec page;
    TextRun title = textAt(QStringLiteral("A Centred Title"), 306, 740, 16);
    title.align = Qt::AlignHCenter;
    page.runs << title;
    double y = 700;
    // A column narrower than the page, in its middle.
    addJustified(page, testpdf::numberedWords(QStringLiteral("justified"), 60), 156, 300, y, 11);
    // The column runs from x 156 to 456, with its middle at 306, the title's centre. Every full
    // line is therefore symmetric about the same x as the title, and it must still not be marked
    // centred.
    DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(QStringLiteral("narrow.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    QStringList centred;
    for (const parsed::line* line : out.pages[0].lines())
        if (line->centred)
            centred << line->text();
    EXPECT_EQ(centred, QStringList{QStringLiteral("A Centred Title")}) << describe(out.pages[0]);
}

} // namespace
