// The package document, the navigation document and the cover of a book,
// read back from the work folder with an XML parser.
#include "book_fixture.h"
#include "testfiles.h"
#include "platform/os/regularfile.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

using namespace bookhelpers;

namespace {

// Wraps a parsed content.opf and keeps the four top-level sections, each found as the first child
// element with that name. A section that is absent stays a null QDomElement, which the no-cover
// test checks directly with guide.isNull().
struct Package {
    QDomElement root, metadata, manifest, spine, guide;
    explicit Package(const QDomDocument& document)
        : root(document.documentElement())
        , metadata(root.firstChildElement(QStringLiteral("metadata")))
        , manifest(root.firstChildElement(QStringLiteral("manifest")))
        , spine(root.firstChildElement(QStringLiteral("spine")))
        , guide(root.firstChildElement(QStringLiteral("guide")))
    {
    }
    // Values come in document order, so comparing against a QStringList checks the order of the
    // manifest items as well as which ids are present.
    QStringList manifestIds() const { return attributes(manifest, QStringLiteral("item"), QStringLiteral("id")); }
    QStringList spineIds() const { return attributes(spine, QStringLiteral("itemref"), QStringLiteral("idref")); }
    // Linear search that returns the media type of the first item whose href matches exactly. An
    // empty string comes back when no item matches, so an undeclared file fails any comparison
    // with a real media type.
    QString mediaTypeOf(const QString& href) const
    {
        for (const QDomElement& item : children(manifest, QStringLiteral("item"))) {
            if (item.attribute(QStringLiteral("href")) == href)
                return item.attribute(QStringLiteral("media-type"));
        }
        return QString();
    }
    // Follows the root's unique-identifier attribute to the identifier element whose id matches
    // it. This matters when a user identifier is also present:
    // MetadataFollowsTheTemplateInItsFixedOrder produces two dc:identifier elements, and only the
    // referenced one is the book's own.
    QString bookId() const
    {
        const QString id = root.attribute(QStringLiteral("unique-identifier"));
        for (const QDomElement& element : children(metadata, QStringLiteral("identifier"))) {
            if (element.attribute(QStringLiteral("id")) == id)
                return element.text();
        }
        return QString();
    }
    // Static so tests can read other attributes, such as href. An element lacking the attribute
    // adds an empty string, so the list keeps exactly one entry per matching element.
    static QStringList attributes(const QDomElement& parent, const QString& tag, const QString& name)
    {
        QStringList values;
        for (const QDomElement& element : children(parent, tag))
            values << element.attribute(name);
        return values;
    }
};

// Reads toc.ncx: the navPoint children of navMap in document order, plus the dtb:uid value from
// the head's meta elements.
struct Navigation {
    QList<QDomElement> points;
    QString uid;
    explicit Navigation(const QDomDocument& document)
    {
        const QDomElement root = document.documentElement();
        points = children(root.firstChildElement(QStringLiteral("navMap")), QStringLiteral("navPoint"));
        // The loop does not stop at the first match, so the last dtb:uid meta wins. uid stays
        // empty when there is none.
        for (const QDomElement& meta : children(root.firstChildElement(QStringLiteral("head")), QStringLiteral("meta"))) {
            if (meta.attribute(QStringLiteral("name")) == QLatin1String("dtb:uid"))
                uid = meta.attribute(QStringLiteral("content"));
        }
    }
    // "label" and "src" reach into the navLabel and content children. Any other word is read as an
    // attribute of the navPoint itself, for example "id" or "playOrder".
    QStringList column(const QString& what) const
    {
        QStringList values;
        for (const QDomElement& point : points) {
            if (what == QLatin1String("label"))
                values << point.firstChildElement(QStringLiteral("navLabel")).text();
            else if (what == QLatin1String("src"))
                values << point.firstChildElement(QStringLiteral("content")).attribute(QStringLiteral("src"));
            else
                values << point.attribute(what);
        }
        return values;
    }
};

// Fills every text field of the book information. The date is already in package form, so
// MetadataFollowsTheTemplateInItsFixedOrder expects it back unchanged.
void fillInfo(ns_epub::epubPubInfo& info)
{
    info.title = "Title";
    info.identifier = "978-3-16-148410-0";
    info.subject = "History";
    info.relation = "Relation";
    info.description = "About it";
    info.creator = "Author";
    info.publisher = "Publisher";
    info.rights = "Rights";
    info.date = "2023-05-01";
}

// The expected element order differs from the order fillInfo assigns the fields. Language comes
// first, then the book's own identifier, then title, then the user's identifier.
TEST_F(BookTest, MetadataFollowsTheTemplateInItsFixedOrder)
{
    fillInfo(info);
    startBook(QStringLiteral("Meta"));
    add(maker.textPage(u"x"));
    finishBook();

    const Package opf(xml(QStringLiteral("content.opf")));
    QStringList names, texts;
    // Every child element is walked, not just known tags, so an extra element in the metadata
    // would show up as a mismatch in names.
    for (QDomElement e = opf.metadata.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        names << e.prefix() + QLatin1Char(':') + e.localName();
        texts << e.text();
    }
    // texts.mid(2) below skips the language and the generated identifier, whose values are not
    // fixed by the fields set here.
    EXPECT_EQ(names, (QStringList{"dc:language", "dc:identifier", "dc:title", "dc:identifier", "dc:subject",
                                  "dc:relation", "dc:description", "dc:creator", "dc:publisher", "dc:rights",
                                  "dc:date"}));
    EXPECT_EQ(texts.mid(2), (QStringList{"Title", "978-3-16-148410-0", "History", "Relation", "About it",
                                         "Author", "Publisher", "Rights", "2023-05-01"}));
    // The prefix alone could be bound to any URI, so the namespace of title is checked separately.
    EXPECT_EQ(children(opf.metadata, QStringLiteral("title"))[0].namespaceURI(),
              QStringLiteral("http://purl.org/dc/elements/1.1/"));
    // No cover was set, so no meta element may appear.
    EXPECT_TRUE(children(opf.metadata, QStringLiteral("meta")).isEmpty());
}

// The book information is not filled here. The title is expected to fall back to the name given to
// startBook, and identifier and date are expected to be left out.
TEST_F(BookTest, EmptyBookInformationFallsBackToTheBookNameAndLeavesOutIdentifierAndDate)
{
    startBook(QStringLiteral("Nameless Book"));
    add(maker.textPage(u"x"));
    finishBook();

    const Package opf(xml(QStringLiteral("content.opf")));
    EXPECT_EQ(children(opf.metadata, QStringLiteral("title"))[0].text(), QStringLiteral("Nameless Book"));
    // The generated identifier is still written, so exactly one identifier remains.
    EXPECT_EQ(children(opf.metadata, QStringLiteral("identifier")).size(), 1) << "only the book's own";
    EXPECT_TRUE(children(opf.metadata, QStringLiteral("date")).isEmpty());
    // Unlike identifier and date, these fields are still written as elements when empty, each
    // exactly once with no text.
    for (const char* name : {"subject", "relation", "description", "creator", "publisher", "rights"}) {
        const QList<QDomElement> found = children(opf.metadata, QString::fromLatin1(name));
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_TRUE(found[0].text().isEmpty()) << name;
    }
}

TEST_F(BookTest, ADateIsWrittenOnlyInThePackageForm)
{
    // Each pair holds the input date and the expected dc:date text, where an empty expectation
    // means no dc:date at all. Slashes and single digits are rewritten, for example 2023/5/1
    // becomes 2023-05-01. Year-only, year-month and full timestamps pass unchanged. An impossible
    // day (2023-02-30), free text and day-first order are dropped.
    const QList<QPair<std::string, QString>> cases = {
        {"2023/5/1", QStringLiteral("2023-05-01")}, {"2023", QStringLiteral("2023")},
        {"2023-07", QStringLiteral("2023-07")}, {"2023-02-30", QString()}, {"yesterday", QString()},
        {"01.05.2023", QString()}, {"2023-05-01T10:20:30Z", QStringLiteral("2023-05-01T10:20:30Z")}};
    int n = 0;
    for (const auto& c : cases) {
        info.date = c.first;
        // ++n gives each case its own book name, Date1 through Date7.
        startBook(QStringLiteral("Date%1").arg(++n));
        add(maker.textPage(u"x"));
        finishBook();
        // A temporary Package is enough here, because QDomElement is a shared handle that keeps
        // the parsed element alive after Package is gone.
        const QList<QDomElement> dates = children(Package(xml(QStringLiteral("content.opf"))).metadata, QStringLiteral("date"));
        if (c.second.isEmpty()) {
            EXPECT_TRUE(dates.isEmpty()) << c.first;
        } else {
            ASSERT_EQ(dates.size(), 1) << c.first;
            EXPECT_EQ(dates[0].text(), c.second);
        }
    }
}

// Picture ids count from 1 (img-1), while page ids count from 0 and page file names from 1. So the
// second page is page-1 in page-2.html.
TEST_F(BookTest, WithoutACoverTheManifestStartsWithTheNavigationDocumentAndPagesCountFromOne)
{
    const QString picture = makePicture(QStringLiteral("shot.png"), "PNG");
    startBook(QStringLiteral("Plain"));
    add(maker.textPage(u"a"));
    add(maker.page({}, {maker.picture(picture)}));
    add(maker.textPage(u"c"));
    finishBook();

    const Package opf(xml(QStringLiteral("content.opf")));
    EXPECT_EQ(opf.manifestIds(), (QStringList{"ncx", "css", "img-1", "page-0", "page-1", "page-2"}));
    EXPECT_EQ(Package::attributes(opf.manifest, QStringLiteral("item"), QStringLiteral("href")),
              (QStringList{"toc.ncx", "sheetstyle.css", "shot.png", "page-1.html", "page-2.html", "page-3.html"}));
    EXPECT_EQ(opf.mediaTypeOf(QStringLiteral("toc.ncx")), QStringLiteral("application/x-dtbncx+xml"));
    EXPECT_EQ(opf.mediaTypeOf(QStringLiteral("sheetstyle.css")), QStringLiteral("text/css"));
    EXPECT_EQ(opf.mediaTypeOf(QStringLiteral("page-2.html")), QStringLiteral("application/xhtml+xml"));
    EXPECT_EQ(opf.spineIds(), (QStringList{"page-0", "page-1", "page-2"}));
    EXPECT_EQ(opf.spine.attribute(QStringLiteral("toc")), QStringLiteral("ncx"));
    // Every spine entry is expected to carry linear="yes".
    for (const QDomElement& ref : children(opf.spine, QStringLiteral("itemref")))
        EXPECT_EQ(ref.attribute(QStringLiteral("linear")), QStringLiteral("yes"));
    EXPECT_TRUE(opf.guide.isNull()) << "an empty guide is not allowed";
    // Without a cover, no generated cover page may be written to the content folder.
    EXPECT_FALSE(QFile::exists(content(QStringLiteral("__epub_cover_auto__.html"))));

    const Navigation ncx(xml(QStringLiteral("toc.ncx")));
    // navPoint ids and playOrder number from 1 by position. Labels reuse the page ids and src
    // reuses the page file names.
    EXPECT_EQ(ncx.column(QStringLiteral("id")), (QStringList{"navPoint-1", "navPoint-2", "navPoint-3"}));
    EXPECT_EQ(ncx.column(QStringLiteral("playOrder")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ncx.column(QStringLiteral("label")), (QStringList{"page-0", "page-1", "page-2"}));
    EXPECT_EQ(ncx.column(QStringLiteral("src")), (QStringList{"page-1.html", "page-2.html", "page-3.html"}));
}

// The cover file front.PNG is stored as cover.png: the suffix is lower-cased, and the bytes are
// copied unchanged because it already is a PNG.
TEST_F(BookTest, ACoverComesFirstEverywhereUnderItsLowerCasedName)
{
    info.coverImage = makePicture(QStringLiteral("front.PNG"), "PNG").toStdString();
    startBook(QStringLiteral("Covered"));
    add(maker.textPage(u"a"));
    add(maker.textPage(u"b"));
    finishBook();

    EXPECT_EQ(testfiles::readAll(content(QStringLiteral("cover.png"))),
              testfiles::readAll(QString::fromStdString(info.coverImage)));
    const QDomElement body = bodyOf(xml(QStringLiteral("__epub_cover_auto__.html")));
    const QList<QDomElement> blocks = children(body, QStringLiteral("div"));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(children(blocks[0], QStringLiteral("img"))[0].attribute(QStringLiteral("src")), QStringLiteral("cover.png"));

    const Package opf(xml(QStringLiteral("content.opf")));
    const QList<QDomElement> metas = children(opf.metadata, QStringLiteral("meta"));
    ASSERT_EQ(metas.size(), 1);
    EXPECT_EQ(metas[0].attribute(QStringLiteral("name")), QStringLiteral("cover"));
    EXPECT_EQ(metas[0].attribute(QStringLiteral("content")), QStringLiteral("cover.png"));
    // The cover image and the cover page come before ncx and css. The cover image's id equals its
    // stored file name.
    EXPECT_EQ(opf.manifestIds(), (QStringList{"cover.png", "__epub_cover_auto__.html", "ncx", "css", "page-0", "page-1"}));
    EXPECT_EQ(opf.mediaTypeOf(QStringLiteral("cover.png")), QStringLiteral("image/png"));
    EXPECT_EQ(opf.spineIds(), (QStringList{"__epub_cover_auto__.html", "page-0", "page-1"}));
    const QList<QDomElement> references = children(opf.guide, QStringLiteral("reference"));
    ASSERT_EQ(references.size(), 1);
    EXPECT_EQ(references[0].attribute(QStringLiteral("type")), QStringLiteral("cover"));
    EXPECT_EQ(references[0].attribute(QStringLiteral("href")), QStringLiteral("__epub_cover_auto__.html"));

    const Navigation ncx(xml(QStringLiteral("toc.ncx")));
    // The cover's navPoint takes the cover page's file name as its id. The pages keep
    // position-based ids, so they start at navPoint-2.
    EXPECT_EQ(ncx.column(QStringLiteral("id")), (QStringList{"__epub_cover_auto__.html", "navPoint-2", "navPoint-3"}));
    EXPECT_EQ(ncx.column(QStringLiteral("playOrder")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ncx.column(QStringLiteral("label")), (QStringList{"cover", "page-0", "page-1"}));
}

// The program and the library open a user's files through one layer, so a
// hook the program sets sees the library open the cover.
TEST_F(BookTest, TheCoverIsOpenedThroughTheFileLayerTheProgramShares)
{
    info.coverImage = makePicture(QStringLiteral("front.png"), "PNG").toStdString();
    QStringList opened;
    // The hook captures opened by reference and records every path opened through RegularFile
    // while the book is written.
    RegularFile::setOpenedHook([&opened](const QString& path) { opened << path; });
    startBook(QStringLiteral("Hooked"));
    add(maker.textPage(u"a"));
    finishBook();
    // Cleared before opened goes out of scope, so no later open can reach the lambda after that.
    RegularFile::setOpenedHook(nullptr);
    EXPECT_TRUE(closed);
    // On failure, the message lists every path that was opened.
    EXPECT_TRUE(opened.contains(QString::fromStdString(info.coverImage))) << opened.join(u' ').toStdString();
}

TEST_F(BookTest, CoverPicturesOfOtherKindsAreDeclaredOrConvertedAndUnreadableOnesAreLeftOut)
{
    // format selects how the input is made. A non-empty name makes a real picture, nullptr writes
    // bytes that are no picture, and an empty string creates nothing, so the file is missing.
    struct Case {
        QString file;
        const char* format;
        QString stored;   // empty: the book has no cover
        QString mediaType;
    };
    // Expectations per case: GIF and JPG are kept under cover.* with a lower-cased suffix, while
    // BMP and ICO are converted to PNG. Unreadable, missing and suffix-less files give no cover.
    const QList<Case> cases = {
        {QStringLiteral("front.gif"), "GIF", QStringLiteral("cover.gif"), QStringLiteral("image/gif")},
        {QStringLiteral("front.JPG"), "JPG", QStringLiteral("cover.jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("front.bmp"), "BMP", QStringLiteral("cover.png"), QStringLiteral("image/png")},
        {QStringLiteral("front.ico"), "ICO", QStringLiteral("cover.png"), QStringLiteral("image/png")},
        {QStringLiteral("broken.png"), nullptr, QString(), QString()},
        {QStringLiteral("missing.jpg"), "", QString(), QString()},
        {QStringLiteral("nosuffix"), "PNG", QString(), QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        if (c.format && *c.format) {
            makePicture(c.file, c.format);
        } else if (!c.format) {
            // No makePicture call runs for this case, so the in folder is created by hand before
            // the bytes are written.
            QDir().mkpath(dir.path() + QStringLiteral("/in"));
            testfiles::writeAll(picturePath(c.file), "not a picture at all");
        }
        info.coverImage = picturePath(c.file).toStdString();
        startBook(QStringLiteral("Cover%1").arg(++n));
        add(maker.textPage(u"a"));
        finishBook();
        // The trace is opened after finishBook, so it labels only the checks that follow.
        SCOPED_TRACE(c.file.toStdString());

        const Package opf(xml(QStringLiteral("content.opf")));
        const Navigation ncx(xml(QStringLiteral("toc.ncx")));
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(children(opf.metadata, QStringLiteral("meta")).isEmpty());
            EXPECT_EQ(opf.manifestIds(), (QStringList{"ncx", "css", "page-0"}));
            EXPECT_EQ(ncx.column(QStringLiteral("playOrder")), QStringList{"1"});
            EXPECT_FALSE(QFile::exists(content(QStringLiteral("__epub_cover_auto__.html"))));
            // Besides the missing declarations, no file whose name contains "cover" may be left in
            // the work folder.
            EXPECT_TRUE(testfiles::listFiles(work()).filter(QStringLiteral("cover")).isEmpty());
            continue;
        }
        EXPECT_EQ(opf.mediaTypeOf(c.stored), c.mediaType);
        EXPECT_EQ(children(opf.metadata, QStringLiteral("meta"))[0].attribute(QStringLiteral("content")), c.stored);
        EXPECT_EQ(descendants(bodyOf(xml(QStringLiteral("__epub_cover_auto__.html"))), QStringLiteral("img"))[0]
                      .attribute(QStringLiteral("src")), c.stored);
        QImageReader reader(content(c.stored));
        // mid(6) drops "image/", leaving gif, jpeg or png. These are compared with the format
        // QImageReader detects, so the stored bytes really are of the declared type.
        EXPECT_EQ(reader.format(), c.mediaType.mid(6).toLatin1());
        EXPECT_EQ(ncx.column(QStringLiteral("playOrder")), (QStringList{"1", "2"}));
    }
}

// The identifier must be a lower-case urn:uuid and be written identically in both files. A second
// book gets a different one.
TEST_F(BookTest, EveryBookHasAFreshIdentifierSharedByPackageAndNavigation)
{
    startBook(QStringLiteral("First"));
    add(maker.textPage(u"a"));
    finishBook();
    const QString first = Package(xml(QStringLiteral("content.opf"))).bookId();
    EXPECT_EQ(Navigation(xml(QStringLiteral("toc.ncx"))).uid, first);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(first).hasMatch()) << first.toStdString();

    startBook(QStringLiteral("Second"));
    add(maker.textPage(u"b"));
    finishBook();
    const QString second = Package(xml(QStringLiteral("content.opf"))).bookId();
    EXPECT_EQ(Navigation(xml(QStringLiteral("toc.ncx"))).uid, second);
    EXPECT_NE(first, second);
}

// Without a language the document declares, with one that is no language
// tag, or with one not written in the script of most of the letters, that
// script names the book.
TEST_F(BookTest, TheScriptOfMostOfTheTextNamesTheBook)
{
    // Builds a one-page book whose first section declares the given language, empty by default,
    // and returns the first dc:language text from the package.
    const auto languageOf = [&](const std::u16string& text, const std::string& declared = {}) {
        startBook(QStringLiteral("Script"));
        ns_epub::epubPage* page = maker.textPage(text);
        std::vector<ns_epub::epubSection*> sections;
        page->getSections(sections);
        sections[0]->language = declared;
        add(page);
        finishBook();
        return children(Package(xml(QStringLiteral("content.opf"))).metadata, QStringLiteral("language"))[0].text();
    };
    // Japanese text with kana gives ja even though it also contains Han characters.
    EXPECT_EQ(languageOf(u"これは日本語の文章です"), QStringLiteral("ja"));
    EXPECT_EQ(languageOf(u"这是一篇用中文写的文章"), QStringLiteral("zh"));
    // The Latin letters of the TeX commands are fewer than the Han characters, so the result stays
    // zh.
    EXPECT_EQ(languageOf(u"用 \\documentclass{ctexart} 和 \\usepackage{hyperref} 来排版中文"), QStringLiteral("zh"));
    EXPECT_EQ(languageOf(u"این یک متن فارسی است"), QStringLiteral("fa"));
    // The declared en-US does not match the Arabic script of most of the letters, so the script
    // decides.
    EXPECT_EQ(languageOf(u"هذا نص عربي قصير", "en-US"), QStringLiteral("ar"));
    EXPECT_EQ(languageOf(u"یہ اردو میں ایک مختصر جملہ ہے"), QStringLiteral("ur"));
    EXPECT_EQ(languageOf(u"Це короткий текст українською мовою"), QStringLiteral("uk"));
    // "English" is no language tag, so the Cyrillic majority decides.
    EXPECT_EQ(languageOf(u"Короткий текст на русском языке, some English", "English"), QStringLiteral("ru"));
    // Latin-script text with no declaration is expected to give en.
    EXPECT_EQ(languageOf(u"Ein kurzer Text"), QStringLiteral("en"));
    // A declared tag is normalised rather than taken whole. de-419-DE is expected as de-419, and
    // sr-latn-rs-1901-x-a gets its subtags case-fixed with the private-use part dropped.
    EXPECT_EQ(languageOf(u"Ein kurzer Text", "de-419-DE"), QStringLiteral("de-419"));
    EXPECT_EQ(languageOf(u"Ein kurzer Text", "sr-latn-rs-1901-x-a"), QStringLiteral("sr-Latn-RS-1901"));
}

} // namespace
