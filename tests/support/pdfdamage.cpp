/*
 * Each function returns a damaged copy of a PDF's bytes, leaving the input unchanged. It finds its
 * target by a byte search for a marker text, then walks to nearby keywords such as "obj",
 * "stream", "endobj", "xref" or "startxref". Most of them overwrite bytes with the same number of
 * others, or balance an insertion with a removal, so that byte offsets stay valid. Several return
 * the input unchanged when the marker is absent.
 */
#include "pdfdamage.h"

#include <QList>
#include <QRegularExpression>

namespace testpdf {

QByteArray truncatedAt(const QByteArray& pdf, const QByteArray& text)
{
    // The cut falls just before the first match, so nothing of text remains.
    const qsizetype at = pdf.indexOf(text);
    return at < 0 ? pdf : pdf.left(at);
}

QByteArray withoutObjectHolding(const QByteArray& pdf, const QByteArray& text, bool blanked)
{
    const qsizetype at = pdf.indexOf(text);
    if (at < 0)
        return pdf;
    // The object starts at the line holding the nearest " 0 obj" header before the match; a header
    // on the first line gives -1 + 1 = 0.
    const qsizetype start = pdf.lastIndexOf('\n', pdf.lastIndexOf(" 0 obj", at)) + 1;
    // Adding 6, the length of "endobj", ends the range just after the keyword and keeps the line
    // end that follows.
    const qsizetype end = pdf.indexOf("endobj", at) + 6;
    QByteArray damaged = pdf;
    if (blanked)
        return damaged.replace(start, end - start, QByteArray(end - start, ' '));
    return damaged.remove(start, end - start);
}

QByteArray withStreamDataSpoiled(const QByteArray& pdf, const QByteArray& text)
{
    // Adding 7 skips the keyword and one line-end byte, landing on the first data byte.
    const qsizetype data = pdf.indexOf("stream", pdf.indexOf(text)) + 7;
    const qsizetype end = pdf.indexOf("endstream", data);
    // With data at 100 and "endstream" at 200, the 50 bytes from 150 become spaces.
    const qsizetype middle = (data + end) / 2;
    QByteArray damaged = pdf;
    return damaged.replace(middle, end - middle, QByteArray(end - middle, ' '));
}

QByteArray withObjectUnreadable(const QByteArray& pdf, const QByteArray& text)
{
    QByteArray damaged = pdf;
    const qsizetype at = pdf.indexOf(text);
    // Only the first byte of the first match changes, so text should begin with the key's slash.
    if (at >= 0)
        damaged[at] = ' ';
    return damaged;
}

QByteArray withContentGarbled(const QByteArray& pdf, const QByteArray& text)
{
    QByteArray garbage("\x8f)}%");
    // The replacement covers exactly garbage.size() bytes, so the file's length never changes.
    garbage = garbage.leftJustified(text.size(), '\xff');
    QByteArray damaged = pdf;
    const qsizetype at = pdf.indexOf(text);
    return at < 0 ? damaged : damaged.replace(at, garbage.size(), garbage);
}

namespace {

// Where the data of the first stream after text ends: before the line end
// that precedes "endstream".
qsizetype dataEnd(const QByteArray& pdf, const QByteArray& text)
{
    // Searching from 6 past the start of "stream" skips that keyword, so the "endstream" found
    // closes the same stream.
    const qsizetype end = pdf.indexOf("endstream", pdf.indexOf("stream", pdf.indexOf(text)) + 6);
    return pdf[end - 1] == '\n' ? end - 1 : end;
}

} // namespace

QByteArray withChecksumSpoiled(const QByteArray& pdf, const QByteArray& text)
{
    QByteArray damaged = pdf;
    const qsizetype end = dataEnd(pdf, text);
    // Inverting every bit makes the last byte surely differ while the length stays.
    damaged[end - 1] = static_cast<char>(~pdf[end - 1]);
    return damaged;
}

// The four bytes move behind "endstream" as spaces, and the Length shrinks
// by four, padded with a space where it has a digit less.
QByteArray withChecksumCut(const QByteArray& pdf, const QByteArray& text)
{
    const qsizetype end = dataEnd(pdf, text);
    const qsizetype keyword = pdf.indexOf("endstream", end) + 9;
    QByteArray damaged = pdf.left(end - 4) + pdf.mid(end, keyword - end) + "    " + pdf.mid(keyword);
    static const QRegularExpression lengthEntry(QStringLiteral("/Length (\\d+)"));
    const qsizetype object = pdf.lastIndexOf(" obj", end);
    // Latin-1 maps each byte to one character, so match positions are byte offsets, and they hold
    // in damaged because the entry precedes the cut. For example, /Length 1002 becomes "998 ".
    const QRegularExpressionMatch match = lengthEntry.match(QString::fromLatin1(pdf), object);
    const QByteArray shorter = QByteArray::number(match.captured(1).toLongLong() - 4);
    return damaged.replace(match.capturedStart(1), match.capturedLength(1),
                           shorter.leftJustified(match.capturedLength(1), ' '));
}

QByteArray withLastHexDigitBroken(const QByteArray& pdf, const QByteArray& text)
{
    QByteArray damaged = pdf;
    damaged[dataEnd(pdf, text) - 2] = 'x';  // the data ends with ">"
    return damaged;
}

QByteArray withShiftedXref(const QByteArray& pdf, int object)
{
    const qsizetype table = pdf.lastIndexOf("\nxref");
    QList<QByteArray> lines = pdf.mid(table).split('\n');
    static const QRegularExpression entry(QStringLiteral("^(\\d{10}) \\d{5} ([nf])"));
    int number = 0;   // the table starts at object 0
    for (QByteArray& line : lines) {
        const QRegularExpressionMatch match = entry.match(QString::fromLatin1(line));
        if (!match.hasMatch())
            continue;
        // Free entries still advance the object number. An offset of 0000000015 becomes
        // 0000000022, kept ten digits wide.
        if (match.captured(2) == QLatin1String("n") && (object < 0 || number == object))
            line.replace(0, 10, QByteArray::number(match.captured(1).toLongLong() + 7).rightJustified(10, '0'));
        ++number;
    }
    return pdf.left(table) + lines.join('\n');
}

QByteArray withInvalidKeyIn(const QByteArray& pdf, const QByteArray& start)
{
    const qsizetype at = pdf.indexOf(start);
    const qsizetype blank = pdf.indexOf("endobj\n\n", at);
    if (at < 0 || blank < 0)
        return pdf;
    // The number takes the place of the blank line after the object.
    QByteArray damaged = pdf;
    damaged.remove(blank + 6, 1);
    // At at + 2, past "<<", the number stands where the first key is read.
    return damaged.insert(at + 2, '1');
}

QByteArray withWrongStartxref(const QByteArray& pdf)
{
    const qsizetype at = pdf.lastIndexOf("startxref");
    const qsizetype start = pdf.indexOf('\n', at) + 1;
    const qsizetype end = pdf.indexOf('\n', start);
    // Half the size, zero-padded to the old width, keeps the file's length: a 5000-byte file gets
    // "2500".
    const QByteArray middle = QByteArray::number(pdf.size() / 2).rightJustified(end - start, '0');
    return pdf.left(start) + middle + pdf.mid(end);
}

} // namespace testpdf
