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
    if (!tag.isEmpty()) {
        if (m_declared.isEmpty())
            m_declared = tag;
        return tag;
    }
    return letters.empty() ? language() : orEnglish(letters.language());
}

QString epubBookLanguage::language() const
{
    return m_declared.isEmpty() ? orEnglish(m_letters.language()) : m_declared;
}

} // namespace ns_epub
