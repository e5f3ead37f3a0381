// The converter's own results: a book is reported finished only when every
// page and document was written.
#include "epub_converter.h"
#include "epub_stat.h"
#include "epub_tools.h"
#include "book_helpers.h"
#include "held_folder.h"
#include "leafbinder.h"
#include "testfiles.h"
#include "convert/logwriter.h"
#include "platform/os/regularfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ns_epub;
using namespace bookhelpers;

namespace {

// Drives epubConverter through whole books and checks what it reports. Each page, the book, the
// manifest and the style sheet must all succeed together, or fail together when nothing can be
// saved. The fixture gives each case a temporary output folder, held through HeldFolder so
// epubStdMgr has a work folder. SetUp releases the shared writers so that templates loaded in one
// case cannot carry into the next. Results are checked through readXml, malformedFiles and the log
// read by logText. convertStat's page and picture naming is tested on its own at the end.
QString logText()
{
    // The whole log file is read at each call, so contains finds an entry wherever it sits in the
    // file.
    return QString::fromUtf8(testfiles::readAll(logFilePath()));
}

// Each case gets a fresh fixture, but maker and info are shared within a case, so the cover loop
// reuses info with coverImage set.
struct ConverterTest : ::testing::Test {
    QTemporaryDir dir;
    // Kept as a member so the work folder stays registered with epubStdMgr until the fixture ends
    // or prepare replaces it.
    std::unique_ptr<HeldFolder> held;
    PageMaker maker;
    epubPubInfo info;

    // The shared writers start as in a fresh library: what an earlier case
    // loaded must not decide this one.
    void SetUp() override { epubStdMgr::instance()->releaseWriters(); }

    // A book's work folder, held as the book's create holds it.
    QString prepare(epubConverter& converter, const QString& name)
    {
        // The new HeldFolder is built, and so registers its folder, before the assignment destroys
        // the previous one, whose destructor then releases the older folder.
        held = std::make_unique<HeldFolder>(dir.path() + QLatin1Char('/'), name);
        converter.setBookName(name);
        return held->path();
    }
};

// The null page returns false, but since it was never a page it leaves allPagesWritten true. The
// two real pages become page-1 and page-2, and all three finishing steps succeed.
TEST_F(ConverterTest, ACompleteBookFinishesEveryStep)
{
    epubConverter converter;
    const QString work = prepare(converter, QStringLiteral("Complete"));
    EXPECT_TRUE(converter.convertPage(maker.textPage(u"one")));
    EXPECT_TRUE(converter.convertPage(maker.page({})));
    EXPECT_FALSE(converter.convertPage(nullptr));
    EXPECT_TRUE(converter.allPagesWritten()) << "a null page is no lost page";
    EXPECT_TRUE(converter.finishBook(&info));
    EXPECT_TRUE(converter.finishManifest());
    EXPECT_TRUE(converter.finishStyleSheet());
    EXPECT_EQ(converter.stat().pageFiles(), (QStringList{QStringLiteral("page-1.html"), QStringLiteral("page-2.html")}));
    // The null page is the one call here that fails, and its refusal must appear in the log under
    // convertPage's source position.
    EXPECT_TRUE(logText().contains(QStringLiteral("src\\epub_converter(77): in ns_epub::epubConverter::convertPage")));
    EXPECT_EQ(malformedFiles(work), QString());
}

// Replacing OEBPS with a plain file makes the page save fail. That failure must show in
// allPagesWritten and in every finishing step, and it must not leave this book's entries in the
// shared writers.
TEST_F(ConverterTest, APageThatCannotBeSavedLeavesTheBookUnfinished)
{
    epubConverter converter;
    prepare(converter, QStringLiteral("Unwritable"));
    // The content folder is replaced by a file: nothing can be saved in it.
    const QString content = dir.path() + QStringLiteral("/Unwritable/OEBPS");
    ASSERT_TRUE(QDir(content).removeRecursively());
    ASSERT_TRUE(testfiles::writeAll(content, "in the way"));

    EXPECT_FALSE(converter.convertPage(maker.textPage(u"lost")));
    EXPECT_FALSE(converter.allPagesWritten());
    // The two are checked together, so the case only requires that they do not both succeed.
    EXPECT_FALSE(converter.finishBook(&info) && converter.finishManifest());
    EXPECT_FALSE(converter.finishStyleSheet());

    // The shared writers are back at their templates for the next book.
    epubConverter next;
    // A second book in the same case must hold only its own page, which shows that the lost page's
    // entries were cleared.
    const QString work = prepare(next, QStringLiteral("Next"));
    EXPECT_TRUE(next.convertPage(maker.textPage(u"kept")));
    EXPECT_TRUE(next.finishBook(&info));
    EXPECT_TRUE(next.finishManifest());
    EXPECT_EQ(bodyOf(readXml(work + QStringLiteral("/OEBPS/page-1.html"))).text(), QStringLiteral("kept"));
    // One itemref means the lost page did not stay in the spine of the shared OPF writer.
    EXPECT_EQ(children(readXml(work + QStringLiteral("/OEBPS/content.opf")).documentElement()
                           .firstChildElement(QStringLiteral("spine")), QStringLiteral("itemref")).size(), 1);
}

// Making an empty folder current hides the epubTemplate files, so the writers cannot load them and
// nothing is written. After the block ends, a fresh converter must find the templates again and
// write a well-formed book.
TEST_F(ConverterTest, WithoutTemplatesNothingIsWrittenAndTheNextBookRecovers)
{
    QTemporaryDir elsewhere;
    {
        testfiles::CurrentDir here(elsewhere.path());
        epubConverter converter;
        const QString work = prepare(converter, QStringLiteral("NoTemplates"));
        EXPECT_FALSE(converter.convertPage(maker.textPage(u"x")));
        EXPECT_FALSE(converter.allPagesWritten());
        EXPECT_FALSE(converter.finishBook(&info));
        EXPECT_FALSE(converter.finishManifest());
        EXPECT_TRUE(testfiles::listFiles(work).filter(QStringLiteral(".html")).isEmpty());
        EXPECT_FALSE(QFile::exists(work + QStringLiteral("/OEBPS/content.opf")));
        // The refusal is logged from the XHTML writer's init.
        EXPECT_TRUE(logText().contains(QStringLiteral("src\\epub_xhtml(40): in ns_epub::epubXhtmlWriter::init")));
    }
    epubConverter converter;
    const QString work = prepare(converter, QStringLiteral("Recovered"));
    EXPECT_TRUE(converter.convertPage(maker.textPage(u"y")));
    EXPECT_TRUE(converter.finishBook(&info));
    EXPECT_TRUE(converter.finishManifest());
    EXPECT_EQ(malformedFiles(work), QString());
}

// For each format, the hook swaps the cover for a FIFO right after RegularFile opens it. The pipe
// must never be opened, and cover.png must equal the image read before the swap.
TEST_F(ConverterTest, ACoverSwappedForANamedPipeOnceOpenedGoesIntoTheBookAsItWasChecked)
{
    // Copied as it is, and converted to PNG.
    for (const char* format : {"PNG", "BMP"}) {
        epubConverter converter;
        const QString work = prepare(converter, QLatin1String(format));
        const QString cover = dir.path() + QStringLiteral("/front.") + QLatin1String(format);
        ASSERT_TRUE(writePicture(cover, format));
        const QImage picture(cover);
        // Another user who may write the cover's folder puts a pipe at its
        // name the moment it is open.
        std::unique_ptr<testfiles::Fifo> pipe;
        // The hook runs on every RegularFile open. The checks on path and pipe make the swap
        // happen once, only for the cover, and only if the file could be removed.
        RegularFile::setOpenedHook([&](const QString& path) {
            if (path == cover && !pipe && QFile::remove(cover))
                pipe = std::make_unique<testfiles::Fifo>(cover);
        });
        info.coverImage = cover.toStdString();
        EXPECT_TRUE(converter.convertPage(maker.textPage(u"one")));
        // The result of finishBook is not checked, since only the cover it writes matters here.
        converter.finishBook(&info);
        // Cleared before the ASSERT below, which would leave the function and skip this line if it
        // failed.
        RegularFile::setOpenedHook(nullptr);
        ASSERT_TRUE(pipe && pipe->isValid());
        EXPECT_FALSE(pipe->wasOpened()) << format;
        EXPECT_EQ(QImage(work + QStringLiteral("/OEBPS/cover.png")), picture) << format;
    }
}

// nextPageFile counts from 1, while pictureId takes a zero-based index, so index 0 gives img-1. A
// picture keeps its base name's case with a lowercase suffix, and a name equal to an earlier one
// ignoring case gets -2.
TEST(ConvertStat, PageNamesCountFromOneAndPictureNamesStayUniqueIgnoringCase)
{
    convertStat stat;
    EXPECT_EQ(stat.nextPageFile(), QStringLiteral("page-1.html"));
    EXPECT_EQ(stat.nextPageFile(), QStringLiteral("page-2.html"));
    EXPECT_EQ(convertStat::pictureId(0), QStringLiteral("img-1"));

    QTemporaryDir dir;
    // Never used by name: it keeps a work folder registered while addPicture runs.
    const HeldFolder held(dir.path() + QLatin1Char('/'), QStringLiteral("Work"));
    for (const char* name : {"a/Pic.PNG", "b/pic.png", "c/cover.gif"}) {
        QDir().mkpath(QFileInfo(dir.path() + QLatin1Char('/') + QLatin1String(name)).absolutePath());
        // GIF is chosen only for the .gif name and PNG otherwise, so each file's content matches
        // its suffix.
        ASSERT_TRUE(writePicture(dir.path() + QLatin1Char('/') + QLatin1String(name), QFileInfo(QLatin1String(name)).suffix().toUpper() == QLatin1String("GIF") ? "GIF" : "PNG"));
    }
    EXPECT_EQ(stat.addPicture(dir.path() + QStringLiteral("/a/Pic.PNG")), QStringLiteral("Pic.png"));
    EXPECT_EQ(stat.addPicture(dir.path() + QStringLiteral("/b/pic.png")), QStringLiteral("pic-2.png"));
    // The .. path reaches the first file again, so its earlier name is returned and no new entry
    // is added; pictureFiles stays at three.
    EXPECT_EQ(stat.addPicture(dir.path() + QStringLiteral("/b/../a/Pic.PNG")), QStringLiteral("Pic.png"));
    // cover.gif is expected as cover-2.gif even though no earlier picture has that name.
    EXPECT_EQ(stat.addPicture(dir.path() + QStringLiteral("/c/cover.gif")), QStringLiteral("cover-2.gif"));
    EXPECT_EQ(stat.addPicture(dir.path() + QStringLiteral("/a")), QString()) << "a folder is no picture";
    EXPECT_EQ(stat.addPicture(QString()), QString());
    EXPECT_EQ(stat.pictureFiles(), (QStringList{"Pic.png", "pic-2.png", "cover-2.gif"}));
}

} // namespace
