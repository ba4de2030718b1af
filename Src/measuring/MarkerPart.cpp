/*
 * Gives MarkerPart its library and element lookups. Find stores the index of the part found by
 * unique id, and MakeObject uses that index to turn the object tool's defaults into that part;
 * before any successful Find, index_ is 0. The static helpers find placed markers in two ways:
 * PlacedMarkers compares the leading main GUID of each placed object's part id, while
 * IsMeasuredPointMarker asks the host's "COMP" compatibility request. GatherSelectedMeasuredPoints
 * uses the latter to turn selected markers into 3D points.
 */
#include "measuring/MarkerPart.hpp"

#include <cstdio>
#include <cstring>

#include "framework/HostApiHelpers.hpp"

namespace
{

// The braced main GUID that starts a unique id.
constexpr std::size_t MainGuidLength = 38;
// Room for the part id that GetElementLibPartId writes for one placed object.
constexpr std::size_t LibPartIdBuffer = 200;
// Used for both plan sizes and the "zzyzx" parameter of a measured-point marker.
constexpr double MeasuredPointSize = 0.3;

// A parameter name missing from the memo is skipped without error.
void SetNumber(API_ElementMemo& memo, const char* name, double value)
{
    const std::int32_t index = FindMemoParamIndex(name, memo);
    if (index >= 0) memo.params[static_cast<std::size_t>(index)].value = value;
}

// Ids that share the braced main GUID but differ in the part after it compare equal, so any
// revision matches.
bool SameMainGuid(const char* placedId, const char* uniqueId) { return std::strncmp(placedId, uniqueId, MainGuidLength) == 0; }

}  // namespace

const char* MarkerPart::StationPartOf(std::int16_t symbolResource)
{
    return symbolResource == InstrumentStationSymbol ? InstrumentStation : ScanStation;
}

bool MarkerPart::Find(const char* uniqueId)
{
    auto part = ClearedRecord<API_LibPart>();
    // Copied with truncation to the field's size and always terminated.
    std::snprintf(part.uniqueId, sizeof part.uniqueId, "%s", uniqueId);
    // On failure index_ keeps the value of the last successful Find.
    if (HostSearchLibraryPart(&part) != NoError) return false;
    index_ = part.index;
    return true;
}

GSErrCode MarkerPart::MakeObject(API_Element& element, API_ElementMemo& memo) const
{
    // The first failing host call's error is returned, and the element may then be partly filled.
    if (const GSErrCode error = ReadElementToolDefaults(API_ObjectID, element, &memo); error != NoError) return error;
    double a = 0.0, b = 0.0;
    // The part's own default A and B sizes and its parameter list replace the tool defaults.
    if (const GSErrCode error = HostGetLibraryPartParameters(index_, &a, &b, &memo.params); error != NoError) return error;
    element.object.libraryPartIndex = index_;
    element.object.sizeA = a;
    element.object.sizeB = b;
    return NoError;
}

void MarkerPart::SetMeasuredPointLook(API_Element& marker, API_ElementMemo& memo, std::int16_t pen)
{
    marker.object.sizeA = MeasuredPointSize;
    marker.object.sizeB = MeasuredPointSize;
    SetNumber(memo, "zzyzx", MeasuredPointSize);
    // Each of the three pen names is set where the part has it.
    for (const char* penName : {"penHotPoint", "penHotPointGER", "penHotPointFRA"}) SetNumber(memo, penName, pen);
}

std::vector<API_Guid> MarkerPart::PlacedMarkers(std::initializer_list<const char*> uniqueIds)
{
    std::vector<API_Guid> objects, markers;
    // A failed list read looks the same to callers as having no markers.
    if (HostGetElementList(API_ObjectID, &objects) != NoError) return markers;
    for (const API_Guid& guid : objects)
    {
        API_Elem_Head header {};
        header.typeID = API_ObjectID;
        header.guid = guid;
        char placedId[LibPartIdBuffer] {};
        GetElementLibPartId(header, placedId, sizeof placedId);
        for (const char* uniqueId : uniqueIds)
            if (SameMainGuid(placedId, uniqueId))
            {
                markers.push_back(guid);
                // Stops at the first matching id, so an object is listed once even if several ids
                // match it.
                break;
            }
    }
    return markers;
}

bool MarkerPart::IsMeasuredPointMarker(const API_Element& object)
{
    auto part = ClearedRecord<API_LibPart>();
    part.index = object.object.libraryPartIndex;
    if (HostGetLibraryPart(&part) != NoError) return false;
    char markerId[API_UniIDLength] {};
    std::snprintf(markerId, sizeof markerId, "%s", MeasuredPoint);
    const GSErrCode answer = HostUtilityRequest(FourCC("COMP"), part.uniqueId, markerId);
    // Both an exact answer and APIERR_COMPATIBLEPART count as a match; any other answer, or a
    // failure to read the part, gives false.
    return answer == NoError || answer == APIERR_COMPATIBLEPART;
}

void MarkerPart::GatherSelectedMeasuredPoints(TypVektor<API_Coord3D>& points, std::int32_t fewestSelected)
{
    auto info = ClearedRecord<API_SelectionInfo>();
    std::vector<API_Neig> selected;
    if (HostGetSelection(&info, &selected, false, true) != NoError) return;
    // The count is of all selected elements before filtering. Example: with fewestSelected 2, one
    // marker plus one wall passes and yields a single point.
    if (info.sel_nElem < fewestSelected) return;
    for (const API_Neig& neig : selected)
    {
        // Only object neighbours can be markers; others are skipped.
        if (NeigToElemType(neig.neigID) != API_ObjectID) continue;
        auto object = ClearedRecord<API_Element>();
        object.header.guid = neig.guid;
        if (HostGetElement(&object) != NoError || !IsMeasuredPointMarker(object)) continue;
        points.Add({object.object.position.x, object.object.position.y,
                    GetStoryLevel(object.header.floorInd) + object.object.elevation});
    }
}
