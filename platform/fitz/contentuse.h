#ifndef CONTENTUSE_H
#define CONTENTUSE_H

// Which resources a PDF content stream names, and for what: the operators
// that select a font (Tf), draw an XObject (Do) or a shading (sh), set a
// graphics state (gs), a colour space (cs, CS) or a pattern (scn, SCN),
// each with the name it was given. The content is read with MuPDF's own
// lexer, straight from the stream that decodes it; a page's several
// content streams are read one after another. Inline pictures are passed
// over as MuPDF's interpreter passes over them: their data as far as their
// filters and size take it, then up to the "EI" that ends them.
// It also counts the operators that draw (text, XObjects, shadings, inline
// pictures), and those a comment hides: a comment's text read as content.

#include <set>
#include <string>
#include <utility>

struct fz_context;
struct fz_stream;
struct pdf_document;
struct pdf_obj;

namespace conversion {

enum class resourceKind {
    font,         // Tf
    xobject,      // Do: a picture or a form
    shading,      // sh
    graphicsState,  // gs
    colorSpace,   // cs, CS
    pattern,      // scn, SCN with a name
};

class contentUse {
public:
    // resources: those the content draws with, where an inline picture's
    // colour space is looked up; may be null.
    explicit contentUse(pdf_obj* resources) : m_resources(resources) {}

    // Reads a content stream to its end, after those read before. Data that
    // cannot be decoded ends the stream there, as it does for MuPDF; MuPDF's
    // other errors (want of memory) reach the caller as MuPDF's errors, the
    // names read so far kept. What MuPDF says of the tokens and pictures it
    // reads goes unheard: what the content's stream says as it is decoded
    // is the stream's to tell (heardstream.h). Call inside fz_try.
    void read(fz_context* ctx, pdf_document* pdf, fz_stream* content);

    // Each kind and name once.
    const std::set<std::pair<resourceKind, std::string>>& uses() const { return m_uses; }
    // Whether the last stream read ends with a whole operation: no operand
    // or picture waits for more, and the last operator was not cut off
    // where the data ends.
    bool betweenOperations() const { return !m_content.pending && !m_operatorAtEnd; }
    // Operators that draw, outside comments.
    int drawings() const { return m_content.drawings; }
    // Operators that draw, inside comments.
    int hiddenDrawings() const { return m_hiddenDrawings; }

private:
    class lexer;

    // What the tokens since the last operator gave, in the content or in
    // the comment being read.
    struct operands {
        std::string lastName;  // the last name given
        bool pending = false;  // whether any operand was given
        bool stringFilled = false;  // whether the last string given holds a character
        int drawings = 0;
    };

    pdf_obj* m_resources;
    std::set<std::pair<resourceKind, std::string>> m_uses;
    operands m_content;
    operands m_comment;
    bool m_operatorAtEnd = false;
    int m_hiddenDrawings = 0;
};

} // namespace conversion

#endif
