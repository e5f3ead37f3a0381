#ifndef EPUB_LANGTAG_H
#define EPUB_LANGTAG_H

#include <QString>

namespace ns_epub {

// A language as a document declares it ("en-US", "de_DE", " FR ") made a
// well-formed language tag in its usual case ("en-US", "de-DE", "fr"): a
// language of two or three letters, then as many of the subtags after it
// as are well-formed (script, region, variants), up to the first that is
// not. Empty when the text names no language, or only an undetermined,
// private or malformed one.
QString languageTag(const QString& declared);

} // namespace ns_epub

#endif
