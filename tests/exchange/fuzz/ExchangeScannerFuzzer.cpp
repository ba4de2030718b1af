// libFuzzer target: one exchange document read by the fast scanner and by the full
// XML parser. A document the scanner takes must parse, and both readings must agree
// on the taken bytes, the points and the kept bytes; the import's own reading,
// which leaves to the parser what the scanner does not take, must always give the
// parser's result. The scanner also reads the document in small pieces, where it
// must find what it finds in the whole. Any difference aborts the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "e57/XercesGuard.hpp"
#include "exchange/ExchangeDocument.hpp"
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
std::string Outcome(bool parsed, const std::string& kept, const ExchangeAnnotation& annotation, const AnnotationBytes& taken)
{
    if (!parsed) return "not parsed";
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
    const bool parsed = ParseFirstAnnotation(file, annotation, taken) == DocumentReading::Parsed;
    return Outcome(parsed, file.Kept(), annotation, taken);
}

std::string ReadAsImported(std::string_view document, std::size_t chunk)
{
    DocumentBytes file(document, chunk);
    ExchangeAnnotation annotation;
    AnnotationBytes taken;
    const bool parsed = FindFirstAnnotation(file, annotation, taken) == DocumentReading::Parsed;
    return Outcome(parsed, file.Kept(), annotation, taken);
}

// What a scan found, with the bytes it keeps.
std::string Scanned(std::string_view document, const ScannedDocument& scanned)
{
    std::string kept(document);
    kept.erase(scanned.taken.begin, scanned.taken.end - scanned.taken.begin);
    return Outcome(true, kept, scanned.annotation, scanned.taken);
}

// The scanner over pieces of `piece` bytes more at each step; nothing when it leaves the document.
std::optional<std::string> ScannedInPieces(std::string_view document, std::size_t piece)
{
    PlainDocumentScan scan;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Xerces stays started for the whole run rather than once per document.
    static const e57::XercesGuard xml;
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    const std::string parsed = ParsedByParser(document);
    Agree(ReadAsImported(document, 1 + size % 7), parsed);
    const std::optional<ScannedDocument> whole = ScanPlainDocument(document);
    const std::optional<std::string> pieces = ScannedInPieces(document, 1 + size % 5);
    if (whole.has_value() != pieces.has_value()) std::abort();
    if (!whole) return 0;
    Agree(Scanned(document, *whole), parsed);
    Agree(*pieces, parsed);
    return 0;
}
