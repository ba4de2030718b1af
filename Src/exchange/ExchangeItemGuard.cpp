/*
 * Measures each markup item of a document as its bytes arrive, and refuses the document once one
 * item grows past the limit. Take gets the chunks in order, decodes each code unit in the units
 * fixed at construction, carries a unit split across chunks over to the next call, and feeds the
 * unit's ASCII character to Step. Step is a state machine over item kinds; Begin and End switch
 * items and reset the per-item counters, while InTag, InDoctype, Closes and OpensNested decide
 * which ">" really ends an item. With byte units SkipUnseen jumps over runs that cannot change the
 * state; with undivided units the whole document counts as one item.
 */
#include "exchange/ExchangeItemGuard.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace
{

// Where the first of `stops` stands in `text`; its size when none does.
std::size_t FirstOf(std::string_view text, std::initializer_list<char> stops)
{
    std::size_t first = text.size();
    for (const char stop : stops)
    {
        // Each later stop is searched only before the earliest one found so far, so for "a>b\""
        // with stops '>' and '"' the second search covers just "a".
        if (const void* found = std::memchr(text.data(), stop, first)) first = static_cast<const char*>(found) - text.data();
    }
    return first;
}

std::size_t UnitSizeOf(ExchangeItemGuard::Units units)
{
    switch (units)
    {
        case ExchangeItemGuard::Units::Utf16BigEndian:
        case ExchangeItemGuard::Units::Utf16LittleEndian: return 2;
        case ExchangeItemGuard::Units::Ucs4BigEndian:
        case ExchangeItemGuard::Units::Ucs4LittleEndian: return 4;
        case ExchangeItemGuard::Units::Bytes:
        // Both read one byte per unit; they differ only in how Take counts.
        case ExchangeItemGuard::Units::Undivided: break;
    }
    return 1;
}

}  // namespace

ExchangeItemGuard::ExchangeItemGuard(Units units, std::size_t limit) : units_(units), unitSize_(UnitSizeOf(units)), limit_(limit)
{}

bool ExchangeItemGuard::Take(std::string_view bytes)
{
    // Markup cannot be told from the bytes here, so the running total of every byte read is held
    // against the limit.
    if (units_ == Units::Undivided)
    {
        length_ += bytes.size();
        refused_ = refused_ || length_ > limit_;
        return !refused_;
    }
    std::size_t at = 0;
    // Completes the unit left partial by the last chunk before any new unit starts; for example,
    // two bytes carried over in UCS-4 take the next two bytes of this chunk.
    while (partialSize_ > 0 && at < bytes.size() && !refused_)
    {
        partial_[partialSize_++] = static_cast<unsigned char>(bytes[at++]);
        if (partialSize_ < unitSize_) continue;
        partialSize_ = 0;
        Step(Markup(partial_.data()));
    }
    while (!refused_)
    {
        at = SkipUnseen(bytes, at);
        // Fewer bytes than one unit remain, so they wait for the next chunk.
        if (refused_ || bytes.size() - at < unitSize_) break;
        Step(Markup(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
        at += unitSize_;
    }
    if (refused_) return false;
    // The tail shorter than a unit becomes the partial unit for the next call.
    for (; at < bytes.size(); ++at) partial_[partialSize_++] = static_cast<unsigned char>(bytes[at]);
    return true;
}

// The ASCII character a code unit stands for when markup may be made of it; 0 for any other.
char ExchangeItemGuard::Markup(const unsigned char* unit) const
{
    std::uint32_t value = 0;
    switch (units_)
    {
        case Units::Bytes:
        case Units::Undivided: value = unit[0]; break;
        case Units::Utf16BigEndian: value = std::uint32_t {unit[0]} << 8 | unit[1]; break;
        case Units::Utf16LittleEndian: value = std::uint32_t {unit[1]} << 8 | unit[0]; break;
        case Units::Ucs4BigEndian:
            value = std::uint32_t {unit[0]} << 24 | std::uint32_t {unit[1]} << 16 | std::uint32_t {unit[2]} << 8 | unit[3];
            break;
        case Units::Ucs4LittleEndian:
            value = std::uint32_t {unit[3]} << 24 | std::uint32_t {unit[2]} << 16 | std::uint32_t {unit[1]} << 8 | unit[0];
            break;
    }
    // Any character at or above 0x80 maps to 0, which no state in Step treats as markup.
    return value < 0x80 ? static_cast<char>(value) : 0;
}

// In bytes, a run that can neither end the item nor open the next is passed at once.
std::size_t ExchangeItemGuard::SkipUnseen(std::string_view bytes, std::size_t at)
{
    // Only in byte units can memchr find a markup character directly; wider units are stepped one
    // by one.
    if (units_ != Units::Bytes) return at;
    const std::string_view rest = bytes.substr(at);
    std::size_t passed = 0;
    switch (item_)
    {
        case Item::Text: passed = FirstOf(rest, {'<'}); break;
        // While some closing marks are already counted, the next character must still be stepped
        // so that Closes sees it.
        case Item::Comment: passed = marks_ == 0 ? FirstOf(rest, {'-'}) : 0; break;
        case Item::Instruction: passed = marks_ == 0 ? FirstOf(rest, {'?'}) : 0; break;
        case Item::CData: passed = marks_ == 0 ? FirstOf(rest, {']'}) : 0; break;
        case Item::Tag: passed = quote_ != 0 ? FirstOf(rest, {quote_}) : FirstOf(rest, {'>', '"', '\''}); break;
        case Item::Doctype:
            if (quote_ != 0)
                passed = FirstOf(rest, {quote_});
            else if (nested_ != Nested::None && marks_ == 0)
                passed = FirstOf(rest, {nested_ == Nested::Comment ? '-' : '?'});
            break;
        case Item::Open:
        case Item::Declaration:
        case Item::CommentOpening: break;
    }
    // Skipped bytes count toward the item just as stepped ones do.
    length_ += passed;
    if (length_ > limit_) refused_ = true;
    return at + passed;
}

void ExchangeItemGuard::Step(char c)
{
    // The "<" starts the next item and counts as its first unit; the text before it was measured
    // on its own.
    if (item_ == Item::Text && c == '<')
    {
        Begin(Item::Open);
        length_ = unitSize_;
        return;
    }
    length_ += unitSize_;
    if (length_ > limit_)
    {
        refused_ = true;
        return;
    }
    switch (item_)
    {
        case Item::Text: break;
        // After "<" the next character picks the kind: "<!" a declaration, "<?" an instruction,
        // anything else a tag whose first character InTag sees.
        case Item::Open:
            if (c == '!')
            {
                Begin(Item::Declaration);
            }
            else if (c == '?')
            {
                Begin(Item::Instruction);
            }
            else
            {
                Begin(Item::Tag);
                InTag(c);
            }
            break;
        case Item::Declaration:
            // "<!-" may open a comment, "<![" is taken as CDATA, and any other character starts a
            // document type declaration.
            if (c == '-')
            {
                Begin(Item::CommentOpening);
            }
            else if (c == '[')
            {
                Begin(Item::CData);
            }
            else
            {
                Begin(Item::Doctype);
                InDoctype(c);
            }
            break;
        case Item::CommentOpening:
            // Only "<!--" opens a comment; "<!-x" is handled as a document type declaration.
            if (c == '-')
            {
                Begin(Item::Comment);
            }
            else
            {
                Begin(Item::Doctype);
                InDoctype(c);
            }
            break;
        case Item::Tag: InTag(c); break;
        case Item::Comment:
            if (Closes(c, '-', 2)) End();
            break;
        case Item::Instruction:
            if (Closes(c, '?', 1)) End();
            break;
        case Item::CData:
            if (Closes(c, ']', 2)) End();
            break;
        case Item::Doctype: InDoctype(c); break;
    }
}

void ExchangeItemGuard::Begin(Item item)
{
    item_ = item;
    marks_ = 0;
    quote_ = 0;
    inSubset_ = false;
    nested_ = Nested::None;
    opening_ = 0;
}

void ExchangeItemGuard::End()
{
    item_ = Item::Text;
    length_ = 0;
}

// A ">" after at least `marksBefore` of `mark` closes; any other character starts the count over.
bool ExchangeItemGuard::Closes(char c, char mark, int marksBefore)
{
    // The count is capped at `marksBefore`, so "--->" still closes a comment: the marks go 1, 2,
    // 2, then ">" closes.
    if (c == '>' && marks_ >= marksBefore) return true;
    marks_ = c == mark ? std::min(marks_ + 1, marksBefore) : 0;
    return false;
}

// A ">" ends the tag unless it stands in a quoted value.
void ExchangeItemGuard::InTag(char c)
{
    if (quote_ != 0)
    {
        if (c == quote_) quote_ = 0;
    }
    else if (c == '"' || c == '\'')
    {
        quote_ = c;
    }
    else if (c == '>')
    {
        End();
    }
}

// A ">" ends the declaration unless it stands in a quoted literal, in the internal
// subset's brackets, or in a comment or instruction there.
void ExchangeItemGuard::InDoctype(char c)
{
    if (quote_ != 0)
    {
        if (c == quote_) quote_ = 0;
        return;
    }
    if (nested_ != Nested::None)
    {
        // A comment inside the subset closes on "-->" and an instruction on "?>"; until then
        // quotes and brackets are not looked at.
        if (Closes(c, nested_ == Nested::Comment ? '-' : '?', nested_ == Nested::Comment ? 2 : 1)) nested_ = Nested::None;
        return;
    }
    // Characters that are part of an opening "<", "<!", "<!-" or "<?" are taken only to follow
    // that opening.
    if (OpensNested(c)) return;
    if (c == '"' || c == '\'')
        quote_ = c;
    else if (c == '[')
        inSubset_ = true;
    else if (c == ']')
        inSubset_ = false;
    else if (c == '>' && !inSubset_)
        End();
}

// Follows "<?" and "<!--" within the declaration; true when `c` belongs to such an opening.
bool ExchangeItemGuard::OpensNested(char c)
{
    // `opening_` counts how far an opening has come: 1 after "<", 2 after "<!", 3 after "<!-"; any
    // other character resets it, so "<!E" leaves 0 and the "E" is read as plain content.
    const int before = opening_;
    opening_ = 0;
    if (before == 1 && c == '?')
    {
        nested_ = Nested::Instruction;
        marks_ = 0;
        return true;
    }
    if ((before == 1 && c == '!') || (before == 2 && c == '-'))
    {
        opening_ = before + 1;
        return true;
    }
    if (before == 3 && c == '-')
    {
        nested_ = Nested::Comment;
        marks_ = 0;
        return true;
    }
    if (c == '<') opening_ = 1;
    return c == '<';
}
