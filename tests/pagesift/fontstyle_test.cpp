// Font names as documents write them, and the family, generic fallback and
// style a run gets.
#include "fontstyle.h"
#include "genericfamily.h"

#include <gtest/gtest.h>

namespace {

// Checks two font lookups. styleFromFontName turns a font name, as a document writes it, into a
// family and bold and italic flags. genericFamily picks a generic fallback from a fontFace's name
// and its fixed-pitch and serif flags. Each test walks a table of cases and labels every
// expectation with the case's name.
struct NameCase {
    const char* name;
    const char* family;
    bool bold;
    bool italic;
};

// A tag of six capitals before "+" is dropped, but a tag of five capitals or a lowercase one stays
// in the family. A style word after "-" or "," sets the flags. An unknown word after the dash, as
// in "Noto-Sans-CJK", leaves the name whole. "PS" and "MT" fall out of the family. A bare tag
// gives an empty family.
TEST(FontStyle, FamilyLosesSubsetTagStyleAndFoundryMarks)
{
    const NameCase cases[] = {
        {"Helvetica", "Helvetica", false, false},
        {"Helvetica-Bold", "Helvetica", true, false},
        {"Helvetica-BoldOblique", "Helvetica", true, true},
        {"Times-Roman", "Times", false, false},
        {"Times-Italic", "Times", false, true},
        {"ABCDEF+TimesNewRomanPS-BoldItalicMT", "TimesNewRoman", true, true},
        {"QWERTY+ArialMT", "Arial", false, false},
        {"Arial,Bold", "Arial", true, false},
        {"Arial,BoldItalic", "Arial", true, true},
        {"XYZABC+DejaVuSans", "DejaVuSans", false, false},
        {"MinionPro-It", "MinionPro", false, true},
        {"MinionPro-Semibold", "MinionPro", true, false},
        {"Futura-Heavy", "Futura", true, false},
        {"Gill Sans", "Gill Sans", false, false},
        {"Abcdef+Lowercase", "Abcdef+Lowercase", false, false},   // not a subset tag
        {"ABCDE+Short", "ABCDE+Short", false, false},
        {"Noto-Sans-CJK", "Noto-Sans-CJK", false, false},         // no style after the dash
        {"Evil;}Font{", "EvilFont", false, false},
        {"ABCDEF+", "", false, false},
        {"", "", false, false},
    };
    for (const NameCase& c : cases) {
        const conversion::fontStyle style = conversion::styleFromFontName(c.name);
        // Streaming the name makes a failing case say which input it was.
        EXPECT_EQ(style.family, c.family) << c.name;
        EXPECT_EQ(style.bold, c.bold) << c.name;
        EXPECT_EQ(style.italic, c.italic) << c.name;
    }
}

TEST(FontStyle, EveryFamilyFallsBackOnTheKindOfFontItsNameOrFlagsTell)
{
    struct KindCase {
        const char* name;
        bool fixedPitch;
        bool serif;
        const char* generic;
    };
    // Where the name tells the kind, it wins over the flags. "SFTT1000" is monospace though marked
    // serif, and "Helvetica" is sans-serif though marked serif. The bare names F1 to F3 leave the
    // choice to the flags: fixed pitch gives monospace, otherwise serif gives serif, and neither
    // gives sans-serif.
    const KindCase cases[] = {
        {"ABCDEF+CMTT10", false, false, "monospace"},   {"SFTT1000", false, true, "monospace"},
        {"Courier-Bold", false, false, "monospace"},    {"DejaVuSansMono", false, false, "monospace"},
        {"Consolas", false, false, "monospace"},        {"CMSS10", false, true, "sans-serif"},
        {"Helvetica", false, true, "sans-serif"},       {"ArialUnicodeMS", false, false, "sans-serif"},
        {"CMR10", false, false, "serif"},               {"TimesNewRomanPSMT", false, false, "serif"},
        {"F1", true, false, "monospace"},               {"F2", false, true, "serif"},
        {"F3", false, false, "sans-serif"},
    };
    for (const KindCase& c : cases) {
        conversion::fontFace face;
        face.name = c.name;
        face.fixedPitch = c.fixedPitch;
        face.serif = c.serif;
        EXPECT_EQ(conversion::genericFamily(face), c.generic) << c.name;
    }
}

} // namespace
