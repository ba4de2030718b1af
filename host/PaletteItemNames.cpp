/*
 * Maps palette item names to item numbers through the PaletteItemNames table, accepting each name
 * with or without its "Item" ending, and builds the failure text for names it cannot find.
 * ReadItem reads a dialog number and an item word, trying a number before a name. The two
 * ReadDialogItem forms turn its three outcomes into either a failed stream or a scenario failure.
 */
#include "PaletteItemNames.hpp"

#include "Scenario.hpp"

namespace SimHost
{

namespace
{

constexpr const char* Ending = "Item";
constexpr std::size_t EndingSize = 4;

bool HasEnding(const std::string& name)
{
    // Only a name longer than the ending has it, so "Item" alone stays whole, while "PromptItem"
    // becomes "Prompt".
    return name.size() > EndingSize && name.compare(name.size() - EndingSize, EndingSize, Ending) == 0;
}

std::string WithoutEnding(const std::string& name) { return HasEnding(name) ? name.substr(0, name.size() - EndingSize) : name; }

// The dialog's item names as scenarios write them, without their "Item" ending.
std::vector<std::string> ItemNames(short dialog)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < PaletteItemNameCount; ++i)
        if (PaletteItemNames[i].dialog == dialog) names.push_back(WithoutEnding(PaletteItemNames[i].name));
    return names;
}

}  // namespace

ItemReading ReadItem(std::istringstream& args, short& dialog, short& item, std::string& word)
{
    std::string dialogWord;
    if (!(args >> dialogWord >> word) || !ReadWholeNumber(dialogWord, dialog)) return ItemReading::Missing;
    // A word that reads as a number is taken as that number, even if some item bears it as a name.
    if (ReadWholeNumber(word, item)) return ItemReading::Read;
    const int named = ItemNumberByName(dialog, word);
    if (named < 0) return ItemReading::UnknownName;
    item = static_cast<short>(named);
    return ItemReading::Read;
}

// Both the list's own name and the one without its "Item" ending are taken.
int ItemNumberByName(short dialog, const std::string& name)
{
    for (std::size_t i = 0; i < PaletteItemNameCount; ++i)
    {
        const PaletteItemName& entry = PaletteItemNames[i];
        const std::string full = entry.name;
        // The first table entry of that dialog that matches wins.
        if (entry.dialog == dialog && (name == full || (HasEnding(full) && name == WithoutEnding(full)))) return entry.item;
    }
    return -1;
}

std::string UnknownItemName(short dialog, const std::string& name)
{
    const std::vector<std::string> names = ItemNames(dialog);
    const std::string id = std::to_string(dialog);
    if (names.empty()) return "dialog " + id + " has no named items: give item " + name + " by its number";
    // The written name loses its ending too, so "PromtItem" is compared as "Promt" against the
    // stripped names.
    const std::string nearest = NearestNamesText(WithoutEnding(name), names);
    return "dialog " + id + " has no item named '" + name + "'" + (nearest.empty() ? "" : "; " + nearest);
}

bool ReadDialogItem(std::istringstream& args, short& dialog, short& item)
{
    std::string word;
    if (ReadItem(args, dialog, item, word) == ItemReading::Read) return true;
    // The failbit lets a caller that chains further >> reads see the failure.
    args.setstate(std::ios::failbit);
    return false;
}

bool ReadDialogItem(Scenario& scenario, std::istringstream& args, short& dialog, short& item)
{
    std::string word;
    switch (ReadItem(args, dialog, item, word))
    {
        case ItemReading::Read: return true;
        case ItemReading::Missing: return scenario.FailUsage();
        case ItemReading::UnknownName: break;
    }
    return scenario.Fail(UnknownItemName(dialog, word));
}

}  // namespace SimHost
