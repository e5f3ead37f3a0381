#include "pagetree.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

extern "C" {
#include <mupdf/pdf.h>
}

namespace conversion {
namespace {

enum class kidKind { none, notPage, page, node, unreadable };

// A node lists kids; anything else in the tree stands for a page.
bool isNode(fz_context* ctx, pdf_obj* obj)
{
    pdf_obj* type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
    if (pdf_name_eq(ctx, type, PDF_NAME(Pages)))
        return true;
    return !pdf_name_eq(ctx, type, PDF_NAME(Page)) && pdf_is_array(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Kids)));
}

// What kid index of node is: none past the last; a kid that is no
// dictionary (missing, or a stray value) is no page. Catches MuPDF's errors
// itself, so the walk keeps no C++ object inside MuPDF's error handling.
kidKind readKid(fz_context* ctx, pdf_obj* node, int index, pdf_obj** kid)
{
    kidKind kind = kidKind::none;
    fz_var(kind);
    fz_try(ctx)
    {
        pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        if (index < pdf_array_len(ctx, kids)) {
            *kid = pdf_array_get(ctx, kids, index);
            if (!pdf_is_dict(ctx, *kid))
                kind = kidKind::notPage;
            else
                kind = isNode(ctx, *kid) ? kidKind::node : kidKind::page;
        }
    }
    fz_catch(ctx)
    {
        kind = kidKind::unreadable;
    }
    return kind;
}

struct treeStep {
    pdf_obj* node;  // kept while on the path
    int next;
};

// Reading a page's dictionary parses the whole object stream it lies in
// (its links and annotations, say): the parsed objects nothing holds go
// every so many pages, so the walk of a long document stays small. Those of
// the last pages walked stay: the first pages read need them again. Each
// letting go walks the whole object table, so a file with a large table
// lets go less often: the walk's cost stays in proportion to its pages.
constexpr int kPagesBetweenReleases = 256;
constexpr int kTableShareBetweenReleases = 1024;

void letGo(fz_context* ctx, pdf_document* pdf)
{
    fz_try(ctx)
    {
        pdf_clear_xref(ctx, pdf);
    }
    fz_catch(ctx)
    {
    }
}

// The pages below root in document order, counted up to limit. A node met
// again (a loop, or one listed twice) is passed over, so each object is
// read at most once; the walk ends where the tree cannot be read.
int countLeaves(fz_context* ctx, pdf_document* pdf, pdf_obj* root, int limit)
{
    std::unordered_set<int> entered;
    std::vector<treeStep> path{{pdf_keep_obj(ctx, root), 0}};
    if (pdf_is_indirect(ctx, root))
        entered.insert(pdf_to_num(ctx, root));
    const int releaseEvery = std::max(kPagesBetweenReleases, pdf_xref_len(ctx, pdf) / kTableShareBetweenReleases);
    int found = 0;
    while (!path.empty() && found < limit) {
        treeStep& step = path.back();
        pdf_obj* kid = nullptr;
        switch (readKid(ctx, step.node, step.next++, &kid)) {
        case kidKind::none:
            pdf_drop_obj(ctx, step.node);
            path.pop_back();
            break;
        case kidKind::unreadable:
            limit = found;
            break;
        case kidKind::notPage:
            break;
        case kidKind::page:
            if (++found % releaseEvery == 0)
                letGo(ctx, pdf);
            break;
        case kidKind::node:
            if (!pdf_is_indirect(ctx, kid) || entered.insert(pdf_to_num(ctx, kid)).second)
                path.push_back({pdf_keep_obj(ctx, kid), 0});
            break;
        }
    }
    for (const treeStep& step : path)
        pdf_drop_obj(ctx, step.node);
    return found;
}

// The count MuPDF takes, the number as written and the root; false when
// the tree cannot be read.
bool readRoot(fz_context* ctx, fz_document* doc, pageTreeCount& count, pdf_obj** root)
{
    bool read = true;
    fz_var(read);
    fz_try(ctx)
    {
        const int named = fz_count_pages(ctx, doc);
        count.pages = named;
        count.claimed = named;
        pdf_document* pdf = pdf_document_from_fz_document(ctx, doc);
        if (pdf) {
            *root = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages");
            // MuPDF reads the number as an int; the log tells the one written.
            const long long written = pdf_to_int64(ctx, pdf_dict_get(ctx, *root, PDF_NAME(Count)));
            if (written > count.claimed)
                count.claimed = written;
        }
    }
    fz_catch(ctx)
    {
        read = false;
    }
    return read;
}

} // namespace

pageTreeCount countPageTree(fz_context* ctx, fz_document* doc)
{
    pageTreeCount count;
    pdf_obj* root = nullptr;
    if (!readRoot(ctx, doc, count, &root)) {
        count = pageTreeCount();
        count.pages = -1;
        return count;
    }
    if (root && count.pages > 0) {
        count.pages = countLeaves(ctx, pdf_document_from_fz_document(ctx, doc), root, count.pages);
    }
    return count;
}

} // namespace conversion
