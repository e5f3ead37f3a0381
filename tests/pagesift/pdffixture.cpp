/*
 * Helpers for PDF tests that write a PDF from a spec into the fixture's temporary folder, parse
 * the requested pages and check every page that comes back. parseOnePage wraps one page in a
 * document, make writes it, and parseAll requests each page from 1 to pageCount. parseChecked then
 * runs the parse and checks each returned page's structure flag and its word recall against the
 * PDF. describe turns a page's sections, columns, lines, runs and pictures into indented text that
 * those failure messages carry.
 */
#include "pdffixture.h"

QString PdfTest::make(const QString& name, const testpdf::DocSpec& spec)
{
    const QString path = m_dir.filePath(name);
    QString error;
    // EXPECT rather than ASSERT, so the path is returned even when writing failed and the later
    // parse reports the problem as well.
    EXPECT_TRUE(testpdf::writePdf(path, spec, &error)) << error.toStdString();
    return path;
}

parsed::result PdfTest::parseChecked(const parsed::request& what, int pageCount)
{
    parsed::result out;
    parsed::parse(what, out);
    // Requested pages outside 1..pageCount are dropped, so delivered[i] names the document page
    // matched with out.pages[i] by position; pages {0, 2, 7} with pageCount 3 give delivered {2}.
    std::vector<int> delivered;
    for (const int page : what.pages)
        if (page >= 1 && page <= pageCount)
            delivered.push_back(page);
    // Bounded by both sizes, so a parse that returns fewer or more pages than delivered is never
    // indexed past either vector.
    for (size_t i = 0; i < out.pages.size() && i < delivered.size(); ++i) {
        const parsed::page& page = out.pages[i];
        EXPECT_TRUE(page.structureOk) << "page " << delivered[i] << "\n" << describe(page);
        QStringList missing;
        const double recall =
            parsed::wordRecall(what.path, delivered[i], page, {what.password1, what.password2}, &missing);
        // On a 200-word page, at most two words may be missing.
        EXPECT_GE(recall, 0.99) << "page " << delivered[i] << " misses " << missing.join(' ').toStdString() << "\n"
                                << describe(page);
    }
    return out;
}

parsed::result PdfTest::parseAll(const QString& path, int pageCount)
{
    parsed::request what;
    what.path = path;
    for (int page = 1; page <= pageCount; ++page)
        what.pages.push_back(page);
    return parseChecked(what, pageCount);
}

parsed::page PdfTest::parseOnePage(const QString& name, const testpdf::PageSpec& page)
{
    testpdf::DocSpec doc;
    doc.pages << page;
    const parsed::result out = parseAll(make(name, doc), 1);
    // A default page rather than indexing an empty vector when the parse returned nothing.
    return out.pages.empty() ? parsed::page() : out.pages[0];
}

std::string describe(const parsed::page& page)
{
    QString out;
    int s = 0;
    for (const parsed::section& section : page.sections) {
        out += QStringLiteral("section %1\n").arg(s++);
        int c = 0;
        for (const parsed::column& column : section.columns) {
            out += QStringLiteral("  column %1\n").arg(c++);
            for (const parsed::line& line : column.lines) {
                // Three flag letters per line: P ends a paragraph, C centred, R right to left, '-'
                // where unset; "P--" is a left-to-right paragraph end.
                out += QStringLiteral("    %1%2%3 ").arg(line.endsParagraph ? QStringLiteral("P") : QStringLiteral("-"),
                                                         line.centred ? QStringLiteral("C") : QStringLiteral("-"),
                                                         line.rightToLeft ? QStringLiteral("R") : QStringLiteral("-"));
                // Each run prints as [family size color|text], with " b" and " i" after the color
                // only when bold or italic is set.
                for (const parsed::run& run : line.runs)
                    out += QStringLiteral("[%1 %2 %3%4%5|%6]")
                               .arg(run.family, QString::number(run.size), run.color,
                                    run.bold ? QStringLiteral(" b") : QString(),
                                    run.italic ? QStringLiteral(" i") : QString(), run.text);
                out += QLatin1Char('\n');
            }
        }
    }
    for (const parsed::picture& picture : page.pictures)
        out += QStringLiteral("picture %1\n").arg(picture.path);
    return out.toStdString();
}
