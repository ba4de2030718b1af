
#include "API/AddOnInterface.hpp"
#include "creation/StoreyRange.hpp"
#include "frame/Survanto.hpp"
#include "framework/FloorPlanDatabaseScope.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"

// A new element takes its home storey from the tool defaults; measured outside
// the floor plan it may lie on another storey. It moves to the storey that holds
// its middle height and is raised by the level difference, so it stays in place.

namespace
{

bool IsFloorPlanInFront()
{
    auto window = ClearedRecord<API_DatabaseInfo>();
    return HostDatabaseRequest(FourCC("GWIN"), &window, nullptr) != NoError || window.typeID == APIWind_FloorPlanID;
}

[[nodiscard]] bool ChangeHomeStorey(API_Element& element)
{
    auto mask = ClearedRecord<API_Element>();
    MarkToChange(mask.header.floorInd);
    return HostChangeElement(&element, &mask, nullptr, 0, true) == NoError;
}

[[nodiscard]] bool RaiseElement(const API_Element& element, double height)
{
    auto neig = ClearedRecord<API_Neig>();
    neig.neigID = ElemTypeToNeig(element.header.typeID);
    neig.guid = element.header.guid;
    auto edit = ClearedRecord<API_EditPars>();
    edit.typeID = FourCC("ELEV");
    edit.withDelete = true;
    edit.endC.z = height;
    const FloorPlanDatabaseScope floorPlan;
    return HostEditElements(&neig, 1, &edit) == NoError;
}

}  // namespace

void Survanto::FitElementToStorey(API_Element& element)
{
    if (IsFloorPlanInFront()) return;
    auto box = ClearedRecord<API_Box3D>();
    if (HostDatabaseRequest(FourCC("CABO"), &element.header, &box) != NoError) return;
    const double middle = (box.zMin + box.zMax) / 2.0;

    auto storeys = ClearedRecord<API_StoryInfo>();
    if (HostEnvironmentRequest(FourCC("GSTO"), &storeys, nullptr) != NoError) return;
    const std::int16_t oldIndex = element.header.floorInd;
    const API_StoryType* oldStorey = StoreyRecord(storeys, oldIndex);
    if (oldStorey == nullptr) return;
    const std::int16_t newIndex = StoreyHolding(storeys, middle, oldIndex);
    const double oldLevel = oldStorey->level;
    const double newLevel = StoreyRecord(storeys, newIndex)->level;

    element.header.floorInd = newIndex;
    if (!ChangeHomeStorey(element))
    {
        element.header.floorInd = oldIndex;
        return;
    }
    // A storey change without the matching raise would move the element by the
    // level difference: it goes back to its storey instead.
    if (!RaiseElement(element, oldLevel - newLevel))
    {
        element.header.floorInd = oldIndex;
        // The same change was just accepted; a refusal on the way back leaves nothing further to try.
        IgnoreHostAnswer(ChangeHomeStorey(element));
    }
}
