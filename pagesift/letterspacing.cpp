#include "letterspacing.h"

#include "bidiorder.h"

#include <QChar>

#include <algorithm>

namespace conversion {
namespace {

// Gaps of one row differ from their mean by at most this share of it.
constexpr float kEvenGaps = 0.25f;
// Gaps between words are at least this many times the letters' gaps.
constexpr float kWiderGap = 1.5f;
// Letters further apart than this, in multiples of their size, stand in
// the cells of a table, not in a word.
constexpr float kWidestLetterGap = 0.6f;

// One run of glyphs between spaces.
struct token {
    size_t first, last;   // glyph indices, inclusive
    float x0, x1;
};

bool isCjk(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F)
        || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)
        || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isJoinableLetter(const token& t, const std::vector<glyph>& glyphs)
{
    const char32_t c = glyphs[t.first].c;
    return t.first == t.last && QChar::isLetter(c) && !isCjk(c) && !isRightToLeftLetter(c);
}

std::vector<token> tokensOf(const std::vector<glyph>& glyphs)
{
    std::vector<token> tokens;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (isSpaceCharacter(glyphs[i].c))
            continue;
        if (i == 0 || isSpaceCharacter(glyphs[i - 1].c) || tokens.empty())
            tokens.push_back({i, i, glyphs[i].x0, glyphs[i].x1});
        tokens.back().last = i;
        tokens.back().x1 = std::max(tokens.back().x1, glyphs[i].x1);
    }
    return tokens;
}

// A row of single letters, by token: [first, last], and its mean gap.
struct letterRow {
    size_t first, last;
    float gap;
};

bool evenWith(float gap, float mean)
{
    return gap >= (1 - kEvenGaps) * mean && gap <= (1 + kEvenGaps) * mean;
}

// The rows of single letters with even gaps, each as long as it goes.
std::vector<letterRow> rowsOf(const std::vector<token>& tokens, const std::vector<glyph>& glyphs)
{
    std::vector<letterRow> rows;
    size_t k = 0;
    while (k + 1 < tokens.size()) {
        if (!isJoinableLetter(tokens[k], glyphs)) {
            ++k;
            continue;
        }
        letterRow row{k, k, 0};
        float sum = 0;
        while (row.last + 1 < tokens.size() && isJoinableLetter(tokens[row.last + 1], glyphs)) {
            const float gap = tokens[row.last + 1].x0 - tokens[row.last].x1;
            const size_t gaps = row.last - row.first;
            const float size = std::max(glyphs[tokens[row.last].first].size, glyphs[tokens[row.last + 1].first].size);
            if (gap <= 0 || gap > kWidestLetterGap * size
                || (gaps > 0 && !evenWith(gap, sum / static_cast<float>(gaps))))
                break;
            sum += gap;
            ++row.last;
        }
        if (row.last > row.first) {
            row.gap = sum / static_cast<float>(row.last - row.first);
            rows.push_back(row);
        }
        k = row.last + 1;
    }
    return rows;
}

// Whether every gap of the line outside the rows is clearly wider than
// theirs, and there is one.
bool wordsStandApart(const std::vector<token>& tokens, const std::vector<letterRow>& rows, float widestLetterGap)
{
    bool any = false;
    size_t r = 0;
    for (size_t k = 0; k + 1 < tokens.size(); ++k) {
        while (r < rows.size() && rows[r].last <= k)
            ++r;
        if (r < rows.size() && rows[r].first <= k)
            continue;   // a gap inside a row
        if (tokens[k + 1].x0 - tokens[k].x1 < kWiderGap * widestLetterGap)
            return false;
        any = true;
    }
    return any;
}

// A word of two or more letters set close: the line's letters stand close,
// so single letters in it stand apart as words of their own.
bool hasCloseWord(const std::vector<token>& tokens, const std::vector<glyph>& glyphs)
{
    for (const token& t : tokens) {
        int letters = 0;
        for (size_t i = t.first; i <= t.last; ++i)
            letters += QChar::isLetter(glyphs[i].c) ? 1 : 0;
        if (letters >= 2)
            return true;
    }
    return false;
}

void joinLine(textLine& line)
{
    const std::vector<token> tokens = tokensOf(line.glyphs);
    if (hasCloseWord(tokens, line.glyphs))
        return;
    std::vector<letterRow> rows = rowsOf(tokens, line.glyphs);
    // A row of two letters tells nothing by itself: it needs a longer row
    // with its spacing.
    std::vector<letterRow> kept;
    for (const letterRow& row : rows) {
        const bool supported = row.last - row.first >= 2
            || std::any_of(rows.begin(), rows.end(), [&row](const letterRow& other) {
                   return other.last - other.first >= 2 && evenWith(row.gap, other.gap);
               });
        if (supported)
            kept.push_back(row);
    }
    if (kept.empty())
        return;
    float widest = 0;
    for (const letterRow& row : kept)
        for (size_t k = row.first; k < row.last; ++k)
            widest = std::max(widest, tokens[k + 1].x0 - tokens[k].x1);
    if (!wordsStandApart(tokens, kept, widest))
        return;
    std::vector<bool> drop(line.glyphs.size(), false);
    for (const letterRow& row : kept)
        for (size_t k = row.first; k < row.last; ++k)
            for (size_t i = tokens[k].last + 1; i < tokens[k + 1].first; ++i)
                drop[i] = true;
    std::vector<glyph> glyphs;
    glyphs.reserve(line.glyphs.size());
    for (size_t i = 0; i < line.glyphs.size(); ++i)
        if (!drop[i])
            glyphs.push_back(line.glyphs[i]);
    line.glyphs = std::move(glyphs);
}

} // namespace

void joinLetterSpacedWords(std::vector<textLine>& lines)
{
    for (textLine& line : lines)
        if (line.horizontal)
            joinLine(line);
}

} // namespace conversion
