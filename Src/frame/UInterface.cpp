/*
 * Helpers for the host's alert box and for list-box tab fields. Every alert text goes through
 * FetchAlertText, so an index outside 16-bit resource numbers, such as NoAlertText, leaves that
 * text empty. The three tab-field functions share the list's fields: ClearTabFieldItems detaches
 * items, FitTabFieldItems sizes the items still attached to their columns, and FitTabFieldsToList
 * lays the columns out against the list's width.
 */
#include "frame/UInterface.hpp"

#include <algorithm>
#include <limits>

#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/CurrentResourceModule.hpp"

namespace
{

// Accepts 1 to 32767. For example, 0 and -1 are refused, and 40000 is refused instead of becoming
// a negative 16-bit number.
bool FitsStringListNumber(std::int32_t value) { return value >= 1 && value <= std::numeric_limits<std::int16_t>::max(); }

// Resource numbers are 16-bit; anything else names no entry and gives an empty
// text instead of wrapping onto another entry.
GS::UniString FetchAlertText(std::int32_t stringListId, std::int32_t index, GSResModule module)
{
    if (!FitsStringListNumber(stringListId) || !FitsStringListNumber(index)) return {};
    return RS::GetIndString(static_cast<std::int16_t>(stringListId), static_cast<std::int16_t>(index), module);
}

}  // namespace

std::int16_t ShowAlert(std::int16_t alertType, std::int32_t stringListId, std::int32_t titleIndex, std::int32_t largeTextIndex,
                       std::int32_t smallTextIndex, std::int32_t button1Index, std::int32_t button2Index,
                       std::int32_t button3Index, GSResModule module, std::int32_t /*stringType: every list read here is text*/)
{
    DG::AlertRecord alert;
    alert.type = alertType;
    alert.title = FetchAlertText(stringListId, titleIndex, module);
    alert.text1 = FetchAlertText(stringListId, largeTextIndex, module);
    alert.text2 = FetchAlertText(stringListId, smallTextIndex, module);
    alert.button1 = FetchAlertText(stringListId, button1Index, module);
    alert.button2 = FetchAlertText(stringListId, button2Index, module);
    alert.button3 = FetchAlertText(stringListId, button3Index, module);
    // The pressed button's number.
    return DG::Alert(alert);
}

std::int16_t ShowTextAlert(std::int16_t alertType, std::int32_t titleIndex, const std::u16string& text)
{
    const GSResModule module = CurrentResourceModule();
    DG::AlertRecord alert;
    alert.type = alertType;
    alert.title = FetchAlertText(AlertStringListId, titleIndex, module);
    alert.text1 = GS::UniString(text);
    alert.button1 = FetchAlertText(AlertStringListId, AlertOkButton, module);
    return DG::Alert(alert);
}

void ReplacePlaceholder(std::u16string& text, const std::u16string& placeholder, const std::u16string& value)
{
    // Resumes after the inserted value. For example, placeholder "[X]" with value "a[X]" is
    // replaced once, not endlessly.
    for (std::size_t at = text.find(placeholder); at != std::u16string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

std::int16_t FitTabFieldItems(std::int16_t dialogId, std::int16_t listItem, std::int16_t margin)
{
    // Sizes each field's item to its column minus margin and to the row height minus margin, never
    // below zero. For example, begin 10, end 110 and margin 4 give width 96. With a list 80 wide
    // the end is cut to 80, giving width 66.
    const short rowHeight = DG::ListGetRowHeight(dialogId, listItem);
    const short listWidth = DG::GetItemWidth(dialogId, listItem);
    const short count = DG::ListGetTabFieldCount(dialogId, listItem);
    for (short field = 1; field <= count; ++field)
    {
        const DG::TabField tab = DG::ListGetTabField(dialogId, listItem, field);
        // Item 0 marks a field with no item, which ClearTabFieldItems sets.
        if (tab.item == 0) continue;
        // A column reaching past the list's right edge is cut at it.
        const short end = listWidth > tab.begin && listWidth < tab.end ? listWidth : tab.end;
        const int width = std::max(0, end - tab.begin - margin);
        const int height = std::max(0, rowHeight - margin);
        DG::SetItemSize(dialogId, tab.item, static_cast<short>(width), static_cast<short>(height));
    }
    // Counts every field, including those without an item.
    return count;
}

std::int16_t ClearTabFieldItems(std::int16_t dialogId, std::int16_t listItem)
{
    const short count = DG::ListGetTabFieldCount(dialogId, listItem);
    for (short field = 1; field <= count; ++field)
    {
        DG::TabField tab = DG::ListGetTabField(dialogId, listItem, field);
        tab.item = 0;
        DG::ListSetTabField(dialogId, listItem, field, tab);
    }
    return count;
}

// The last column ends at the list's right edge; a column squeezed below its
// header's minimum keeps that minimum and pushes its left neighbours along.
void FitTabFieldsToList(std::int16_t dialogId, std::int16_t listItem)
{
    // Walks from the last field leftwards, and each field's end becomes its right neighbour's
    // begin. For example, with width 300, a last field beginning at 250 with minimum 80 gets end
    // 300 and begin 220. The next field then ends at 220.
    short rightEdge = DG::GetItemWidth(dialogId, listItem);
    for (short field = DG::ListGetTabFieldCount(dialogId, listItem); field >= 1; --field)
    {
        DG::TabField tab = DG::ListGetTabField(dialogId, listItem, field);
        tab.end = rightEdge;
        if (tab.end - tab.begin < tab.headerMinSize) tab.begin = static_cast<short>(tab.end - tab.headerMinSize);
        DG::ListSetTabField(dialogId, listItem, field, tab);
        rightEdge = tab.begin;
    }
}
