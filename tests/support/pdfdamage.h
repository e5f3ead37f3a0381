#ifndef PDFDAMAGE_H
#define PDFDAMAGE_H

// Damaged copies of PDFs that pdfmaker wrote (objects, content streams and
// the cross-reference table as plain text), for tests of broken files.

#include <QByteArray>

namespace testpdf {

// Broken off, like a download, in the middle of the object holding text
// (a page's content stream holds the text it draws).
QByteArray truncatedAt(const QByteArray& pdf, const QByteArray& text);

// Without the object holding text. Removed, the objects after it move and the cross-reference table
// points beside them; blanked with spaces, every offset stays right.
QByteArray withoutObjectHolding(const QByteArray& pdf, const QByteArray& text, bool blanked);

// The second half of the data of the stream holding text in its
// dictionary overwritten, every offset kept: the stream is there but cannot
// be decoded whole.
QByteArray withStreamDataSpoiled(const QByteArray& pdf, const QByteArray& text);

// The object holding text, a key of its dictionary, unreadable: the key's
// "/" becomes a space, so the dictionary holds a key that is no name. Every
// offset is kept.
QByteArray withObjectUnreadable(const QByteArray& pdf, const QByteArray& text);

// The bytes of text, in an uncompressed content stream, overwritten with
// garbage that holds a stray ")" and a "%": the rest of the line becomes a
// comment. Every offset is kept.
QByteArray withContentGarbled(const QByteArray& pdf, const QByteArray& text);

// The zlib checksum that ends the data of the first stream after text
// made wrong, or cut off (its Length shortened to match): either way the
// data decodes whole. Every offset is kept.
QByteArray withChecksumSpoiled(const QByteArray& pdf, const QByteArray& text);
QByteArray withChecksumCut(const QByteArray& pdf, const QByteArray& text);

// In the hexadecimal-coded stream after text, the last digit of the data
// (of the zlib checksum, when it is deflated too) made a byte that is no
// digit: the data decodes whole, then its hexadecimal coding fails. Every
// offset is kept.
QByteArray withLastHexDigitBroken(const QByteArray& pdf, const QByteArray& text);

// The cross-reference table's offset of one object (every object for -1)
// a few bytes off.
QByteArray withShiftedXref(const QByteArray& pdf, int object = -1);

// The first dictionary that starts with start (such as "<</Font", a
// page's resources) given a key that is no name, every offset kept: MuPDF
// cannot read the object that holds it.
QByteArray withInvalidKeyIn(const QByteArray& pdf, const QByteArray& start);

// "startxref" pointing into the middle of the file.
QByteArray withWrongStartxref(const QByteArray& pdf);

} // namespace testpdf

#endif
