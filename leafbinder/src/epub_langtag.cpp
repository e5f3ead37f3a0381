#include "epub_langtag.h"

#include <QStringList>

namespace ns_epub {

namespace {

bool isAsciiLetters(const QString& text)
{
    for (const QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

bool isAsciiAlphanumeric(const QString& text)
{
    for (const QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

// Script subtags are written "Cyrl", regions "RU" or "419", the rest lower case.
QString casedSubtag(const QString& subtag)
{
    if (subtag.size() == 4 && isAsciiLetters(subtag))
        return subtag.left(1).toUpper() + subtag.mid(1).toLower();
    if (subtag.size() == 2 && isAsciiLetters(subtag))
        return subtag.toUpper();
    return subtag.toLower();
}

} // namespace

QString languageTag(const QString& declared)
{
    QString text = declared.trimmed();
    text.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList subtags = text.split(QLatin1Char('-'));
    const QString language = subtags.first().toLower();
    if (language.size() < 2 || language.size() > 3 || !isAsciiLetters(language))
        return QString();
    // Undetermined, several, or no linguistic content: no language to name.
    if (language == QLatin1String("und") || language == QLatin1String("mul") || language == QLatin1String("zxx"))
        return QString();
    QString tag = language;
    for (qsizetype i = 1; i < subtags.size(); ++i) {
        const QString& subtag = subtags.at(i);
        // A singleton opens an extension or a private part, which readers need not know.
        if (subtag.size() < 2 || subtag.size() > 8 || !isAsciiAlphanumeric(subtag))
            break;
        tag += QLatin1Char('-') + casedSubtag(subtag);
    }
    return tag;
}

} // namespace ns_epub
