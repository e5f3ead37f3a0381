/*
 * Test helpers that run the PDF parser on a request and record what it delivers. Each parsed page
 * reaches the plain function collect, which copies the parser's page tree into value types and
 * snapshots every picture file it names. g_collected points at the result's page list only while
 * parse runs. The recorder keeps progress messages, notices and success reports, and can request
 * cancellation after a set number of progress messages. wordRecall measures how many of MuPDF's
 * own words a delivered page contains.
 */
#include "parsedpages.h"

#include "mupdftext.h"

#include "leafbinder/src/epub_page.h"
#include "leafbinder/src/fixed_field.h"
#include "pagesift/pdfparseconf.h"
#include "pagesift/pdfparser.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace parsed {
namespace {

// The callback is a plain function: the pages go to the parse under way.
std::vector<page>* g_collected = nullptr;

// Snapshots a picture at the moment its page arrives: whether the file opened, its bytes (empty if
// not) and its folder's permissions.
picture copyPicture(const QString& path)
{
    picture copy;
    copy.path = path;
    QFile file(path);
    copy.existed = file.open(QIODevice::ReadOnly);
    copy.bytes = file.readAll();
    copy.folderPermissions = QFile::permissions(QFileInfo(path).absolutePath());
    return copy;
}

page copyPage(ns_epub::epubPage& source)
{
    page copy;
    std::vector<ns_epub::epubSection*> sections;
    source.getSections(sections);
    for (const ns_epub::epubSection* s : sections) {
        section sectionCopy;
        // structureOk is only ever turned false here, and once false it stays false; a section
        // without columns fails it.
        copy.structureOk = copy.structureOk && !s->columns.empty();
        int expectedKey = 0;
        for (const auto& [key, c] : s->columns) {
            // Map keys must run 0, 1, 2 in order, each column non-null with lines; keys 0 and 2
            // fail at the second column.
            copy.structureOk = copy.structureOk && key == expectedKey++ && c && !c->lines.empty();
            column columnCopy;
            columnCopy.share = c->flag1;
            for (const ns_epub::epubLine* l : c->lines) {
                copy.structureOk = copy.structureOk && l && !l->words.empty();
                line lineCopy;
                lineCopy.endsParagraph = l->endsParagraph != 0;
                lineCopy.centred = l->centred != 0;
                lineCopy.rightToLeft = l->rightToLeft != 0;
                for (const ns_epub::epubWord* w : l->words) {
                    run runCopy;
                    runCopy.bold = w->bold != 0;
                    runCopy.italic = w->italic != 0;
                    runCopy.family = QString::fromStdString(w->fontFamily);
                    runCopy.color = QString::fromStdString(w->color);
                    runCopy.size = w->fontSize;
                    runCopy.kind = w->kind;
                    runCopy.text = QString::fromStdU16String(w->text);
                    // Only kinds 0 and 1 pass; a kind 1 run holds a picture path as its text, so
                    // that file is read now.
                    copy.structureOk = copy.structureOk && (w->kind == 0 || w->kind == 1) && !w->text.empty();
                    if (w->kind == 1)
                        copy.pictures.push_back(copyPicture(runCopy.text));
                    lineCopy.runs.push_back(runCopy);
                }
                columnCopy.lines.push_back(lineCopy);
            }
            sectionCopy.columns.push_back(columnCopy);
        }
        copy.sections.push_back(sectionCopy);
    }
    // Pictures listed by the page are added after those met in runs, so one picture can appear
    // twice.
    std::vector<ns_epub::epubPicture*> pictures;
    source.getPictures(pictures);
    for (const ns_epub::epubPicture* p : pictures)
        copy.pictures.push_back(copyPicture(QString::fromStdString(p->path)));
    return copy;
}

bool collect(void* source)
{
    // Returns true for every page, so this callback never asks the parser to stop.
    g_collected->push_back(copyPage(*static_cast<ns_epub::epubPage*>(source)));
    return true;
}

} // namespace

QString line::text() const
{
    QString all;
    for (const run& r : runs)
        all += r.kind == 1 ? QStringLiteral("[img]") : r.text;
    return all;
}

QString column::text() const
{
    QString all;
    for (const line& l : lines)
        all += l.text() + (l.endsParagraph ? QStringLiteral("\n") : QString());
    return all;
}

QString page::text() const
{
    QStringList parts;
    for (const section& s : sections)
        for (const column& c : s.columns)
            parts << c.text();
    // Columns, across all sections, are joined with one newline each.
    return parts.join(QLatin1Char('\n'));
}

std::vector<const line*> page::lines() const
{
    // The pointers point into this page and stay valid only while it is not changed.
    std::vector<const line*> all;
    for (const section& s : sections)
        for (const column& c : s.columns)
            for (const line& l : c.lines)
                all.push_back(&l);
    return all;
}

void recorder::parseProgressInfo(messageType type, char* text)
{
    if (type == progressMessage) {
        progress << QString::fromUtf8(text);
        // With cancelAfter at 2, the second progress message sets cancel; a negative value never
        // cancels.
        if (cancelAfter >= 0 && progress.size() >= cancelAfter)
            setCancel(true);
    } else {
        notices << QString::fromUtf8(text);
    }
}

void recorder::setSuccess(bool value)
{
    successCalls.push_back(value);
    if (value && opened)
        opened();
}

bool recorder::isSuccess()
{
    // Only the last reported value counts; with no report the parse counts as failed.
    return !successCalls.empty() && successCalls.back();
}

void parse(const request& what, result& out)
{
    conversion::pdfParseConf conf;
    ns_epub::setFieldText(conf.sourcePath, what.path);
    // Passwords longer than 127 bytes are cut to their first 127 bytes.
    std::memcpy(conf.password1, what.password1.constData(), std::min<size_t>(what.password1.size(), 127));
    std::memcpy(conf.password2, what.password2.constData(), std::min<size_t>(what.password2.size(), 127));
    conf.pages = what.pages;

    out.progress.cancelAfter = what.cancelAfter;
    out.progress.opened = what.opened;
    if (what.cancelFirst)
        out.progress.setCancel(true);
    conversion::pdfParser parser(nullptr);
    parser.setPageParseFunc(collect);
    parser.setParseProgress(&out.progress);
    if (!what.pictureFolder.isEmpty())
        parser.setPictureFolder(what.pictureFolder);
    parser.setCompoundsHook(what.compoundsHook);
    // collect appends to this result only while parse runs; the pointer is cleared right after.
    g_collected = &out.pages;
    parser.parse(&conf);
    g_collected = nullptr;
    out.lastError = parser.lastError();
}

double wordRecall(const QString& path, int pageNumber, const page& delivered, const QList<QByteArray>& passwords,
                  QStringList* missing)
{
    const QStringList expected = testpdf::mupdfWords(path, pageNumber, passwords);
    const QString text = delivered.text().remove(QStringLiteral("[img]"));
    // When MuPDF finds no words, recall is 1 only if the delivered page is blank too.
    if (expected.isEmpty())
        return text.trimmed().isEmpty() ? 1.0 : 0.0;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList words = text.split(space, Qt::SkipEmptyParts);
    int found = 0;
    for (const QString& word : expected) {
        // Exact matches are consumed, so expected words a, a against delivered a give one exact
        // match; the second a then finds nothing, and recall is 0.5.
        const qsizetype exact = words.indexOf(word);
        if (exact >= 0) {
            words.removeAt(exact);
            ++found;
            continue;
        }
        // A word hyphenated at a line end comes joined, without its hyphen.
        QString piece = word;
        // A trailing hyphen or soft hyphen is dropped, so exam- can match inside example; a lone
        // hyphen is kept as it is.
        if (piece.size() > 1 && (piece.endsWith(QLatin1Char('-')) || piece.endsWith(QChar(0x00AD))))
            piece.chop(1);
        bool inside = false;
        // Partial matches consume nothing, so one joined word can count for several pieces.
        for (const QString& candidate : words)
            inside = inside || candidate.contains(piece);
        if (inside)
            ++found;
        else if (missing)
            *missing << word;
    }
    // For example, 9 of 10 expected words found gives 0.9.
    return static_cast<double>(found) / static_cast<double>(expected.size());
}

} // namespace parsed
