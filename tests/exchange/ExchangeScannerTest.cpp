// The fast scanner of plain exchange documents against the full XML parser: the
// scanner may leave any document to the parser, but a document it takes must parse,
// and give the same points, the same taken bytes and the same kept bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "e57/XercesGuard.hpp"
#include "exchange/ExchangeDocument.hpp"
#include "exchange/ExchangeScanner.hpp"

namespace
{

// An in-memory byte source standing in for a file. Read hands out the document from where the last
// read stopped, Keep gathers the bytes the reading passes back, and Restart rewinds to the first
// byte, drops what was kept and counts the restart.
class DocumentBytes : public ExchangeBytes
{
public:
    explicit DocumentBytes(std::string document) : document_(std::move(document)) {}

    std::optional<std::size_t> Read(char* into, std::size_t capacity) override
    {
        // Recorded before the count is clamped to 4096, so it is the size the reading itself asked
        // for.
        largestAsk_ = std::max(largestAsk_, capacity);
        // The count is bounded by the capacity, by 4096 and by what is left. For example, a
        // 10000-byte document read with a capacity of 8192 gives 4096, 4096, 1808 and then 0 with
        // nothing copied.
        const std::size_t count = std::min({capacity, std::size_t {4096}, document_.size() - at_});
        std::memcpy(into, document_.data() + at_, count);
        at_ += count;
        return count;
    }
    // Appends across calls, so Kept is the concatenation of everything passed back since the last
    // restart.
    void Keep(std::string_view bytes) override { kept_.append(bytes); }
    // Always succeeds; kept_ is cleared so that the bytes kept after a restart are those of the
    // second pass alone.
    bool Restart() override
    {
        at_ = 0;
        kept_.clear();
        ++restarts_;
        return true;
    }

    const std::string& Kept() const { return kept_; }
    int Restarts() const { return restarts_; }
    // The most bytes the reading asked for at once: it grows with the bytes the scan holds.
    std::size_t LargestAsk() const { return largestAsk_; }

private:
    std::string document_;
    std::size_t at_ = 0;
    std::string kept_;
    int restarts_ = 0;
    std::size_t largestAsk_ = 0;
};

// Everything a reading tells, as one text, so that two readings compare at a glance.
std::string Outcome(DocumentReading reading, const std::string& kept, const ExchangeAnnotation& annotation,
                    const AnnotationBytes& taken)
{
    // Every reading but Parsed gives the same text, so two failed readings compare equal whatever
    // bytes they kept.
    if (reading != DocumentReading::Parsed) return "not parsed";
    std::string told = "taken " + std::to_string(taken.begin) + "-" + std::to_string(taken.end) + "; point seen " +
                       std::to_string(annotation.pointSeen) + ", origin seen " + std::to_string(annotation.originSeen);
    for (const ExchangePoint& point : annotation.points)
        told += "; [" + point.id.ToUtf8() + "|" + point.point3d + "|" + point.origin3d + "]";
    return told + "; kept: " + kept;
}

// The full parser alone, from the first byte: the reference every other reading here is compared
// with.
std::string ParsedByParser(const std::string& document)
{
    DocumentBytes file(document);
    ExchangeAnnotation annotation;
    AnnotationBytes taken;
    const DocumentReading reading = ParseFirstAnnotation(file, annotation, taken);
    return Outcome(reading, file.Kept(), annotation, taken);
}

// The reading the import does: the scanner where it can, the parser otherwise.
std::string ReadAsImported(const std::string& document)
{
    DocumentBytes file(document);
    ExchangeAnnotation annotation;
    AnnotationBytes taken;
    // FindFirstAnnotation chooses between scanner and parser itself; building the same Outcome
    // text makes its result comparable with ParsedByParser's, kept bytes included.
    const DocumentReading reading = FindFirstAnnotation(file, annotation, taken);
    return Outcome(reading, file.Kept(), annotation, taken);
}

// A point with id "p" whose texts, "1 2 3 0" and "4 5 0 0", many cases below expect exactly.
const std::string Point = "<Element type=\"point\" uuid=\"p\"><Point3d>1 2 3 0</Point3d><Origin3d>4 5 0 0</Origin3d></Element>";

std::string InAnnotation(const std::string& content) { return "<X><Annotation>" + content + "</Annotation></X>"; }

// Wraps innermost in `levels` pairs of <n> elements, e.g. Nested(2, "") gives "<n><n></n></n>".
std::string Nested(int levels, const std::string& innermost)
{
    std::string nest = innermost;
    for (int i = 0; i < levels; ++i) nest = "<n>" + nest + "</n>";
    return nest;
}

// Repeated("ab", 3) gives "ababab"; a count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// What a table document must do. Scanned means the scanner takes it and the parser parses it.
// LeftToParser means the scanner gives it up and the parser parses it. Malformed means the parser
// refuses it.
enum class Expect
{
    Scanned,
    LeftToParser,
    Malformed
};

struct DocumentCase
{
    const char* label;
    std::string document;
    Expect expect;
};

// Built anew on each call. Other tests look cases up by label, so a label changed here makes those
// lookups fail.
std::vector<DocumentCase> DocumentCases()
{
    const std::string annotation = "<Annotation>" + Point + "</Annotation>";
    // Nesting is counted from the document element: "<X>" around Nested(255, "") makes 256 element
    // levels, which are scanned. One more element, or any text, comment or instruction inside the
    // 256th level, is expected to be refused by the parser.
    return {
        // What PointCab writes, and the plain variations of it.
        {"as PointCab writes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PointCabExchange>\n  " + annotation + "\n  " + annotation +
             "\n</PointCabExchange>\n",
         Expect::Scanned},
        {"declaration in single quotes, spaced, standalone",
         "<?xml version = '1.0' encoding='utf-8' standalone='no' ?><X>" + annotation + "</X>", Expect::Scanned},
        {"no declaration, comments around", "<!-- a -->\r\n<X a='1' b=\"2\">" + annotation + "</X>\n<!--->-->\n",
         Expect::Scanned},
        {"comment alone in the annotation", "<X><Annotation><!-- c --></Annotation>" + annotation + "</X>", Expect::Scanned},
        {"blank alone in the annotation", "<X><Annotation> </Annotation>" + annotation + "</X>", Expect::Scanned},
        {"empty annotation stays", "<X><Annotation/>" + annotation + "</X>", Expect::Scanned},
        {"empty annotation with end tag stays", "<X><Annotation a='1'></Annotation >" + annotation + "</X>", Expect::Scanned},
        {"annotation below another element", "<X><Y>" + annotation + "</Y>" + annotation + "</X>", Expect::Scanned},
        {"the document element itself is no annotation", annotation, Expect::Scanned},
        {"no annotation", "<X><Note>a &amp; b</Note></X>", Expect::Scanned},
        {"text in CDATA and across children",
         InAnnotation("<Element type='point' uuid='c'><Point3d><![CDATA[1 2]]> <b>3</b><!--x--> 0</Point3d>"
                      "<Origin3d><![CDATA[]]>4 5 0 0</Origin3d></Element>"),
         Expect::Scanned},
        {"last text of a kind counts, deeper ones do not",
         InAnnotation("<Element type='point'><Point3d>1 1 1 0</Point3d><Point3d>2 2 2 0</Point3d><x><Origin3d>9</Origin3d></x>"
                      "</Element>"),
         Expect::Scanned},
        {"references and white space in values",
         InAnnotation("<Element type=\"&#112;oint\" uuid=\"a&amp;b&#x9;c&#10;d\t\te\r\nf\rg&lt;&gt;&apos;&quot;\">"
                      "<Point3d>1&#x20;2\r\n3\r4</Point3d><Origin3d>&#53; 6 0 0</Origin3d></Element>"),
         Expect::Scanned},
        {"characters beyond ASCII",
         InAnnotation("<Element type='point' uuid='Größe-€-\xF0\x9D\x84\x9E-&#xA0;&#x10FFFF;'><Point3d>1 2 3 \xC2\xA0</Point3d>"
                      "<Origin3d>4 5 0 0 &#x1D11E;</Origin3d></Element>"),
         Expect::Scanned},
        {"non-characters the parser takes", "<X a='\xEF\xB7\x90'>\xF0\x9F\xBF\xBE&#xFDEF;" + annotation + "</X>",
         Expect::Scanned},
        {"points not named or typed so", InAnnotation("<Element type='Point'/><element type='point'/><Element/>" + Point),
         Expect::Scanned},
        {"origin outside a point",
         InAnnotation("<Element type='line'><Origin3d>1 2 0 0</Origin3d></Element>"
                      "<Element type='point'><Point3d>1 2 3 0</Point3d></Element>"),
         Expect::Scanned},
        {"brackets and greater-than in text and values", "<X a='] > ]]'>]>] ]]" + annotation + "</X>", Expect::Scanned},
        {"many predefined references", "<X><Note>" + Repeated("&amp;", 12000) + "</Note>" + annotation + "</X>", Expect::Scanned},
        {"deepest level allowed", "<X>" + annotation + Nested(255, "") + "</X>", Expect::Scanned},
        {"instructions everywhere",
         "<?xml version=\"1.0\"?>\n<?style href='s.css' ?>\r\n<X><?pi ?? > <& ]]> --?><Annotation note='a>b'><?in annotation?>"
         "<Element type='point' uuid='a&lt;\r\nb\tc'><Point3d>1 <?cut\r\n?>2 3 0</Point3d><Origin3d>4 5 0 0</Origin3d>"
         "</Element></Annotation></X>\r\n<?end?>",
         Expect::Scanned},
        {"instruction alone in the annotation", "<X><Annotation><?only?></Annotation>" + annotation + "</X>", Expect::Scanned},
        {"instruction targets that only begin like the declaration's",
         "<?xml-stylesheet href='a'?><X><?xml-x?><?XMLa b?><?xm?><?a.b-c_d \t?>" + annotation + "</X>", Expect::Scanned},
        {"types near point",
         InAnnotation("<Element type='points' uuid='1'/><Element type='poin' uuid='2'/><Element type='pointpoint' uuid='3'/>"
                      "<Element uuid=\"4\" type=\"&#112;oint\"><Point3d>6 7 8 0</Point3d></Element>"),
         Expect::Scanned},
        {"white space around equals signs and in tags",
         "<X a = \"1\"\n\tb\r\n=\r\n'2' ><Annotation\r\n c='3'\n>" + Point + "</Annotation ></X>", Expect::Scanned},

        // Well-formed, but beyond the plain form.
        {"byte-order mark", "\xEF\xBB\xBF<X>" + annotation + "</X>", Expect::LeftToParser},
        {"doctype", "<!DOCTYPE X><X>" + annotation + "</X>", Expect::LeftToParser},
        {"instruction target with a colon", "<X><?a:b c?>" + annotation + "</X>", Expect::LeftToParser},
        {"instruction with a delete character", "<X><?pi \x7F?>" + annotation + "</X>", Expect::LeftToParser},
        {"name with a colon", "<X><a:b/>" + annotation + "</X>", Expect::LeftToParser},
        {"name beyond ASCII", "<X><Größe/>" + annotation + "</X>", Expect::LeftToParser},
        {"other encoding declared", "<?xml version='1.0' encoding='ISO-8859-1'?><X>" + annotation + "</X>", Expect::LeftToParser},
        {"version 1.1", "<?xml version='1.1'?><X>" + annotation + "</X>", Expect::LeftToParser},
        {"UTF-16", std::string("\xFF\xFE<\0X\0/\0>\0", 10), Expect::LeftToParser},
        {"next line character",
         "<X>a\xC2\x85"
         "b" +
             annotation + "</X>",
         Expect::LeftToParser},
        {"line separator",
         "<X>a\xE2\x80\xA8"
         "b" +
             annotation + "</X>",
         Expect::LeftToParser},
        {"delete character",
         "<X>a\x7F"
         "b" +
             annotation + "</X>",
         Expect::LeftToParser},
        {"long character reference", "<X>&#0000000065;" + annotation + "</X>", Expect::LeftToParser},
        {"sequence cut at the very end, which the parser lets pass", "<X>" + annotation + "</X>\xE2\x82", Expect::LeftToParser},
        {"many attributes",
         "<X" +
             [] {
                 // Sixty-five distinct attributes, a0 to a64, on the one start tag of the document
                 // element; the scanner is expected to leave such a tag to the parser.
                 std::string attributes;
                 for (int i = 0; i < 65; ++i) attributes += " a" + std::to_string(i) + "='1'";
                 return attributes;
             }() +
             ">" + annotation + "</X>",
         Expect::LeftToParser},

        // Not well-formed: the parser refuses them.
        {"empty document", "", Expect::Malformed},
        {"lone continuation byte", "<X>\x80" + annotation + "</X>", Expect::Malformed},
        {"overlong slash", "<X>\xC0\xAF" + annotation + "</X>", Expect::Malformed},
        {"encoded surrogate", "<X>\xED\xA0\x80" + annotation + "</X>", Expect::Malformed},
        {"byte beyond UTF-8", "<X>\xF5\x80\x80\x80" + annotation + "</X>", Expect::Malformed},
        {"non-character FFFE", "<X>\xEF\xBF\xBE" + annotation + "</X>", Expect::Malformed},
        {"control character", "<X>\x01" + annotation + "</X>", Expect::Malformed},
        {"null byte", std::string("<X>\0", 4) + annotation + "</X>", Expect::Malformed},
        {"reference to null", "<X>&#0;" + annotation + "</X>", Expect::Malformed},
        {"reference to a surrogate", "<X a='&#xD800;'>" + annotation + "</X>", Expect::Malformed},
        {"reference beyond Unicode", "<X>&#x110000;" + annotation + "</X>", Expect::Malformed},
        {"reference with capital X", "<X>&#X41;" + annotation + "</X>", Expect::Malformed},
        {"reference without digits", "<X>&#;" + annotation + "</X>", Expect::Malformed},
        {"undeclared entity", "<X>&nbsp;" + annotation + "</X>", Expect::Malformed},
        {"reference without semicolon", "<X>&amp " + annotation + "</X>", Expect::Malformed},
        {"bare ampersand in a value", "<X a='a & b'>" + annotation + "</X>", Expect::Malformed},
        {"less-than in a value", "<X a='a < b'>" + annotation + "</X>", Expect::Malformed},
        {"duplicate attribute", "<X a='1' a='2'>" + annotation + "</X>", Expect::Malformed},
        {"attributes without space", "<X a='1'b='2'>" + annotation + "</X>", Expect::Malformed},
        {"unquoted value", "<X a=1>" + annotation + "</X>", Expect::Malformed},
        {"CDATA end in text", "<X>a ]]> b" + annotation + "</X>", Expect::Malformed},
        {"end tag not matching", "<X>" + annotation + "<a></b></X>", Expect::Malformed},
        {"end tag without element", "<X>" + annotation + "</X></X>", Expect::Malformed},
        {"document element never closed", "<X>" + annotation, Expect::Malformed},
        {"annotation never closed", "<X><Annotation>" + Point, Expect::Malformed},
        {"text behind the document element", "<X>" + annotation + "</X>text", Expect::Malformed},
        {"second document element", "<X>" + annotation + "</X><Y/>", Expect::Malformed},
        {"text before the document element", "text<X>" + annotation + "</X>", Expect::Malformed},
        {"double hyphen in a comment", "<X><!-- a -- b -->" + annotation + "</X>", Expect::Malformed},
        {"comment ending in a hyphen", "<X><!-- a --->" + annotation + "</X>", Expect::Malformed},
        {"declaration not at the start", "\n<?xml version='1.0'?><X>" + annotation + "</X>", Expect::Malformed},
        {"declaration without version", "<?xml encoding='UTF-8'?><X>" + annotation + "</X>", Expect::Malformed},
        {"declaration without anything", "<?xml?><X>" + annotation + "</X>", Expect::Malformed},
        {"instruction named xml", "<X><?xml x?>" + annotation + "</X>", Expect::Malformed},
        {"empty instruction named xml in any case", "<X><?XmL?>" + annotation + "</X>", Expect::Malformed},
        {"instruction before the declaration", "<?pi?><?xml version='1.0'?><X>" + annotation + "</X>", Expect::Malformed},
        {"instruction without target", "<X><? pi?>" + annotation + "</X>", Expect::Malformed},
        {"instruction target without a blank after it", "<X><?pi?x?>" + annotation + "</X>", Expect::Malformed},
        {"instruction never closed", "<X>" + annotation + "<?pi ?</X>", Expect::Malformed},
        {"value never closed", "<X>" + annotation + "<a b='c></a></X>", Expect::Malformed},
        {"end of an empty-element tag as text", "<X>" + annotation + "<a>/></X>", Expect::Malformed},
        {"space in an empty-element tag", "<X>" + annotation + "<a / ></X>", Expect::Malformed},
        {"element below the deepest level", "<X>" + annotation + Nested(256, "") + "</X>", Expect::Malformed},
        {"text below the deepest level", "<X>" + annotation + Nested(255, " ") + "</X>", Expect::Malformed},
        {"comment below the deepest level", "<X>" + annotation + Nested(255, "<!---->") + "</X>", Expect::Malformed},
        {"instruction below the deepest level", "<X>" + annotation + Nested(255, "<?pi?>") + "</X>", Expect::Malformed},
    };
}

// The tests built on this fixture get the guard for every parser reading they make, including the
// many readings made in the loops.
class ExchangeScanner : public ::testing::Test
{
protected:
    // Xerces stays started for the whole test rather than once per document.
    e57::XercesGuard xml_;
};

// For each table case, the scanner's taking must match Expect::Scanned and the parser's refusal
// must match Expect::Malformed. The import's reading must give exactly the parser's outcome text,
// whether or not the scanner took the document.
TEST_F(ExchangeScanner, TakesPlainDocumentsAsTheParserDoesAndLeavesTheRestToIt)
{
    for (const DocumentCase& c : DocumentCases())
    {
        SCOPED_TRACE(c.label);
        // Only whether the whole-document scan gives a result is checked here; what it found
        // reaches the comparison through ReadAsImported.
        const bool scanned = ScanPlainDocument(c.document).has_value();
        const std::string parsed = ParsedByParser(c.document);
        EXPECT_EQ(scanned, c.expect == Expect::Scanned);
        EXPECT_EQ(parsed == "not parsed", c.expect == Expect::Malformed) << parsed;
        EXPECT_EQ(ReadAsImported(c.document), parsed);
    }
}

// What the parser finds in the plain documents, worked out by hand: the scanner must
// find the same, which the comparison above checks once these hold.
TEST_F(ExchangeScanner, FindsTheTextsAndIdsAsWritten)
{
    // Expected texts as the parser gives them. In "references and white space in values", &#x9;
    // becomes a tab, &#10; a line feed, each literal tab a blank, CR LF one blank and a lone CR
    // one blank, giving "a&b\tc\nd  e f g<>'\"". In text, "1&#x20;2\r\n3\r4" becomes "1 2\n3\n4".
    struct Case
    {
        const char* label;
        std::string id, point3d, origin3d;
    };
    // In "last text of a kind counts", the element has no uuid, so the id is empty. Of its two
    // Point3d texts the second is taken, and the Origin3d below <x> is not, so origin3d is empty.
    const Case cases[] = {
        {"references and white space in values", "a&b\tc\nd  e f g<>'\"", "1 2\n3\n4", "5 6 0 0"},
        {"text in CDATA and across children", "c", "1 2 3 0", "4 5 0 0"},
        {"last text of a kind counts, deeper ones do not", "", "2 2 2 0", ""},
        {"characters beyond ASCII", "Größe-€-\xF0\x9D\x84\x9E-\xC2\xA0\xF4\x8F\xBF\xBF", "1 2 3 \xC2\xA0",
         "4 5 0 0 \xF0\x9D\x84\x9E"},
        {"instructions everywhere", "a< b c", "1 2 3 0", "4 5 0 0"},
        {"types near point", "4", "6 7 8 0", ""},
    };
    const std::vector<DocumentCase> documents = DocumentCases();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Cases are found by label in DocumentCases; a label missing there stops the case at the
        // ASSERT_NE below.
        const auto document = std::find_if(documents.begin(), documents.end(),
                                           [&](const DocumentCase& d) { return d.label == std::string(c.label); });
        ASSERT_NE(document, documents.end());
        const std::optional<ScannedDocument> scanned = ScanPlainDocument(document->document);
        ASSERT_TRUE(scanned.has_value());
        // Each chosen document holds one element counted as a point. In "types near point" only
        // the element whose type reads "point" once its reference is resolved counts, so the id is
        // "4".
        ASSERT_EQ(scanned->annotation.points.size(), 1u);
        const ExchangePoint& point = scanned->annotation.points[0];
        EXPECT_EQ(point.id.ToUtf8(), c.id);
        EXPECT_EQ(point.point3d, c.point3d);
        EXPECT_EQ(point.origin3d, c.origin3d);
    }
}

// Documents far larger than the pieces the import scans at once: whatever item
// crosses the border of two pieces (the annotation, a text with references and line
// ends, a comment, a CDATA section, a tag with long values, an instruction), the
// result is the parser's; and a document that leaves the plain form only far behind
// its start is read again from its first byte by the parser.
TEST_F(ExchangeScanner, ReadsLargeDocumentsPieceByPieceAsTheParserDoes)
{
    const std::string annotation = "<Annotation>" + Point + "</Annotation>";
    // Each item is placed at byte `before`, right ahead of the first annotation. The items are the
    // annotation itself, text with references and line ends, a 70000-byte comment, a 70000-byte
    // CDATA section, a tag with a 600-byte value, an instruction, and a name with a colon that
    // leaves the plain form.
    const std::string items[] = {
        annotation,
        "<Note>a&amp;b&#x20AC;\r\nc\r\xC3\xA4]]]" + std::string(300, 'x') + "</Note>",
        "<!--" + std::string(70000, '-' + 1) + "-->",
        "<![CDATA[" + std::string(70000, 'c') + "]]>",
        "<Kopf a='" + std::string(600, 'v') + "' b=\"&lt;\r\n\"/>",
        "<?late instruction?>",
        "<late:name/>",
    };
    const std::string filler = "<Kopf a=\"1\">Text &amp; mehr</Kopf>\n";
    for (const std::string& item : items)
    {
        // Item offsets run from near the start to beyond 530000 bytes. The 2000 fillers behind the
        // annotation keep each document going far past the 4096-byte reads DocumentBytes gives.
        for (const std::size_t before : {std::size_t {100}, std::size_t {262100}, std::size_t {262130}, std::size_t {262150},
                                         std::size_t {300000}, std::size_t {530000}})
        {
            std::string document = "<?xml version=\"1.0\"?>\n<X>";
            while (document.size() + filler.size() < before) document += filler;
            document += std::string(before - document.size(), ' ') + item + annotation;
            for (int i = 0; i < 2000; ++i) document += filler;
            document += "</X>\n";
            SCOPED_TRACE(item.substr(0, 20) + " at " + std::to_string(before));
            DocumentBytes file(document);
            ExchangeAnnotation annotationRead;
            AnnotationBytes taken;
            const DocumentReading reading = FindFirstAnnotation(file, annotationRead, taken);
            const std::string imported = Outcome(reading, file.Kept(), annotationRead, taken);
            EXPECT_EQ(imported, ParsedByParser(document));
            EXPECT_EQ(reading, DocumentReading::Parsed);
            // Only the colon name may send the import back to the first byte, and at most once;
            // every other item is read in one pass.
            EXPECT_LE(file.Restarts(), item == "<late:name/>" ? 1 : 0);
        }
    }
}

// A comment, CDATA section, instruction or attribute value longer than the pieces
// that come: each line holds what makes the scan stop and look (a hyphen, bracket
// or question mark alone, a carriage return before a line feed, characters of two
// to four bytes), so that a piece ends at each of them somewhere.
std::string LongContent(std::size_t lines, const std::string& lineEnd)
{
    // The literal is split after \x9F so that the "e" that follows is not taken into that hex
    // escape.
    return Repeated("Scan-17 Gr\xC3\xB6\xC3\x9F"
                    "e \xE2\x82\xAC \xF0\x9D\x84\x9E ] - ?" +
                        lineEnd,
                    static_cast<int>(lines));
}

// A document in three parts: head, the annotation the scan must take, and tail. taken must span
// the annotation part exactly, and the kept bytes are head plus tail. point3d and id are what the
// point's texts read as. itemInAnnotation marks cases whose long item lies inside the annotation
// part.
struct LongItemCase
{
    const char* label;
    std::string head;
    std::string annotation;
    std::string tail;
    std::string point3d;
    std::string id;
    bool itemInAnnotation;
};

std::vector<LongItemCase> LongItemCases(std::size_t lines)
{
    const std::string content = LongContent(lines, "\r\n");
    const std::string annotation = "<Annotation>" + Point + "</Annotation>";
    // The text the parser reads from the content: each line end one line feed; in
    // a value, one blank.
    const std::string text = LongContent(lines, "\n");
    const std::string value = LongContent(lines, " ");
    // Only the CDATA case expects the long text as point3d, and only the id case the long value as
    // id; all other cases expect the texts of Point.
    return {
        {"comment before the document element", "<?xml version=\"1.0\"?>\n<!--" + content + "-->\n<X>", annotation, "</X>",
         "1 2 3 0", "p", false},
        {"comment before the annotation", "<X>\n<!--" + content + "-->\n", annotation, annotation + "</X>", "1 2 3 0", "p",
         false},
        {"CDATA section before the annotation", "<X><Note><![CDATA[" + content + "]]></Note>", annotation, "</X>", "1 2 3 0", "p",
         false},
        {"comment behind the annotation", "<X>", annotation, "<!--" + content + "--></X>\n<!--" + content + "-->", "1 2 3 0", "p",
         false},
        {"comment in the annotation", "<X>", "<Annotation><!--" + content + "-->" + Point + "</Annotation>", "</X>", "1 2 3 0",
         "p", true},
        {"CDATA section in a point's text", "<X>",
         "<Annotation><Element type='point' uuid='p'><Point3d><![CDATA[" + content +
             "]]></Point3d><Origin3d>4 5 0 0</Origin3d></Element></Annotation>",
         "</X>", text, "p", true},
        {"instruction before the document element", "<?xml version=\"1.0\"?>\n<?Scan " + content + "?>\n<X>", annotation, "</X>",
         "1 2 3 0", "p", false},
        {"instruction before the annotation", "<X>\n<?Scan\r\n" + content + "?>\n", annotation, annotation + "</X>", "1 2 3 0",
         "p", false},
        {"instruction behind the annotation", "<X>", annotation, "<?Scan " + content + "?></X>\n<?Scan " + content + "?>",
         "1 2 3 0", "p", false},
        {"attribute values before the annotation", "<X>\n<Kopf a='" + content + "'\r\n b=\"" + content + "\"/>", annotation,
         "</X>", "1 2 3 0", "p", false},
        {"attribute value behind the annotation", "<X>", annotation, "<Kopf a=\"" + content + "\"></Kopf></X>", "1 2 3 0", "p",
         false},
        {"instruction in the annotation", "<X>", "<Annotation><?Scan " + content + "?>" + Point + "</Annotation>", "</X>",
         "1 2 3 0", "p", true},
        {"attribute value of the annotation", "<X>", "<Annotation note='" + content + "'>" + Point + "</Annotation>", "</X>",
         "1 2 3 0", "p", true},
        {"a point's id", "<X>",
         "<Annotation><Element type='point' uuid='" + content +
             "'><Point3d>1 2 3 0</Point3d><Origin3d>4 5 0 0</Origin3d></Element></Annotation>",
         "</X>", "1 2 3 0", value, true},
    };
}

// A long comment, CDATA section, instruction or attribute value is scanned on from
// where the last piece ended: the document comes in pieces of a few bytes, and
// outside the annotation the scan holds no more than a piece and the few bytes of a
// character, a tag's head or an end not yet whole; it finds the annotation and its
// texts as written.
TEST_F(ExchangeScanner, ScansOnThroughALongItemWhereThePieceEnded)
{
    // Each line of LongContent is 32 bytes with CR LF, so 300 lines give a 9600-byte content.
    for (const LongItemCase& c : LongItemCases(300))
    {
        // 7 and the 32-byte line share no factor, so over 32 lines pieces of 7 end at every offset
        // within a line; pieces of 1 end at every byte.
        for (const std::size_t piece : {std::size_t {1}, std::size_t {7}})
        {
            SCOPED_TRACE(std::string(c.label) + ", pieces of " + std::to_string(piece));
            const std::string document = c.head + c.annotation + c.tail;
            PlainDocumentScan scan;
            std::size_t upTo = 0;
            std::size_t mostHeld = 0;
            PlainDocumentScan::Step step = PlainDocumentScan::Step::NeedMore;
            while (step == PlainDocumentScan::Step::NeedMore)
            {
                upTo = std::min(upTo + piece, document.size());
                // HeldFrom is the first byte the scan still needs. Each call re-sends the document
                // from there up to the new end, so the test, not the scan, holds the bytes offered
                // again.
                const std::size_t held = scan.HeldFrom();
                ASSERT_LE(held, upTo);
                const std::string_view window = std::string_view(document).substr(held, upTo - held);
                // Only windows starting before or after the annotation count towards mostHeld;
                // inside the annotation the held size is not measured.
                if (held < c.head.size() || held >= c.head.size() + c.annotation.size())
                    mostHeld = std::max(mostHeld, window.size());
                // The second argument marks the window that reaches the document's end.
                step = scan.Resume(window, upTo == document.size());
            }
            ASSERT_EQ(step, PlainDocumentScan::Step::Done);
            const ScannedDocument& found = scan.Result();
            // taken counts bytes of the whole document, not of the last window.
            EXPECT_EQ(found.taken.begin, c.head.size());
            EXPECT_EQ(found.taken.end, c.head.size() + c.annotation.size());
            ASSERT_EQ(found.annotation.points.size(), 1u);
            EXPECT_EQ(found.annotation.points[0].point3d, c.point3d);
            EXPECT_EQ(found.annotation.points[0].origin3d, "4 5 0 0");
            EXPECT_EQ(found.annotation.points[0].id.ToUtf8(), c.id);
            // The longest tag here, "<Element ...>", and a piece.
            EXPECT_LE(mostHeld, std::size_t {40} + piece);
        }
    }
}

// The import's reading of a document whose comment, CDATA section, instruction or
// attribute value spans many of the pieces it reads: the points and the kept bytes
// are the document's, no piece is read twice, and outside the annotation the pieces
// asked for stay as small as the first, however long the item.
TEST_F(ExchangeScanner, ReadsAFileOfMostlyOneLongItemInPiecesOfOneSize)
{
    // 60000 lines of 32 bytes give contents of 1920000 bytes each, far beyond the 256 KiB bound on
    // reads checked below.
    for (const LongItemCase& c : LongItemCases(60000))
    {
        SCOPED_TRACE(c.label);
        DocumentBytes file(c.head + c.annotation + c.tail);
        ExchangeAnnotation annotation;
        AnnotationBytes taken;
        ASSERT_EQ(FindFirstAnnotation(file, annotation, taken), DocumentReading::Parsed);
        // No restart: no byte of the file was read twice.
        EXPECT_EQ(file.Restarts(), 0);
        // Kept bytes are everything but the annotation. For "comment behind the annotation" that
        // is "<X>" and a tail holding both long comments.
        EXPECT_TRUE(file.Kept() == c.head + c.tail);
        EXPECT_EQ(taken.begin, c.head.size());
        EXPECT_EQ(taken.end, c.head.size() + c.annotation.size());
        ASSERT_EQ(annotation.points.size(), 1u);
        EXPECT_TRUE(annotation.points[0].point3d == c.point3d);
        EXPECT_TRUE(annotation.points[0].id.ToUtf8() == c.id);
        // An item inside the annotation is held with it, and the size asked for grows with what is
        // held; the bound is checked only for items outside.
        if (!c.itemInAnnotation)
        {
            EXPECT_LE(file.LargestAsk(), std::size_t {256 * 1024});
        }
    }
}

// Text of exactly `size` bytes, made of lines with what makes the scan stop and look.
std::string Filled(std::size_t size)
{
    // The 46-byte line is repeated enough to cover `size` and then cut, so the last line may stop
    // midway. Size 100 gives two whole lines and 8 bytes of a third.
    const std::string line = "Punktwolke Erdgeschoss, Nordfassade ? - ] > \r\n";
    std::string text = Repeated(line, static_cast<int>(size / line.size() + 1));
    text.resize(size);
    return text;
}

// PointCab writes an exchange file that is mostly one instruction or one attribute
// value, as long as an item may be. The scan goes on over it piece by piece, holding
// no more than a piece and a tag's head; the import reads the file in pieces of one
// size, never twice, takes the first annotation and keeps every other byte.
TEST_F(ExchangeScanner, ScansAnInstructionOrValueAsLongAsAllowedWithoutHoldingIt)
{
    const std::string annotation = "<Annotation>" + Point + "</Annotation>";
    struct Case
    {
        const char* label;
        std::string head;
        std::string tail;
    };
    // Each long item, from its "<" to its ">", is ExchangeItemLimit bytes.
    const std::string instruction = "<?Scan " + Filled(ExchangeItemLimit - 9) + "?>";
    // The instruction is "<?Scan " (7 bytes), the filling and "?>" (2 bytes), so ExchangeItemLimit
    // - 9 filling makes it exactly the limit. In the value case, "<Kopf note='" and "'/>" are the
    // 15 bytes around the filling.
    const Case cases[] = {
        {"instruction before the annotation", "<X>" + instruction, "</X>"},
        {"value before the annotation", "<X><Kopf note='" + Filled(ExchangeItemLimit - 15) + "'/>", "</X>"},
        {"instruction behind the document element", "<X>", "</X>" + instruction},
    };
    // Pieces of 64 KiB; what the scan holds may exceed a piece by at most 64 bytes, room for a
    // tag's head.
    constexpr std::size_t Piece = 64 * 1024;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string document = c.head + annotation + c.tail;
        PlainDocumentScan scan;
        std::size_t upTo = 0;
        std::size_t mostHeld = 0;
        PlainDocumentScan::Step step = PlainDocumentScan::Step::NeedMore;
        while (step == PlainDocumentScan::Step::NeedMore)
        {
            upTo = std::min(upTo + Piece, document.size());
            const std::size_t held = scan.HeldFrom();
            ASSERT_LE(held, upTo);
            // Unlike the line-by-line test, every window counts here, the annotation's included.
            mostHeld = std::max(mostHeld, upTo - held);
            step = scan.Resume(std::string_view(document).substr(held, upTo - held), upTo == document.size());
        }
        EXPECT_EQ(step, PlainDocumentScan::Step::Done);
        EXPECT_LE(mostHeld, Piece + 64);
        EXPECT_EQ(scan.Result().taken.begin, c.head.size());
        EXPECT_EQ(scan.Result().taken.end, c.head.size() + annotation.size());

        DocumentBytes file(document);
        ExchangeAnnotation annotationRead;
        AnnotationBytes taken;
        ASSERT_EQ(FindFirstAnnotation(file, annotationRead, taken), DocumentReading::Parsed);
        EXPECT_EQ(file.Restarts(), 0);
        // However long the item, the import's reads stay within 256 KiB.
        EXPECT_LE(file.LargestAsk(), std::size_t {256 * 1024});
        EXPECT_TRUE(file.Kept() == c.head + c.tail);
        ASSERT_EQ(annotationRead.points.size(), 1u);
        EXPECT_EQ(annotationRead.points[0].point3d, "1 2 3 0");
    }
}

// What a scan found, told as a reading is, with the bytes it keeps.
std::string ScanOutcome(const std::string& document, const ScannedDocument& scanned)
{
    // The scan's kept bytes are the document with the taken range cut out. With taken 3 to 10 of a
    // 15-byte document, bytes 0 to 2 and 10 to 14 are kept.
    std::string kept = document;
    kept.erase(scanned.taken.begin, scanned.taken.end - scanned.taken.begin);
    return Outcome(DocumentReading::Parsed, kept, scanned.annotation, scanned.taken);
}

// The scan over pieces that end at `ends` in turn, the last at the document's end;
// "left to the parser" when it gives the document up.
std::string ScannedInPieces(const std::string& document, const std::vector<std::size_t>& ends)
{
    PlainDocumentScan scan;
    PlainDocumentScan::Step step = PlainDocumentScan::Step::NeedMore;
    // Ends left once the scan stops asking for more are never offered.
    for (std::size_t i = 0; i < ends.size() && step == PlainDocumentScan::Step::NeedMore; ++i)
    {
        const std::size_t held = scan.HeldFrom();
        // With held above the end, ends[i] - held would wrap round as an unsigned size; the case
        // is told as a text instead.
        if (held > ends[i]) return "held beyond the piece";
        step = scan.Resume(std::string_view(document).substr(held, ends[i] - held), ends[i] == document.size());
    }
    // Only the last end is marked as the document's end, so a scan still asking for more there has
    // not finished with the whole document.
    if (step == PlainDocumentScan::Step::NeedMore) return "more asked for at the end";
    if (step == PlainDocumentScan::Step::LeftToParser) return "left to the parser";
    return ScanOutcome(document, scan.Result());
}

// Every small document of the table cut in two at each byte, and cut into single
// bytes: wherever a piece ends (within an instruction's target or characters, a
// tag's head, an attribute value, a reference), the scan finds what it finds in the
// whole document, and that is the parser's.
TEST_F(ExchangeScanner, FindsInPiecesCutAtEveryByteWhatTheParserFinds)
{
    for (const DocumentCase& c : DocumentCases())
    {
        // Each kept document is scanned once for each cut from 0 to its size, and once more byte
        // by byte.
        if (c.document.size() > 1024) continue;
        SCOPED_TRACE(c.label);
        const std::optional<ScannedDocument> whole = ScanPlainDocument(c.document);
        // A document the whole scan leaves to the parser must be left to it at every cut as well.
        const std::string expected = whole ? ScanOutcome(c.document, *whole) : "left to the parser";
        if (whole)
        {
            // Only the documents the scanner takes are compared with the parser here; the table
            // test covers the rest.
            EXPECT_EQ(expected, ParsedByParser(c.document));
        }
        std::vector<std::size_t> everyByte;
        // Cut 0 offers an empty first piece. A cut at the size offers the whole document at once,
        // and the second end is then never used.
        for (std::size_t cut = 0; cut <= c.document.size(); ++cut)
        {
            EXPECT_EQ(ScannedInPieces(c.document, {cut, c.document.size()}), expected) << "cut at " << cut;
            everyByte.push_back(cut);
        }
        // everyByte holds 0, 1, and so on up to the size: an empty first piece, then one byte per
        // piece.
        EXPECT_EQ(ScannedInPieces(c.document, everyByte), expected);
    }
}

// Small changes to plain documents, many of them no longer well-formed: whatever
// the scanner takes, the parser takes the same way.
TEST_F(ExchangeScanner, AgreesWithTheParserOnChangedDocuments)
{
    // Tokens spliced into the seeds: markup delimiters, references, the tags the annotation is
    // built of, and byte sequences like those of the table's cases.
    const std::vector<std::string> tokens = {"<",
                                             ">",
                                             "&",
                                             ";",
                                             "\"",
                                             "'",
                                             "/",
                                             "!",
                                             "-",
                                             "]",
                                             "=",
                                             "?",
                                             "#",
                                             "x",
                                             " ",
                                             "\r",
                                             "\t",
                                             "\n",
                                             "a",
                                             ":",
                                             "&amp;",
                                             "&#x",
                                             "&#65;",
                                             "<!--",
                                             "-->",
                                             "]]>",
                                             "<![CDATA[",
                                             "</",
                                             "/>",
                                             "<a>",
                                             "</a>",
                                             "<Annotation>",
                                             "</Annotation>",
                                             "<Element type='point'>",
                                             "</Element>",
                                             "<Point3d>",
                                             "</Point3d>",
                                             "\xC3\xA4",
                                             "\xC3",
                                             "\x80",
                                             "\xEF\xBF\xBE",
                                             "\xC2\x85",
                                             "\xF0\x9D\x84\x9E",
                                             "&#0;",
                                             std::string(1, '\0'),
                                             "\x01",
                                             "<?x?>",
                                             "<X>",
                                             "</X>",
                                             "<a/>",
                                             "<a>/>"};
    std::vector<std::string> seeds;
    for (const DocumentCase& c : DocumentCases())
        if (c.expect == Expect::Scanned && c.document.size() < 4096) seeds.push_back(c.document);
    // A fixed seed makes every run change the same documents the same way, so a failing document
    // comes back on each run.
    std::mt19937 random(20261211);
    // pick(n) gives a value from 0 to n - 1. n is at least 1 here: the seeds, the tokens and the
    // document size plus one are never empty.
    const auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    int taken = 0, left = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::string document = seeds[pick(seeds.size())];
        // One or two changes per document.
        for (std::size_t changes = 1 + pick(2); changes > 0; --changes)
        {
            const std::size_t at = pick(document.size() + 1);
            // Every seventh round, round 0 included, takes the document's own byte at `at` when
            // there is one. Inserting it doubles that byte; replacing with it keeps the byte and
            // drops up to three after it.
            const std::string token =
                round % 7 == 0 && document.size() > at ? std::string(1, document[at]) : tokens[pick(tokens.size())];
            switch (pick(3))
            {
                case 0: document.insert(at, token); break;
                // Replace and erase are bounded by the bytes left from `at`. At the end that is 0,
                // so replace appends and erase does nothing.
                case 1: document.replace(at, std::min<std::size_t>(1 + pick(4), document.size() - at), token); break;
                default: document.erase(at, std::min<std::size_t>(1 + pick(8), document.size() - at)); break;
            }
        }
        // Documents the scanner gives up are only counted; what matters is that none is taken by
        // the scanner alone or read differently by the import.
        if (!ScanPlainDocument(document))
        {
            ++left;
            continue;
        }
        ++taken;
        const std::string parsed = ParsedByParser(document);
        ASSERT_NE(parsed, "not parsed") << "taken by the scanner only: " << document;
        ASSERT_EQ(ReadAsImported(document), parsed) << document;
    }
    // Both counts above zero show the changes reach both sides of what the scanner takes.
    EXPECT_GT(taken, 0);
    EXPECT_GT(left, 0);
}

}  // namespace
