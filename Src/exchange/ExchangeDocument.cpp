#include "exchange/ExchangeDocument.hpp"

#include <xercesc/framework/XMLRecognizer.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e57/XercesGuard.hpp"
#include "exchange/AnnotationCollector.hpp"
#include "exchange/ExchangeItemGuard.hpp"
#include "exchange/ExchangeScanner.hpp"

using namespace xercesc;

namespace
{

constexpr XMLSize_t MaxEntityExpansions = 10000;
constexpr int MaxNestingDepth = ExchangeNestingLimit;

// An entity declaration ends the parse before any content is read: a small file can
// declare entities that expand to gigabytes, so no exchange file may declare any.
struct EntityDeclared
{};
struct NestedTooDeep
{};
// An item longer than any exchange file needs ends the parse before the parser holds it.
struct ItemTooLong
{};

class NoEntitiesReader : public SAX2XMLReaderImpl
{
public:
    void entityDecl(const DTDEntityDecl&, const bool, const bool) override { throw EntityDeclared(); }
};

// How "<" and ">" are stored in the document's encoding, told by its first bytes as
// the parser tells it: four-byte and two-byte units in either order, EBCDIC, else bytes.
struct AngleUnits
{
    std::string open;
    std::string close;
};

AngleUnits AngleUnitsOf(std::string_view bytes)
{
    const auto startsWith = [&bytes](const char* prefix, std::size_t length) {
        return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
    };
    const auto widened = [](char c, std::size_t zerosBefore, std::size_t zerosAfter) {
        return std::string(zerosBefore, '\0') + c + std::string(zerosAfter, '\0');
    };
    std::size_t before = 0, after = 0;
    if (startsWith("\x00\x00\xFE\xFF", 4) || startsWith("\x00\x00\x00<", 4))
        before = 3;
    else if (startsWith("\xFF\xFE\x00\x00", 4) || startsWith("<\x00\x00\x00", 4))
        after = 3;
    else if (startsWith("\xFE\xFF", 2) || startsWith("\x00<\x00?", 4))
        before = 1;
    else if (startsWith("\xFF\xFE", 2) || startsWith("<\x00?\x00", 4))
        after = 1;
    else if (startsWith("\x4C\x6F\xA7\x94", 4))
        return {"\x4C", "\x6E"};
    return {widened('<', before, after), widened('>', before, after)};
}

// The last unit before `limit`, searched back in steps of whole units.
std::optional<std::size_t> LastBefore(std::string_view bytes, const std::string& unit, std::size_t limit)
{
    limit -= limit % unit.size();
    for (std::size_t at = std::min(limit, bytes.size() - bytes.size() % unit.size()); at >= unit.size();)
    {
        at -= unit.size();
        if (bytes.compare(at, unit.size(), unit) == 0) return at;
    }
    return std::nullopt;
}

std::optional<std::size_t> FirstFrom(std::string_view bytes, const std::string& unit, std::size_t from)
{
    for (std::size_t at = from; at + unit.size() <= bytes.size(); at += unit.size())
        if (bytes.compare(at, unit.size(), unit) == 0) return at;
    return std::nullopt;
}

// The annotation from its start tag's "<" to its end tag's ">". The parser tells
// where it was after the node before the annotation and at each of the annotation's
// tag ends, in some encodings a unit before the place. Only the start tag's "<"
// lies between that node and the start tag's end, while an attribute value may hold
// the byte of "<" in a character of a stateful encoding; the end tag is found from
// its "<", the nearest before its end, as it holds no other "<" or ">".
std::optional<AnnotationBytes> TagBytes(std::string_view bytes, std::size_t afterPrevious, std::size_t startTagEnd,
                                        std::size_t endTagEnd)
{
    const AngleUnits units = AngleUnitsOf(bytes);
    const std::optional<std::size_t> begin = FirstFrom(bytes, units.open, afterPrevious - afterPrevious % units.open.size());
    if (!begin || *begin >= startTagEnd) return std::nullopt;
    const std::optional<std::size_t> endTag = LastBefore(bytes, units.open, endTagEnd);
    if (!endTag || *endTag <= *begin) return std::nullopt;
    const std::optional<std::size_t> close = FirstFrom(bytes, units.close, *endTag);
    if (!close) return std::nullopt;
    return AnnotationBytes {*begin, *close + units.close.size()};
}

// Holds the bytes read until the taken annotation's place in them is known, then
// passes every byte but the annotation's on as it comes: only the bytes up to the
// first annotation's end are ever held.
class KeptBytes
{
public:
    explicit KeptBytes(ExchangeBytes& file) : file_(file) {}

    void Add(const char* data, std::size_t size)
    {
        if (passing_)
        {
            file_.Keep({data, size});
            return;
        }
        held_.append(data, size);
        if (places_) Resolve();
    }

    // The annotation with content has ended; its bytes are cut out once its end
    // tag's ">" has been read.
    void Take(std::size_t afterPrevious, std::size_t startTagEnd, std::size_t endTagEnd)
    {
        places_ = TagPlaces {afterPrevious, startTagEnd, endTagEnd};
        Resolve();
    }

    // Nothing is taken: every byte stays.
    void KeepAll()
    {
        if (passing_) return;
        file_.Keep(held_);
        PassOn();
    }

    // At the end of the document: the bytes taken, empty when none; nothing when
    // the taken annotation's tags were not found.
    std::optional<AnnotationBytes> Finish()
    {
        if (!passing_ && places_) return std::nullopt;
        KeepAll();
        return taken_;
    }

private:
    void Resolve()
    {
        const std::optional<AnnotationBytes> found =
            TagBytes(held_, places_->afterPrevious, places_->startTagEnd, places_->endTagEnd);
        if (!found) return;
        taken_ = *found;
        const std::string_view held(held_);
        file_.Keep(held.substr(0, found->begin));
        file_.Keep(held.substr(found->end));
        PassOn();
    }

    void PassOn()
    {
        passing_ = true;
        std::string().swap(held_);
    }

    // Where the parser was around the taken annotation's tags.
    struct TagPlaces
    {
        std::size_t afterPrevious;
        std::size_t startTagEnd;
        std::size_t endTagEnd;
    };

    ExchangeBytes& file_;
    std::string held_;
    bool passing_ = false;
    std::optional<TagPlaces> places_;
    AnnotationBytes taken_;
};

// Follows the stream for the annotation collector, and the depth of every node.
class AnnotationFinder : public DefaultHandler
{
public:
    AnnotationFinder(const SAX2XMLReader& reader, KeptBytes& kept) : reader_(reader), kept_(kept) {}

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname, const Attributes& attributes) override
    {
        if (++depth_ > MaxNestingDepth) throw NestedTooDeep();
        const std::u16string_view name(qname);
        bool point = false;
        std::u16string id;
        bool hasId = false;
        if (collector_.PointCandidate(depth_, name))
        {
            point = XMLString::equals(attributes.getValue(u"type"), u"point");
            const XMLCh* uuid = attributes.getValue(u"uuid");
            hasId = uuid != nullptr;
            if (hasId) id = uuid;
        }
        if (collector_.Open(depth_, name, point, hasId ? &id : nullptr))
        {
            annotationAfterPrevious_ = afterNode_;
            startTagEnd_ = Offset();
        }
        afterNode_ = Offset();
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        if (collector_.Close(depth_))
        {
            if (collector_.AnnotationHasChildren())
                kept_.Take(annotationAfterPrevious_, startTagEnd_, Offset());
            else
                kept_.KeepAll();
        }
        --depth_;
        afterNode_ = Offset();
    }

    void characters(const XMLCh* const chars, const XMLSize_t length) override
    {
        ChildNode();
        if (std::u16string* text = collector_.Collected()) text->append(chars, length);
        afterNode_ = Offset();
    }
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override { characters(chars, length); }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override
    {
        ChildNode();
        afterNode_ = Offset();
    }
    void comment(const XMLCh* const, const XMLSize_t) override
    {
        ChildNode();
        afterNode_ = Offset();
    }
    void startCDATA() override { ChildNode(); }
    void endCDATA() override { afterNode_ = Offset(); }

    void error(const SAXParseException&) override { ++errors_; }
    void fatalError(const SAXParseException&) override { ++errors_; }
    void warning(const SAXParseException&) override {}
    void resetErrors() override { errors_ = 0; }

    int Errors() const { return errors_; }
    ExchangeAnnotation& Annotation() { return collector_.Annotation(); }

private:
    std::size_t Offset() const { return static_cast<std::size_t>(reader_.getSrcOffset()); }

    // A text, comment or instruction one level below the current element.
    void ChildNode()
    {
        if (depth_ >= MaxNestingDepth) throw NestedTooDeep();
        collector_.ChildNode(depth_);
    }

    const SAX2XMLReader& reader_;
    KeptBytes& kept_;
    int errors_ = 0;
    int depth_ = 0;
    AnnotationCollector<char16_t> collector_;
    // Where the parser was after the last node it reported, and after the node
    // before the annotation's start tag.
    std::size_t afterNode_ = 0;
    std::size_t annotationAfterPrevious_ = 0;
    std::size_t startTagEnd_ = 0;
};

// The file comes from a folder every program can write: no DTD is fetched, no
// external entity is opened, and entity expansion is bounded.
void ConfigureSafely(SAX2XMLReaderImpl& reader, SecurityManager& security, AnnotationFinder& finder)
{
    reader.setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    reader.setFeature(XMLUni::fgXercesSchema, false);
    reader.setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader.setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // The annotation's place in the bytes, so that everything around it is copied as it is.
    reader.setFeature(XMLUni::fgXercesCalculateSrcOfs, true);
    security.setEntityExpansionLimit(MaxEntityExpansions);
    reader.setProperty(XMLUni::fgXercesSecurityManager, &security);
    reader.setContentHandler(&finder);
    reader.setErrorHandler(&finder);
    reader.setLexicalHandler(&finder);
    // Declarations reach the reader only while a handler takes them: so every entity declaration is seen.
    reader.setDeclarationHandler(&finder);
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Encodings in which every byte below 0x80 is the ASCII character, so that markup is
// found in the bytes; in any other a character's bytes may look like markup.
bool MarkupInBytes(std::string_view encoding)
{
    std::string name(encoding);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "UTF-8" || name == "US-ASCII" || name == "ASCII" || StartsWith(name, "ISO-8859-") ||
           StartsWith(name, "WINDOWS-125");
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// The encoding the XML declaration at the document's start names, read in bytes as
// the parser reads it; empty when there is no declaration or it names none, nothing
// when the declaration does not end within `bytes`.
std::optional<std::string_view> DeclaredEncoding(std::string_view bytes)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (!StartsWith(bytes, "<?xml") || bytes.size() < 6 || !IsBlank(bytes[5])) return std::string_view();
    const std::size_t end = bytes.find("?>");
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view declaration = bytes.substr(0, end);
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return std::string_view();
    std::size_t at = SkipBlanks(declaration, name + 8);
    if (at >= declaration.size() || declaration[at] != '=') return std::string_view();
    at = SkipBlanks(declaration, at + 1);
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return std::string_view();
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return std::string_view();
    return declaration.substr(at + 1, close - at - 1);
}

// The code units the parser reads the document in, told by its first bytes as the
// parser tells them; the declaration then names the encoding of a document in bytes.
ExchangeItemGuard::Units UnitsOf(const char* bytes, std::size_t size)
{
    switch (XMLRecognizer::basicEncodingProbe(reinterpret_cast<const XMLByte*>(bytes), size))
    {
        case XMLRecognizer::UCS_4B: return ExchangeItemGuard::Units::Ucs4BigEndian;
        case XMLRecognizer::UCS_4L: return ExchangeItemGuard::Units::Ucs4LittleEndian;
        case XMLRecognizer::UTF_16B: return ExchangeItemGuard::Units::Utf16BigEndian;
        case XMLRecognizer::UTF_16L: return ExchangeItemGuard::Units::Utf16LittleEndian;
        // Its code pages put the markup characters in different places.
        case XMLRecognizer::EBCDIC: return ExchangeItemGuard::Units::Undivided;
        default: break;
    }
    const std::optional<std::string_view> declared = DeclaredEncoding({bytes, size});
    if (declared && (declared->empty() || MarkupInBytes(*declared))) return ExchangeItemGuard::Units::Bytes;
    return ExchangeItemGuard::Units::Undivided;
}

// What the reading learns of the bytes besides what they parse to: whether the file
// could be read, and whether an item is too long.
class ReadingWatch
{
public:
    // The bytes as the parser gets them, the first ones first; false once an item is too long.
    bool Pass(const char* data, std::size_t size)
    {
        if (!guard_) guard_.emplace(UnitsOf(data, size));
        tooLong_ = !guard_->Take({data, size});
        return !tooLong_;
    }
    bool TooLong() const { return tooLong_; }
    bool Whole() const { return !unreadable && !tooLong_; }

    bool unreadable = false;

private:
    std::optional<ExchangeItemGuard> guard_;
    bool tooLong_ = false;
};

// The parser's input: each chunk it reads also goes to the kept bytes, once the
// guard has seen it.
class PassingStream : public BinInputStream
{
public:
    PassingStream(ExchangeBytes& file, KeptBytes& kept, ReadingWatch& watch) : file_(file), kept_(kept), watch_(watch) {}

    XMLFilePos curPos() const override { return position_; }
    const XMLCh* getContentType() const override { return nullptr; }

    // Fills the parser's buffer as far as the file goes: the parser tells the
    // encoding from the first chunk, which must hold the first few bytes.
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        char* const into = reinterpret_cast<char*>(toFill);
        std::size_t filled = 0;
        while (filled < maxToRead && !watch_.unreadable)
        {
            const std::optional<std::size_t> got = file_.Read(into + filled, maxToRead - filled);
            // A file that cannot be read ends here for the parser; the reading counts as failed.
            if (!got) watch_.unreadable = true;
            if (!got || *got == 0) break;
            filled += *got;
        }
        if (!watch_.Pass(into, filled)) throw ItemTooLong();
        kept_.Add(into, filled);
        position_ += filled;
        return filled;
    }

private:
    ExchangeBytes& file_;
    KeptBytes& kept_;
    ReadingWatch& watch_;
    XMLFilePos position_ = 0;
};

class PassingSource : public InputSource
{
public:
    PassingSource(ExchangeBytes& file, KeptBytes& kept, ReadingWatch& watch)
        : InputSource(u"Baba"), file_(file), kept_(kept), watch_(watch)
    {}

    // The parser owns the stream it asks for.
    BinInputStream* makeStream() const override { return new PassingStream(file_, kept_, watch_); }

private:
    ExchangeBytes& file_;
    KeptBytes& kept_;
    ReadingWatch& watch_;
};

// The bytes the parser left unread, to the end of the file.
template <typename Use>
void ReadRest(ExchangeBytes& file, ReadingWatch& watch, Use use)
{
    char rest[4096];
    while (watch.Whole())
    {
        const std::optional<std::size_t> got = file.Read(rest, sizeof rest);
        if (!got) watch.unreadable = true;
        if (!got || *got == 0 || !watch.Pass(rest, *got)) return;
        use(rest, *got);
    }
}

// Whatever the parser left unread after the document's end still stays in the file.
void PassRest(ExchangeBytes& file, KeptBytes& kept, ReadingWatch& watch)
{
    ReadRest(file, watch, [&kept](const char* data, std::size_t size) { kept.Add(data, size); });
}

// A document the parser refused is still looked through to its end: an item too long
// anywhere refuses it as such, as when the scanner came upon the item first.
void LookThroughRest(ExchangeBytes& file, ReadingWatch& watch)
{
    ReadRest(file, watch, [](const char*, std::size_t) {});
}

// Parsed or Malformed; the watch tells when the bytes were not all there to parse.
DocumentReading ParseAndFind(ExchangeBytes& file, ExchangeAnnotation& annotation, AnnotationBytes& taken, ReadingWatch& watch)
{
    KeptBytes kept(file);
    NoEntitiesReader reader;
    SecurityManager security;
    AnnotationFinder finder(reader, kept);
    ConfigureSafely(reader, security, finder);
    reader.parse(PassingSource(file, kept, watch));
    if (finder.Errors() != 0 || !watch.Whole()) return DocumentReading::Malformed;
    PassRest(file, kept, watch);
    if (!watch.Whole()) return DocumentReading::Malformed;
    const std::optional<AnnotationBytes> found = kept.Finish();
    if (!found) return DocumentReading::Malformed;
    if (!found->Empty()) annotation = std::move(finder.Annotation());
    taken = *found;
    return DocumentReading::Parsed;
}

// A document in memory, read as a file is; the kept bytes are not needed.
class MemoryBytes : public ExchangeBytes
{
public:
    explicit MemoryBytes(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::size_t> Read(char* into, std::size_t capacity) override
    {
        const std::size_t count = std::min(capacity, rest_.size());
        if (count > 0) std::memcpy(into, rest_.data(), count);
        rest_.remove_prefix(count);
        return count;
    }
    void Keep(std::string_view) override {}

private:
    std::string_view rest_;
};

// The bytes already read from a file, handed to the parser again before the rest
// of the file; what stays goes to the file.
class ReplayedBytes : public ExchangeBytes
{
public:
    ReplayedBytes(ExchangeBytes& file, std::string_view read) : file_(file), replay_(read) {}

    std::optional<std::size_t> Read(char* into, std::size_t capacity) override
    {
        if (replay_.empty()) return file_.Read(into, capacity);
        const std::size_t count = std::min(capacity, replay_.size());
        std::memcpy(into, replay_.data(), count);
        replay_.remove_prefix(count);
        return count;
    }
    void Keep(std::string_view bytes) override { file_.Keep(bytes); }

private:
    ExchangeBytes& file_;
    std::string_view replay_;
};

// The exchange file scanned piece by piece: the bytes that stay go on to the file
// as soon as the scan is done with them, so only the piece at hand is held.
class StreamedScan
{
public:
    enum class Outcome
    {
        Scanned,
        LeftToParser,
        Unreadable,
        ItemTooLong
    };

    explicit StreamedScan(ExchangeBytes& file) : file_(file) {}

    Outcome Run()
    {
        for (;;)
        {
            if (!ReadMore()) return Outcome::Unreadable;
            const PlainDocumentScan::Step step = scan_.Resume(window_, final_);
            if (step == PlainDocumentScan::Step::LeftToParser) return Outcome::LeftToParser;
            if (step == PlainDocumentScan::Step::ItemTooLong) return Outcome::ItemTooLong;
            if (step == PlainDocumentScan::Step::Done)
            {
                Pass(windowBegin_ + window_.size());
                return Outcome::Scanned;
            }
            Pass(scan_.HeldFrom());
        }
    }

    ScannedDocument& Result() { return scan_.Result(); }
    // Every byte read so far, while none has been let go.
    std::optional<std::string_view> AllRead() const
    {
        if (windowBegin_ != 0) return std::nullopt;
        return std::string_view(window_);
    }

private:
    // Small enough to stay in the cache while it is scanned and passed on.
    static constexpr std::size_t ChunkSize = 256 * 1024;

    // A chunk more, or as much as is held when an item outgrew its piece: a long
    // item is read again only a few times.
    bool ReadMore()
    {
        const std::size_t filled = window_.size();
        const std::size_t wanted = std::max(ChunkSize, filled);
        window_.resize(filled + wanted);
        std::size_t got = 0;
        while (got < wanted)
        {
            const std::optional<std::size_t> read = file_.Read(&window_[filled + got], wanted - got);
            if (!read) return false;
            if (*read == 0)
            {
                final_ = true;
                break;
            }
            got += *read;
        }
        window_.resize(filled + got);
        return true;
    }

    // Hands on the bytes before `upTo` but the taken annotation's, and lets them go.
    void Pass(std::size_t upTo)
    {
        const AnnotationBytes& taken = scan_.Result().taken;
        if (taken.Empty())
        {
            KeepRange(windowBegin_, upTo);
        }
        else
        {
            KeepRange(windowBegin_, std::min(upTo, taken.begin));
            KeepRange(std::max(windowBegin_, taken.end), upTo);
        }
        window_.erase(0, upTo - windowBegin_);
        windowBegin_ = upTo;
    }

    void KeepRange(std::size_t from, std::size_t to)
    {
        if (from < to) file_.Keep(std::string_view(window_).substr(from - windowBegin_, to - from));
    }

    ExchangeBytes& file_;
    PlainDocumentScan scan_;
    std::string window_;
    std::size_t windowBegin_ = 0;
    bool final_ = false;
};

// A document in memory: the plain form is found by the scanner, anything else by the parser.
DocumentReading ScanOrParse(std::string_view bytes, ExchangeAnnotation& annotation, AnnotationBytes& taken)
{
    std::optional<ScannedDocument> scanned = ScanPlainDocument(bytes);
    if (!scanned)
    {
        MemoryBytes file(bytes);
        return ParseFirstAnnotation(file, annotation, taken);
    }
    if (!scanned->taken.Empty()) annotation = std::move(scanned->annotation);
    taken = scanned->taken;
    return DocumentReading::Parsed;
}

}  // namespace

DocumentReading ParseFirstAnnotation(ExchangeBytes& file, ExchangeAnnotation& annotation, AnnotationBytes& taken)
{
    ReadingWatch watch;
    DocumentReading reading = DocumentReading::Malformed;
    try
    {
        // The same guard as the E57 reader's: Xerces starts once for both.
        const e57::XercesGuard xml;
        reading = ParseAndFind(file, annotation, taken, watch);
    }
    catch (...)
    {
        // Whatever the parser throws ends here: nothing is taken and the file stays.
    }
    if (reading == DocumentReading::Malformed) LookThroughRest(file, watch);
    if (watch.unreadable) return DocumentReading::Unreadable;
    if (watch.TooLong()) return DocumentReading::ItemTooLong;
    return reading;
}

DocumentReading FindFirstAnnotation(ExchangeBytes& file, ExchangeAnnotation& annotation, AnnotationBytes& taken)
{
    StreamedScan scan(file);
    switch (scan.Run())
    {
        case StreamedScan::Outcome::Scanned:
            if (!scan.Result().taken.Empty()) annotation = std::move(scan.Result().annotation);
            taken = scan.Result().taken;
            return DocumentReading::Parsed;
        case StreamedScan::Outcome::Unreadable: return DocumentReading::Unreadable;
        case StreamedScan::Outcome::ItemTooLong: return DocumentReading::ItemTooLong;
        case StreamedScan::Outcome::LeftToParser: break;
    }
    // Anything beyond the plain form is the parser's to judge, from the file's first byte.
    if (const std::optional<std::string_view> read = scan.AllRead())
    {
        ReplayedBytes replayed(file, *read);
        return ParseFirstAnnotation(replayed, annotation, taken);
    }
    if (!file.Restart()) return DocumentReading::Unreadable;
    return ParseFirstAnnotation(file, annotation, taken);
}

bool FindFirstAnnotation(std::string_view bytes, ExchangeAnnotation& annotation, AnnotationBytes& taken)
{
    return ScanOrParse(bytes, annotation, taken) == DocumentReading::Parsed;
}
