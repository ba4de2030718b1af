/*
 * Builds the settings each tool starts with and moves every tool's settings onto a storey when
 * that storey becomes current. InitialDefaults stamps the type, variation and DefaultLayer into a
 * cleared record, then sets a few sizes for each type. MakeStoreyCurrent stores the storey, makes
 * the model create settings for every tool that lacks them, and then sets the storey index in each
 * stored record.
 */
#include "ElementDefaults.hpp"

#include <cstdio>

#include "ElementServices.hpp"
#include "HostAngles.hpp"
#include "ProjectModel.hpp"
#include "SectionViews.hpp"

namespace SimHost
{

API_Element InitialDefaults(API_ElemTypeID type, std::int32_t variation)
{
    // Every field that no case below sets keeps the value ClearedRecord gave it, such as a wall's
    // bottomOffset or a window's sill for a door.
    auto e = ClearedRecord<API_Element>();
    e.header.typeID = type;
    e.header.variationID = variation;
    e.header.layer = DefaultLayer;
    switch (type)
    {
        case API_WallID:
            e.wall.thickness = 0.3;
            e.wall.thickness1 = 0.3;
            e.wall.height = 3.0;
            // A slant of Pi / 2 is a quarter turn; columns get the same value below.
            e.wall.slantAngle = Pi / 2;
            break;
        case API_ColumnID:
            e.column.width = 0.5;
            e.column.depth = 0.5;
            e.column.height = 3.0;
            e.column.slantAngle = Pi / 2;
            break;
        case API_BeamID:
            e.beam.width = 0.25;
            e.beam.height = 0.5;
            break;
        case API_SlabID: e.slab.thickness = 0.25; break;
        case API_MeshID:
            e.mesh.skirtHeight = 0.5;
            e.mesh.skirt = 3;
            break;
        case API_RoofID:
            e.roof.thickness = 0.25;
            e.roof.slopeAngle = Pi / 6;
            break;
        case API_ObjectID:
        case API_LampID:
            e.object.sizeA = 1.0;
            e.object.sizeB = 1.0;
            e.object.pen = 1;
            break;
        case API_WindowID:
            e.window.width = 1.0;
            e.window.height = 1.5;
            e.window.sillHeight = 0.9;
            break;
        // Doors share the window part of the record. DescribeElement and TypeFields read doors
        // through the same e.window members.
        case API_DoorID:
            e.window.width = 0.9;
            e.window.height = 2.1;
            break;
        case API_ZoneID: e.zone.height = 3.0; break;
        case API_LineID: e.line.pen = 1; break;
        case API_HatchID:
            e.hatch.pen = 1;
            e.hatch.fillPen = 1;
            e.hatch.fillInd = 3;
            e.hatch.ltypeInd = 1;
            break;
        case API_SplineID: e.spline.pen = 1; break;
        case API_ArcID:
        case API_CircleID:
            // With an axis ratio of 1 and an end angle of 2 * Pi, an arc starts as a full circle,
            // just like a circle does.
            e.arc.axisRatio = 1.0;
            e.arc.endAngle = 2 * Pi;
            e.arc.pen = 1;
            break;
        case API_HotspotID: e.hotspot.pen = 1; break;
        case API_LevelDimensionID: e.levelDimension.pen = 1; break;
        // Indices 0, 5 and 10 are the diagonal of the row-major 3 x 4 matrix that Axes reads, so
        // the morph starts unrotated at the cleared origin.
        case API_MorphID: e.morph.transformation[0] = e.morph.transformation[5] = e.morph.transformation[10] = 1.0; break;
        // snprintf truncates to the field's size and always writes a terminator.
        case API_CutPlaneID: std::snprintf(e.cutPlane.referenceId, sizeof e.cutPlane.referenceId, "%s", "S-01"); break;
        case API_ElevationID: std::snprintf(e.cutPlane.referenceId, sizeof e.cutPlane.referenceId, "%s", "E-01"); break;
        case API_InteriorElevationID: std::snprintf(e.cutPlane.referenceId, sizeof e.cutPlane.referenceId, "%s", "IE-01"); break;
        default: break;
    }
    return e;
}

void MakeStoreyCurrent(ProjectModel& model, std::int16_t storey)
{
    // Only the storey is set here. Whether the project has this storey is left to the caller.
    model.currentStorey = storey;
    // A tool nobody has touched yet gets its defaults now, so that it too starts on this storey.
    for (API_ElemTypeID type = API_WallID; type <= API_MorphID; ++type)
        if (IsKnownType(type) || IsCutPlaneType(type)) model.DefaultsFor(type, 0);
    // This runs after the loop so that the settings the loop just created are in content.defaults
    // and get the storey too. Every stored entry is updated, whatever its variation.
    for (auto& [tool, defaults] : model.content.defaults) defaults.record.header.floorInd = storey;
}

}  // namespace SimHost
