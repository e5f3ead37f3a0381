/*
 * Turns the look of words and lines into CSS classes for the book's style sheet. wordStyleClass
 * and lineStyleClass build a raw key from the word or line. classFor gives a key the name
 * "style<n>" the first time it is seen and stores declarations for it, built from values that were
 * first checked and quoted. styleRules later writes ".name { ... }" for the names a book asks for.
 * The single instance keeps both maps and the counter for the whole run.
 */
#include "epub_css.h"

#include "epub_page.h"
#include "convert/logwriter.h"

#include <QRegularExpression>

namespace ns_epub {

namespace {

QString centreStyle()
{
    return QStringLiteral("{text-align:center;}");
}

// A colour goes into the style sheet only in a form CSS knows; anything else
// could end the rule early or break the sheet.
QString cssColor(const QString& color)
{
    // Accepts "#rgb", "#rrggbb", a bare word such as "red", or rgb()/rgba() with three or four
    // parts made of digits, dots and percent signs; input such as "red;}" gives empty.
    static const QRegularExpression form(QStringLiteral(
        "^(#[0-9A-Fa-f]{3}|#[0-9A-Fa-f]{6}|[A-Za-z]+|rgba?\\(\\s*[0-9.%]+\\s*(,\\s*[0-9.%]+\\s*){2,3}\\))$"));
    const QString trimmed = color.trimmed();
    return form.match(trimmed).hasMatch() ? trimmed : QString();
}

bool isGenericFamily(const QString& name)
{
    static const QStringList generic{QStringLiteral("serif"), QStringLiteral("sans-serif"),
                                     QStringLiteral("monospace"), QStringLiteral("cursive"),
                                     QStringLiteral("fantasy")};
    return generic.contains(name);
}

// One family name as a CSS string, so spaces, quotes and backslashes in it are safe.
QString quotedFamily(const QString& family)
{
    QString quoted;
    for (const QChar c : family) {
        // Control characters are dropped, and quotes and backslashes are escaped, so a family
        // named a"b is written as "a\"b".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // A name made only of spaces or control characters gives empty, and cssFamily then leaves it
    // out.
    return quoted.trimmed().isEmpty() ? QString() : QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A run's family list ("CMTT10, monospace"): each name quoted, the generic
// kinds a reader falls back on left bare, as CSS wants them.
QString cssFamily(const QString& families)
{
    QStringList list;
    for (const QString& part : families.split(QLatin1Char(','))) {
        const QString family = part.trimmed();
        // Generic names match case-sensitively, so "Serif" is quoted as a family name.
        const QString written = isGenericFamily(family) ? family : quotedFamily(family);
        if (!written.isEmpty())
            list << written;
    }
    return list.join(QStringLiteral(", "));
}

QString wordDeclarations(const epubWord* word)
{
    QStringList declarations;
    // A size of zero or less adds no font-size; a size of 12 gives "font-size: 12pt".
    if (word->fontSize > 0)
        declarations << QStringLiteral("font-size: %1pt").arg(word->fontSize);
    const QString color = cssColor(QString::fromStdString(word->color));
    if (!color.isEmpty())
        declarations << QStringLiteral("color: ") + color;
    const QString family = cssFamily(QString::fromStdString(word->fontFamily));
    if (!family.isEmpty())
        declarations << QStringLiteral("font-family: ") + family;
    if (word->bold)
        declarations << QStringLiteral("font-weight: bold");
    if (word->italic)
        declarations << QStringLiteral("font-style: italic");
    return declarations.join(QStringLiteral("; "));
}

} // namespace

epubCssGenerator::epubCssGenerator() = default;

epubCssGenerator::~epubCssGenerator() = default;

epubCssGenerator* epubCssGenerator::instance()
{
    // Never destroyed: class numbering continues from book to book.
    static epubCssGenerator* const generator = new epubCssGenerator;
    return generator;
}

QString epubCssGenerator::createFontStyle(const epubWord* word) const
{
    if (!word) {
        writeLogEntry("src\\epub_css", 110, "ns_epub::epubCssGenerator::createFontStyle");
        return QString();
    }
    // The key uses the raw values, unchecked and unquoted. It only tells looks apart and never
    // enters the sheet. For example, size 12, "#000", "Arial" and bold give
    // "{font-size:12;color:#000;font-family:Arial;font-weight:bold;}".
    return QStringLiteral("{font-size:%1;color:%2;font-family:%3;%4%5}")
        .arg(QString::number(word->fontSize), QString::fromStdString(word->color),
             QString::fromStdString(word->fontFamily),
             word->bold ? QStringLiteral("font-weight:bold;") : QString(),
             word->italic ? QStringLiteral("font-style:italic;") : QString());
}

QString epubCssGenerator::createLineStyle(const epubLine* line) const
{
    return line && line->centred ? centreStyle() : QString();
}

QString epubCssGenerator::wordStyleClass(const epubWord* word)
{
    const QString style = createFontStyle(word);
    // The rule is made only for a look not seen before.
    const auto found = m_classes.constFind(style);
    if (found != m_classes.constEnd())
        return found.value();
    // A null word gets the empty key and no declarations.
    return classFor(style, word ? wordDeclarations(word) : QString());
}

QString epubCssGenerator::lineStyleClass(const epubLine* line)
{
    const QString style = createLineStyle(line);
    // A null line or an uncentred line maps to the empty key, so such lines share one class with
    // no declarations.
    return classFor(style, style.isEmpty() ? QString() : QStringLiteral("text-align: center"));
}

QString epubCssGenerator::classFor(const QString& style, const QString& declarations)
{
    const auto found = m_classes.constFind(style);
    if (found != m_classes.constEnd())
        return found.value();
    // The counter starts at 1 and is never reset, so a name is never given to two different keys.
    ++m_counter;
    const QString name = QStringLiteral("style") + QString::number(m_counter);
    m_classes.insert(style, name);
    m_declarations.insert(name, declarations);
    return name;
}

QString epubCssGenerator::styleRules(const QStringList& classNames) const
{
    QString rules;
    for (const QString& name : classNames) {
        const auto found = m_declarations.constFind(name);
        // Names classFor never made are skipped, and the rules come out in the order of
        // classNames.
        if (found == m_declarations.constEnd())
            continue;
        rules += QLatin1Char('.') + name + QStringLiteral(" { ") + found.value();
        // Empty declarations give ".style1 { }"; otherwise the last declaration is closed with ";
        // ".
        rules += found.value().isEmpty() ? QStringLiteral("}\n") : QStringLiteral("; }\n");
    }
    return rules;
}

} // namespace ns_epub
