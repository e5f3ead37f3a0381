/*
 * Builds the seeded test PDF the benchmarks parse, and reads this process's memory figures from
 * Linux's /proc files. makeTextHeavyPdf fills a testpdf::DocSpec page by page from one
 * QRandomGenerator seeded 42, so the same pageCount and pdfExtras always give the same document.
 * breakAtLineEnd and photograph draw from that same stream, while sharedPhotograph seeds a
 * generator of its own and leaves the text untouched. statusKib and restartPeak stand apart and
 * share no state with the rest.
 */
#include "benchsupport.h"

#include "pdfmaker.h"

#include <QFile>
#include <QRandomGenerator>

#include <cstring>
#include <iterator>
#include <vector>

namespace bench {

namespace {

// A picture of noise, which no page shares and JPEG cannot shrink much.
testpdf::ImageSpec photograph(QRandomGenerator& random)
{
    QImage image(96, 96, QImage::Format_RGB32);
    // Every pixel takes a fresh random value with its top byte forced to 0xFF, so it is opaque;
    // the 96 × 96 pixels consume 9216 values of the caller's stream, which changes all the text
    // that follows.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    testpdf::ImageSpec picture;
    picture.image = image;
    picture.rect = QRectF(230, 360, 150, 150);
    picture.format = "JPEG";
    return picture;
}

// Smooth shades with a coarse grain, which deflate packs to about a
// twentieth, as it does a photograph.
testpdf::ImageSpec sharedPhotograph(QSize size, quint32 seed = 7)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    // One grain value per band of 8 pixel columns; width / 8 + 1 entries cover x / 8 for every x:
    // a width of 100 gives 13 entries, and x = 99 reads entry 12.
    std::vector<int> grain(static_cast<std::size_t>(image.width() / 8 + 1));
    for (int y = 0; y < image.height(); ++y) {
        // Fresh grains every eighth row, each 0 to 5, so the grain is constant over each 8 × 8
        // block.
        if (y % 8 == 0)
            for (int& g : grain)
                g = static_cast<int>(random.bounded(6));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = grain[static_cast<std::size_t>(x / 8)];
            // Red ramps across, green down and blue along the diagonal, each lifted by its block's
            // grain and wrapped to a byte: near the right edge red can reach 254 + 5 = 259, which
            // wraps to 3.
            line[x] = qRgb((x * 255 / image.width() + g) & 0xFF, (y * 255 / image.height() + g) & 0xFF,
                           ((x + y) / 16 + g) & 0xFF);
        }
    }
    testpdf::ImageSpec picture;
    picture.image = image;
    // 500 wide at x 56, with the height keeping the pixel aspect: a 1000 × 500 picture is 250
    // high.
    picture.rect = QRectF(56, 100, 500, 500.0 * size.height() / size.width());
    return picture;
}

// Words a typesetter breaks at line ends, and compounds written with a
// hyphen of their own.
const char* const kLongWords[] = {"conversion", "paragraph", "structured", "extraction", "document", "together"};
const char* const kCompounds[] = {"low-level", "well-known", "camera-ready", "read-only", "so-called"};

// The line's text ends in the first part of a broken word, whose rest is
// returned to begin the next line.
QString breakAtLineEnd(QString& line, QRandomGenerator& random)
{
    // Half the time a compound splits at its own hyphen: "low-" ends the line and "level " is
    // returned.
    if (random.bounded(2) == 0) {
        const QString compound = QLatin1String(kCompounds[random.bounded(int(std::size(kCompounds)))]);
        const qsizetype hyphen = compound.indexOf(QLatin1Char('-'));
        line += compound.left(hyphen + 1);
        return compound.mid(hyphen + 1) + QLatin1Char(' ');
    }
    const QString word = QLatin1String(kLongWords[random.bounded(int(std::size(kLongWords)))]);
    // bounded(n) gives 0 to n − 1, so cut runs from 3 to size − 3 and both parts keep at least
    // three letters: for "document" (8 letters) the cut is 3, 4 or 5.
    const int cut = 3 + random.bounded(int(word.size()) - 5);
    line += word.left(cut) + QLatin1Char('-');
    // The returned rest ends in a space, so the words appended after it on the next line stay
    // apart.
    return word.mid(cut) + QLatin1Char(' ');
}

} // namespace

QString makeTextHeavyPdf(const QString& path, int pageCount, pdfExtras extras)
{
    static const char* vocabulary[] = {
        "the", "of", "and", "a", "to", "in", "is", "you", "that", "it", "he", "was", "for", "on", "are", "as",
        "with", "his", "they", "at", "be", "this", "have", "from", "or", "one", "had", "by", "word", "but",
        "not", "what", "all", "were", "we", "when", "your", "can", "said", "there", "use", "an", "each",
        "which", "she", "do", "how", "their", "if", "will", "up", "other", "about", "out", "many", "then",
        "them", "these", "so", "some", "her", "would", "make", "like", "him", "into", "time", "has", "look",
        "two", "more", "write", "go", "see", "number", "no", "way", "could", "people", "my", "than", "first",
        "water", "been", "call", "who", "oil", "its", "now", "find", "long", "down", "day", "did", "get",
        "come", "made", "may", "part", "conversion", "paragraph", "structured", "extraction", "reading"};
    // Every option that draws from this stream (hyphenated, pictures) shifts the text after that
    // point, so PDFs made with different extras differ in their words too.
    QRandomGenerator random(42);
    testpdf::DocSpec doc;
    // Built once and copied onto every page; with an empty sharedPicture it stays a default
    // ImageSpec that is never added.
    const testpdf::ImageSpec shared = extras.sharedPicture.isEmpty() ? testpdf::ImageSpec()
                                                                     : sharedPhotograph(extras.sharedPicture);
    for (int n = 0; n < pageCount; ++n) {
        testpdf::PageSpec page;
        testpdf::TextRun heading;
        heading.text = QStringLiteral("Chapter %1").arg(n + 1);
        heading.font = QStringLiteral("Helvetica-Bold");
        heading.size = 16;
        heading.x = 306;
        heading.y = 750;
        heading.align = Qt::AlignHCenter;
        page.runs << heading;
        for (int column = 0; column < 2; ++column) {
            double y = 720;
            QString carried;
            // carried starts empty in each column, and a breaking line needs y above 80, so the
            // next line, at most 16 lower, still lies above 60 and takes up the fragment.
            while (y > 60) {
                QString line = carried;
                carried.clear();
                // A broken word's first part needs room at the line end,
                // and the column's last line breaks none.
                const bool breaking = extras.hyphenated && y > 80 && random.bounded(3) == 0;
                // A breaking line stops at 44 characters instead of 52, leaving room for the
                // fragment; the last word may overrun either limit.
                while (line.size() < (breaking ? 44 : 52)) {
                    if (extras.hyphenated && random.bounded(40) == 0)
                        line += QLatin1String(kCompounds[random.bounded(int(std::size(kCompounds)))]) + QLatin1Char(' ');
                    else
                        line += QLatin1String(vocabulary[random.bounded(int(std::size(vocabulary)))]) + QLatin1Char(' ');
                }
                if (breaking)
                    carried = breakAtLineEnd(line, random);
                testpdf::TextRun run;
                // trimmed drops the trailing space that every appended word brings.
                run.text = line.trimmed();
                run.font = random.bounded(20) == 0 ? QStringLiteral("Times-Italic") : QStringLiteral("Times-Roman");
                run.size = 9;
                run.x = column == 0 ? 54 : 318;
                run.y = y;
                page.runs << run;
                // Usually 11 down; one step in twelve is 16, giving an irregular gap between
                // lines.
                y -= random.bounded(12) == 0 ? 16 : 11;
            }
        }
        if (extras.pictures)
            page.images << photograph(random);
        if (!extras.sharedPicture.isEmpty())
            page.images << shared;
        // Each page's own picture is seeded n + 100, so it differs from page to page and from the
        // shared picture, which is seeded 7.
        if (!extras.ownPicture.isEmpty())
            page.images << sharedPhotograph(extras.ownPicture, static_cast<quint32>(n + 100));
        doc.pages << page;
    }
    QString error;
    if (!testpdf::writePdf(path, doc, &error))
        return error;
    return QString();
}


// Reads the whole file and takes the first space-separated number after the key: "VmRSS:\t  12345
// kB" gives 12345. A figure that does not parse as a number gives 0, not -1.
long statusKib(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

bool restartPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs is how Linux resets the VmHWM figure; the result is true only when
    // the file opened and its one byte was written.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace bench
