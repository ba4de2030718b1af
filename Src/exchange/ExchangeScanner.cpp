#include "exchange/ExchangeScanner.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GS/UniString.hpp"
#include "exchange/AnnotationCollector.hpp"

namespace
{

// A tag with more attributes goes to the full parser: the duplicate check here is quadratic.
constexpr std::size_t MaxAttributes = 64;
// Enough digits for every character; longer references go to the full parser.
constexpr std::size_t MaxReferenceDigits = 8;
// Character data ends this far before the end of a piece of the document: every
// reference, character or line end that starts before it ends within the piece.
constexpr std::size_t CharacterDataMargin = 16;
// The most bytes the scan looks at beyond where it stands, for a keyword, a
// reference or a character: an item may end within them when the piece ends there.
constexpr std::size_t LookAhead = 16;

// Bytes that stand for themselves in character data: printable ASCII but the markup
// characters, and tab and line feed. DEL is a character, yet it is left to the parser.
constexpr std::array<bool, 256> PlainTextBytes()
{
    std::array<bool, 256> plain {};
    for (int c = 0x20; c < 0x7F; ++c) plain[c] = true;
    plain['\t'] = plain['\n'] = true;
    plain['<'] = plain['&'] = plain[']'] = false;
    return plain;
}
constexpr std::array<bool, 256> PlainText = PlainTextBytes();

// Bytes that stand for themselves in a comment or CDATA section but the first byte
// of its end: printable ASCII, tab and line feed.
constexpr std::array<bool, 256> PlainBetween(char endStart)
{
    std::array<bool, 256> plain {};
    for (int c = 0x20; c < 0x7F; ++c) plain[c] = true;
    plain['\t'] = plain['\n'] = true;
    plain[static_cast<unsigned char>(endStart)] = false;
    return plain;
}
constexpr std::array<bool, 256> PlainInComment = PlainBetween('-');
constexpr std::array<bool, 256> PlainInCData = PlainBetween(']');
constexpr std::array<bool, 256> PlainInInstruction = PlainBetween('?');

// Bytes that stand for themselves in an attribute value, whichever its quote.
constexpr std::array<bool, 256> PlainValueBytes()
{
    std::array<bool, 256> plain {};
    for (int c = 0x20; c < 0x7F; ++c) plain[c] = true;
    plain['<'] = plain['&'] = plain['"'] = plain['\''] = false;
    return plain;
}
constexpr std::array<bool, 256> PlainInValue = PlainValueBytes();

// Eight bytes at a time: whether any of them lies outside printable ASCII or is one
// of `stops` (a byte repeated eight times each). Each test holds for the whole word.
bool MayStop(std::uint64_t word, std::initializer_list<std::uint64_t> stops)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t High = 0x8080808080808080u;
    std::uint64_t found = ((word - Ones * 0x20) & ~word) | ((word + Ones) | word);
    for (const std::uint64_t stop : stops)
    {
        const std::uint64_t x = word ^ stop;
        found |= (x - Ones) & ~x;
    }
    return (found & High) != 0;
}

// The end of the run of `plain` bytes in `bytes` from `from`, at most `limit`: words
// without a byte to look at are passed whole, as memchr does.
template <typename... Stops>
std::size_t PlainRunEnd(std::string_view bytes, std::size_t from, std::size_t limit, const std::array<bool, 256>& plain,
                        Stops... stops)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    std::size_t at = from;
    for (;;)
    {
        while (at + 8 <= limit)
        {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, 8);
            if (MayStop(word, {Ones * static_cast<unsigned char>(stops)...})) break;
            at += 8;
        }
        const std::size_t wordEnd = std::min(at + 8, limit);
        for (; at < wordEnd; ++at)
            if (!plain[static_cast<unsigned char>(bytes[at])]) return at;
        if (at == limit) return at;
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool IsLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

// Only whether a point's type reads "point" matters: its value is kept no longer than one byte more.
constexpr std::size_t TypeValueLimit = 6;

// A character beyond ASCII that no parser treats apart: C1 controls, line and
// paragraph separators, the byte-order mark and the non-characters at the plane's
// end are left to the full parser, as are surrogates and DEL.
bool IsPlainCharacter(std::uint32_t c)
{
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c < 0x7F) return true;
    if (c < 0xA0) return false;
    if (c >= 0xD800 && c < 0xE000) return false;
    if (c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
}

enum class Place
{
    Declaration,
    Prolog,
    Elements,
    Epilog,
    End
};

}  // namespace

// The document in items (a tag, a comment, a CDATA section, an instruction, a
// stretch of character data, the spaces between). An item that reaches past the end
// of the piece at hand is read again from its start once more of the document has
// come, but for a comment, CDATA section, instruction or start tag, which goes on
// where it stopped: a long one costs no memory. Every method returns false as soon
// as the document leaves the plain form.
class PlainDocumentScan::Scanner
{
public:
    explicit Scanner(std::size_t itemLimit) : itemLimit_(itemLimit) {}

    PlainDocumentScan::Step Resume(std::string_view window, bool final)
    {
        if (tooLong_) return PlainDocumentScan::Step::ItemTooLong;
        const std::size_t from = HeldFrom();
        at_ -= from - base_;
        base_ = from;
        bytes_ = window;
        final_ = final;
        while (place_ != Place::End)
        {
            const std::size_t itemBegin = at_;
            std::string* const text = collector_.Collected();
            const std::size_t collected = text != nullptr ? text->size() : 0;
            const Place place = place_;
            starved_ = false;
            if (unfinished_ == Unfinished::Nothing && !NoteMarkupStart()) return Refuse();
            const bool plain = Item();
            if (starved_)
            {
                // An item that goes on where it stopped is done with its bytes so far.
                if (unfinished_ == Unfinished::Nothing)
                {
                    at_ = itemBegin;
                    if (text != nullptr) text->resize(collected);
                    place_ = place;
                }
                return WithinLimitSoFar() ? PlainDocumentScan::Step::NeedMore : Refuse();
            }
            if (!plain) return PlainDocumentScan::Step::LeftToParser;
            if (!WithinLimit()) return Refuse();
        }
        if (!result_.taken.Empty()) result_.annotation = std::move(collector_.Annotation());
        return PlainDocumentScan::Step::Done;
    }

    std::size_t HeldFrom() const
    {
        if (collector_.InAnnotation()) return annotationBegin_;
        // The annotation's start tag stays until the annotation is known to be taken or kept.
        if (InStartTag() && tag_.opensAnnotation) return tag_.begin;
        return base_ + at_;
    }
    ScannedDocument& Result() { return result_; }

private:
    // Items are measured as the parser's item guard measures them: markup from its
    // "<" to its ">", and the text between. An item still open is refused once the
    // bytes it is known to hold are too many, so that no piece grows far beyond the
    // limit for a name, an end tag or a text that is read whole.
    bool NoteMarkupStart()
    {
        if (inMarkup_ || at_ >= bytes_.size() || bytes_[at_] != '<') return true;
        inMarkup_ = true;
        markupBegin_ = base_ + at_;
        return markupBegin_ - textBegin_ <= itemLimit_;
    }

    // After an item the scan is through: markup that reached its ">" is measured
    // whole and the text behind it begins; text is measured as far as it came.
    bool WithinLimit()
    {
        const std::size_t now = base_ + at_;
        if (inMarkup_ && unfinished_ == Unfinished::Nothing && now > markupBegin_)
        {
            inMarkup_ = false;
            textBegin_ = now;
            if (now - markupBegin_ > itemLimit_) tooLong_ = true;
        }
        else if (!inMarkup_ && now - textBegin_ > itemLimit_)
        {
            tooLong_ = true;
        }
        return !tooLong_;
    }

    // When more is needed: open markup reaches at least to the piece's end less what
    // the scan looked ahead, text at least to where the scan stopped.
    bool WithinLimitSoFar()
    {
        if (inMarkup_ ? base_ + bytes_.size() - markupBegin_ > itemLimit_ + LookAhead : base_ + at_ - textBegin_ > itemLimit_)
            tooLong_ = true;
        return !tooLong_;
    }

    PlainDocumentScan::Step Refuse()
    {
        tooLong_ = true;
        return PlainDocumentScan::Step::ItemTooLong;
    }

    bool Item()
    {
        switch (unfinished_)
        {
            case Unfinished::Comment: return CommentRest();
            case Unfinished::CData: return CDataRest();
            case Unfinished::InstructionTarget: return InstructionTargetRest();
            case Unfinished::Instruction: return InstructionRest();
            case Unfinished::TagGap:
            case Unfinished::AttributeValue: return StartTagRest();
            case Unfinished::Nothing: break;
        }
        switch (place_)
        {
            case Place::Declaration:
                if (!XmlDeclaration()) return false;
                place_ = Place::Prolog;
                return true;
            case Place::Prolog:
                if (SkipSpace()) return true;
                if (LooksAt("<!--")) return Comment();
                if (LooksAt("<?")) return Instruction();
                if (Peek() != '<' || !IsNameStart(Peek(1))) return false;
                place_ = Place::Elements;
                return true;
            case Place::Elements: return ElementItem();
            case Place::Epilog:
                if (SkipSpace()) return true;
                if (LooksAt("<!--")) return Comment();
                if (LooksAt("<?")) return Instruction();
                if (!AtEnd()) return false;
                place_ = Place::End;
                return true;
            case Place::End: break;
        }
        return true;
    }

    // The end of the piece at hand is the document's end only in its last piece;
    // before that, looking past it means the item must wait for more.
    bool AtEnd()
    {
        if (at_ < bytes_.size()) return false;
        if (!final_) starved_ = true;
        return true;
    }

    char Peek(std::size_t ahead = 0)
    {
        if (at_ + ahead < bytes_.size()) return bytes_[at_ + ahead];
        if (!final_) starved_ = true;
        return '\0';
    }

    bool LooksAt(std::string_view text)
    {
        if (bytes_.size() - at_ < text.size() && !final_)
        {
            starved_ = true;
            return false;
        }
        return bytes_.compare(at_, text.size(), text) == 0;
    }

    bool Skip(std::string_view text)
    {
        if (!LooksAt(text)) return false;
        at_ += text.size();
        return true;
    }

    bool SkipSpace()
    {
        const std::size_t from = at_;
        while (!AtEnd() && IsSpace(bytes_[at_])) ++at_;
        return at_ > from;
    }

    std::string_view Name()
    {
        const std::size_t from = at_;
        if (!IsNameStart(Peek())) return {};
        while (!AtEnd() && IsNameChar(bytes_[at_])) ++at_;
        return bytes_.substr(from, at_ - from);
    }

    // One UTF-8 character beyond ASCII, in its shortest form.
    bool MultiByteCharacter()
    {
        const auto lead = static_cast<unsigned char>(bytes_[at_]);
        std::size_t length = 0;
        std::uint32_t c = 0;
        if (lead >= 0xC2 && lead < 0xE0)
        {
            length = 2;
            c = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead < 0xF0)
        {
            length = 3;
            c = lead & 0x0Fu;
        }
        else if (lead >= 0xF0 && lead < 0xF5)
        {
            length = 4;
            c = lead & 0x07u;
        }
        else
        {
            return false;
        }
        if (bytes_.size() - at_ < length)
        {
            if (!final_) starved_ = true;
            return false;
        }
        for (std::size_t i = 1; i < length; ++i)
        {
            const auto next = static_cast<unsigned char>(bytes_[at_ + i]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3Fu);
        }
        const std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < shortest || !IsPlainCharacter(c)) return false;
        at_ += length;
        return true;
    }

    // Any character up to `end`, which must come: the scan stops before it. A
    // carriage return, alone or before a line feed, reads as one line feed. When the
    // piece ends first, `text` holds the characters up to where the scan stopped.
    bool CharactersUpTo(std::string_view end, const std::array<bool, 256>& plain, std::string* text)
    {
        std::size_t run = at_;
        const auto flush = [&] {
            if (text != nullptr) text->append(bytes_.data() + run, at_ - run);
            run = at_;
        };
        for (;;)
        {
            at_ = PlainRunEnd(bytes_, at_, bytes_.size(), plain, end[0]);
            if (AtEnd()) break;
            const auto c = static_cast<unsigned char>(bytes_[at_]);
            if (c == static_cast<unsigned char>(end[0]))
            {
                if (LooksAt(end))
                {
                    flush();
                    return true;
                }
                if (starved_) break;
                ++at_;
            }
            else if (c >= 0x80)
            {
                if (!MultiByteCharacter()) break;
            }
            else if (c == '\r')
            {
                flush();
                // The line feed after it must be seen with it.
                if (Peek(1) == '\0' && starved_) break;
                NewLine(text);
                run = at_;
            }
            else
            {
                return false;
            }
        }
        flush();
        return false;
    }

    void NewLine(std::string* text)
    {
        if (text != nullptr) text->push_back('\n');
        ++at_;
        if (Peek() == '\n') ++at_;
    }

    bool XmlDeclaration()
    {
        if (!LooksAt("<?xml") || !IsSpace(Peek(5))) return true;
        at_ += 5;
        if (!Pseudo("version", {"1.0"})) return false;
        const std::size_t beforeEncoding = at_;
        if (!Pseudo("encoding", {"UTF-8", "utf-8", "Utf-8"})) at_ = beforeEncoding;
        const std::size_t beforeStandalone = at_;
        if (!Pseudo("standalone", {"yes", "no"})) at_ = beforeStandalone;
        SkipSpace();
        return Skip("?>");
    }

    // ` name = 'value'` with one of the given values in either quotes.
    bool Pseudo(std::string_view name, std::initializer_list<std::string_view> values)
    {
        if (!SkipSpace() || !Skip(name)) return false;
        SkipSpace();
        if (!Skip("=")) return false;
        SkipSpace();
        const char quote = Peek();
        if (quote != '"' && quote != '\'') return false;
        ++at_;
        for (const std::string_view value : values)
        {
            if (LooksAt(value) && Peek(value.size()) == quote)
            {
                at_ += value.size() + 1;
                return true;
            }
        }
        return false;
    }

    bool Comment()
    {
        at_ += 4;
        return CommentRest();
    }

    // The first "--" must close the comment: so it neither holds "--" nor ends in "-".
    bool CommentRest()
    {
        unfinished_ = Unfinished::Comment;
        if (!CharactersUpTo("--", PlainInComment, nullptr) || !Skip("-->")) return false;
        unfinished_ = Unfinished::Nothing;
        return true;
    }

    // "<?" and a target: any name but "xml" in whatever case, which is the
    // declaration's alone and left to the full parser.
    bool Instruction()
    {
        if (IsLetter(Peek(2), 'x') && IsLetter(Peek(3), 'm') && IsLetter(Peek(4), 'l') && !IsNameChar(Peek(5))) return false;
        if (!IsNameStart(Peek(2)) || starved_) return false;
        at_ += 2;
        unfinished_ = Unfinished::InstructionTarget;
        return InstructionTargetRest();
    }

    // The rest of the target, then "?>" or a white space before the instruction's characters.
    bool InstructionTargetRest()
    {
        while (!AtEnd() && IsNameChar(bytes_[at_])) ++at_;
        if (starved_) return false;
        if (LooksAt("?>"))
        {
            at_ += 2;
            unfinished_ = Unfinished::Nothing;
            return true;
        }
        if (starved_ || !IsSpace(Peek())) return false;
        ++at_;
        unfinished_ = Unfinished::Instruction;
        return InstructionRest();
    }

    bool InstructionRest()
    {
        if (!CharactersUpTo("?>", PlainInInstruction, nullptr)) return false;
        at_ += 2;
        unfinished_ = Unfinished::Nothing;
        return true;
    }

    bool CData()
    {
        at_ += 9;
        return CDataRest();
    }

    bool CDataRest()
    {
        unfinished_ = Unfinished::CData;
        if (!CharactersUpTo("]]>", PlainInCData, collector_.Collected())) return false;
        at_ += 3;
        unfinished_ = Unfinished::Nothing;
        return true;
    }

    // One item of the document element or its content.
    bool ElementItem()
    {
        if (Peek() != '<') return CharacterData();
        if (LooksAt("</")) return EndTag();
        if (LooksAt("<!--")) return ChildNode() && Comment();
        if (LooksAt("<![CDATA[")) return ChildNode() && CData();
        if (LooksAt("<?")) return ChildNode() && Instruction();
        return StartTag();
    }

    int Depth() const { return static_cast<int>(open_.size()); }

    // A text, comment or CDATA section in the current element, as the full parser
    // counts them: none may lie below the deepest element allowed.
    bool ChildNode()
    {
        if (Depth() >= ExchangeNestingLimit) return false;
        collector_.ChildNode(Depth());
        return true;
    }

    // Character data up to the next markup; in a piece before the last, only up to
    // the margin before its end, the rest being the next item.
    bool CharacterData()
    {
        if (AtEnd() || !ChildNode()) return false;
        std::size_t end = bytes_.size();
        if (!final_)
        {
            end = end > CharacterDataMargin ? end - CharacterDataMargin : 0;
            if (at_ >= end)
            {
                starved_ = true;
                return false;
            }
        }
        std::string* const text = collector_.Collected();
        std::size_t run = at_;
        const auto flush = [&] {
            if (text != nullptr) text->append(bytes_.data() + run, at_ - run);
        };
        while (at_ < end)
        {
            at_ = PlainRunEnd(bytes_, at_, end, PlainText, '<', '&', ']');
            if (at_ == end) break;
            const auto c = static_cast<unsigned char>(bytes_[at_]);
            if (c == '<') break;
            if (c >= 0x80)
            {
                if (!MultiByteCharacter()) return false;
                continue;
            }
            if (c == ']')
            {
                if (LooksAt("]]>")) return false;
                ++at_;
                continue;
            }
            flush();
            if (c == '&')
            {
                if (!Reference(text)) return false;
            }
            else if (c == '\r')
            {
                NewLine(text);
            }
            else
            {
                return false;
            }
            run = at_;
        }
        flush();
        return true;
    }

    // One of the five predefined entities or a character reference, its character
    // appended to `text` when given.
    bool Reference(std::string* text)
    {
        static constexpr std::pair<std::string_view, char> Predefined[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
        for (const auto& [name, character] : Predefined)
        {
            if (Skip(name))
            {
                if (text != nullptr) text->push_back(character);
                return true;
            }
        }
        const bool hex = LooksAt("&#x");
        if (!hex && !LooksAt("&#")) return false;
        at_ += hex ? 3 : 2;
        std::uint32_t c = 0;
        std::size_t digits = 0;
        for (; digits <= MaxReferenceDigits && Peek() != ';'; ++digits, ++at_)
        {
            const int digit = DigitValue(Peek(), hex);
            if (digit < 0) return false;
            c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        if (digits == 0 || digits > MaxReferenceDigits || !IsPlainCharacter(c)) return false;
        ++at_;
        if (text != nullptr) GS::AppendUtf8(*text, c);
        return true;
    }

    static int DigitValue(char c, bool hex)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // "<" and the name; the rest of the tag may span pieces.
    bool StartTag()
    {
        const std::size_t tagBegin = at_;
        ++at_;
        const std::string_view name = Name();
        if (name.empty() || starved_ || Depth() >= ExchangeNestingLimit) return false;
        tag_.begin = base_ + tagBegin;
        tag_.name.assign(name);
        tag_.depth = Depth() + 1;
        tag_.candidate = collector_.PointCandidate(tag_.depth, name);
        tag_.opensAnnotation = collector_.OpensAnnotation(tag_.depth, name);
        tag_.spaced = false;
        tag_.type.clear();
        tag_.id.clear();
        tag_.hasId = false;
        tag_.attributes.clear();
        unfinished_ = Unfinished::TagGap;
        return StartTagRest();
    }

    // Attributes up to the tag's end: white space, an attribute's head, its value.
    bool StartTagRest()
    {
        for (;;)
        {
            if (unfinished_ == Unfinished::AttributeValue && !AttributeValueRest()) return false;
            if (SkipSpace()) tag_.spaced = true;
            if (starved_) return false;
            const char c = Peek();
            if (c == '>')
            {
                ++at_;
                return FinishStartTag(false);
            }
            if (c == '/')
            {
                if (Peek(1) != '>') return false;
                at_ += 2;
                return FinishStartTag(true);
            }
            if (!tag_.spaced || !AttributeHead()) return false;
        }
    }

    // An attribute's name, "=" and opening quote, read again whole when the piece ends within them.
    bool AttributeHead()
    {
        const std::size_t from = at_;
        const std::string_view name = Name();
        SkipSpace();
        const bool equals = Skip("=");
        SkipSpace();
        const char quote = Peek();
        if (starved_)
        {
            at_ = from;
            return false;
        }
        if (name.empty() || !equals || (quote != '"' && quote != '\'') || !NewAttribute(name)) return false;
        ++at_;
        tag_.value = Value::Ignored;
        if (tag_.candidate && name == "type") tag_.value = Value::Type;
        if (tag_.candidate && name == "uuid")
        {
            tag_.value = Value::Id;
            tag_.hasId = true;
        }
        tag_.quote = quote;
        tag_.spaced = false;
        unfinished_ = Unfinished::AttributeValue;
        return true;
    }

    bool NewAttribute(std::string_view name)
    {
        if (tag_.attributes.size() >= MaxAttributes) return false;
        for (const std::string& seen : tag_.attributes)
            if (seen == name) return false;
        tag_.attributes.emplace_back(name);
        return true;
    }

    // The rest of a quoted value: white space reads as a blank, a "<" is not allowed.
    bool AttributeValueRest()
    {
        for (;;)
        {
            const std::size_t from = at_;
            at_ = PlainRunEnd(bytes_, at_, bytes_.size(), PlainInValue, '<', '&', '"', '\'');
            AppendToValue(bytes_.substr(from, at_ - from));
            if (AtEnd()) return false;
            const auto c = static_cast<unsigned char>(bytes_[at_]);
            if (c == static_cast<unsigned char>(tag_.quote))
            {
                ++at_;
                unfinished_ = Unfinished::TagGap;
                return true;
            }
            if (!ValueCharacter(c)) return false;
        }
    }

    // One character of a value that is not plain; the piece at hand may end within it.
    bool ValueCharacter(unsigned char c)
    {
        const std::size_t from = at_;
        if (c >= 0x80)
        {
            if (!MultiByteCharacter()) return false;
            AppendToValue(bytes_.substr(from, at_ - from));
        }
        else if (c == '&')
        {
            std::string character;
            if (!Reference(&character))
            {
                if (starved_) at_ = from;
                return false;
            }
            AppendToValue(character);
        }
        else if (c == '\r')
        {
            // The line feed after it must be seen with it.
            if (Peek(1) == '\0' && starved_) return false;
            NewLine(nullptr);
            AppendToValue(" ");
        }
        else if (c == '\t' || c == '\n')
        {
            ++at_;
            AppendToValue(" ");
        }
        else if (PlainText[c] || c == ']')
        {
            ++at_;
            AppendToValue(bytes_.substr(from, 1));
        }
        else
        {
            return false;
        }
        return true;
    }

    void AppendToValue(std::string_view characters)
    {
        switch (tag_.value)
        {
            case Value::Ignored: return;
            case Value::Id: tag_.id.append(characters); return;
            case Value::Type:
                tag_.type.append(characters.substr(0, TypeValueLimit - std::min(TypeValueLimit, tag_.type.size())));
                return;
        }
    }

    bool FinishStartTag(bool empty)
    {
        unfinished_ = Unfinished::Nothing;
        open_.push_back(std::move(tag_.name));
        if (collector_.Open(tag_.depth, open_.back(), tag_.candidate && tag_.type == "point", tag_.hasId ? &tag_.id : nullptr))
            annotationBegin_ = tag_.begin;
        if (empty) EndElement();
        return true;
    }

    bool InStartTag() const { return unfinished_ == Unfinished::TagGap || unfinished_ == Unfinished::AttributeValue; }

    bool EndTag()
    {
        at_ += 2;
        const std::string_view name = Name();
        SkipSpace();
        if (open_.empty() || name != open_.back() || !Skip(">") || starved_) return false;
        EndElement();
        return true;
    }

    void EndElement()
    {
        if (collector_.Close(Depth()) && collector_.AnnotationHasChildren()) result_.taken = {annotationBegin_, base_ + at_};
        open_.pop_back();
        if (open_.empty()) place_ = Place::Epilog;
    }

    // An item that goes on where the last piece ended.
    enum class Unfinished
    {
        Nothing,
        Comment,
        CData,
        InstructionTarget,
        Instruction,
        TagGap,
        AttributeValue
    };

    // Which value of a start tag is being read, and where it goes.
    enum class Value
    {
        Ignored,
        Type,
        Id
    };

    // The start tag being read, kept apart from the piece it began in.
    struct StartTagState
    {
        std::size_t begin = 0;
        std::string name;
        int depth = 0;
        bool candidate = false;
        bool opensAnnotation = false;
        // Whether white space came since the name or the last value: an attribute needs it.
        bool spaced = false;
        char quote = '"';
        Value value = Value::Ignored;
        std::string type;
        std::string id;
        bool hasId = false;
        std::vector<std::string> attributes;
    };

    std::size_t itemLimit_;
    bool tooLong_ = false;
    // Whether the item being read is markup, and where it or the text began in the document.
    bool inMarkup_ = false;
    std::size_t markupBegin_ = 0;
    std::size_t textBegin_ = 0;
    std::string_view bytes_;
    std::size_t base_ = 0;
    std::size_t at_ = 0;
    bool final_ = false;
    bool starved_ = false;
    Place place_ = Place::Declaration;
    Unfinished unfinished_ = Unfinished::Nothing;
    std::vector<std::string> open_;
    StartTagState tag_;
    AnnotationCollector<char> collector_;
    std::size_t annotationBegin_ = 0;
    ScannedDocument result_;
};

PlainDocumentScan::PlainDocumentScan(std::size_t itemLimit) : scanner_(std::make_unique<Scanner>(itemLimit)) {}
PlainDocumentScan::~PlainDocumentScan() = default;

PlainDocumentScan::Step PlainDocumentScan::Resume(std::string_view window, bool final) { return scanner_->Resume(window, final); }

std::size_t PlainDocumentScan::HeldFrom() const { return scanner_->HeldFrom(); }

ScannedDocument& PlainDocumentScan::Result() { return scanner_->Result(); }

std::optional<ScannedDocument> ScanPlainDocument(std::string_view bytes)
{
    PlainDocumentScan scan;
    if (scan.Resume(bytes, true) != PlainDocumentScan::Step::Done) return std::nullopt;
    return std::move(scan.Result());
}
