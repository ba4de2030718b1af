#include "PaletteItemNames.hpp"

#include <charconv>

namespace SimHost
{

// Both the list's own name and the one without its "Item" ending are taken.
int ItemNumberByName(short dialog, const std::string& name)
{
    for (std::size_t i = 0; i < PaletteItemNameCount; ++i)
    {
        const PaletteItemName& entry = PaletteItemNames[i];
        const std::string full = entry.name;
        const bool shortened = full.size() > 4 && full.compare(full.size() - 4, 4, "Item") == 0;
        if (entry.dialog == dialog && (name == full || (shortened && name == full.substr(0, full.size() - 4)))) return entry.item;
    }
    return -1;
}

bool ReadDialogItem(std::istringstream& args, short& dialog, short& item)
{
    std::string word;
    if (!(args >> dialog >> word)) return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), item);
    if (error == std::errc() && end == word.data() + word.size()) return true;
    const int named = ItemNumberByName(dialog, word);
    if (named < 0)
    {
        args.setstate(std::ios::failbit);
        return false;
    }
    item = static_cast<short>(named);
    return true;
}

}  // namespace SimHost
