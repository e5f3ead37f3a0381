// The parser as the conversion worker drives it: which pages arrive and in
// what order, progress and cancel, passwords, failures that must never look
// like success, damaged files, and the page pictures.
#include "pdffixture.h"

#include "leafbinder/src/epub_page.h"
#include "leafbinder/src/fixed_field.h"
#include "pagesift/compoundsreading.h"
#include "pagesift/pagereader.h"
#include "platform/fitz/documentsource.h"
#include "platform/fitz/fitzcontext.h"
#include "platform/fitz/fitzdocument.h"
#include "platform/fitz/lostcontent.h"
#include "platform/fitz/pagereading.h"
#include "platform/fitz/readingstop.h"
#include "platform/fitz/pagecontent.h"
#include "pagesift/pdfparseconf.h"
#include "pdfdamage.h"
#include "pagesift/pdfparser.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using ParserTest = PdfTest;

QStringList headings(const parsed::result& out)
{
    QStringList texts;
    for (const parsed::page& page : out.pages) {
        const std::vector<const parsed::line*> lines = page.lines();
        texts << (lines.empty() ? QString() : lines.front()->text());
    }
    return texts;
}

TEST_F(ParserTest, PagesArriveInRequestOrderAndPagesOutOfRangeAreSkipped)
{
    const QString path = make(QStringLiteral("five.pdf"), testpdf::simpleDoc(5, {QStringLiteral("body text")}));
    parsed::request what;
    what.path = path;
    what.pages = {3, 1, 9, 0, -2, 5, 3};
    const parsed::result out = parseChecked(what, 5);
    EXPECT_EQ(headings(out), QStringList({QStringLiteral("Page 3"), QStringLiteral("Page 1"), QStringLiteral("Page 5"),
                                          QStringLiteral("Page 3")}));
    EXPECT_EQ(out.progress.total(), 4) << "the pages that exist";
    EXPECT_EQ(out.progress.progress,
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(out.progress.notices.size(), 3) << out.progress.notices.join('\n').toStdString();
    EXPECT_EQ(out.progress.successCalls, std::vector<bool>({true}));
}

TEST_F(ParserTest, CancelBetweenPagesStopsTheParse)
{
    const QString path = make(QStringLiteral("cancel.pdf"), testpdf::simpleDoc(5));
    parsed::request what;
    what.path = path;
    what.pages = {1, 2, 3, 4, 5};
    what.cancelAfter = 2;
    const parsed::result out = parseChecked(what, 5);
    EXPECT_EQ(headings(out), QStringList({QStringLiteral("Page 1"), QStringLiteral("Page 2")}));
    EXPECT_EQ(out.progress.progress.size(), 2);

    what.cancelAfter = -1;
    what.cancelFirst = true;
    const parsed::result none = parseChecked(what, 5);
    EXPECT_TRUE(none.pages.empty());
    EXPECT_TRUE(none.progress.progress.isEmpty());
}

// A page with a word broken at a line end waits for the document's
// hyphenated words, read alongside the conversion; a cancel meanwhile ends
// that reading in the middle of the page it reads, at the drawing after the
// one held: only MuPDF's own look at the stop ends it that soon.
TEST_F(ParserTest, ACancelWhileAPageWaitsForTheHyphenatedWordsEndsTheirReading)
{
    constexpr int kLines = 100;
    QStringList lines({QStringLiteral("The phrase is docu-"), QStringLiteral("mented here.")});
    for (int n = 0; n < kLines; ++n)
        lines << QStringLiteral("line %1").arg(n);
    parsed::request what;
    what.path = make(QStringLiteral("broken.pdf"), testpdf::simpleDoc(3, lines));
    what.pages = {1, 2, 3};
    parsed::result out;
    int drawings = 0;
    bool stopped = false;
    what.compoundsHook = [&](conversion::readingWorker& reading) {
        if (drawings++ > 0)
            return;
        out.progress.setCancel(true);
        stopped = reading.waitUntilStopped(20000);
    };
    parsed::parse(what, out);
    EXPECT_TRUE(stopped);
    EXPECT_LE(drawings, 2) << "the reading went on after the stop";
    EXPECT_TRUE(out.pages.empty());
    EXPECT_TRUE(out.progress.progress.isEmpty());
}

// The pages read ahead: a cancel while a page is being read ends it at the
// next drawing, not when the file is next read.
TEST_F(ParserTest, ACancelEndsThePageBeingReadAheadInTheMiddle)
{
    constexpr int kShapes = 20000;
    testpdf::DocSpec spec = testpdf::simpleDoc(1);
    spec.pages[0].rawContent = QByteArray("0 0 5 5 re f\n").repeated(kShapes);
    std::atomic<int> drawings{0};
    bool stopped = false;
    const auto hold = [&](conversion::readingWorker& reading) {
        if (drawings++ == 0)
            stopped = reading.waitUntilStopped(20000);
    };
    {
        conversion::pageReader reader(conversion::documentSource(make(QStringLiteral("heavy.pdf"), spec)), {}, {1},
                                      hold);
        ASSERT_EQ(reader.open([] { return false; }).state, conversion::openState::open);
        conversion::pageRead page;
        EXPECT_FALSE(reader.next(page, [&drawings] { return drawings > 0; }));
    }
    EXPECT_TRUE(stopped);
    EXPECT_LE(drawings, 2) << "MuPDF went on after the stop";
}

TEST_F(ParserTest, APasswordOpensTheDocumentAndAWrongOrMissingOneFails)
{
    testpdf::DocSpec doc = testpdf::simpleDoc(2, {QStringLiteral("secret text")});
    doc.userPassword = QStringLiteral("s3cret");
    doc.ownerPassword = QStringLiteral("0wner");
    const QString path = make(QStringLiteral("locked.pdf"), doc);

    parsed::request what;
    what.path = path;
    what.pages = {1, 2};

    what.password1 = "s3cret";
    parsed::result given = parseChecked(what, 2);
    EXPECT_EQ(given.pages.size(), 2u);
    EXPECT_EQ(given.progress.successCalls, std::vector<bool>({true}));

    what.password1 = "wrong";
    what.password2 = "0wner";
    parsed::result second = parseChecked(what, 2);
    EXPECT_EQ(second.pages.size(), 2u) << "the second field is tried too, and the owner password opens";

    what.password2.clear();
    parsed::result wrong = parseChecked(what, 2);
    EXPECT_TRUE(wrong.pages.empty());
    EXPECT_EQ(wrong.progress.successCalls, std::vector<bool>({false}));
    EXPECT_TRUE(wrong.lastError.contains(QStringLiteral("password"))) << wrong.lastError.toStdString();

    what.password1.clear();
    parsed::result missing = parseChecked(what, 2);
    EXPECT_TRUE(missing.pages.empty());
    EXPECT_EQ(missing.progress.successCalls, std::vector<bool>({false}));
    EXPECT_TRUE(missing.progress.progress.isEmpty());

    // A password for a document that needs none does no harm.
    parsed::request open;
    open.path = make(QStringLiteral("open.pdf"), testpdf::simpleDoc(1));
    open.pages = {1};
    open.password1 = "anything";
    EXPECT_EQ(parseChecked(open, 1).pages.size(), 1u);
}

TEST_F(ParserTest, ADocumentThatCannotBeOpenedReportsFailureAndDeliversNothing)
{
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.pdf"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a PDF at all, just some words\n");
    file.close();
    for (const QString& path : {garbage, m_dir.filePath(QStringLiteral("missing.pdf")), QString()}) {
        parsed::request what;
        what.path = path;
        what.pages = {1};
        parsed::result out;
        parsed::parse(what, out);
        EXPECT_TRUE(out.pages.empty()) << path.toStdString();
        EXPECT_EQ(out.progress.successCalls, std::vector<bool>({false})) << path.toStdString();
        EXPECT_FALSE(out.lastError.isEmpty());
    }
}

// The lines of a page of an open document, as text.
QStringList textOf(conversion::fitzDocument& document, int index)
{
    std::vector<std::u32string> lines;
    EXPECT_TRUE(document.readText(index, lines));
    QStringList texts;
    for (const std::u32string& line : lines)
        texts << QString::fromUcs4(line.data(), static_cast<qsizetype>(line.size()));
    return texts;
}

TEST_F(ParserTest, ASecondReadingOfAnOpenDocumentNeedsNeitherItsPathNorItsThread)
{
    const QString path = make(QStringLiteral("shared.pdf"), testpdf::simpleDoc(3));
    const conversion::documentSource source(path);
    conversion::fitzDocument first;
    const conversion::documentOpening opening = first.open(source);
    ASSERT_EQ(opening.state, conversion::openState::open) << opening.error.toStdString();
    ASSERT_TRUE(QFile::remove(path));
    const testfiles::Fifo pipe(path);
    QStringList other;
    std::thread reader([&] {
        conversion::fitzDocument second;
        if (second.open(source).state == conversion::openState::open)
            other = textOf(second, 2);
    });
    const QStringList own = textOf(first, 0);
    reader.join();
    EXPECT_EQ(own.value(0), QStringLiteral("Page 1"));
    EXPECT_EQ(other.value(0), QStringLiteral("Page 3"));
    EXPECT_FALSE(pipe.wasOpened());
}

// A page tree that promises more pages than it holds. The count has the
// same number of digits, so the file's offsets stay right.
QString withBrokenPageTree(const QString& path, int pages, int promised)
{
    QByteArray bytes = testfiles::readAll(path);
    const QByteArray count = "/Count " + QByteArray::number(pages);
    EXPECT_EQ(bytes.count(count), 1);
    bytes.replace(count, "/Count " + QByteArray::number(promised));
    const QString broken = QString(path).replace(QLatin1String(".pdf"), QLatin1String("-broken.pdf"));
    EXPECT_TRUE(testfiles::writeAll(broken, bytes));
    return broken;
}

// The pages a tree names and does not hold are no pages of the document,
// said once as a range however many they are.
TEST_F(ParserTest, PagesThePageTreeOnlyNamesAreLeftOutAndSaidOnce)
{
    const QString path = withBrokenPageTree(make(QStringLiteral("tree.pdf"), testpdf::simpleDoc(2)), 2, 4);
    parsed::request what;
    what.path = path;
    what.pages = {1, 2};
    const parsed::result some = parseChecked(what, 2);
    EXPECT_EQ(headings(some), QStringList({QStringLiteral("Page 1"), QStringLiteral("Page 2")}));
    EXPECT_EQ(some.progress.total(), 2);
    EXPECT_EQ(some.progress.notices,
              QStringList({QStringLiteral("the page tree of tree-broken.pdf names 4 pages and holds 2: pages 3-4 are missing")}));
    EXPECT_EQ(some.progress.successCalls, std::vector<bool>({true}));
}

// The notice of a page whose content was lost: its number, the file and
// MuPDF's own message.
const QRegularExpression kUnreadablePage(QStringLiteral("^cannot read page (\\d+) in '[^']+\\.pdf': \\S.*"));

QList<int> unreadablePages(const parsed::result& out)
{
    QList<int> pages;
    for (const QString& notice : out.progress.notices) {
        const QRegularExpressionMatch match = kUnreadablePage.match(notice);
        EXPECT_TRUE(match.hasMatch()) << notice.toStdString();
        pages << match.captured(1).toInt();
    }
    return pages;
}

class DamagedFileTest : public ParserTest {
protected:
    // A copy of a four-page document, damaged.
    QString damaged(const QString& name, const std::function<QByteArray(const QByteArray&)>& damage)
    {
        const QByteArray sound = testfiles::readAll(make(QStringLiteral("sound-") + name, testpdf::simpleDoc(4)));
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(testfiles::writeAll(path, damage(sound)));
        return path;
    }

    parsed::result parsePages(const QString& path, const std::vector<int>& pages)
    {
        parsed::request what;
        what.path = path;
        what.pages = pages;
        parsed::result out;
        parsed::parse(what, out);
        return out;
    }
};

TEST_F(DamagedFileTest, PagesWhoseContentIsLostAreReportedWithMuPdfsMessage)
{
    // Broken off in page 3's content, before the last pages themselves: the
    // tree holds pages 1 and 2, which are read, and no more.
    const parsed::result cut = parsePages(
        damaged(QStringLiteral("cut.pdf"), [](const QByteArray& pdf) { return testpdf::truncatedAt(pdf, "(Page 3)"); }),
        {1, 2});
    EXPECT_EQ(cut.progress.notices.filter(QStringLiteral("pages 3-4 are missing")).size(), 1)
        << cut.lastError.toStdString();
    EXPECT_EQ(headings(cut).filter(QStringLiteral("Page ")), QStringList({QStringLiteral("Page 1"), QStringLiteral("Page 2")}));
    EXPECT_EQ(cut.progress.successCalls, std::vector<bool>({true}));

    // Page 2's content stream removed, with the objects after it moved or
    // with every offset kept: page 2 alone is reported.
    for (const bool blanked : {false, true}) {
        const parsed::result out = parsePages(damaged(QStringLiteral("content.pdf"),
                                                      [blanked](const QByteArray& pdf) {
                                                          return testpdf::withoutObjectHolding(pdf, "(Page 2)", blanked);
                                                      }),
                                              {1, 2, 3, 4});
        EXPECT_EQ(unreadablePages(out), QList<int>({2})) << out.lastError.toStdString();
        EXPECT_EQ(headings(out).filter(QStringLiteral("Page ")).size(), 3);
        EXPECT_EQ(out.progress.successCalls, std::vector<bool>({true}));

        // Nothing else was asked for: the page still goes into the book,
        // as Picture mode draws it, blank.
        const parsed::result alone = parsePages(m_dir.filePath(QStringLiteral("content.pdf")), {2});
        EXPECT_EQ(unreadablePages(alone), QList<int>({2}));
        EXPECT_EQ(alone.pages.size(), 1u);
        EXPECT_EQ(alone.progress.successCalls, std::vector<bool>({true}));
    }

    // An error in the content after the text: reported, and the text read.
    testpdf::DocSpec doc = testpdf::simpleDoc(1);
    doc.pages[0].rawContent = "q /Missing Do Q\n";
    const parsed::result partly = parsePages(make(QStringLiteral("partly.pdf"), doc), {1});
    EXPECT_EQ(unreadablePages(partly), QList<int>({1}));
    EXPECT_EQ(headings(partly), QStringList({QStringLiteral("Page 1")}));
    EXPECT_EQ(partly.progress.successCalls, std::vector<bool>({true}));
}

// MuPDF cannot make a picture of a shading painted outside any clip; it is
// left out, and the text drawn after it kept, the page whole. The same
// shading inside a clip is a picture.
TEST_F(DamagedFileTest, AShadingThatGivesNoPictureCostsNeitherTheTextNorThePage)
{
    testpdf::DocSpec doc = testpdf::simpleDoc(1, {QStringLiteral("drawn after the shading")});
    doc.pages[0].unclippedShading = true;
    doc.pages[0].rawContent = "q 72 300 200 100 re W n /Sh1 sh Q\n";
    parsed::request what;
    what.path = make(QStringLiteral("shading.pdf"), doc);
    what.pages = {1};
    const parsed::result out = parseChecked(what, 1);
    EXPECT_EQ(headings(out), QStringList({QStringLiteral("Page 1")}));
    EXPECT_TRUE(out.lastError.isEmpty()) << out.lastError.toStdString();
    EXPECT_EQ(out.pages.at(0).pictures.size(), 1u);
}

TEST_F(DamagedFileTest, AFileMuPdfRepairsCompletelyReportsNothing)
{
    const QList<std::function<QByteArray(const QByteArray&)>> damages = {
        [](const QByteArray& pdf) { return testpdf::withShiftedXref(pdf); },
        // Found wrong only when page 3 is loaded.
        [](const QByteArray& pdf) { return testpdf::withShiftedXref(pdf, 12); },
        [](const QByteArray& pdf) { return testpdf::withWrongStartxref(pdf); },
    };
    for (const auto& damage : damages) {
        const parsed::result out = parsePages(damaged(QStringLiteral("repaired.pdf"), damage), {1, 2, 3, 4});
        EXPECT_EQ(headings(out), QStringList({QStringLiteral("Page 1"), QStringLiteral("Page 2"),
                                              QStringLiteral("Page 3"), QStringLiteral("Page 4")}));
        EXPECT_TRUE(out.lastError.isEmpty()) << out.lastError.toStdString();
        EXPECT_EQ(out.progress.successCalls, std::vector<bool>({true}));
    }
}

// A long document is read without keeping every page's objects parsed:
// pages read again after the objects were let go, of a repaired file too,
// come out the same.
TEST_F(DamagedFileTest, EveryPageOfALongRepairedFileReadsInAnyOrder)
{
    const QByteArray sound = testfiles::readAll(make(QStringLiteral("sound-long.pdf"), testpdf::simpleDoc(100)));
    std::vector<int> pages;
    QStringList expected;
    for (int page = 1; page <= 100; ++page)
        pages.push_back(page);
    for (int page = 100; page >= 1; page -= 9)
        pages.push_back(page);
    for (const int page : pages)
        expected << QStringLiteral("Page %1").arg(page);
    const QString path = m_dir.filePath(QStringLiteral("long.pdf"));
    for (const QByteArray& pdf : {sound, testpdf::withShiftedXref(sound), testpdf::withWrongStartxref(sound)}) {
        ASSERT_TRUE(testfiles::writeAll(path, pdf));
        // Let go after every page.
        conversion::fitzDocument document(conversion::finishedPages(0, 0));
        QString error;
        const conversion::documentOpening opening = document.open(conversion::documentSource(path));
        ASSERT_EQ(opening.state, conversion::openState::open) << opening.error.toStdString();
        QStringList headings;
        for (const int page : pages) {
            conversion::pageContent content;
            QString damage;
            ASSERT_TRUE(document.readPage(page - 1, content, &error, &damage)) << error.toStdString();
            EXPECT_TRUE(damage.isEmpty()) << damage.toStdString();
            QString heading;
            for (const conversion::glyph& g : content.lines.at(0).glyphs)
                heading += QString::fromUcs4(&g.c, 1);
            headings << heading;
        }
        EXPECT_EQ(headings, expected);
    }
}

// The values typed into form fields and the text of free-text notes are
// read where the page shows them, among its own lines.
TEST_F(ParserTest, FilledFormFieldsAndFreeTextNotesArriveInTheirPlace)
{
    testpdf::DocSpec doc = testpdf::simpleDoc(1);
    testpdf::PageSpec& page = doc.pages[0];
    page.filledFields << testpdf::TextRun{QStringLiteral("Ada Lovelace"), 72, 650};
    page.runs << testpdf::TextRun{QStringLiteral("has completed the course"), 72, 600};
    page.freeTexts << testpdf::TextRun{QStringLiteral("Checked by the board"), 72, 550};
    const parsed::result out = parseAll(make(QStringLiteral("form.pdf"), doc), 1);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].text().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("Page 1"), QStringLiteral("Ada Lovelace"),
                           QStringLiteral("has completed the course"), QStringLiteral("Checked by the board")}));
}

// A device that counts the shapes MuPDF fills and stops the reading at the
// first: the point where the test presses Stop.
struct stoppingDevice {
    fz_device super;
    conversion::readingStop* stop;
    int* fills;
};

void stopAtFill(fz_context*, fz_device* device, const fz_path*, int, fz_matrix, fz_colorspace*, const float*, float,
                fz_color_params)
{
    auto* self = reinterpret_cast<stoppingDevice*>(device);
    if ((*self->fills)++ == 0)
        self->stop->stop();
}

class stoppingTarget : public conversion::pageTarget {
public:
    explicit stoppingTarget(conversion::readingStop& stop) : m_stop(stop) {}
    fz_device* open(fz_context* ctx, fz_rect) override
    {
        auto* device = reinterpret_cast<stoppingDevice*>(fz_new_device_of_size(ctx, sizeof(stoppingDevice)));
        device->super.fill_path = stopAtFill;
        device->stop = &m_stop;
        device->fills = &fills;
        return &device->super;
    }
    void discard(fz_context*) override {}
    int fills = 0;

private:
    conversion::readingStop& m_stop;
};

TEST_F(ParserTest, AStopEndsAPageInTheMiddleOfItsContent)
{
    constexpr int kShapes = 20000;
    testpdf::DocSpec spec = testpdf::simpleDoc(1);
    spec.pages[0].rawContent = QByteArray("0 0 5 5 re f\n").repeated(kShapes);
    const QString path = make(QStringLiteral("heavy.pdf"), spec);
    conversion::fitzContext context;
    fz_context* ctx = context.get();
    const conversion::documentSource source(path);
    fz_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx) { doc = source.open(ctx); }
    fz_catch(ctx) {}
    ASSERT_NE(doc, nullptr);
    conversion::readingStop stop;
    stoppingTarget target(stop);
    conversion::lostContent lost;
    const conversion::pageReading reading =
        conversion::readPage(ctx, doc, 0, conversion::pageParts::contentsOnly, target, lost, &stop);
    fz_drop_document(ctx, doc);
    EXPECT_TRUE(reading.stopped);
    EXPECT_FALSE(reading.loaded);
    EXPECT_LT(target.fills, kShapes / 2) << "MuPDF went on after the stop";
}

// Requests that the worker did not fill through setFieldText.
TEST_F(ParserTest, AnUnterminatedOrAbsentRequestIsRefused)
{
    const QString path = make(QStringLiteral("one.pdf"), testpdf::simpleDoc(1));
    parsed::recorder progress;
    conversion::pdfParser parser;
    parser.setParseProgress(&progress);

    conversion::pdfParseConf conf;
    ASSERT_TRUE(ns_epub::setFieldText(conf.sourcePath, path));
    conf.pages = {1};
    std::memset(conf.password2, 'x', sizeof conf.password2);
    parser.parse(&conf);
    EXPECT_EQ(progress.successCalls, std::vector<bool>({false}));

    progress.successCalls.clear();
    parser.parse(nullptr);
    EXPECT_EQ(progress.successCalls, std::vector<bool>({false})) << "no request in the call nor the constructor";

    // The constructor's request serves when parse is given none.
    conf.password2[127] = 0;
    progress.successCalls.clear();
    conversion::pdfParser withRequest(&conf);
    withRequest.setParseProgress(&progress);
    withRequest.parse(nullptr);
    EXPECT_EQ(progress.successCalls, std::vector<bool>({true}));
}

constexpr QFileDevice::Permissions othersMayUse = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

std::atomic<long> g_characters{0};

bool countCharacters(void* page)
{
    std::vector<ns_epub::epubSection*> sections;
    static_cast<ns_epub::epubPage*>(page)->getSections(sections);
    for (const ns_epub::epubSection* section : sections)
        for (const auto& column : section->columns)
            for (const ns_epub::epubLine* line : column.second->lines)
                for (const ns_epub::epubWord* word : line->words)
                    g_characters += static_cast<long>(word->text.size());
    return true;
}

// Each parse makes its own MuPDF context on its own thread, as two workers
// one after the other (or a test beside the program) may.
TEST_F(ParserTest, ParsersOnSeveralThreadsDoNotDisturbEachOther)
{
    const QString path = make(QStringLiteral("threads.pdf"), testpdf::simpleDoc(8, {QStringLiteral("a line of text")}));
    const auto parseAllPages = [&path]() {
        conversion::pdfParseConf request;
        ns_epub::setFieldText(request.sourcePath, path);
        request.pages = {1, 2, 3, 4, 5, 6, 7, 8};
        conversion::pdfParser parser;
        parser.setPageParseFunc(countCharacters);
        parser.parse(&request);
    };
    g_characters = 0;
    parseAllPages();
    const long single = g_characters;
    ASSERT_GT(single, 0);
    g_characters = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(parseAllPages);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(g_characters, 4 * single);
}

QImage testImage()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 220));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

testpdf::DocSpec pictureDoc(const QByteArray& format)
{
    testpdf::DocSpec doc = testpdf::simpleDoc(2, {QStringLiteral("A page with a picture.")});
    for (testpdf::PageSpec& page : doc.pages) {
        testpdf::ImageSpec image;
        image.image = testImage();
        image.rect = QRectF(100, 300, 240, 160);
        image.format = format;
        page.images << image;
    }
    return doc;
}

TEST_F(ParserTest, APictureShownOnSeveralPagesArrivesAsOneFileThatIsGoneAfterwards)
{
    const QString path = make(QStringLiteral("picture.pdf"), pictureDoc("PNG"));
    parsed::request what;
    what.path = path;
    what.pages = {1, 2, 1};
    const parsed::result out = parseChecked(what, 2);
    ASSERT_EQ(out.pages.size(), 3u);
    QStringList names;
    for (const parsed::page& page : out.pages) {
        ASSERT_EQ(page.pictures.size(), 1u) << describe(page);
        const parsed::picture& picture = page.pictures[0];
        EXPECT_TRUE(picture.existed);
        EXPECT_FALSE(QFileInfo::exists(picture.path)) << "removed after the parse";
        EXPECT_TRUE(picture.path.endsWith(QLatin1String(".png")));
        names << QFileInfo(picture.path).fileName();
        const QImage image = QImage::fromData(picture.bytes);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(60, 40));
        EXPECT_EQ(image.pixelColor(2, 2).rgb(), QColor(Qt::red).rgb());
        EXPECT_EQ(image.pixelColor(50, 30).rgb(), QColor(20, 120, 220).rgb());
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 1) << "the picture is stored once for every page that shows it";

    // The private folder lay under the temporary folder and is gone.
    EXPECT_EQ(out.pages[0].pictures[0].folderPermissions & othersMayUse, QFileDevice::Permissions());
    const QString folder = QFileInfo(out.pages[0].pictures[0].path).absolutePath();
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + QLatin1Char('/'))) << folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ParserTest, DifferentPicturesOfOneSizeStayTwoFiles)
{
    testpdf::DocSpec doc = pictureDoc("PNG");
    QImage other = testImage();
    other.setPixelColor(59, 39, Qt::green);
    doc.pages[1].images[0].image = other;
    parsed::request what;
    what.path = make(QStringLiteral("two.pdf"), doc);
    what.pages = {1, 2};
    const parsed::result out = parseChecked(what, 2);
    ASSERT_EQ(out.pages.size(), 2u);
    ASSERT_EQ(out.pages[1].pictures.size(), 1u);
    EXPECT_NE(out.pages[0].pictures.at(0).path, out.pages[1].pictures[0].path);
    EXPECT_EQ(QImage::fromData(out.pages[1].pictures[0].bytes).pixelColor(59, 39).rgb(), QColor(Qt::green).rgb());
}

// Two copies of one picture on a page, the lower drawn first: the page
// lists them top to bottom, both naming the one file.
TEST_F(ParserTest, APictureDrawnTwiceOnAPageNamesOneFileFromBothPlaces)
{
    testpdf::DocSpec doc = testpdf::simpleDoc(1);
    const QByteArray inlinePicture = "BI /W 2 /H 2 /CS /RGB /BPC 8 ID " + QByteArray(12, '\x40') + "\nEI Q\n";
    doc.pages[0].rawContent = "q 100 0 0 50 100 100 cm " + inlinePicture + "q 100 0 0 50 100 500 cm " + inlinePicture;
    parsed::request what;
    what.path = make(QStringLiteral("twice.pdf"), doc);
    what.pages = {1};
    const parsed::result out = parseChecked(what, 1);
    ASSERT_EQ(out.pages.size(), 1u);
    ASSERT_EQ(out.pages[0].pictures.size(), 2u);
    EXPECT_TRUE(out.pages[0].pictures[0].existed);
    EXPECT_EQ(out.pages[0].pictures[0].path, out.pages[0].pictures[1].path);
}

// One picture drawn turned by 30 degrees on a page and by 60 on the next:
// each is kept at its nearest quarter turn, the second on its side.
TEST_F(ParserTest, APictureDrawnAtTwoAnglesIsKeptTurnedAsEachPageShowsIt)
{
    testpdf::DocSpec doc = testpdf::simpleDoc(2);
    const QByteArray inlinePicture = "BI /W 3 /H 2 /CS /RGB /BPC 8 ID " + QByteArray(18, '\x40') + "\nEI Q\n";
    doc.pages[0].rawContent = "q 130 75 -50 87 300 300 cm " + inlinePicture;
    doc.pages[1].rawContent = "q 75 130 -87 50 300 300 cm " + inlinePicture;
    parsed::request what;
    what.path = make(QStringLiteral("angles.pdf"), doc);
    what.pages = {1, 2};
    const parsed::result out = parseChecked(what, 2);
    ASSERT_EQ(out.pages.size(), 2u);
    ASSERT_EQ(out.pages[1].pictures.size(), 1u);
    EXPECT_EQ(QImage::fromData(out.pages[0].pictures.at(0).bytes).size(), QSize(3, 2));
    EXPECT_EQ(QImage::fromData(out.pages[1].pictures[0].bytes).size(), QSize(2, 3));
}

// The page that first showed a picture was lost after it was read: the
// next page showing it gets the picture itself, not a name for a file that
// never was.
TEST_F(ParserTest, APictureOfAPageLostIsReadAgainWhereShownAgain)
{
    conversion::fitzDocument document;
    const QString path = make(QStringLiteral("lost.pdf"), pictureDoc("PNG"));
    ASSERT_EQ(document.open(conversion::documentSource(path)).state, conversion::openState::open);
    conversion::pageContent content;
    QString error;
    ASSERT_TRUE(document.readPage(0, content, &error, nullptr)) << error.toStdString();
    document.picturesLost();
    ASSERT_TRUE(document.readPage(1, content, &error, nullptr)) << error.toStdString();
    ASSERT_EQ(content.pictures.size(), 1u);
    EXPECT_FALSE(content.pictures[0].repeated);
    EXPECT_FALSE(content.pictures[0].bytes.isEmpty());
}

// 4000 by 4000 pixels on a square inch and more: read at the half or
// quarter of that which still keeps 600 dots per inch, never whole.
TEST_F(ParserTest, AVeryLargePictureIsReadNoLargerThanItsPlaceCanUse)
{
    testpdf::DocSpec doc = testpdf::simpleDoc(1);
    testpdf::ImageSpec image;
    image.image = QImage(4000, 4000, QImage::Format_RGB32);
    image.image.fill(Qt::darkCyan);
    image.rect = QRectF(100, 300, 100, 100);
    doc.pages[0].images << image;
    parsed::request what;
    what.path = make(QStringLiteral("large.pdf"), doc);
    what.pages = {1};
    const parsed::result out = parseChecked(what, 1);
    ASSERT_EQ(out.pages.size(), 1u);
    ASSERT_EQ(out.pages[0].pictures.size(), 1u);
    const QSize size = QImage::fromData(out.pages[0].pictures[0].bytes).size();
    EXPECT_EQ(size.width(), size.height());
    EXPECT_LE(size.width(), 1000);
    EXPECT_GE(size.width(), 100 * 600 / 72);
}

// A content stream of a few kilobytes that inflates past what any page
// holds (here to 80 MB of spaces) is not run, and the page is reported.
TEST_F(ParserTest, AContentStreamThatInflatesFarIsNotRunAndReported)
{
    testpdf::DocSpec doc = testpdf::simpleDoc(2);
    doc.forDownload = true;
    doc.pages[1].rawContent = QByteArray(80 << 20, ' ');
    parsed::request what;
    what.path = make(QStringLiteral("bomb.pdf"), doc);
    what.pages = {1, 2};
    parsed::result out;
    parsed::parse(what, out);
    EXPECT_EQ(headings(out).value(0), QStringLiteral("Page 1"));
    ASSERT_EQ(out.progress.notices.size(), 1);
    EXPECT_TRUE(out.progress.notices[0].startsWith(QStringLiteral("cannot read page 2 in 'bomb.pdf': content stream")))
        << out.progress.notices[0].toStdString();
}

TEST_F(ParserTest, AJpegPictureIsPassedOnAsItIs)
{
    const QString path = make(QStringLiteral("jpeg.pdf"), pictureDoc("JPEG"));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    testImage().save(&buffer, "JPEG");

    parsed::request what;
    what.path = path;
    what.pages = {1};
    const parsed::result out = parseChecked(what, 2);
    ASSERT_EQ(out.pages.size(), 1u);
    ASSERT_EQ(out.pages[0].pictures.size(), 1u);
    const parsed::picture& picture = out.pages[0].pictures[0];
    EXPECT_TRUE(picture.path.endsWith(QLatin1String(".jpg")));
    EXPECT_EQ(picture.bytes, jpeg);
}

testpdf::TextRun textAt(const QString& text, double x, double y)
{
    testpdf::TextRun run;
    run.text = text;
    run.x = x;
    run.y = y;
    return run;
}

TEST_F(ParserTest, AFigureStandsBetweenTheTextAboveAndItsCaptionBelow)
{
    testpdf::PageSpec page;
    page.runs << textAt(QStringLiteral("Text above the figure."), 72, 700)
              << textAt(QStringLiteral("Figure 1: a blue picture."), 100, 430)
              << textAt(QStringLiteral("Text below the figure."), 72, 380);
    page.images << testpdf::ImageSpec{testImage(), QRectF(100, 450, 240, 160)};
    const parsed::page out = parseOnePage(QStringLiteral("figure.pdf"), page);
    EXPECT_EQ(out.text(), QStringLiteral("Text above the figure.\n[img]\nFigure 1: a blue picture.\n"
                                         "Text below the figure.\n"))
        << describe(out);
}

// The same icon twice in one line: each stays between its words.
TEST_F(ParserTest, IconsInALineStandBetweenItsWords)
{
    testpdf::PageSpec page;
    const testpdf::TextRun press = textAt(QStringLiteral("Press"), 72, 700);
    const double icon = 72 + testpdf::textWidth(press) + 6;
    page.runs << press << textAt(QStringLiteral("or"), icon + 18, 700)
              << textAt(QStringLiteral("to save."), icon + 54, 700);
    page.images << testpdf::ImageSpec{testImage(), QRectF(icon, 698, 12, 10)}
                << testpdf::ImageSpec{testImage(), QRectF(icon + 36, 698, 12, 10)};
    const parsed::page out = parseOnePage(QStringLiteral("icons.pdf"), page);
    EXPECT_EQ(out.text(), QStringLiteral("Press [img] or [img] to save.\n")) << describe(out);
    ASSERT_EQ(out.pictures.size(), 2u);
    EXPECT_TRUE(out.pictures[1].existed);
}

// A scan under its recognised text, and a logo above an address and its
// footer: each picture comes before the text below it, the text whole.
TEST_F(ParserTest, APictureAboveOrBehindTextComesBeforeIt)
{
    testpdf::PageSpec scan;
    scan.images << testpdf::ImageSpec{testImage(), QRectF(0, 0, 612, 792)};
    scan.runs << textAt(QStringLiteral("A scanned page whose text was"), 72, 700)
              << textAt(QStringLiteral("recognised."), 72, 686);
    EXPECT_EQ(parseOnePage(QStringLiteral("scan.pdf"), scan).text(),
              QStringLiteral("[img]\n\nA scanned page whose text was recognised.\n"));
    testpdf::PageSpec letter;
    letter.images << testpdf::ImageSpec{testImage(), QRectF(72, 700, 60, 40)};
    letter.runs << textAt(QStringLiteral("1 Main Street"), 72, 660) << textAt(QStringLiteral("Page 100"), 280, 40);
    EXPECT_EQ(parseOnePage(QStringLiteral("letter.pdf"), letter).text(),
              QStringLiteral("[img]\n\n1 Main Street\n\nPage 100\n"));
}

// A picture drawn across two columns, most of it over the second, stands in
// the first at its height: the pieces of a wide picture stay together.
TEST_F(ParserTest, APictureAcrossColumnsStandsInTheFirst)
{
    testpdf::PageSpec page;
    for (const double y : {700, 686, 600, 586}) {
        page.runs << textAt(QStringLiteral("Left column line %1").arg(y), 72, y)
                  << textAt(QStringLiteral("Right column line %1").arg(y), 330, y);
    }
    page.images << testpdf::ImageSpec{testImage(), QRectF(120, 620, 420, 40)};
    const parsed::page out = parseOnePage(QStringLiteral("across.pdf"), page);
    ASSERT_EQ(out.sections.size(), 1u) << describe(out);
    EXPECT_TRUE(out.sections[0].columns[0].text().contains(QStringLiteral("686\n[img]\nLeft"))) << describe(out);
}

// Bullets drawn as pictures start the items of a list.
TEST_F(ParserTest, ABulletPictureStartsItsListItem)
{
    testpdf::PageSpec page;
    page.runs << textAt(QStringLiteral("mounting the partitions;"), 44, 686)
              << textAt(QStringLiteral("installing the system;"), 44, 672);
    for (const double y : {686, 672})
        page.images << testpdf::ImageSpec{testImage(), QRectF(35, y + 1, 5, 5)};
    const parsed::page out = parseOnePage(QStringLiteral("bullets.pdf"), page);
    EXPECT_EQ(out.text(), QStringLiteral("[img] mounting the partitions;\n[img] installing the system;\n"))
        << describe(out);
}

// An icon at the start of an indented line of code stays behind its indent.
TEST_F(ParserTest, AnIconInALineOfCodeKeepsItsIndent)
{
    testpdf::PageSpec page;
    page.runs << textAt(QStringLiteral("if (ready)"), 72, 700) << textAt(QStringLiteral("go();"), 108, 688);
    for (testpdf::TextRun& run : page.runs)
        run.font = QStringLiteral("Courier");
    // The icon stands in the indent, just before the text.
    page.images << testpdf::ImageSpec{testImage(), QRectF(96.4, 688, 5.2, 7)};
    const parsed::page out = parseOnePage(QStringLiteral("code.pdf"), page);
    EXPECT_TRUE(out.text().startsWith(QStringLiteral("if (ready)\u2028\u00A0\u00A0\u00A0\u00A0"))) << describe(out);
}

// A picture under a word (a marker's highlight) cuts neither the word nor
// its paragraph.
TEST_F(ParserTest, APictureUnderAWordCutsNeitherTheWordNorItsParagraph)
{
    testpdf::PageSpec page;
    page.runs << textAt(QStringLiteral("The marked word stays whole and"), 72, 700)
              << textAt(QStringLiteral("the paragraph goes on."), 72, 686);
    const double marked = 72 + testpdf::textWidth(textAt(QStringLiteral("The "), 0, 0));
    page.images << testpdf::ImageSpec{testImage(), QRectF(marked, 697, 20, 12)};
    const parsed::page out = parseOnePage(QStringLiteral("marked.pdf"), page);
    EXPECT_EQ(out.text(), QStringLiteral("The marked word stays whole and the paragraph goes on.\n[img]\n"))
        << describe(out);
}

// /Rotate 90 turns the page a quarter clockwise: the red corner of the
// picture's top left stands at its top right.
TEST_F(ParserTest, APictureOnATurnedPageIsStoredTurned)
{
    testpdf::PageSpec page;
    page.rotate = 90;
    page.images << testpdf::ImageSpec{testImage(), QRectF(100, 300, 240, 160)};
    const parsed::page out = parseOnePage(QStringLiteral("turned.pdf"), page);
    ASSERT_EQ(out.pictures.size(), 1u);
    const QImage image = QImage::fromData(out.pictures[0].bytes);
    ASSERT_EQ(image.size(), QSize(40, 60));
    EXPECT_EQ(image.pixelColor(37, 2).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixelColor(2, 2).rgb(), QColor(20, 120, 220).rgb());
}

TEST_F(ParserTest, AGivenPictureFolderIsMadeUsedAndLeftEmpty)
{
    const QString path = make(QStringLiteral("folder.pdf"), pictureDoc("PNG"));
    const QString folder = m_dir.filePath(QStringLiteral("pictures/here"));
    parsed::request what;
    what.path = path;
    what.pages = {2};
    what.pictureFolder = folder;
    const parsed::result out = parseChecked(what, 2);
    ASSERT_EQ(out.pages.size(), 1u);
    ASSERT_EQ(out.pages[0].pictures.size(), 1u);
    EXPECT_EQ(QFileInfo(out.pages[0].pictures[0].path).absolutePath(), folder);
    EXPECT_TRUE(out.pages[0].pictures[0].existed);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(QFile::permissions(folder) & othersMayUse, QFileDevice::Permissions());
}

// The picture folder is taken away once the document is open, so no
// picture of the parse can be saved.
parsed::request withoutPictureFolder(const QString& path, const QString& folder, const std::vector<int>& pages)
{
    parsed::request what;
    what.path = path;
    what.pages = pages;
    what.pictureFolder = folder;
    what.opened = [folder] { QDir(folder).removeRecursively(); };
    return what;
}

// A figure that could not be saved takes its line with it; an icon that
// could not, only its place in its line.
TEST_F(ParserTest, PicturesThatCannotBeSavedLeaveTheTextAroundThemWhole)
{
    testpdf::DocSpec doc;
    doc.pages << testpdf::PageSpec();
    testpdf::PageSpec& page = doc.pages[0];
    const testpdf::TextRun press = textAt(QStringLiteral("Press"), 72, 700);
    const double icon = 72 + testpdf::textWidth(press) + 6;
    page.runs << press << textAt(QStringLiteral("to save."), icon + 18, 700);
    page.images << testpdf::ImageSpec{testImage(), QRectF(icon, 698, 12, 10)}
                << testpdf::ImageSpec{testImage(), QRectF(100, 450, 240, 160)};
    const QString path = make(QStringLiteral("unsaved.pdf"), doc);
    parsed::result out;
    parsed::parse(withoutPictureFolder(path, m_dir.filePath(QStringLiteral("gone")), {1}), out);
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].lines().size(), 1u) << describe(out.pages[0]);
    EXPECT_EQ(out.pages[0].text().simplified(), QStringLiteral("Press to save.")) << describe(out.pages[0]);
}

TEST_F(ParserTest, APictureThatCannotBeSavedIsSaidOnceForAllPagesShowingIt)
{
    const QString path = make(QStringLiteral("unsaved.pdf"), pictureDoc("PNG"));
    parsed::result out;
    parsed::parse(withoutPictureFolder(path, m_dir.filePath(QStringLiteral("gone")), {1, 2, 1}), out);
    ASSERT_EQ(out.pages.size(), 3u);
    EXPECT_EQ(out.progress.notices.filter(QStringLiteral("could not be saved")).size(), 1)
        << out.progress.notices.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A logo with a transparent corner: the stored file keeps it clear, the
// rest as drawn, instead of a black box.
TEST_F(ParserTest, APictureWithASoftMaskKeepsItsTransparency)
{
    QImage logo = testImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            logo.setPixelColor(x, y, Qt::transparent);
    testpdf::PageSpec page;
    page.images << testpdf::ImageSpec{logo, QRectF(100, 300, 240, 160)};
    const parsed::page out = parseOnePage(QStringLiteral("mask.pdf"), page);
    ASSERT_EQ(out.pictures.size(), 1u);
    EXPECT_TRUE(out.pictures[0].path.endsWith(QLatin1String(".png")));
    const QImage image = QImage::fromData(out.pictures[0].bytes);
    ASSERT_EQ(image.size(), QSize(60, 40));
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 30), QColor(20, 120, 220));
}

// A browser prints a blurred box shadow as a grey fill through a soft mask
// whose group draws a picture, white on black: that picture is never seen,
// and is no picture of the book.
TEST_F(ParserTest, APictureThatOnlyDefinesASoftMaskIsLeftOut)
{
    testpdf::PageSpec page;
    page.runs << textAt(QStringLiteral("A button with a shadow."), 72, 700);
    page.softMaskGroup = "q 240 0 0 160 100 300 cm BI /W 2 /H 2 /CS /G /BPC 8 ID " + QByteArray("\x00\xff\xff\x00", 4)
        + "\nEI Q\n";
    page.rawContent = "q /SM1 gs 0.5 g 100 300 240 160 re f Q\n";
    const parsed::page out = parseOnePage(QStringLiteral("shadow.pdf"), page);
    EXPECT_TRUE(out.pictures.empty()) << describe(out);
}
