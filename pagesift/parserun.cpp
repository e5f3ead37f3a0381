#include "parserun.h"

#include "platform/fitz/documentsource.h"
#include "pagereader.h"
#include "pdfparseconf.h"
#include "pdfparseprogress.h"
#include "picturestore.h"

#include "leafbinder/src/fixed_field.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <new>
#include <cstring>
#include <unordered_map>

namespace conversion {
namespace {

// A fixed field whose last unit is not NUL was not filled by setFieldText:
// reading it would take a cut value (another file, a wrong password).
template <typename T, std::size_t N>
bool isTerminated(const T (&field)[N])
{
    return field[N - 1] == 0;
}

template <std::size_t N>
QByteArray fieldBytes(const char (&field)[N])
{
    return QByteArray(field, static_cast<qsizetype>(strnlen(field, N - 1)));
}

// Every section of the page carries the language the document declares.
void declareLanguage(ns_epub::epubPage& record, const std::string& language)
{
    std::vector<ns_epub::epubSection*> sections;
    record.getSections(sections);
    for (ns_epub::epubSection* section : sections)
        section->language = language;
}

} // namespace

parseRun::parseRun(pdfParseProgress* progress, pdfParser::pageParseFunc pageFunc, const QString& pictureFolder,
                   readingWorker::drawingHook compoundsHook)
    : m_progress(progress), m_pageFunc(pageFunc), m_pictureFolder(pictureFolder),
      m_compoundsHook(std::move(compoundsHook))
{
}

parseRun::~parseRun() = default;

QString parseRun::problems() const
{
    return m_problems.join(QLatin1Char('\n'));
}

std::vector<int> parseRun::unreadPages() const
{
    return std::vector<int>(m_unread.begin(), m_unread.end());
}

void parseRun::run(const pdfParseConf* request)
{
    if (!readRequest(request))
        return;
    // Both readings of the document, the pages' and the hyphenated words',
    // open it from here.
    const documentSource source(m_path);
    pageReader reader(source, {m_passwords[0], m_passwords[1]}, request->pages);
    int count = 0;
    if (!openDocument(reader, count))
        return;
    if (count <= 0) {
        fail(QStringLiteral("%1 has no pages that can be read").arg(m_path));
        return;
    }
    pictureStore pictures(m_pictureFolder);
    if (!pictures.isReady()) {
        fail(QStringLiteral("no folder for the page pictures: %1").arg(m_pictureFolder));
        return;
    }
    if (m_progress)
        m_progress->setSuccess(true);
    deliverPages(source, reader, pictures, request->pages, count);
}

bool parseRun::readRequest(const pdfParseConf* request)
{
    if (!request) {
        fail(QStringLiteral("no request was given"));
        return false;
    }
    if (!isTerminated(request->sourcePath) || !isTerminated(request->password1)
        || !isTerminated(request->password2)) {
        fail(QStringLiteral("a field of the request is not terminated"));
        return false;
    }
    m_path = ns_epub::fieldText(request->sourcePath);
    m_passwords[0] = fieldBytes(request->password1);
    m_passwords[1] = fieldBytes(request->password2);
    if (m_path.isEmpty()) {
        fail(QStringLiteral("the request names no document"));
        return false;
    }
    return true;
}

bool parseRun::openDocument(pageReader& reader, int& count)
{
    const documentOpening opening = reader.open([this] { return cancelled(); });
    if (cancelled())
        return false;
    switch (opening.state) {
    case openState::open:
        m_openingPassword = opening.password;
        m_language = opening.language.toStdString();
        count = opening.pageCount;
        noticeMissing(count, opening.claimedPages);
        return true;
    case openState::cannotOpen:
        fail(QStringLiteral("cannot open %1: %2").arg(m_path, opening.error));
        return false;
    case openState::needsPassword:
        fail(QStringLiteral("%1 needs a password").arg(m_path));
        return false;
    case openState::wrongPassword:
        fail(QStringLiteral("the password does not open %1").arg(m_path));
        return false;
    }
    return false;
}

void parseRun::deliverPages(const documentSource& source, pageReader& reader, pictureStore& pictures,
                            const std::vector<int>& pages, int count)
{
    const auto exists = [count](int page) { return page >= 1 && page <= count; };
    const int wanted = static_cast<int>(std::count_if(pages.begin(), pages.end(), exists));
    if (m_progress)
        m_progress->setPageNumber(wanted);
    std::vector<int> delivered;
    std::copy_if(pages.begin(), pages.end(), std::back_inserter(delivered), exists);
    compoundsReading compounds(source, m_openingPassword, delivered, m_compoundsHook);
    const auto ends = [this] { return cancelled(); };
    int done = 0;
    int loaded = 0;
    for (const int number : pages) {
        if (cancelled())
            return;
        if (!exists(number)) {
            notice(QStringLiteral("page %1 is not in the document (%2 pages)")
                       .arg(QString::number(number), QString::number(count)));
            continue;
        }
        pageRead page;
        if (!reader.next(page, ends))
            return;
        if (page.record && page.record->hasBrokenWords()) {
            compounds.start();
            if (!waitForCompounds(compounds))
                return;
            page.record->joinBrokenWords(compounds.words());
        }
        if (page.record)
            ++loaded;
        if (!page.problem.isEmpty())
            noticeUnreadable(page.number, page.problem);
        const bool more = addPage(page, pictures);
        pictures.removeAdded();
        reader.done(std::move(page));
        reportDone(++done);
        if (!more)
            return;
    }
    // A damaged page goes into the book with what could be read, be it
    // nothing, as Picture mode draws it blank; only when no page could be
    // loaded at all is there no book.
    if (wanted > 0 && loaded == 0)
        fail(QStringLiteral("none of the requested pages of %1 could be loaded").arg(m_path));
}

// The page with its pictures to the page function; false when it asks for
// no more pages. Want of memory ends only this page, which is reported.
bool parseRun::addPage(pageRead& page, pictureStore& pictures)
{
    try {
        savePictures(page, pictures);
        return handOver(page);
    } catch (const std::bad_alloc&) {
        noticeUnreadable(page.number, QStringLiteral("out of memory"));
        return true;
    }
}

// The page's pictures as files in the folder, each added to its record; a
// picture that cannot be saved is left out and said, once. One shown
// before names the file stored then; when that one was lost, so is this.
void parseRun::savePictures(pageRead& page, pictureStore& pictures)
{
    if (!page.record)
        return;
    // Those with bytes first: the page lists its pictures top to bottom,
    // not in the order they were met.
    std::vector<QString> paths(page.pictures.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const pagePicture& picture = page.pictures[i];
        if (!picture.repeated)
            paths[i] = pictures.add(picture.bytes, picture.suffix, page.number, picture.key);
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (page.pictures[i].repeated)
            paths[i] = pictures.find(page.pictures[i].key);
        if (paths[i].isEmpty()) {
            // A picture shown on many pages is said lost once.
            const QByteArray& key = page.pictures[i].key;
            if (key.isEmpty() || m_unsavedPictures.insert(key).second)
                notice(QStringLiteral("a picture of page %1 could not be saved in %2")
                           .arg(QString::number(page.number), pictures.folder()));
            continue;
        }
        page.record->addPicturePath(static_cast<int>(i), paths[i].toStdString());
    }
    page.record->dropPicturesWithoutFile();
}

// False when the parse was cancelled while it waited; the reading then ends
// too.
bool parseRun::waitForCompounds(compoundsReading& compounds) const
{
    return compounds.waitForEnd([this] { return cancelled(); });
}

// The page to the page function; false when it asks for no more pages.
bool parseRun::handOver(pageRead& page)
{
    if (!page.record)
        return true;
    ns_epub::epubPage* record = page.record.get();
    declareLanguage(*record, m_language);
    return m_pageFunc ? m_pageFunc(record) : true;
}

bool parseRun::cancelled() const
{
    return m_progress && m_progress->isNeedCancel();
}

void parseRun::fail(const QString& why)
{
    m_problems << why;
    if (m_progress)
        m_progress->setSuccess(false);
}

void parseRun::notice(const QString& what)
{
    m_problems << what;
    if (!m_progress)
        return;
    QByteArray text = what.toUtf8();
    m_progress->parseProgressInfo(pdfParseProgress::noticeMessage, text.data());
}

// Pages the page tree names and does not hold, said once as a range: a
// tree can name billions.
void parseRun::noticeMissing(int count, long long claimed)
{
    if (count < 0 || claimed <= count)
        return;
    notice(QStringLiteral("the page tree of %1 names %2 pages and holds %3: pages %4-%2 are missing")
               .arg(QFileInfo(m_path).fileName(), QString::number(claimed), QString::number(count),
                    QString::number(count + 1)));
}

void parseRun::noticeUnreadable(int pageNumber, const QString& why)
{
    m_unread.insert(pageNumber);
    notice(QStringLiteral("cannot read page %1 in '%2': %3")
               .arg(QString::number(pageNumber), QFileInfo(m_path).fileName(), why));
}

void parseRun::reportDone(int done)
{
    if (!m_progress)
        return;
    QByteArray text = QByteArray::number(done);
    m_progress->parseProgressInfo(pdfParseProgress::progressMessage, text.data());
}

} // namespace conversion
