// List views: entries with a text, user data, a picture and a text colour, the
// pictures' and entries' size, the view mode, and their picture as the user sees it.
#include <algorithm>

#include "DG/DG.hpp"
#include "DGModel.hpp"
#include "Graphics/TextLine.hpp"

namespace DG
{

using Model::LookupItem;

namespace
{

// The entries' data kept as long as their texts.
Item* ListView(short dialogId, short listItem)
{
    Item* item = LookupItem(dialogId, listItem);
    // Every reader or writer of viewEntries goes through here, so an index valid for entries is
    // always valid for viewEntries too.
    if (item != nullptr) item->viewEntries.resize(item->entries.size());
    return item;
}

// Entry numbers are 1-based; 0 and negative numbers, and numbers past the count, are not entries.
bool HasEntry(const Item& item, short entry) { return entry >= 1 && static_cast<std::size_t>(entry) <= item.entries.size(); }
std::size_t At(short entry) { return static_cast<std::size_t>(entry - 1); }

ListViewEntry* EntryOf(short dialogId, short listItem, short entry)
{
    Item* item = ListView(dialogId, listItem);
    return item != nullptr && HasEntry(*item, entry) ? &item->viewEntries[At(entry)] : nullptr;
}

void KeepSelectionValid(Item& item)
{
    // item.value holds the selected entry number, with 0 meaning none.
    if (item.value > static_cast<double>(item.entries.size())) item.value = 0;
}

}  // namespace

short ListViewGetItemCount(short dialogId, short listItem)
{
    const Item* item = LookupItem(dialogId, listItem);
    return item == nullptr ? 0 : static_cast<short>(item->entries.size());
}

void ListViewDeleteAll(short dialogId, short listItem) { ListViewDeleteItem(dialogId, listItem, AllItems); }

void ListViewInsertBottom(short dialogId, short listItem, const GS::UniString& text)
{
    // Count + 1 is past the last entry, so ListViewInsertItem appends, and the text then goes to
    // that new last entry.
    const short entry = static_cast<short>(ListViewGetItemCount(dialogId, listItem) + 1);
    ListViewInsertItem(dialogId, listItem, entry);
    ListViewSetItemText(dialogId, listItem, entry, text);
}

GS::UniString ListViewGetItemText(short dialogId, short listItem, short entry)
{
    const Item* item = LookupItem(dialogId, listItem);
    if (item == nullptr || !HasEntry(*item, entry)) return {};
    return item->entries[At(entry)];
}

short ListViewGetSelected(short dialogId, short listItem)
{
    const Item* item = LookupItem(dialogId, listItem);
    if (item == nullptr) return 0;
    // The stored value is truncated to a short; a value that does not name an entry reads as 0.
    const auto selected = static_cast<short>(item->value);
    return HasEntry(*item, selected) ? selected : 0;
}

void ListViewSelectItem(short dialogId, short listItem, short entry)
{
    // An entry number outside 1..count clears the selection instead of keeping the old one.
    if (Item* item = LookupItem(dialogId, listItem)) item->value = HasEntry(*item, entry) ? entry : 0;
}

void ListViewInsertItem(short dialogId, short listItem, short entry)
{
    Item* item = ListView(dialogId, listItem);
    if (item == nullptr) return;
    // An entry number outside 1..count appends; otherwise the new entry takes that number and
    // later ones move down by one.
    const std::size_t at = HasEntry(*item, entry) ? At(entry) : item->entries.size();
    item->entries.insert(item->entries.begin() + static_cast<std::ptrdiff_t>(at), GS::UniString());
    item->viewEntries.insert(item->viewEntries.begin() + static_cast<std::ptrdiff_t>(at), ListViewEntry {});
    const auto selected = static_cast<short>(item->value);
    // The selection follows the entry it named. Example: entry 3 selected and a new entry inserted
    // at 2 gives index 1, 3 > 1, so the selection becomes 4; inserting at 4 leaves it at 3.
    if (HasEntry(*item, selected) && static_cast<std::size_t>(selected) > at) item->value = selected + 1;
}

void ListViewDeleteItem(short dialogId, short listItem, short entry)
{
    Item* item = ListView(dialogId, listItem);
    if (item == nullptr) return;
    // Deleting all entries also clears the selection.
    if (entry == AllItems)
    {
        item->entries.clear();
        item->viewEntries.clear();
        item->value = 0;
        return;
    }
    if (!HasEntry(*item, entry)) return;
    item->entries.erase(item->entries.begin() + static_cast<std::ptrdiff_t>(At(entry)));
    item->viewEntries.erase(item->viewEntries.begin() + static_cast<std::ptrdiff_t>(At(entry)));
    const auto selected = static_cast<short>(item->value);
    // Deleting the selected entry clears the selection; deleting an earlier one shifts it up.
    // Example: entry 5 selected, entry 2 deleted, selection becomes 4.
    if (selected == entry) item->value = 0;
    if (selected > entry) item->value = selected - 1;
    KeepSelectionValid(*item);
}

void ListViewSetItemText(short dialogId, short listItem, short entry, const GS::UniString& text)
{
    Item* item = ListView(dialogId, listItem);
    if (item != nullptr && HasEntry(*item, entry)) item->entries[At(entry)] = text;
}

std::int64_t ListViewGetItemUserData(short dialogId, short listItem, short entry)
{
    const ListViewEntry* found = EntryOf(dialogId, listItem, entry);
    return found == nullptr ? 0 : found->userData;
}

void ListViewSetItemUserData(short dialogId, short listItem, short entry, std::int64_t userData)
{
    if (ListViewEntry* found = EntryOf(dialogId, listItem, entry)) found->userData = userData;
}

NativeIcon ListViewGetItemImage(short dialogId, short listItem, short entry)
{
    const ListViewEntry* found = EntryOf(dialogId, listItem, entry);
    return found == nullptr ? NativeIcon() : found->image;
}

void ListViewSetItemImage(short dialogId, short listItem, short entry, const NativeIcon& image)
{
    if (ListViewEntry* found = EntryOf(dialogId, listItem, entry)) found->image = image;
}

RGBColor16 ListViewGetItemColor(short dialogId, short listItem, short entry)
{
    const ListViewEntry* found = EntryOf(dialogId, listItem, entry);
    return found == nullptr ? RGBColor16 {} : found->color;
}

void ListViewSetItemColor(short dialogId, short listItem, short entry, const RGBColor16& color)
{
    if (ListViewEntry* found = EntryOf(dialogId, listItem, entry)) found->color = color;
}

Size ListViewGetImageSize(short dialogId, short listItem)
{
    const Item* item = LookupItem(dialogId, listItem);
    return item == nullptr ? Size {} : item->imageSize;
}

void ListViewSetImageSize(short dialogId, short listItem, short width, short height)
{
    if (Item* item = LookupItem(dialogId, listItem)) item->imageSize = {width, height};
}

Size ListViewGetItemSize(short dialogId, short listItem)
{
    const Item* item = LookupItem(dialogId, listItem);
    return item == nullptr ? Size {} : item->entrySize;
}

void ListViewSetItemSize(short dialogId, short listItem, short width, short height)
{
    if (Item* item = LookupItem(dialogId, listItem)) item->entrySize = {width, height};
}

short ListViewGetViewMode(short dialogId, short listItem)
{
    const Item* item = LookupItem(dialogId, listItem);
    return item == nullptr ? 0 : item->viewMode;
}

void ListViewSetViewMode(short dialogId, short listItem, short mode)
{
    if (Item* item = LookupItem(dialogId, listItem)) item->viewMode = mode;
}

void ListViewDisableDraw(short dialogId, short listItem)
{
    // Disabling counts up, so nested disable and enable calls must pair before drawing counts as
    // enabled again.
    if (Item* item = LookupItem(dialogId, listItem)) ++item->drawHeld;
}

void ListViewEnableDraw(short dialogId, short listItem)
{
    Item* item = LookupItem(dialogId, listItem);
    // Enabling never takes the counter below zero, so an extra enable has no effect.
    if (item != nullptr && item->drawHeld > 0) --item->drawHeld;
}

bool ListViewIsDrawEnabled(short dialogId, short listItem)
{
    const Item* item = LookupItem(dialogId, listItem);
    return item != nullptr && item->drawHeld == 0;
}

namespace
{

// Text size passed to both MeasureTextLine and DrawTextLine for the entry captions.
constexpr std::int32_t CaptionPixels = 11;

// Keeps the high byte of a 16-bit colour channel. Example: 0xFFFF gives 255 and 0x8000 gives 128.
std::uint8_t Channel8(std::uint16_t channel) { return static_cast<std::uint8_t>(channel >> 8); }

// Blends each pixel of the rectangle with the colour rather than overwriting it.
void Fill(NewDisplay::NativeImage& image, int left, int top, int width, int height, const Gfx::Color& color)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) image.BlendPixel(x, y, color);
}

// Draws four 1-pixel lines along the rectangle's edges; the inside is left as it was.
void Frame(NewDisplay::NativeImage& image, int left, int top, int width, int height, const Gfx::Color& color)
{
    Fill(image, left, top, width, 1, color);
    Fill(image, left, top + height - 1, width, 1, color);
    Fill(image, left, top, 1, height, color);
    Fill(image, left + width - 1, top, 1, height, color);
}

}  // namespace

// Renders every entry into one image laid out in a grid of cells the size of the entry size.
NewDisplay::NativeImage ListViewPicture(short dialogId, short listItem)
{
    Item* item = ListView(dialogId, listItem);
    // A missing item gives a 0 by 0 image.
    if (item == nullptr) return NewDisplay::NativeImage(0, 0);
    // Sizes below 1 are raised to 1 so the division by the cell width and the picture size stay
    // valid.
    const int cellWidth = std::max<int>(item->entrySize.width, 1);
    const int cellHeight = std::max<int>(item->entrySize.height, 1);
    // View mode 0 fits as many columns as the item's width allows, at least one; any other mode
    // uses a single column. Example: width 250 and cell width 80 give 3 columns.
    const int columns = item->viewMode == 0 ? std::max(1, item->width / cellWidth) : 1;
    const int count = static_cast<int>(item->entries.size());
    // Rows round up and there is at least one, so an empty list still gets one row of white.
    // Example: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = std::max(1, (count + columns - 1) / columns);
    NewDisplay::NativeImage picture(static_cast<std::uint32_t>(cellWidth * columns),
                                    static_cast<std::uint32_t>(cellHeight * rows));
    // The whole picture starts opaque white before the entries are blended over it.
    Fill(picture, 0, 0, cellWidth * columns, cellHeight * rows, {255, 255, 255, 255});
    const int imageWidth = item->imageSize.width;
    const int imageHeight = item->imageSize.height;
    for (int i = 0; i < count; ++i)
    {
        // Entries fill the grid row by row. Example: with 3 columns, entry index 4 lands in column
        // 1 of row 1, so left is one cell width and top one cell height.
        const int left = (i % columns) * cellWidth;
        const int top = (i / columns) * cellHeight;
        const ListViewEntry& entry = item->viewEntries[static_cast<std::size_t>(i)];
        // In mode 0 the picture is centred across the cell 2 pixels below its top; in other modes
        // it sits 1 pixel from the left, centred vertically.
        const int imageLeft = item->viewMode == 0 ? left + (cellWidth - imageWidth) / 2 : left + 1;
        const int imageTop = item->viewMode == 0 ? top + 2 : top + (cellHeight - imageHeight) / 2;
        // An entry without a picture still gets its caption and, when selected, its frame.
        if (!entry.image.IsEmpty())
        {
            const NewDisplay::NativeImage& image = entry.image.GetPicture();
            for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
                for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
                    picture.BlendPixel(imageLeft + static_cast<int>(x), imageTop + static_cast<int>(y),
                                       image.GetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
        }
        // The name in its colour, centred below the picture or beside it, cut at the cell's edge.
        const Gfx::Color ink(Channel8(entry.color.red), Channel8(entry.color.green), Channel8(entry.color.blue));
        const std::string name = item->entries[static_cast<std::size_t>(i)].ToUtf8();
        // The measured width centres the caption in mode 0 and the measured height centres it
        // vertically in other modes.
        const NewDisplay::TextLineBox box = NewDisplay::MeasureTextLine(name, CaptionPixels);
        if (item->viewMode == 0)
            NewDisplay::DrawTextLine(picture, name, left + std::max(2, (cellWidth - box.width) / 2), imageTop + imageHeight + 2,
                                     CaptionPixels, ink, cellWidth - 4);
        else
            NewDisplay::DrawTextLine(picture, name, imageLeft + imageWidth + 4, top + (cellHeight - box.height) / 2,
                                     CaptionPixels, ink, cellWidth - imageWidth - 8);
        // Only the entry whose number equals the stored selection gets the blue frame around its
        // whole cell.
        if (static_cast<short>(item->value) == i + 1) Frame(picture, left, top, cellWidth, cellHeight, {0, 90, 200, 255});
    }
    return picture;
}

}  // namespace DG
