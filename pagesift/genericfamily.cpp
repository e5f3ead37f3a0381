/*
 * Picks the generic kind of a font, trying name patterns in the order monospace, sans-serif,
 * serif, so a name matching several takes the first ("DejaVuSansMono" is monospace). Only when no
 * pattern matches do the font's fixedPitch and serif flags decide.
 */
#include "genericfamily.h"

#include <QRegularExpression>
#include <QString>

namespace conversion {
namespace {

// Typewriter faces: TeX's "tt" fonts (CMTT10, SFTT1000, lmtt10, CMSLTT10)
// and the usual names of code fonts; "Unicode" is no code font.
bool namesMonospace(const QString& name)
{
    // The last alternative wants at most six letters after the start or a non-letter, then "tt"
    // before a digit or the end. So "ABCDEF+CMTT10" and "lmtt10" match, and "(?<!uni)code" passes
    // over "Unicode".
    static const QRegularExpression pattern(QStringLiteral(
        "courier|mono|typewriter|consol|(?<!uni)code|cursor|menlo|monaco|fixed|(^|[^a-z])[a-z]{0,6}tt(\\d|$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// TeX's sans fonts (CMSS10, SFSS1200, LMSans10) and common sans families.
bool namesSansSerif(const QString& name)
{
    // At most three letters, then "ss" and a digit, as in "CMSS10" or "SFSS1200".
    static const QRegularExpression pattern(QStringLiteral(
        "sans|helvetica|arial|verdana|tahoma|calibri|segoe|frutiger|futura|univers|gill|trebuchet|grotesk"
        "|myriad|franklin|gothic|roboto|candara|corbel|(^|[^a-z])[a-z]{0,3}ss\\d"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

bool namesSerif(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "serif|roman|times|georgia|garamond|cambria|palatino|palladio|bookman|schoolbook|century|minion"
        "|utopia|charter|baskerville|mincho|song|ming|(^|[^a-z])(cm|sf|ec|lm)(r|bx|ti|sl|csc)\\d"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

} // namespace

std::string genericFamily(const fontFace& face)
{
    const QString name = QString::fromStdString(face.name);
    if (namesMonospace(name))
        return "monospace";
    if (namesSansSerif(name))
        return "sans-serif";
    if (namesSerif(name))
        return "serif";
    // Fixed pitch wins over the serif flag, so an unnamed fixed-pitch serif face counts as
    // monospace.
    if (face.fixedPitch)
        return "monospace";
    return face.serif ? "serif" : "sans-serif";
}

std::string familyWithFallback(const std::string& family, const fontFace& face)
{
    const std::string generic = genericFamily(face);
    // "Calibri" becomes "Calibri, sans-serif", and an empty family gives the generic kind alone.
    return family.empty() ? generic : family + ", " + generic;
}

} // namespace conversion
