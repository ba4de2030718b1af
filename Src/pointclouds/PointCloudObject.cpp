/*
 * Places one object of a library part in the host. The object tool's defaults are read, the part,
 * position, storey and elevation are set from the box, and the part's sizes and parameters are
 * filled in. The element is then created, watched and zoomed to.
 */
#include "pointclouds/PointCloudObject.hpp"

#include <vector>

#include "API/AddOnInterface.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/ScopedElementMemo.hpp"

namespace
{

// A name the part does not have is skipped without error.
void SetParameter(std::vector<API_AddParType>& parameters, const char* name, double value)
{
    const std::int32_t index = FindParamIndex(name, &parameters);
    if (index >= 0) parameters[static_cast<std::size_t>(index)].value = value;
}

}  // namespace

GSErrCode PlacePointCloudObject(std::int32_t libIndex, const PointCloudBox& box, std::int16_t storeyIndex, API_Guid& placed)
{
    auto object = ClearedRecord<API_Element>();
    ScopedElementMemo memo;
    if (const GSErrCode read = ReadElementToolDefaults(API_ObjectID, object, &*memo); read != NoError) return read;
    object.object.libraryPartIndex = libIndex;
    object.object.position = {box.xMin, box.yMin};
    object.header.floorInd = storeyIndex;
    // The elevation counts from the storey's level: a box zMin of 3.5 on a storey at 3.0 gives
    // 0.5.
    object.object.elevation = box.zMin - GetStoryLevel(storeyIndex);
    double a = 0.0, b = 0.0;
    // Sizes and parameters come from the part itself, so the object takes the part's own
    // dimensions.
    if (const GSErrCode read = HostGetLibraryPartParameters(libIndex, &a, &b, &memo->params); read != NoError) return read;
    object.object.sizeA = a;
    object.object.sizeB = b;
    SetParameter(memo->params, "upperPlaneHeight2", 1.1);
    SetParameter(memo->params, "lowerPlaneHeight2", 1.0);
    SetParameter(memo->params, "bOverrideCutplane", 1.0);
    const GSErrCode created = HostCreateElement(&object, &*memo);
    memo.Dispose();
    if (created != NoError) return created;
    // placed is written only after a successful creation.
    placed = object.header.guid;
    // An element the host will not watch still stands; only later changes to it go unnoticed.
    IgnoreHostAnswer(HostAttachElementObserver(&object.header, 0));
    std::vector<API_Guid> zoomed {placed};
    // Showing is a courtesy: the project is the same whether the host shows it or not.
    IgnoreHostAnswer(HostAutomationRequest(FourCC("ZTEL"), &zoomed, nullptr));
    return NoError;
}
