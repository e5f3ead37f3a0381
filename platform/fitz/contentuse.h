#ifndef CONTENTUSE_H
#define CONTENTUSE_H

// Which resources a PDF content stream names, and for what: the operators
// that select a font (Tf), draw an XObject (Do) or a shading (sh), set a
// graphics state (gs), a colour space (cs, CS) or a pattern (scn, SCN),
// each with the name it was given. The bytes come in pieces, as a stream is
// decoded; a page's several content streams may be fed one after another.
// Strings, comments and the data of inline pictures are passed over.
// It also counts the operators that draw (text, XObjects, shadings, inline
// pictures), and those a comment hides: a comment's text read as content.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>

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
    void feed(const unsigned char* data, std::size_t size);
    // Ends the content, and a word that was still being read with it.
    void finish();

    // Each kind and name once.
    const std::set<std::pair<resourceKind, std::string>>& uses() const { return m_uses; }
    // Whether the bytes so far end with a whole operation: no operand,
    // string or picture data waits for more.
    bool betweenOperations() const
    {
        return (m_state == state::between || m_state == state::comment) && !m_operandsPending;
    }
    // Operators that draw, outside comments.
    int drawings() const { return m_drawings; }
    // Operators that draw, inside comments.
    int hiddenDrawings() const { return m_hiddenDrawings; }

private:
    enum class state {
        between, comment, name, nameEscape, number, word, string, stringEscape, hexStart, hexString, pictureData
    };
    static constexpr int kLongestOperator = 3;

    void take(unsigned char c);
    void endName();
    void endWord();
    void endComment();

    std::set<std::pair<resourceKind, std::string>> m_uses;
    state m_state = state::between;
    std::string m_name;
    std::string m_lastName;  // the last name given since the last operator
    char m_word[kLongestOperator + 1] = {};
    int m_wordLength = 0;
    int m_stringDepth = 0;
    bool m_operandsPending = false;  // operands given since the last operator
    bool m_stringFilled = false;  // the last string given since the last operator holds a character
    int m_escapeDigits = 0;
    unsigned m_escapeValue = 0;
    // The last bytes of a picture's data: it ends at "EI" between white space.
    unsigned char m_tail[3] = {};
    int m_drawings = 0;
    int m_hiddenDrawings = 0;
    // The comment being read, read as content.
    std::unique_ptr<contentUse> m_comment;
    bool m_insideComment = false;
};

} // namespace conversion

#endif
