#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "exchange/ExchangeDocument.hpp"

// Follows the items of an exchange document as its bytes come, in pieces of any
// size: tags, comments, processing instructions, CDATA sections, the document type
// declaration and the runs of text between them. It refuses the document as soon as
// one item is longer than the limit, counted in bytes, so that no reader has to hold
// it. Only the few ASCII characters markup is made of are looked at, as code units
// below 0x80: the encoding matters only by the size and order of its code units, and
// the guard holds nothing but its place in the current item. It stands before the
// full parser; the plain-document scanner measures the same items as it reads them.
class ExchangeItemGuard
{
public:
    enum class Units
    {
        Bytes,
        Utf16BigEndian,
        Utf16LittleEndian,
        Ucs4BigEndian,
        Ucs4LittleEndian,
        // An encoding in which a character's bytes may look like markup: the items
        // cannot be told apart without decoding, so the whole document is one item.
        Undivided
    };

    explicit ExchangeItemGuard(Units units, std::size_t limit = ExchangeItemLimit);

    // The document's next bytes; false from the first item longer than the limit on.
    bool Take(std::string_view bytes);

private:
    enum class Item
    {
        Text,
        // After "<", "<!" and "<!-": what comes next tells the item.
        Open,
        Declaration,
        CommentOpening,
        Tag,
        Comment,
        Instruction,
        CData,
        // A document type declaration, or another "<!" declaration.
        Doctype
    };
    // A comment or an instruction inside the internal subset of a document type declaration.
    enum class Nested
    {
        None,
        Comment,
        Instruction
    };

    char Markup(const unsigned char* unit) const;
    std::size_t SkipUnseen(std::string_view bytes, std::size_t at);
    void Step(char c);
    void Begin(Item item);
    void End();
    bool Closes(char c, char mark, int marksBefore);
    void InTag(char c);
    void InDoctype(char c);
    bool OpensNested(char c);

    Units units_;
    std::size_t unitSize_;
    std::size_t limit_;
    bool refused_ = false;
    Item item_ = Item::Text;
    std::size_t length_ = 0;
    // How many of the marks that close the item ("-", "?" or "]") came just before.
    int marks_ = 0;
    char quote_ = 0;
    bool inSubset_ = false;
    Nested nested_ = Nested::None;
    // How much of "<!--" or "<?" inside a document type declaration came just before.
    int opening_ = 0;
    // The bytes of a code unit that the last piece ended within.
    std::array<unsigned char, 4> partial_ {};
    std::size_t partialSize_ = 0;
};
