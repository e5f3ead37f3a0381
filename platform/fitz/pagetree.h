#ifndef PAGETREE_H
#define PAGETREE_H

// How many pages a PDF has: those its page tree holds, never merely the
// number it claims. A tree of a few hundred bytes can claim billions of
// pages over one real page; every count the program uses (the task list,
// the page lists, both modes, the preview) comes from here, so no work or
// memory is ever sized by the claim.

extern "C" {
#include <mupdf/fitz.h>
}

namespace conversion {

struct pageTreeCount {
    int pages = 0;           // the pages that exist, at most the claimed number; -1: unreadable tree
    long long claimed = 0;   // the number the tree's root names
};

// Walks the page tree once, each node at most once whatever its links, so
// the walk costs what the file holds. A document that is no PDF is taken
// at its word. Throws nothing: call it outside MuPDF's error handling.
pageTreeCount countPageTree(fz_context* ctx, fz_document* doc);

} // namespace conversion

#endif
