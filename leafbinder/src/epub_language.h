#ifndef EPUB_LANGUAGE_H
#define EPUB_LANGUAGE_H

#include "epub_scripts.h"

#include <QString>

namespace ns_epub {

// The language of one book and of each of its pages, learnt from what the
// pages bring: the language the document declares, unless most of the text
// is in a script that language is not written in, or else the script most
// of the text is in; English when neither names one. The pages are written
// one by one, so a page with too few letters to tell takes the language of
// the book so far.
class epubBookLanguage {
public:
    // The language of a page that declares `declared` (as the document wrote
    // it; may be empty) and whose text has `letters`.
    QString addPage(const QString& declared, const epubScriptCount& letters);
    // The book's language over every page added.
    QString language() const;

private:
    QString m_declared;
    epubScriptCount m_letters;
};

} // namespace ns_epub

#endif
