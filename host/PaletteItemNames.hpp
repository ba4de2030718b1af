#pragma once
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace SimHost
{

class Scenario;

// The palettes' items by the names the add-on gives them ("Prompt" or
// "PromptItem" for item 27 of the main palette), from a table the build makes of
// the add-on's item lists; the host itself knows nothing of the add-on's sources.
struct PaletteItemName
{
    std::int16_t dialog;
    const char* name;
    std::int16_t item;
};
extern const PaletteItemName PaletteItemNames[];
extern const std::size_t PaletteItemNameCount;

enum class ItemReading
{
    Read,
    Missing,
    UnknownName
};
// Reads "<dialog> <item>", the dialog as its number, the item as its number or
// its name; `word` is the item's word as written.
ItemReading ReadItem(std::istringstream& args, short& dialog, short& item, std::string& word);
// The same, false when either is missing or unknown.
bool ReadDialogItem(std::istringstream& args, short& dialog, short& item);
// The same for a verb, which fails: with its usage line when a word is missing or
// the dialog is no number, with the nearest names when the item's name is unknown.
bool ReadDialogItem(Scenario& scenario, std::istringstream& args, short& dialog, short& item);
// The item's number by its name on that dialog, -1 when it has none so named.
int ItemNumberByName(short dialog, const std::string& name);
// Why the name is none of the dialog's: its nearest names, or that it names no item.
std::string UnknownItemName(short dialog, const std::string& name);

}  // namespace SimHost
