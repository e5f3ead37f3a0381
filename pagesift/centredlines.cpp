#include "centredlines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace conversion {
namespace {

constexpr float kSameEdge = 0.5f;      // points: lines starting this close start at one edge
constexpr float kSameMiddle = 0.35f;   // of the size: middles this close are on one line
constexpr float kFullWidth = 0.97f;    // of a column's width: a full line
constexpr int kColumnLines = 3;        // lines with both ends in one place that make a column
constexpr float kAmongText = 0.5f;     // of the size: how far off the middle a line set among
                                       //   the lines of a paragraph may be

float middle(const textLine& line)
{
    return 0.5f * (line.x0 + line.x1);
}

// How many of the sorted values lie within tolerance of value.
int countNear(const std::vector<float>& sorted, float value, float tolerance)
{
    const auto from = std::lower_bound(sorted.begin(), sorted.end(), value - tolerance);
    const auto to = std::upper_bound(sorted.begin(), sorted.end(), value + tolerance);
    return static_cast<int>(to - from);
}

} // namespace

centredLineFinder::centredLineFinder(const std::vector<textLine>& lines) : m_lines(lines)
{
    std::map<std::pair<long, long>, column> ends;   // lines by their ends, to the point
    for (const textLine& line : lines) {
        if (!line.horizontal)
            continue;
        m_starts.push_back(line.x0);
        column& place = ends[{std::lround(line.x0), std::lround(line.x1)}];
        place.top = place.lines == 0 ? line.top : std::min(place.top, line.top);
        place.bottom = place.lines == 0 ? line.bottom : std::max(place.bottom, line.bottom);
        ++place.lines;
    }
    std::sort(m_starts.begin(), m_starts.end());
    for (const auto& [place, lines] : ends) {
        column near{static_cast<float>(place.first), static_cast<float>(place.second), lines.top, lines.bottom, 0};
        for (long dx = -1; dx <= 1; ++dx) {
            for (long dy = -1; dy <= 1; ++dy) {
                const auto found = ends.find({place.first + dx, place.second + dy});
                if (found == ends.end())
                    continue;
                near.lines += found->second.lines;
                near.top = std::min(near.top, found->second.top);
                near.bottom = std::max(near.bottom, found->second.bottom);
            }
        }
        if (near.lines >= kColumnLines)
            m_columns.push_back(near);
    }
}

const std::vector<bool>& centredLineFinder::find(const std::vector<const std::vector<int>*>& blocks,
                                                 const std::function<float(const textLine&)>& offCentre)
{
    m_centred.resize(m_lines.size());
    for (const std::vector<int>* lines : blocks) {
        const std::vector<int>& block = *lines;
        std::vector<float>& off = m_off;
        off.resize(block.size());
        for (size_t i = 0; i < block.size(); ++i) {
            off[i] = offCentre(m_lines[block[i]]);
            m_centred[block[i]] = false;
        }
        size_t first = 0;
        for (size_t i = 0; i <= block.size(); ++i) {
            const bool candidate = i < block.size() && m_lines[block[i]].horizontal
                && off[i] < std::numeric_limits<float>::infinity() && !flushWithText(m_lines[block[i]]);
            if (candidate)
                continue;
            if (first < i && centredTogether(block, first, i, off))
                for (size_t k = first; k < i; ++k)
                    m_centred[block[k]] = true;
            first = i + 1;
        }
    }
    return m_centred;
}

// A line that starts where two or more others start, or that stands within
// a column of justified text (the narrowest that holds it) and fills it or
// is off its middle.
bool centredLineFinder::flushWithText(const textLine& line) const
{
    if (countNear(m_starts, line.x0, kSameEdge) >= 3)
        return true;
    const column* within = nullptr;
    for (const column& candidate : m_columns) {
        if (line.x0 >= candidate.x0 - 1.0f && line.x1 <= candidate.x1 + 1.0f && line.top >= candidate.top
            && line.bottom <= candidate.bottom
            && (!within || candidate.x1 - candidate.x0 < within->x1 - within->x0))
            within = &candidate;
    }
    if (!within)
        return false;
    return line.x1 - line.x0 >= kFullWidth * (within->x1 - within->x0)
        || std::fabs(middle(line) - 0.5f * (within->x0 + within->x1)) > std::max(1.0f, line.size);
}

// The block's lines [first, end), one under the other, are centred together
// when their middles agree and their starts differ, and each line next to
// them in the block starts left of all of them: a line that starts where
// its neighbour starts, or left of it, belongs to the neighbour's margin.
// Lines set among others of the block stand right at the middle.
bool centredLineFinder::centredTogether(const std::vector<int>& block, size_t first, size_t end,
                                        const std::vector<float>& off) const
{
    float left = m_lines[block[first]].x0, right = left, size = 0;
    float lowMiddle = middle(m_lines[block[first]]), highMiddle = lowMiddle;
    for (size_t k = first; k < end; ++k) {
        const textLine& line = m_lines[block[k]];
        left = std::min(left, line.x0);
        right = std::max(right, line.x0);
        lowMiddle = std::min(lowMiddle, middle(line));
        highMiddle = std::max(highMiddle, middle(line));
        size = std::max(size, line.size);
    }
    const auto insetFrom = [&](size_t neighbour) { return m_lines[block[neighbour]].x0 < left - kSameEdge; };
    if ((first > 0 && !insetFrom(first - 1)) || (end < block.size() && !insetFrom(end)))
        return false;
    const bool amongText = first > 0 || end < block.size();
    if (amongText && std::any_of(off.begin() + static_cast<long>(first), off.begin() + static_cast<long>(end),
                                 [&](float distance) { return distance > kAmongText * size; }))
        return false;
    if (end - first == 1)
        return true;
    return highMiddle - lowMiddle <= std::max(1.0f, kSameMiddle * size) && right - left > 2 * kSameEdge;
}

} // namespace conversion
