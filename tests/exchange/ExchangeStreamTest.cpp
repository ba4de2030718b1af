// The exchange document read as a stream in chunks of any size: the bytes that stay
// are handed on in order, each once, and the taken annotation's bytes never.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/ExchangeDocument.hpp"

namespace
{

// Hands the document on in chunks of `chunk` bytes, failing after `failAfter` bytes
// when given, and gathers what is kept.
class ChunkedBytes : public ExchangeBytes
{
public:
    // Without `failAfter`, reads never fail, and the whole of `document` is offered in slices no
    // longer than `chunk`.
    ChunkedBytes(std::string document, std::size_t chunk, std::optional<std::size_t> failAfter = std::nullopt)
        : document_(std::move(document)), chunk_(chunk), failAfter_(failAfter)
    {}

    // The failure check runs only when a call starts, so one read can cross `failAfter`. With
    // chunk 5 and failAfter 2, the first call still returns 5 bytes ("<X><A") and only the second
    // call returns nullopt. At the end of the document it returns 0 rather than nullopt.
    std::optional<std::size_t> Read(char* into, std::size_t capacity) override
    {
        if (failAfter_ && at_ >= *failAfter_) return std::nullopt;
        // `at_` only ever grows by `count`, which is at most the bytes left, so this subtraction
        // cannot wrap; past the end it gives 0.
        const std::size_t count = std::min({capacity, chunk_, document_.size() - at_});
        std::memcpy(into, document_.data() + at_, count);
        at_ += count;
        return count;
    }
    // Appends in call order, so `Kept()` is exactly the concatenation of what the parser handed
    // back, and any duplicate or reordered bytes show up in the comparison.
    void Keep(std::string_view bytes) override { kept_.append(bytes); }

    const std::string& Kept() const { return kept_; }

private:
    std::string document_;
    std::size_t chunk_;
    std::optional<std::size_t> failAfter_;
    std::size_t at_ = 0;
    std::string kept_;
};

// Writes the FF FE byte order mark, then each char followed by a zero byte. This is right only for
// ASCII input: "<X" becomes FF FE 3C 00 58 00.
std::string Utf16Le(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += std::string {c, '\0'};
    return bytes;
}

// Its Point3d text "1 2 3 0" is what the tests expect back as the taken point.
const std::string Point = "<Element type=\"point\" uuid=\"a\"><Point3d>1 2 3 0</Point3d><Origin3d>4 5 0 0</Origin3d></Element>";

// `kept` is the exact byte string the reader must hand on, and `takenPoints` is how many points
// the parsed annotation must hold.
struct StreamCase
{
    const char* label;
    std::string document;
    std::string kept;
    std::size_t takenPoints;
};

std::vector<StreamCase> StreamCases()
{
    // The head hides "<Annotation>" inside a comment, which must not be taken, and uses a
    // single-quoted attribute. `taken` has a space before the start tag's ">" and a newline before
    // the end tag's ">". `tail` holds a second annotation that must stay.
    const std::string head = "<?xml version=\"1.0\"?>\n<!-- <Annotation> -->\n<X>\n <Kopf a='1'/>\n ";
    const std::string taken = "<Annotation >" + Point + "</Annotation\n>";
    const std::string tail = "\n <Annotation>" + Point + "</Annotation>\n</X>\n<!-- Ende -->\n";
    // The "empty" case expects this empty first annotation to stay, with no points, and the later
    // annotation in `tail` to stay as well.
    const std::string empty = "<Annotation></Annotation>";
    return {
        {"first annotation taken", head + taken + tail, head + tail, 1},
        {"empty first annotation stays", head + empty + tail, head + empty + tail, 0},
        {"no annotation", head + "<Note/></X>", head + "<Note/></X>", 0},
        {"annotation at the document's end", "<X>" + taken + "</X>", "<X></X>", 1},
        {"UTF-16LE", Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><X> " + taken + " </X>"),
         Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><X>  </X>"), 1},
    };
}

TEST(ExchangeStream, KeepsEveryByteButTheTakenAnnotationWhateverTheChunks)
{
    for (const StreamCase& c : StreamCases())
    {
        // Chunk 1 splits every tag byte by byte; 1 << 20 exceeds every document here, so the whole
        // file comes in one read.
        for (const std::size_t chunk :
             {std::size_t {1}, std::size_t {2}, std::size_t {7}, std::size_t {64}, std::size_t {1} << 20})
        {
            SCOPED_TRACE(std::string(c.label) + ", chunks of " + std::to_string(chunk));
            ChunkedBytes file(c.document, chunk);
            ExchangeAnnotation annotation;
            AnnotationBytes taken;
            ASSERT_EQ(FindFirstAnnotation(file, annotation, taken), DocumentReading::Parsed);
            EXPECT_EQ(file.Kept(), c.kept);
            // The reported span must account for exactly the bytes dropped: document size minus
            // span length equals the kept size.
            EXPECT_EQ(c.document.size() - (taken.end - taken.begin), c.kept.size());
            ASSERT_EQ(annotation.points.size(), c.takenPoints);
            if (c.takenPoints > 0)
            {
                EXPECT_EQ(annotation.points[0].point3d, "1 2 3 0");
            }
        }
    }
}

// UTF-8 text in another encoding, through the system's converter; a stateful
// encoding ends in its initial state.
std::string Encoded(const std::string& utf8, const char* encoding)
{
    const iconv_t converter = iconv_open(encoding, "UTF-8");
    // `iconv_open` yields (iconv_t)-1 for an encoding the system lacks. The empty result then
    // trips the `ASSERT_FALSE` in the encoding test.
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = utf8;
    // UCS-4 needs at most 4 bytes per UTF-8 byte, and the rest leaves room for shift sequences. If
    // the buffer is too small, `iconv` fails and the result is empty.
    std::string out(utf8.size() * 8 + 16, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    // The second call, with null input, writes any sequence that returns a stateful encoding to
    // its initial state. The `&&` makes it run only if the main conversion succeeded.
    const bool converted = iconv(converter, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1) &&
                           iconv(converter, nullptr, nullptr, &to, &toLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!converted) return {};
    // Keeps only the bytes written; `toLeft` is the unused tail of `out`.
    out.resize(out.size() - toLeft);
    return out;
}

// The taken annotation is cut out from its start tag's "<" to its end tag's ">" in
// every encoding the parser reads, also where a character's bytes hold the byte of
// "<": in ISO-2022-JP U+4E03 is ESC $ B "<7" ESC ( B. The file then still parses,
// and gives up its next annotation the same way.
TEST(ExchangeStream, CutsTheTakenAnnotationExactlyInEveryEncoding)
{
    struct Case
    {
        const char* label;
        const char* declared;
        std::function<std::string(const std::string&)> encoded;
        std::string byteOrderMark;
        std::string note;
    };
    // Turns a converter name into an encoding function, so converted and hand-made encodings share
    // one field.
    const auto through = [](const char* converter) {
        return [converter](const std::string& text) { return Encoded(text, converter); };
    };
    const std::string seven = "\xE4\xB8\x83";  // U+4E03
    // The system's UTF-7 writes even "<" in base 64; a writer of XML writes markup
    // directly, and U+4E03 as "+" and the base 64 of 4E 03.
    const auto utf7 = [&seven](std::string text) {
        // The search resumes at the replacement, and "+TgM-" does not contain `seven`, so each
        // occurrence is replaced once and the loop ends.
        for (std::size_t at = text.find(seven); at != std::string::npos; at = text.find(seven, at))
            text.replace(at, seven.size(), "+TgM-");
        return text;
    };
    // `declared` is written into the XML declaration, while the converter name picks the bytes;
    // they differ, as with EBCDIC-CP-US against IBM037. Each note puts non-ASCII text into
    // attributes, text, comments and content.
    const Case cases[] = {
        {"Shift_JIS", "Shift_JIS", through("SHIFT_JIS"), "", seven},
        {"UTF-7", "UTF-7", utf7, "", seven},
        {"UTF-16LE with mark", "UTF-16", through("UTF-16LE"), "\xFF\xFE", seven + "\xE3\xB0\xBC"},
        {"UTF-16BE with mark", "UTF-16", through("UTF-16BE"), "\xFE\xFF", seven + "\xE3\xB0\xBC"},
        {"UTF-16LE without mark", "UTF-16", through("UTF-16LE"), "", seven},
        {"UTF-16BE without mark", "UTF-16", through("UTF-16BE"), "", seven},
        {"UCS-4", "ISO-10646-UCS-4", through("UCS-4"), "", seven},
        {"UCS-4LE", "ISO-10646-UCS-4", through("UCS-4LE"), "", seven},
        {"EBCDIC", "EBCDIC-CP-US", through("IBM037"), "", "\xC3\xA4"},
        {"ISO-8859-1", "ISO-8859-1", through("ISO-8859-1"), "", "\xC3\xA4"},
        {"ISO-2022-JP", "ISO-2022-JP", through("ISO-2022-JP"), "", seven},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string& n = c.note;
        const auto point = [&n](const char* numbers) {
            return "<Element type=\"point\" uuid=\"" + n + "\"><Point3d>" + numbers +
                   "</Point3d><Origin3d>4 5 0 0</Origin3d></Element>";
        };
        // The byte order mark is prepended raw, not converted. Each piece is encoded on its own,
        // and `Encoded` returns to the initial state, so the pieces concatenate into one valid
        // stream and `find` can locate a piece by its bytes.
        const std::string head =
            c.byteOrderMark + c.encoded(std::string("<?xml version=\"1.0\" encoding=\"") + c.declared +
                                        "\"?>\n<X>\n <Kopf note=\"" + n + "\">" + n + "</Kopf><!--" + n + "-->" + n);
        const std::string first = c.encoded("<Annotation note=\"" + n + "\">" + point("6 7 8 0") + n + "</Annotation>");
        const std::string middle = c.encoded(n + "\n ");
        const std::string second = c.encoded("<Annotation note=\"" + n + "\">" + point("9 9 9 0") + "</Annotation>");
        const std::string tail = c.encoded("\n</X>\n");
        // An empty piece means the converter is missing or the conversion failed.
        ASSERT_FALSE(head.empty() || first.empty() || middle.empty() || second.empty() || tail.empty());

        std::string document = head + first + middle + second + tail;
        // The first pass cuts `first`; `document` then becomes what was kept, so the second pass
        // cuts `second` from the already cut bytes.
        for (const auto& [taken, numbers] : {std::pair {first, "6 7 8 0"}, std::pair {second, "9 9 9 0"}})
        {
            SCOPED_TRACE(numbers);
            // `first` and `second` differ in their numbers, so each byte search lands on its own
            // annotation.
            const std::size_t begin = document.find(taken);
            // Chunks of 3 bytes split multi-byte characters and escape sequences across reads.
            ChunkedBytes file(document, 3);
            ExchangeAnnotation annotation;
            AnnotationBytes cut;
            ASSERT_EQ(FindFirstAnnotation(file, annotation, cut), DocumentReading::Parsed);
            EXPECT_EQ(cut.begin, begin);
            EXPECT_EQ(cut.end, begin + taken.size());
            EXPECT_EQ(file.Kept(), document.substr(0, begin) + document.substr(begin + taken.size()));
            ASSERT_EQ(annotation.points.size(), 1u);
            EXPECT_EQ(annotation.points[0].point3d, numbers);
            // The note was written as the point's uuid, so the id must round-trip to the same
            // UTF-8.
            EXPECT_EQ(annotation.points[0].id.ToUtf8(), n);
            document = file.Kept();
        }
        // After both cuts, only the pieces around the two annotations remain, byte for byte.
        EXPECT_EQ(document, head + middle + tail);
    }
}

TEST(ExchangeStream, TellsAFileThatCannotBeReadFromOneThatDoesNotParse)
{
    // It ends in "<Y/></X>", so dropping the last 4 bytes removes the root's end tag.
    const std::string document = "<X><Annotation>" + Point + "</Annotation><Y/></X>";
    struct Case
    {
        const char* label;
        std::string document;
        std::optional<std::size_t> failAfter;
        DocumentReading expected;
    };
    // With failAfter equal to the size, every byte arrives, but the read that would report the end
    // fails instead; that still counts as `Unreadable`.
    const Case cases[] = {
        {"read fails before the annotation", document, 2, DocumentReading::Unreadable},
        {"read fails after the annotation", document, document.size() - 3, DocumentReading::Unreadable},
        {"read fails at the very end", document, document.size(), DocumentReading::Unreadable},
        {"end tag missing", document.substr(0, document.size() - 4), std::nullopt, DocumentReading::Malformed},
        {"annotation never closed", "<X><Annotation>" + Point, std::nullopt, DocumentReading::Malformed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ChunkedBytes file(c.document, 5, c.failAfter);
        ExchangeAnnotation annotation;
        AnnotationBytes taken;
        EXPECT_EQ(FindFirstAnnotation(file, annotation, taken), c.expected);
        // Both kinds of failure must leave the annotation without points and the span empty.
        EXPECT_TRUE(annotation.points.empty());
        EXPECT_TRUE(taken.Empty());
    }
}

}  // namespace

// Whatever the parser's configuration, a document that declares an entity is
// refused even when nothing uses it, and a DTD's other declarations are still read
// and checked.
TEST(ExchangeStream, RefusesEveryEntityDeclarationAndChecksTheDtd)
{
    // Here the document is passed whole as a string, and the result is compared with a bool.
    const std::string body = "<X><Annotation>" + Point + "</Annotation></X>";
    struct Case
    {
        const char* label;
        std::string doctype;
        bool parsed;
    };
    // The last two cases break the DTD itself: an ELEMENT without a content model, and an internal
    // subset that is never closed.
    const Case cases[] = {
        {"no doctype", "", true},
        {"element declaration", "<!DOCTYPE X [<!ELEMENT X ANY>]>", true},
        {"attribute list", "<!DOCTYPE X [<!ATTLIST X a CDATA #IMPLIED>]>", true},
        {"general entity, unused", "<!DOCTYPE X [<!ENTITY e \"text\">]>", false},
        {"parameter entity, unused", "<!DOCTYPE X [<!ENTITY % p \"text\">]>", false},
        {"external entity, unused", "<!DOCTYPE X [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>", false},
        {"broken declaration", "<!DOCTYPE X [<!ELEMENT X>]>", false},
        {"unclosed internal subset", "<!DOCTYPE X [<!ELEMENT X ANY>", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ExchangeAnnotation annotation;
        AnnotationBytes taken;
        EXPECT_EQ(FindFirstAnnotation(c.doctype + body, annotation, taken), c.parsed);
        // The span is non-empty exactly when parsing succeeded.
        EXPECT_EQ(taken.Empty(), !c.parsed);
    }
}
