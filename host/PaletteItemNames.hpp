#pragma once
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace SimHost
{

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

// Reads "<dialog> <item>", the item as its number or its name; false when either is missing or unknown.
bool ReadDialogItem(std::istringstream& args, short& dialog, short& item);
// The item's number by its name on that dialog, -1 when it has none so named.
int ItemNumberByName(short dialog, const std::string& name);

}  // namespace SimHost
