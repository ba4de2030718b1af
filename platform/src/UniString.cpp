/*
 * Keeps text as UTF-16 code units and converts at the edges: constructors from UTF-8 decode
 * through Utf8ToUtf16, ToUtf8 encodes through Utf16ToUtf8, and every other operation works on the
 * stored units directly. Lengths, substrings and comparisons count code units, so a surrogate pair
 * is two units, and case folding changes only ASCII and a block of Latin-1 letters.
 */
#include "GS/UniString.hpp"

#include <algorithm>

namespace GS
{

namespace
{

constexpr char16_t Replacement = 0xFFFD;

// A sequence's length by its first byte, and the range its second byte may take,
// which keeps out overlong forms, surrogates and code points past U+10FFFF; later
// bytes are 80..BF. Length 0: the byte starts no character.
struct Lead
{
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

Lead LeadOf(unsigned char c)
{
    if (c < 0x80) return {1, 0, 0};
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    // After E0 the second byte starts at A0, since 80..9F would give an overlong form below
    // U+0800; after ED it stops at 9F, since A0..BF would encode the surrogates D800..DFFF.
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    // F0 needs 90 or more to reach U+10000 and F4 stops at 8F so nothing passes U+10FFFF; C0, C1
    // and F5..FF fall through to length 0.
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

void AppendUtf16(std::u16string& out, std::uint32_t cp)
{
    if (cp < 0x10000)
    {
        out += static_cast<char16_t>(cp);
        return;
    }
    // U+1F600 less 0x10000 is 0xF600; its top ten bits 0x3D give D83D and its low ten bits 0x200
    // give DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

}  // namespace

// Each invalid sequence becomes one U+FFFD: a byte that starts none, or the longest
// start of a valid sequence that the next byte does not go on with. That next byte
// is read afresh, so an ASCII byte after a broken sequence is kept as it is.
std::u16string Utf8ToUtf16(const std::string& s)
{
    std::u16string out;
    // UTF-16 never needs more units than the UTF-8 has bytes, so this covers the whole output.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
    {
        const auto c = static_cast<unsigned char>(s[i]);
        const Lead lead = LeadOf(c);
        if (lead.length <= 1)
        {
            out += lead.length == 1 ? static_cast<char16_t>(c) : Replacement;
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 1F for length 2, 0F for 3, 07 for 4. E2 82 AC
        // builds 0x2, then 0x82, then 0x20AC.
        std::uint32_t cp = c & (0x7Fu >> lead.length);
        std::size_t taken = 1;
        // Also stops at the end of the input, so a sequence cut short there leaves taken below
        // length and becomes one U+FFFD.
        for (; taken < lead.length && i + taken < s.size(); ++taken)
        {
            const auto next = static_cast<unsigned char>(s[i + taken]);
            if (next < (taken == 1 ? lead.low : 0x80) || next > (taken == 1 ? lead.high : 0xBF)) break;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // Only accepted bytes are consumed, never the byte that broke the sequence: E2 41 gives
        // U+FFFD then 'A'.
        i += taken;
        AppendUtf16(out, taken == lead.length ? cp : Replacement);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf16ToUtf8(const std::u16string& units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        std::uint32_t cp = units[i];
        // A high surrogate joins the next unit only when that is a low one; an unpaired surrogate
        // goes to AppendUtf8 alone as three bytes. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // U+1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
        {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

UniString::UniString(const char* utf8) : units_(Utf8ToUtf16(utf8 == nullptr ? "" : utf8)) {}
UniString::UniString(const std::string& utf8) : units_(Utf8ToUtf16(utf8)) {}
UniString::UniString(std::u16string units) : units_(std::move(units)) {}

UniString UniString::FromUtf16(const char16_t* units, std::size_t count) { return UniString(std::u16string(units, count)); }

std::string UniString::ToUtf8() const { return Utf16ToUtf8(units_); }

UniString& UniString::operator+=(const UniString& other)
{
    units_ += other.units_;
    return *this;
}

UniString UniString::operator+(const UniString& other) const
{
    UniString result(*this);
    result += other;
    return result;
}

namespace
{
char16_t LowerUnit(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    // Adding 32 maps À..Þ onto à..þ; D7, the multiplication sign, is skipped, and ß (DF) and every
    // unit past FF stay as they are.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}
}  // namespace

UniString UniString::ToLowerCase() const
{
    std::u16string lower(units_);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerUnit);
    return UniString(std::move(lower));
}

bool UniString::IsEqualIgnoringCase(const UniString& other) const { return ToLowerCase() == other.ToLowerCase(); }

// A prefix longer than this string compares unequal against the shorter tail, so the answer is
// false.
bool UniString::BeginsWith(const UniString& prefix) const { return units_.compare(0, prefix.units_.size(), prefix.units_) == 0; }

bool UniString::EndsWith(const UniString& suffix) const
{
    return units_.size() >= suffix.units_.size() &&
           units_.compare(units_.size() - suffix.units_.size(), suffix.units_.size(), suffix.units_) == 0;
}

UniString UniString::GetSubstring(std::uint32_t from, std::uint32_t count) const
{
    // substr clamps count to what remains, so a count past the end yields the rest.
    if (from >= units_.size()) return {};
    return UniString(units_.substr(from, count));
}

}  // namespace GS
