// libFuzzer target: one exchange document read by the fast scanner and by the full
// XML parser. A document the scanner takes must parse, and both readings must agree
// on the taken bytes, the points and the kept bytes; the import's own reading,
// which leaves to the parser what the scanner does not take, must always give the
// parser's result, also whether it refused the document as malformed or for an item
// too long. The scanner also reads the document in small pieces, where it must find
// what it finds in the whole. With a limit a document's items may lie on both sides
// of, the parser's item guard must judge the document alike in every kind of code
// unit, and the scanner must measure a plain document's items as the guard does. Any
// difference aborts the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "e57/XercesGuard.hpp"
#include "exchange/ExchangeDocument.hpp"
#include "exchange/ExchangeItemGuard.hpp"
#include "exchange/ExchangeScanner.hpp"

namespace
{

// Hands the document on in chunks, gathers the kept bytes, and can start over.
class DocumentBytes : public ExchangeBytes
{
public:
    DocumentBytes(std::string_view document, std::size_t chunk) : document_(document), chunk_(chunk) {}

    std::optional<std::size_t> Read(char* into, std::size_t capacity) override
    {
        const std::size_t count = std::min({capacity, chunk_, document_.size() - at_});
        if (count > 0) std::memcpy(into, document_.data() + at_, count);
        at_ += count;
        return count;
    }
    void Keep(std::string_view bytes) override { kept_.append(bytes); }
    bool Restart() override
    {
        at_ = 0;
        kept_.clear();
        return true;
    }

    const std::string& Kept() const { return kept_; }

private:
    std::string_view document_;
    std::size_t chunk_;
    std::size_t at_ = 0;
    std::string kept_;
};

// Everything a reading tells, as one text.
std::string Outcome(DocumentReading reading, const std::string& kept, const ExchangeAnnotation& annotation,
                    const AnnotationBytes& taken)
{
    if (reading == DocumentReading::Malformed) return "malformed";
    if (reading == DocumentReading::ItemTooLong) return "item too long";
    if (reading != DocumentReading::Parsed) return "not read";
    std::string told = "taken " + std::to_string(taken.begin) + "-" + std::to_string(taken.end) + "; point seen " +
                       std::to_string(annotation.pointSeen) + ", origin seen " + std::to_string(annotation.originSeen);
    for (const ExchangePoint& point : annotation.points)
        told += "; [" + point.id.ToUtf8() + "|" + point.point3d + "|" + point.origin3d + "]";
    return told + "; kept: " + kept;
}

std::string ParsedByParser(std::string_view document)
{
    DocumentBytes file(document, 4096);
    ExchangeAnnotation annotation;
    AnnotationBytes taken;
    const DocumentReading reading = ParseFirstAnnotation(file, annotation, taken);
    return Outcome(reading, file.Kept(), annotation, taken);
}

std::string ReadAsImported(std::string_view document, std::size_t chunk)
{
    DocumentBytes file(document, chunk);
    ExchangeAnnotation annotation;
    AnnotationBytes taken;
    const DocumentReading reading = FindFirstAnnotation(file, annotation, taken);
    return Outcome(reading, file.Kept(), annotation, taken);
}

// What a scan found, with the bytes it keeps.
std::string Scanned(std::string_view document, const ScannedDocument& scanned)
{
    std::string kept(document);
    kept.erase(scanned.taken.begin, scanned.taken.end - scanned.taken.begin);
    return Outcome(DocumentReading::Parsed, kept, scanned.annotation, scanned.taken);
}

// The scanner over pieces of `piece` bytes more at each step; nothing when it leaves
// the document or refuses an item longer than `itemLimit`.
std::optional<std::string> ScannedInPieces(std::string_view document, std::size_t piece,
                                           std::size_t itemLimit = ExchangeItemLimit)
{
    PlainDocumentScan scan(itemLimit);
    std::size_t upTo = 0;
    PlainDocumentScan::Step step = PlainDocumentScan::Step::NeedMore;
    while (step == PlainDocumentScan::Step::NeedMore)
    {
        upTo = std::min(upTo + piece, document.size());
        const std::size_t held = scan.HeldFrom();
        if (held > upTo) std::abort();
        step = scan.Resume(document.substr(held, upTo - held), upTo == document.size());
    }
    if (step != PlainDocumentScan::Step::Done) return std::nullopt;
    return Scanned(document, scan.Result());
}

void Agree(const std::string& a, const std::string& b)
{
    if (a != b) std::abort();
}

using Units = ExchangeItemGuard::Units;

// Each byte as one code unit of the kind given.
std::string AsUnits(std::string_view bytes, Units units)
{
    std::string out;
    for (const char byte : bytes)
    {
        switch (units)
        {
            case Units::Bytes:
            case Units::Undivided: out += byte; break;
            case Units::Utf16BigEndian: out += std::string {'\0', byte}; break;
            case Units::Utf16LittleEndian: out += std::string {byte, '\0'}; break;
            case Units::Ucs4BigEndian: out += std::string {'\0', '\0', '\0', byte}; break;
            case Units::Ucs4LittleEndian: out += std::string {byte, '\0', '\0', '\0'}; break;
        }
    }
    return out;
}

bool Guarded(const std::string& document, Units units, std::size_t limit, std::size_t piece)
{
    ExchangeItemGuard guard(units, limit);
    bool passed = true;
    for (std::size_t at = 0; at < document.size(); at += piece) passed = guard.Take(document.substr(at, piece));
    return passed;
}

// A limit that some of a document's items may pass and others not.
std::size_t SmallLimit(std::string_view document) { return 1 + document.size() / 8; }

// Bytes are passed in runs, wider units one at a time: both must find the same items.
void GuardAgrees(std::string_view document)
{
    const std::size_t limit = SmallLimit(document);
    const bool passed = Guarded(std::string(document), Units::Bytes, limit, document.size() + 1);
    for (const auto& [units, size] :
         {std::pair {Units::Bytes, 1}, std::pair {Units::Utf16BigEndian, 2}, std::pair {Units::Utf16LittleEndian, 2},
          std::pair {Units::Ucs4BigEndian, 4}, std::pair {Units::Ucs4LittleEndian, 4}})
    {
        if (Guarded(AsUnits(document, units), units, limit * size, 1 + document.size() % 7) != passed) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Xerces stays started for the whole run rather than once per document.
    static const e57::XercesGuard xml;
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    GuardAgrees(document);
    const std::string parsed = ParsedByParser(document);
    Agree(ReadAsImported(document, 1 + size % 7), parsed);
    const std::optional<ScannedDocument> whole = ScanPlainDocument(document);
    const std::optional<std::string> pieces = ScannedInPieces(document, 1 + size % 5);
    if (whole.has_value() != pieces.has_value()) std::abort();
    if (!whole) return 0;
    Agree(Scanned(document, *whole), parsed);
    Agree(*pieces, parsed);
    // The scanner measures a plain document's items as the parser's guard does.
    const std::size_t limit = SmallLimit(document);
    const bool guardPasses = Guarded(std::string(document), Units::Bytes, limit, document.size() + 1);
    if (ScannedInPieces(document, 1 + size % 3, limit).has_value() != guardPasses) std::abort();
    return 0;
}
