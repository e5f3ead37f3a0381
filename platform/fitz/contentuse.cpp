#include "contentuse.h"

#include "fitzlistener.h"

#include <array>
#include <cstring>
#include <string>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace conversion {
namespace {

enum charClass : unsigned char { white, delimiter, regular };

constexpr std::array<charClass, 256> makeClasses()
{
    std::array<charClass, 256> classes{};
    for (auto& c : classes)
        c = regular;
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        classes[c] = white;
    for (const unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        classes[c] = delimiter;
    return classes;
}

constexpr std::array<charClass, 256> kClasses = makeClasses();

bool startsNumber(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The next byte, EOF at the end; the byte stays in the stream.
int peek(fz_context* ctx, fz_stream* stm)
{
    if (stm->rp == stm->wp && fz_available(ctx, stm, 4096) == 0)
        return EOF;
    return *stm->rp;
}

// Passes over white space and numbers, most of a content stream: a number
// is an operand whatever its value, so it is not converted as the lexer
// would. The next byte, which starts another token or a comment; whether a
// number was passed over.
int passPlain(fz_context* ctx, fz_stream* stm, bool& number)
{
    int c;
    while ((c = peek(ctx, stm)) != EOF) {
        if (startsNumber(static_cast<unsigned char>(c))) {
            number = true;
            do
                ++stm->rp;
            while ((c = peek(ctx, stm)) != EOF && kClasses[static_cast<unsigned char>(c)] == regular);
        } else if (kClasses[static_cast<unsigned char>(c)] == white) {
            ++stm->rp;
        } else {
            return c;
        }
    }
    return EOF;
}

constexpr std::size_t kLongestOperator = 3;

// The kind of resource an operator names, or false for any other operator.
bool kindOf(const char* op, resourceKind& kind)
{
    static const struct {
        const char* op;
        resourceKind kind;
    } kOperators[] = {
        {"Tf", resourceKind::font},          {"Do", resourceKind::xobject},      {"sh", resourceKind::shading},
        {"gs", resourceKind::graphicsState}, {"cs", resourceKind::colorSpace},   {"CS", resourceKind::colorSpace},
        {"scn", resourceKind::pattern},      {"SCN", resourceKind::pattern},
    };
    for (const auto& entry : kOperators) {
        if (std::strcmp(op, entry.op) == 0) {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

// Operators that show text, draw an XObject or a shading, or begin an
// inline picture.
bool draws(const char* op)
{
    static const char* const kOperators[] = {"Tj", "TJ", "'", "\"", "Do", "sh", "BI"};
    for (const char* drawing : kOperators)
        if (std::strcmp(op, drawing) == 0)
            return true;
    return false;
}

// Operators that show one string: with an empty one they draw nothing.
bool showsString(const char* op)
{
    return std::strcmp(op, "Tj") == 0 || std::strcmp(op, "'") == 0 || std::strcmp(op, "\"") == 0;
}

// The lexer gives words as keywords, or as tokens of their own (true, R,
// obj...). Every operator is at most three letters long: a longer word is
// an operand. (Words that start as numbers never reach the lexer.)
bool isOperator(pdf_token token, const pdf_lexbuf& buf)
{
    const bool word = token == PDF_TOK_KEYWORD || (token >= PDF_TOK_R && token <= PDF_TOK_NEWOBJ);
    return word && buf.len <= kLongestOperator;
}

// A comment's text, up to the end of its line, as a stream of its own that
// reads from the content.
struct commentLine {
    fz_stream* content;
    unsigned char block[256];
};

int nextOfLine(fz_context* ctx, fz_stream* line, size_t)
{
    auto* state = static_cast<commentLine*>(line->state);
    fz_stream* content = state->content;
    const size_t available = fz_available(ctx, content, sizeof state->block);
    size_t length = 0;
    while (length < available && length < sizeof state->block && content->rp[length] != '\n'
           && content->rp[length] != '\r')
        ++length;
    if (length == 0)
        return EOF;
    std::memcpy(state->block, content->rp, length);
    content->rp += length;
    line->rp = state->block;
    line->wp = state->block + length;
    line->pos += static_cast<int64_t>(length);
    return *line->rp++;
}

void dropNothing(fz_context*, void*)
{
}

// After its data, a picture ends at the next "EI" that white space, a
// delimiter or the end of the content follows. (MuPDF's interpreter looks
// for it so, and has no call of its own for it.)
bool findPictureEnd(fz_context* ctx, fz_stream* content)
{
    int c = fz_read_byte(ctx, content);
    while (c != EOF) {
        if (c != 'E') {
            c = fz_read_byte(ctx, content);
            continue;
        }
        c = fz_read_byte(ctx, content);
        if (c != 'I')
            continue;
        c = fz_peek_byte(ctx, content);
        if (c == EOF || kClasses[static_cast<unsigned char>(c)] != regular)
            return true;
    }
    return false;
}

// Passes over an inline picture whose "BI" was just read, as MuPDF's
// interpreter does: its dictionary up to "ID", the one white space after
// it, its data as MuPDF loads the picture, then up to "EI". Where MuPDF
// cannot load the picture, the content is read on from where it stands,
// as MuPDF reads it on. Catches MuPDF's errors itself. Whether "EI" ended
// the picture.
bool passInlinePicture(fz_context* ctx, pdf_document* pdf, pdf_obj* resources, fz_stream* content,
                       pdf_lexbuf* buf)
{
    pdf_obj* dict = nullptr;
    fz_image* picture = nullptr;
    bool ended = false;
    fz_var(dict);
    fz_var(picture);
    fz_var(ended);
    fz_try(ctx)
    {
        dict = pdf_parse_dict(ctx, pdf, content, buf);
        if (fz_read_byte(ctx, content) == '\r' && fz_peek_byte(ctx, content) == '\n')
            fz_read_byte(ctx, content);
        picture = pdf_load_inline_image(ctx, pdf, resources, dict, content);
        ended = findPictureEnd(ctx, content);
    }
    fz_always(ctx)
    {
        fz_drop_image(ctx, picture);
        pdf_drop_obj(ctx, dict);
    }
    fz_catch(ctx)
    {
        ended = false;
    }
    return ended;
}

// MuPDF's error that ended a reading, FZ_ERROR_NONE when none did.
struct readFailure {
    int code = FZ_ERROR_NONE;
    char message[256] = {};
};

} // namespace

// Reads tokens with MuPDF's lexer. Its calls may jump out of MuPDF's error
// handling: the frames of this class's reading hold plain data only, and
// the C++ work on a token is done by calls that end before the next token
// is read.
class contentUse::lexer {
public:
    lexer(contentUse& use, fz_context* ctx, pdf_document* pdf, fz_stream* content)
        : m_use(use), m_ctx(ctx), m_pdf(pdf), m_content(content)
    {
    }

    // Catches MuPDF's errors: what ended the reading is left in failed.
    void run(readFailure& failed)
    {
        pdf_lexbuf_init(m_ctx, &m_buf, PDF_LEXBUF_SMALL);
        fz_try(m_ctx)
        {
            lex(m_content, m_use.m_content);
        }
        fz_always(m_ctx)
        {
            pdf_lexbuf_fin(m_ctx, &m_buf);
        }
        fz_catch(m_ctx)
        {
            failed.code = fz_caught(m_ctx);
            fz_strlcpy(failed.message, fz_caught_message(m_ctx), sizeof failed.message);
        }
    }

private:
    // The content, or the text of a comment in it (level is then
    // m_use.m_comment): comments in a comment are passed over.
    void lex(fz_stream* stm, operands& level)
    {
        const bool content = &level == &m_use.m_content;
        for (;;) {
            bool number = false;
            const int next = passPlain(m_ctx, stm, number);
            level.pending = level.pending || number;
            if (next == EOF)
                return;
            if (content && next == '%') {
                ++stm->rp;
                readComment();
                continue;
            }
            const pdf_token token = pdf_lex(m_ctx, stm, &m_buf);
            if (token == PDF_TOK_EOF)
                return;
            if (!take(token, level))
                fz_throw(m_ctx, FZ_ERROR_MEMORY, "out of memory for the names a content stream uses");
            const bool op = isOperator(token, m_buf);
            if (op && std::strcmp(m_buf.scratch, "BI") == 0)
                level.pending = !passInlinePicture(m_ctx, m_pdf, m_use.m_resources, stm, &m_buf);
            // An operator the data ends with may have been cut off there.
            if (content)
                m_use.m_operatorAtEnd = op && peek(m_ctx, stm) == EOF;
        }
    }

    // The comment's text read as content, to the end of its line: the
    // drawing operators there are hidden.
    void readComment()
    {
        m_use.m_comment.lastName.clear();
        m_use.m_comment.pending = false;
        m_use.m_comment.stringFilled = false;
        m_use.m_comment.drawings = 0;
        commentLine state;
        state.content = m_content;
        fz_stream* line = nullptr;
        fz_var(line);
        fz_try(m_ctx)
        {
            line = fz_new_stream(m_ctx, &state, nextOfLine, dropNothing);
            lex(line, m_use.m_comment);
        }
        fz_always(m_ctx)
        {
            fz_drop_stream(m_ctx, line);
        }
        fz_catch(m_ctx)
        {
            fz_rethrow(m_ctx);
        }
        m_use.m_hiddenDrawings += m_use.m_comment.drawings;
    }

    // One token; false when there was no memory for it.
    bool take(pdf_token token, operands& level) noexcept
    {
        try {
            if (token == PDF_TOK_NAME) {
                level.lastName.assign(m_buf.scratch, m_buf.len);
                level.pending = true;
            } else if (token == PDF_TOK_STRING) {
                level.stringFilled = m_buf.len > 0;
                level.pending = true;
            } else if (isOperator(token, m_buf)) {
                takeOperator(level);
            } else {
                level.pending = true;
            }
        } catch (...) {
            return false;
        }
        return true;
    }

    void takeOperator(operands& level)
    {
        const char* op = m_buf.scratch;
        resourceKind kind;
        if (&level == &m_use.m_content && !level.lastName.empty() && kindOf(op, kind))
            m_use.m_uses.emplace(kind, level.lastName);
        if (draws(op) && (level.stringFilled || !showsString(op)))
            ++level.drawings;
        level.stringFilled = false;
        level.lastName.clear();
        level.pending = false;
    }

    contentUse& m_use;
    fz_context* m_ctx;
    pdf_document* m_pdf;
    fz_stream* m_content;
    pdf_lexbuf m_buf;
};

void contentUse::read(fz_context* ctx, pdf_document* pdf, fz_stream* content)
{
    m_operatorAtEnd = false;
    readFailure failed;
    {
        // A name MuPDF cuts short, a picture it cannot load: what it says of
        // the tokens it reads is no fault of the data. (The content's own
        // stream tells what goes wrong as it is decoded.)
        const fitzListener unheard(ctx);
        lexer(*this, ctx, pdf, content).run(failed);
    }
    if (failed.code != FZ_ERROR_NONE)
        fz_throw(ctx, failed.code, "%s", failed.message);
}

} // namespace conversion
