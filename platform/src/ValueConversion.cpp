/*
 * Parses numbers with a dot as decimal point whatever the process locale: strtovalue through
 * std::from_chars, StrtodInCLocale through strtod_l with a C numeric locale made once.
 */
#include "GS/ValueConversion.hpp"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace GS
{

bool strtovalue(const char* text, double& value, bool trim)
{
    value = 0.0;
    if (text == nullptr) return false;
    if (trim)
        while (*text == ' ' || *text == '\t') ++text;
    const bool negative = *text == '-';
    // from_chars takes no '+', so one sign is handled here and "+-5" is refused.
    if (*text == '+' || negative) ++text;
    if (*text == '+' || *text == '-') return false;
    double read = 0.0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), read, std::chars_format::general);
    if (error != std::errc() || end == text || !std::isfinite(read)) return false;
    value = negative ? -read : read;
    return true;
}

double StrtodInCLocale(const char* text)
{
    static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return ::strtod_l(text, nullptr, c);
}

}  // namespace GS
