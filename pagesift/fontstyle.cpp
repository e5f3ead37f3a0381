/*
 * Turns a font name into a family and bold and italic flags. The subset tag is cut first. Then a
 * trailing part after the last hyphen or comma is cut, but only when it reads wholly as style
 * words. Then a foundry mark is cut, and last any characters that could break a style declaration.
 * The flags are read from both the whole name and the cut suffix.
 */
#include "fontstyle.h"

#include <QRegularExpression>
#include <QString>

namespace conversion {
namespace {

// "ABCDEF+" marks a subset that a PDF writer made; it is not part of the name.
QString withoutSubsetTag(const QString& name)
{
    static const QRegularExpression tag(QStringLiteral("^[A-Z]{6}\\+"));
    QString result = name;
    result.remove(tag);
    return result;
}

bool isStyleSuffix(const QString& suffix)
{
    static const QRegularExpression style(QStringLiteral(
        "^((semi|demi|extra|ultra)?(bold|light)|italic|oblique|regular|roman|book|medium|black|heavy|thin"
        "|normal|condensed|cond|narrow|it|bd|bi|md|lt)+(psmt|mt|ps)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return style.match(suffix).hasMatch();
}

// Text that could end or break a style declaration is left out.
QString cssSafe(const QString& family)
{
    QString result;
    for (const QChar c : family) {
        if (c.category() == QChar::Other_Control || QStringLiteral(";:{}\"'<>&\\").contains(c))
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

fontStyle styleFromFontName(const std::string& name)
{
    const QString full = withoutSubsetTag(QString::fromUtf8(name.c_str()));
    QString family = full;
    QString suffix;
    // The later of the last hyphen and the last comma splits off the suffix, and separator > 0
    // keeps a name that starts with one whole: "TimesNewRomanPS-BoldItalicMT" gives the suffix
    // "BoldItalicMT", matched as bold, italic and mt.
    const qsizetype separator = std::max(full.lastIndexOf(QLatin1Char('-')), full.lastIndexOf(QLatin1Char(',')));
    if (separator > 0 && isStyleSuffix(full.mid(separator + 1))) {
        family = full.left(separator);
        suffix = full.mid(separator + 1);
    }
    // "ArialMT", "TimesNewRomanPS": foundry marks after a lower-case letter.
    static const QRegularExpression foundry(QStringLiteral("(?<=[a-z])(PSMT|MT|PS)$"));
    family.remove(foundry);
    family = cssSafe(family);
    // When nothing is left after cleaning, the cleaned full name stands as the family.
    if (family.isEmpty())
        family = cssSafe(full);

    fontStyle style;
    style.family = family.toStdString();
    const QString lower = full.toLower();
    const QString lowerSuffix = suffix.toLower();
    // "bold" and "heavy" count anywhere in the name, but "black", "bd" and "bi" count only in the
    // cut suffix.
    style.bold = lower.contains(QLatin1String("bold")) || lower.contains(QLatin1String("heavy"))
        || lowerSuffix.contains(QLatin1String("black")) || lowerSuffix.startsWith(QLatin1String("bd"))
        || lowerSuffix.startsWith(QLatin1String("bi"));
    // "it" counts only at the suffix's end ("BoldIt"), and a suffix of just "bi" makes the font
    // both bold and italic.
    style.italic = lower.contains(QLatin1String("italic")) || lower.contains(QLatin1String("oblique"))
        || lowerSuffix.endsWith(QLatin1String("it")) || lowerSuffix == QLatin1String("bi");
    return style;
}

} // namespace conversion
