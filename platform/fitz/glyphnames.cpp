/*
 * Reads the characters a font's glyph name stands for. The name is cut at its first period, split
 * at underscores, and each part is read either as a "uni" or "u" hexadecimal code or through
 * MuPDF's strict table of standard glyph names. When a plain reading fails, the whole name is read
 * again with "arabic" tried on each part first. A result holding any private use character is
 * thrown away.
 */
#include "glyphnames.h"

#include <cstring>
#include <string_view>

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {
namespace {

bool isCapitalHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// A character a name may stand for: no surrogate, nothing past Unicode.
bool isNameable(char32_t c)
{
    return c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

bool isPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// Any digit that is not 0-9 or A-F gives 0, which isNameable rejects, so a lowercase "uni00e9"
// names nothing.
char32_t hexValue(std::string_view digits)
{
    char32_t value = 0;
    for (const char c : digits) {
        if (!isCapitalHex(c))
            return 0;
        value = value * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return value;
}

// "uniXXXX..." or "uXXXX[XX]"; false when the part is neither.
bool readCodeName(std::string_view part, std::u32string& out)
{
    // For example, "uni00660069" has 11 characters and (11 - 3) % 4 == 0, so it reads as 0066 and
    // 0069, giving "fi".
    if (part.size() >= 7 && (part.size() - 3) % 4 == 0 && part.substr(0, 3) == "uni") {
        for (size_t at = 3; at < part.size(); at += 4) {
            const char32_t c = hexValue(part.substr(at, 4));
            if (!isNameable(c))
                return false;
            out += c;
        }
        return true;
    }
    // Five to seven characters leave four to six digits, so "u1F600" reads as U+1F600 and the
    // value cannot overflow.
    if (part.size() >= 5 && part.size() <= 7 && part[0] == 'u') {
        const char32_t c = hexValue(part.substr(1));
        if (!isNameable(c))
            return false;
        out += c;
        return true;
    }
    return false;
}

bool readTableName(const std::string& part, std::u32string& out)
{
    const int c = fz_unicode_from_glyph_name_strict(part.c_str());
    // The table's replacement character counts as not found, just as zero does.
    if (c <= 0 || c == FZ_REPLACEMENT_CHARACTER)
        return false;
    out += static_cast<char32_t>(c);
    return true;
}

bool readPart(std::string_view part, bool arabic, std::u32string& out)
{
    if (part.empty())
        return false;
    if (readCodeName(part, out))
        return true;
    const std::string name(part);
    // In the Arabic pass, "lam" is looked up as "lamarabic" first and then as "lam".
    return (arabic && readTableName(name + "arabic", out)) || readTableName(name, out);
}

// The characters of the parts, or false when one of them names nothing.
bool readParts(std::string_view name, bool arabic, std::u32string& out)
{
    out.clear();
    size_t from = 0;
    while (true) {
        const size_t to = name.find('_', from);
        // An empty part, as in "f__i" or a trailing "_", fails readPart, so the whole name reads
        // as nothing.
        if (!readPart(name.substr(from, to == std::string_view::npos ? to : to - from), arabic, out))
            return false;
        if (to == std::string_view::npos)
            return true;
        from = to + 1;
    }
}

} // namespace

std::u32string charactersOfGlyphName(const char* name)
{
    std::string_view base(name ? name : "");
    base = base.substr(0, base.find('.'));
    // A ligature one of whose parts names nothing is read as Arabic.
    std::u32string out;
    // readParts clears out itself, so the Arabic pass starts afresh.
    if (!readParts(base, false, out) && !readParts(base, true, out))
        return std::u32string();
    for (const char32_t c : out)
        if (isPrivateUse(c))
            return std::u32string();
    return out;
}

} // namespace conversion
