// The item guard over documents in every kind of code unit the parser reads, in
// pieces of any size: an item as long as the limit passes, one byte longer is
// refused, whatever markup characters stand inside it without ending it. The scanner
// measures the items of a plain document as the guard does. In an encoding whose
// characters may hold the bytes of markup, the document is one item.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/ExchangeItemGuard.hpp"
#include "exchange/ExchangeScanner.hpp"

namespace
{

using Units = ExchangeItemGuard::Units;

// One kind of item: what opens it, what fills it to the length wanted, what ends it;
// the characters of the markup that may stand inside it come before the fill. The
// document is `shape` with each "@" the item: where there are two, the second
// starts counting anew. A plain document is one the scanner reads.
struct ItemKind
{
    const char* label;
    std::string opening;
    char fill;
    std::string closing;
    std::string shape;
    bool plain;
};

const ItemKind ItemKinds[] = {
    {"text", "a > ] ]> ? ?> - --> ' \" ", 'x', "", "<X>@<a/>@</X>", true},
    {"start tag with quoted markup", "<Kopf a='>\"/>' b=\">'?>\" c", ' ', "=''/>", "<X>@<a/>@</X>", true},
    {"end tag", "</Y", ' ', ">", "<X><Y>@<a/><Y>@</X>", true},
    {"element name", "<P", 'p', "/>", "<X>@<a/>@</X>", true},
    {"comment", "<!-- > - -> ]]> ?> '\" <", ' ', "-->", "<X>@<a/>@</X>", true},
    {"instruction", "<?Scan > ? -> ]]> '\" <?", 'q', "?>", "@<X>@<a/></X>@", true},
    {"CDATA section", "<![CDATA[ > ] ]> ] ]] > --> ?> '\" <", ' ', "]]>", "<X>@<a/>@</X>", true},
    {"document type declaration",
     "<!DOCTYPE X SYSTEM \"a>]'\" [<!ELEMENT X ANY><!-- ]> '\" --><?pi ]> '\"?>"
     "<!ATTLIST X a CDATA '>]\"' b CDATA \"]>'\">",
     ' ', "]>", "@<X/>", false},
    {"XML declaration", "<?xml version=\"1.0\"", ' ', "?>", "@<X/>", true},
    {"white space before the document element", "", ' ', "", "<?xml version='1.0'?>@<X/>", true},
    {"white space behind the document element", "", '\n', "", "<X/>@", true},
};

std::string Item(const ItemKind& kind, std::size_t length)
{
    return kind.opening + std::string(length - kind.opening.size() - kind.closing.size(), kind.fill) + kind.closing;
}

std::string Document(const ItemKind& kind, std::size_t length)
{
    const std::string item = Item(kind, length);
    std::string document;
    for (const char c : kind.shape) document += c == '@' ? item : std::string(1, c);
    return document;
}

std::string Widened(const std::string& ascii, std::size_t size, bool bigEndian)
{
    std::string out;
    for (const char c : ascii)
    {
        std::string unit(size, '\0');
        unit[bigEndian ? size - 1 : 0] = c;
        out += unit;
    }
    return out;
}

struct Encoding
{
    const char* label;
    Units units;
    std::size_t unitSize;
    std::string (*encode)(const std::string&);
};

const Encoding Encodings[] = {
    {"bytes", Units::Bytes, 1, [](const std::string& text) { return text; }},
    {"UTF-16BE", Units::Utf16BigEndian, 2, [](const std::string& text) { return Widened(text, 2, true); }},
    {"UTF-16LE", Units::Utf16LittleEndian, 2, [](const std::string& text) { return Widened(text, 2, false); }},
    {"UCS-4BE", Units::Ucs4BigEndian, 4, [](const std::string& text) { return Widened(text, 4, true); }},
    {"UCS-4LE", Units::Ucs4LittleEndian, 4, [](const std::string& text) { return Widened(text, 4, false); }},
};

bool TakenInPieces(ExchangeItemGuard& guard, const std::string& document, std::size_t piece)
{
    bool taken = true;
    for (std::size_t at = 0; at < document.size(); at += piece) taken = guard.Take(document.substr(at, piece));
    return taken;
}

TEST(ExchangeItemGuard, PassesAnItemAsLongAsTheLimitAndRefusesOneByteMore)
{
    constexpr std::size_t Length = 200;
    for (const Encoding& encoding : Encodings)
    {
        for (const ItemKind& kind : ItemKinds)
        {
            const std::string document = encoding.encode(Document(kind, Length));
            ASSERT_FALSE(document.empty()) << encoding.label;
            const std::size_t limit = Length * encoding.unitSize;
            for (const std::size_t piece : {std::size_t {1}, std::size_t {3}, std::size_t {7}, document.size()})
            {
                SCOPED_TRACE(std::string(encoding.label) + ", " + kind.label + ", pieces of " + std::to_string(piece));
                ExchangeItemGuard asLong(encoding.units, limit);
                EXPECT_TRUE(TakenInPieces(asLong, document, piece));
                ExchangeItemGuard shorter(encoding.units, limit - 1);
                EXPECT_FALSE(TakenInPieces(shorter, document, piece));
                // Once refused, refused for good.
                EXPECT_FALSE(shorter.Take(encoding.encode("<X/>")));
            }
        }
    }
}

PlainDocumentScan::Step ScannedInPieces(const std::string& document, std::size_t limit, std::size_t piece)
{
    PlainDocumentScan scan(limit);
    std::size_t upTo = 0;
    PlainDocumentScan::Step step = PlainDocumentScan::Step::NeedMore;
    while (step == PlainDocumentScan::Step::NeedMore)
    {
        upTo = std::min(upTo + piece, document.size());
        const std::size_t held = scan.HeldFrom();
        step = scan.Resume(std::string_view(document).substr(held, upTo - held), upTo == document.size());
    }
    return step;
}

// The scanner measures the items of a plain document as the guard does, wherever its
// pieces end; any other document it leaves to the parser, whose guard measures it.
TEST(ExchangeItemGuard, TheScannerMeasuresPlainItemsAlike)
{
    constexpr std::size_t Length = 200;
    using Step = PlainDocumentScan::Step;
    for (const ItemKind& kind : ItemKinds)
    {
        const std::string document = Document(kind, Length);
        for (const std::size_t piece : {std::size_t {1}, std::size_t {3}, std::size_t {64}, document.size()})
        {
            SCOPED_TRACE(std::string(kind.label) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(ScannedInPieces(document, Length, piece), kind.plain ? Step::Done : Step::LeftToParser);
            EXPECT_EQ(ScannedInPieces(document, Length - 1, piece), kind.plain ? Step::ItemTooLong : Step::LeftToParser);
        }
    }
}

TEST(ExchangeItemGuard, TakesAnUndividedDocumentAsOneItem)
{
    ExchangeItemGuard guard(Units::Undivided, 10);
    EXPECT_TRUE(guard.Take("<X>a</X>"));
    EXPECT_TRUE(guard.Take("<>"));
    EXPECT_FALSE(guard.Take("<"));
}

}  // namespace
