#include "pageglyphnames.h"

#include "glyphnames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace conversion {
namespace {

// Resources nest (forms in forms, Type 3 glyphs drawn with fonts); what
// lies deeper, or past this many fonts, is not looked at.
constexpr int kDeepestResources = 8;
constexpr int kMostFonts = 256;

using codeNames = std::array<const char*, 256>;

// Every font dictionary a page's resources reach, with the resources that
// name it: the page's own, its forms' and its Type 3 fonts'.
struct fontList {
    pdf_obj* resources[kMostFonts];
    pdf_obj* fonts[kMostFonts];
    int count = 0;
    int visited[kMostFonts];      // the forms and fonts whose resources were looked at
    int visits = 0;
};

bool isListed(fz_context* ctx, const fontList& list, pdf_obj* font)
{
    const int number = pdf_to_num(ctx, font);
    for (int i = 0; i < list.count; ++i)
        if (list.fonts[i] == font || (number > 0 && pdf_to_num(ctx, list.fonts[i]) == number))
            return true;
    return false;
}

// Whether the resources of an object (a form, a Type 3 font) are yet to be
// looked at; each is looked at once, however often it is named.
bool firstVisit(fz_context* ctx, fontList& list, pdf_obj* object)
{
    const int number = pdf_to_num(ctx, object);
    for (int i = 0; i < list.visits; ++i)
        if (list.visited[i] == number)
            return false;
    if (number > 0 && list.visits < kMostFonts)
        list.visited[list.visits++] = number;
    return list.visits < kMostFonts;
}

// Throws MuPDF's errors.
void listFonts(fz_context* ctx, pdf_obj* resources, int depth, fontList& list)
{
    if (!resources || depth > kDeepestResources)
        return;
    pdf_obj* fonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
    for (int i = 0, count = pdf_dict_len(ctx, fonts); i < count && list.count < kMostFonts; ++i) {
        pdf_obj* font = pdf_dict_get_val(ctx, fonts, i);
        if (isListed(ctx, list, font))
            continue;
        list.resources[list.count] = resources;
        list.fonts[list.count++] = font;
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type3)) && firstVisit(ctx, list, font))
            listFonts(ctx, pdf_dict_get(ctx, font, PDF_NAME(Resources)), depth + 1, list);
    }
    pdf_obj* objects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
    for (int i = 0, count = pdf_dict_len(ctx, objects); i < count; ++i) {
        pdf_obj* object = pdf_dict_get_val(ctx, objects, i);
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, object, PDF_NAME(Subtype)), PDF_NAME(Form)) && firstVisit(ctx, list, object))
            listFonts(ctx, pdf_dict_get(ctx, object, PDF_NAME(Resources)), depth + 1, list);
    }
}

// False when want of memory cut the list short.
bool listPageFonts(fz_context* ctx, pdf_obj* page, fontList& list)
{
    bool whole = true;
    fz_var(whole);
    fz_try(ctx)
    {
        listFonts(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)), 0, list);
    }
    fz_catch(ctx)
    {
        whole = fz_caught(ctx) != FZ_ERROR_MEMORY;
    }
    return whole;
}

// The names of a font dictionary's /Differences, by code.
bool readDifferences(fz_context* ctx, pdf_obj* font, codeNames& names)
{
    names.fill(nullptr);
    bool read = true;
    fz_var(read);
    fz_try(ctx)
    {
        pdf_obj* differences = pdf_dict_get(ctx, pdf_dict_get(ctx, font, PDF_NAME(Encoding)), PDF_NAME(Differences));
        int code = 0;
        for (int i = 0, count = pdf_array_len(ctx, differences); i < count; ++i) {
            pdf_obj* item = pdf_array_get(ctx, differences, i);
            if (pdf_is_int(ctx, item))
                code = pdf_to_int(ctx, item);
            else if (pdf_is_name(ctx, item) && code >= 0 && code < 256)
                names[static_cast<size_t>(code++)] = pdf_to_name(ctx, item);
        }
    }
    fz_catch(ctx)
    {
        read = false;
    }
    return read;
}

// Whether the name tells more than MuPDF reads in it: MuPDF gives the
// glyphs of all other names their characters itself.
bool tellsMore(const char* name)
{
    if (!name)
        return false;
    const int mupdf = fz_unicode_from_glyph_name(name);
    const std::u32string ours = charactersOfGlyphName(name);
    return !ours.empty() && (ours.size() > 1 || mupdf <= 0 || mupdf == FZ_REPLACEMENT_CHARACTER);
}

// The font MuPDF made of the dictionary and the glyph each code draws;
// null when it cannot be loaded.
fz_font* loadGlyphs(fz_context* ctx, pdf_document* doc, pdf_obj* resources, pdf_obj* dictionary,
                    std::array<int, 256>& gids, bool* outOfMemory)
{
    pdf_font_desc* desc = nullptr;
    fz_font* font = nullptr;
    fz_var(desc);
    fz_var(font);
    fz_try(ctx)
    {
        desc = pdf_load_font(ctx, doc, resources, dictionary);
        for (int code = 0; code < 256; ++code)
            gids[static_cast<size_t>(code)] = pdf_font_cid_to_gid(ctx, desc, code);
        font = fz_keep_font(ctx, desc->font);
    }
    fz_always(ctx)
    {
        pdf_drop_font(ctx, desc);
    }
    fz_catch(ctx)
    {
        *outOfMemory = *outOfMemory || fz_caught(ctx) == FZ_ERROR_MEMORY;
        font = nullptr;
    }
    return font;
}

// The page's object; null when it cannot be found.
pdf_obj* lookUpPage(fz_context* ctx, pdf_document* doc, int index, bool* outOfMemory)
{
    pdf_obj* page = nullptr;
    fz_var(page);
    fz_try(ctx)
    {
        page = pdf_lookup_page_obj(ctx, doc, index);
    }
    fz_catch(ctx)
    {
        *outOfMemory = fz_caught(ctx) == FZ_ERROR_MEMORY;
        page = nullptr;
    }
    return page;
}

bool outlineCoversNothing(fz_context* ctx, fz_font* font, int gid)
{
    fz_path* outline = nullptr;
    bool empty = false;
    fz_var(outline);
    fz_var(empty);
    fz_try(ctx)
    {
        if (font->t3procs) {
            empty = fz_is_empty_rect(fz_bound_glyph(ctx, font, gid, fz_identity));
        } else {
            outline = fz_outline_glyph(ctx, font, gid, fz_identity);
            empty = !outline || fz_is_empty_rect(fz_bound_path(ctx, outline, nullptr, fz_identity));
        }
    }
    fz_always(ctx)
    {
        fz_drop_path(ctx, outline);
    }
    fz_catch(ctx)
    {
        empty = false;
    }
    return empty;
}

// The name the font program gives the glyph; empty when it has none (MuPDF
// then gives the glyph's number).
std::string programName(fz_context* ctx, fz_font* font, int gid)
{
    char name[64] = {};
    fz_get_glyph_name(ctx, font, gid, name, sizeof name);
    return std::strspn(name, "0123456789") == std::strlen(name) ? std::string() : std::string(name);
}

} // namespace

// Only fonts whose encodings name a glyph better than MuPDF reads it are
// loaded: those the page draws with are loaded already, and loading others
// costs time.
void pageGlyphNames::readEncodings(fz_context* ctx)
{
    m_encodingsRead = true;
    if (!m_doc)
        return;
    bool outOfMemory = false;
    pdf_obj* page = lookUpPage(ctx, m_doc, m_index, &outOfMemory);
    fontList list;
    if (page && !listPageFonts(ctx, page, list))
        outOfMemory = true;
    for (int i = 0; i < list.count && !outOfMemory; ++i) {
        codeNames names;
        if (!readDifferences(ctx, list.fonts[i], names) || std::none_of(names.begin(), names.end(), tellsMore))
            continue;
        std::array<int, 256> gids;
        m_kept.reserve(m_kept.size() + 1);
        fz_font* font = loadGlyphs(ctx, m_doc, list.resources[i], list.fonts[i], gids, &outOfMemory);
        if (!font)
            continue;
        m_kept.push_back(font);
        auto& byGlyph = m_encodings[font];
        for (size_t code = 0; code < names.size(); ++code)
            if (names[code])
                byGlyph.emplace(gids[code], names[code]);
    }
    if (outOfMemory)
        throw std::bad_alloc();
}

std::string pageGlyphNames::encodingName(fz_context* ctx, fz_font* font, int gid)
{
    if (!m_encodingsRead)
        readEncodings(ctx);
    const auto names = m_encodings.find(font);
    if (names == m_encodings.end())
        return std::string();
    const auto name = names->second.find(gid);
    return name == names->second.end() ? std::string() : name->second;
}

pageGlyphNames::~pageGlyphNames()
{
    for (fz_font* font : m_kept)
        fz_drop_font(m_ctx, font);
}

fz_font* pageGlyphNames::kept(fz_font* font)
{
    m_kept.reserve(m_kept.size() + 1);
    m_kept.push_back(fz_keep_font(m_ctx, font));
    return font;
}

bool pageGlyphNames::leavesNoInk(fz_context* ctx, fz_font* font, int gid)
{
    auto byFont = m_inkless.find(font);
    if (byFont == m_inkless.end())
        byFont = m_inkless.emplace(kept(font), std::unordered_map<int, bool>()).first;
    const auto found = byFont->second.find(gid);
    if (found != byFont->second.end())
        return found->second;
    return byFont->second.emplace(gid, outlineCoversNothing(ctx, font, gid)).first->second;
}

const std::u32string& pageGlyphNames::characters(fz_context* ctx, fz_font* font, int gid)
{
    auto byFont = m_characters.find(font);
    if (byFont == m_characters.end())
        byFont = m_characters.emplace(kept(font), std::unordered_map<int, std::u32string>()).first;
    auto& known = byFont->second;
    const auto found = known.find(gid);
    if (found != known.end())
        return found->second;
    std::u32string characters = charactersOfGlyphName(encodingName(ctx, font, gid).c_str());
    if (characters.empty())
        characters = charactersOfGlyphName(programName(ctx, font, gid).c_str());
    return known.emplace(gid, std::move(characters)).first->second;
}

} // namespace conversion
