#include "measuring/PointListLine.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "GS/ValueConversion.hpp"

namespace
{

// Metres from the origin; no survey reaches farther, and a host element there is useless.
constexpr double FarthestCoordinate = 1e9;

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A unit behind a number: ASCII letters, or any byte of a character beyond ASCII ("µm").
bool IsUnitByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0x80;
}

// Moves `at` over the digits there; how many there were.
std::size_t SkipDigits(std::string_view part, std::size_t& at)
{
    const std::size_t start = at;
    while (at < part.size() && IsDigit(part[at])) ++at;
    return at - start;
}

// The length of the number the part starts with, a unit's letters allowed behind
// it; 0 when the part holds anything else. An exponent without digits belongs to
// the unit ("2e").
std::size_t NumberLength(std::string_view part)
{
    std::size_t at = 0;
    if (at < part.size() && (part[at] == '+' || part[at] == '-')) ++at;
    std::size_t digits = SkipDigits(part, at);
    if (at < part.size() && (part[at] == '.' || part[at] == ','))
    {
        ++at;
        digits += SkipDigits(part, at);
    }
    if (digits == 0) return 0;
    if (at + 1 < part.size() && (part[at] == 'e' || part[at] == 'E'))
    {
        std::size_t exponent = at + 1;
        if (part[exponent] == '+' || part[exponent] == '-') ++exponent;
        if (SkipDigits(part, exponent) > 0) at = exponent;
    }
    const std::size_t length = at;
    while (at < part.size() && IsUnitByte(part[at])) ++at;
    return at == part.size() ? length : 0;
}

// from_chars reads in no locale, so a host running with a decimal comma changes
// nothing; it takes neither a plus sign nor a comma. A value beyond a double's
// range is left to strtod in the C locale: one too small becomes 0 or a subnormal
// number as there, one too large is refused.
bool ReadNumber(std::string_view part, double& value)
{
    const std::size_t length = NumberLength(part);
    if (length == 0) return false;
    std::string_view number = part.substr(0, length);
    if (number.front() == '+') number.remove_prefix(1);
    std::string pointed;
    const std::size_t comma = number.find(',');
    if (comma != std::string_view::npos)
    {
        pointed = number;
        pointed[comma] = '.';
        number = pointed;
    }
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    if (error == std::errc::result_out_of_range)
        value = GS::StrtodInCLocale(std::string(number).c_str());
    else if (error != std::errc() || stop != end)
        return false;
    return std::abs(value) <= FarthestCoordinate;
}

// The next part of the line from `cursor` on, empty at the line's end.
std::string_view NextPart(const char*& cursor)
{
    while (IsSeparator(*cursor)) ++cursor;
    const char* start = cursor;
    while (*cursor != '\0' && !IsSeparator(*cursor)) ++cursor;
    return {start, static_cast<std::size_t>(cursor - start)};
}

void AppendFixed(std::string& text, double value)
{
    std::array<char, 64> digits {};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 4);
    text.append(digits.data(), result.ptr);
}

}  // namespace

bool PointListLine::Read(const char* line, API_Coord3D& point)
{
    if (line == nullptr) return false;
    std::array<double, 3> values {};
    for (double& value : values)
    {
        const std::string_view part = NextPart(line);
        if (part.empty() || !ReadNumber(part, value)) return false;
    }
    point = {values[0], values[1], values[2]};
    return true;
}

std::string PointListLine::Format(const API_Coord3D& point)
{
    std::string text;
    AppendFixed(text, point.x);
    text += ' ';
    AppendFixed(text, point.y);
    text += ' ';
    AppendFixed(text, point.z);
    text += "\r\n";
    return text;
}
