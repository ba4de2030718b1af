/*
 * Appends compact JSON to the caller's text. separate_ says whether the next value needs a comma,
 * and every value and Begin call goes through Separate, which writes that comma. Begin and Key
 * then clear the flag, so the first member and the value after a colon get no comma; End and every
 * value set it again. Callers must pair Begin with End and put a Key before each object member,
 * because nothing checks this.
 */
#include "JsonWriter.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "HostFiles.hpp"

namespace SimHost
{

namespace
{

// The length of the UTF-8 sequence at `at`, 0 when there is none: no overlong
// form, no surrogate, nothing past U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // C0, C1, F5 and higher are never valid leads, and a lone continuation byte (80 to BF) also
    // returns 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    // These narrow the second byte's range: E0 needs A0 or more (no overlong form), ED at most 9F
    // (no surrogates), F0 at least 90 (no overlong form), and F4 at most 8F (nothing past
    // U+10FFFF).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    // A sequence cut off by the end of the text is refused before any byte past the end is read.
    // Example: E2 82 AC gives 3.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

}  // namespace

void JsonWriter::Separate()
{
    if (separate_) text_ += ',';
    separate_ = true;
}

JsonWriter& JsonWriter::BeginObject()
{
    Separate();
    text_ += '{';
    separate_ = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    text_ += '}';
    separate_ = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    Separate();
    text_ += '[';
    separate_ = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    text_ += ']';
    separate_ = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key)
{
    String(key);
    text_ += ':';
    // The name passes through String, which writes any comma that is due. Clearing the flag
    // afterwards keeps a comma out from between the colon and the value.
    separate_ = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value)
{
    static const char digits[] = "0123456789abcdef";
    Separate();
    text_ += '"';
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(value[i]);
        switch (c)
        {
            case '"': text_ += "\\\""; break;
            case '\\': text_ += "\\\\"; break;
            case '\b': text_ += "\\b"; break;
            case '\f': text_ += "\\f"; break;
            case '\n': text_ += "\\n"; break;
            case '\r': text_ += "\\r"; break;
            case '\t': text_ += "\\t"; break;
            default:
                if (c < 0x20)
                {
                    text_ += "\\u00";
                    text_ += digits[c >> 4];
                    text_ += digits[c & 0x0F];
                }
                else if (c < 0x80)
                {
                    text_ += static_cast<char>(c);
                }
                else
                {
                    const std::size_t length = SequenceLength(value, i);
                    if (length == 0) throw std::runtime_error("a text is not UTF-8: " + std::string(value));
                    text_.append(value.data() + i, length);
                    // Skips the rest of the sequence; the loop's ++i steps past its last byte.
                    i += length - 1;
                }
        }
    }
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::Hex(const std::uint8_t* bytes, std::size_t count)
{
    Separate();
    text_ += '"';
    AppendHex(text_, bytes, count);
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::Number(double value)
{
    Separate();
    if (!std::isfinite(value))
    {
        text_ += "null";
        return *this;
    }
    char digits[32];
    const std::string_view written(
        digits, static_cast<std::size_t>(std::to_chars(std::begin(digits), std::end(digits), value).ptr - digits));
    text_ += written;
    // to_chars gives "2" for 2.0, so ".0" is added to keep it a fraction when read back; "1e+20"
    // already has its exponent.
    if (written.find_first_of(".e") == std::string_view::npos) text_ += ".0";
    return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value)
{
    Separate();
    char digits[24];
    text_.append(digits, static_cast<std::size_t>(std::to_chars(std::begin(digits), std::end(digits), value).ptr - digits));
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    Separate();
    text_ += value ? "true" : "false";
    return *this;
}

}  // namespace SimHost
