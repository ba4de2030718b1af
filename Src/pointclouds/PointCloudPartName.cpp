#include "pointclouds/PointCloudPartName.hpp"

#include <algorithm>
#include <string_view>

namespace
{

// Control characters, folder separators, quotes, and what Windows refuses in a file name.
bool IsReplaced(char16_t unit)
{
    return unit < 0x20 || unit == 0x7F || std::u16string_view(u"/\\\"':*?<>|").find(unit) != std::u16string_view::npos;
}

char16_t Upper(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit; }

bool SameLetters(std::u16string_view name, std::u16string_view upper)
{
    if (name.size() != upper.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Upper(name[i]) != upper[i]) return false;
    return true;
}

// Windows takes these names for devices, whatever their case; the superscript
// digits count as the digits.
bool IsDeviceName(std::u16string_view stem)
{
    for (const std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL"})
        if (SameLetters(stem, device)) return true;
    if (stem.size() != 4 || !(SameLetters(stem.substr(0, 3), u"COM") || SameLetters(stem.substr(0, 3), u"LPT"))) return false;
    const char16_t digit = stem[3];
    return (digit >= u'1' && digit <= u'9') ||
           std::u16string_view(u"\u00B9\u00B2\u00B3").find(digit) != std::u16string_view::npos;
}

// A device name stays one with any extension and blanks before it: an "_" after
// it makes the name a file's again.
std::u16string NoDeviceName(std::u16string name)
{
    std::size_t end = std::min(name.find(u'.'), name.size());
    while (end > 0 && name[end - 1] == u' ') --end;
    if (IsDeviceName(std::u16string_view(name).substr(0, end))) name.insert(end, 1, u'_');
    return name;
}

std::u16string Safe(const std::u16string& name)
{
    std::u16string safe;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == u'.' && i + 1 < name.size() && name[i + 1] == u'.')
        {
            while (i + 1 < name.size() && name[i + 1] == u'.') ++i;
            safe += u'_';
        }
        else
        {
            safe += IsReplaced(name[i]) ? u'_' : name[i];
        }
    }
    return NoDeviceName(safe);
}

}  // namespace

GS::UniString PointCloudPartName(const GS::UniString& wanted, const GS::UniString& fallback)
{
    const std::u16string name = Safe(wanted.Units());
    if (!name.empty()) return GS::UniString(name);
    const std::u16string other = Safe(fallback.Units());
    return GS::UniString(other.empty() ? u"_" : other);
}
