/*
 * Combines each page's declared language and letter counts into a page language and a book
 * language, and prefers a declared tag while the letters fit it.
 */
#include "epub_language.h"

#include "epub_langtag.h"

namespace ns_epub {

namespace {

QString orEnglish(const QString& language)
{
    return language.isEmpty() ? QStringLiteral("en") : language;
}

} // namespace

QString epubBookLanguage::addPage(const QString& declared, const epubScriptCount& letters)
{
    m_letters.add(letters);
    const QString tag = languageTag(declared);
    // The book keeps only the first non-empty tag a page declares.
    if (m_declared.isEmpty())
        m_declared = tag;
    if (!tag.isEmpty() && letters.fits(tag))
        return tag;
    return letters.tells() ? orEnglish(letters.language()) : language();
}

QString epubBookLanguage::language() const
{
    if (!m_declared.isEmpty() && m_letters.fits(m_declared))
        return m_declared;
    return orEnglish(m_letters.language());
}

} // namespace ns_epub
