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

bool isAsciiDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The kinds of subtag after the language, in the order a tag may hold them.
enum class slot { extlang, script, region, variant, none };

// The first slot, from the given one on, that the subtag fits: up to three
// extended languages of three letters, one script of four letters, one
// region of two letters or three digits, then variants of five to eight
// letters and digits, or of a digit and three more.
slot slotOf(const QString& subtag, slot from, int extlangs)
{
    const qsizetype size = subtag.size();
    if (from == slot::extlang && extlangs < 3 && size == 3 && isAsciiLetters(subtag))
        return slot::extlang;
    if (from <= slot::script && size == 4 && isAsciiLetters(subtag))
        return slot::script;
    if (from <= slot::region && ((size == 2 && isAsciiLetters(subtag)) || (size == 3 && isAsciiDigits(subtag))))
        return slot::region;
    if (isAsciiAlphanumeric(subtag) && ((size >= 5 && size <= 8) || (size == 4 && subtag.at(0).isDigit())))
        return slot::variant;
    return slot::none;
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
    // The subtags that fit their places in order; the tag ends before the
    // first that fits none left (a singleton opens an extension or a
    // private part, which readers need not know).
    QString tag = language;
    slot next = slot::extlang;
    int extlangs = 0;
    for (qsizetype i = 1; i < subtags.size(); ++i) {
        const slot found = slotOf(subtags.at(i), next, extlangs);
        if (found == slot::none)
            break;
        extlangs += found == slot::extlang ? 1 : 0;
        next = found == slot::extlang || found == slot::variant ? found : static_cast<slot>(static_cast<int>(found) + 1);
        tag += QLatin1Char('-') + casedSubtag(subtags.at(i));
    }
    return tag;
}

} // namespace ns_epub
