#include "pointclouds/E57FileImport.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "API/AddOnInterface.hpp"
#include "RS/ResourceModule.hpp"
#include "e57/E57Exception.hpp"
#include "e57/VectorNode.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/HostAnswer.hpp"
#include "pointclouds/PointCloudObject.hpp"
#include "pointclouds/PointCloudPartName.hpp"
#include "pointclouds/ScannerCamera.hpp"

namespace
{

constexpr std::int32_t StepsPerPass = 6;
constexpr std::int32_t PhaseText = 110;
constexpr std::int32_t WarningTitle = AlertWarningTitle;
constexpr std::int32_t ScansWithoutPoseText = 94;
constexpr std::int32_t YesButton = AlertYesButton;
constexpr std::int32_t NoButton = AlertNoButton;

GS::UniString WithoutExtension(const IO::Location& file)
{
    const std::string name = file.GetLastLocalName();
    const auto dot = name.find_last_of('.');
    return GS::UniString(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

bool AsksToImportScansWithoutPose()
{
    return ShowAlert(AlertWarning, AlertStringListId, WarningTitle, ScansWithoutPoseText, NoAlertText, YesButton, NoButton,
                     NoAlertText, CurrentResourceModule(), AlertStringType) == 1;
}

// The scans of the file's "/data3D", none when it has no such list.
std::optional<std::vector<E57Scan>> OpenScans(const e57::ImageFile& image)
{
    const e57::StructureNode root = image.root();
    if (!root.isDefined("/data3D") || !root.get("/data3D").is(e57::NodeType::Vector)) return std::nullopt;
    const e57::VectorNode data3D(root.get("/data3D"));
    const auto n = static_cast<std::int32_t>(data3D.childCount());
    std::vector<E57Scan> scans;
    for (std::int32_t m = 0; m < n; ++m) scans.emplace_back(image, e57::StructureNode(data3D.get(m)));
    return scans;
}

}  // namespace

E57FileImport::E57FileImport(Survanto& survanto, const E57ImportOptions& options) : survanto_(survanto), options_(options) {}

void E57FileImport::SetValue(std::int32_t value)
{
    value_ = value;
    // The progress window only shows how far the work is; the work goes on without it.
    IgnoreHostAnswer(HostInterfaceRequest(FourCC("SPRV"), &value_, nullptr));
}

bool E57FileImport::CancelledAt(std::int32_t value)
{
    if (value != value_) SetValue(value);
    bool cancelled = false;
    // A host that cannot tell leaves the import running.
    IgnoreHostAnswer(HostInterfaceRequest(FourCC("CANC"), &cancelled, nullptr));
    return cancelled;
}

// The value moves on at a third and at two thirds of the records; a cancel ends the
// reading and keeps the points read so far. Points left out for their place are
// noted for the user.
std::uint64_t E57FileImport::MeasureScan(const E57Scan& scan, std::int32_t pass, CloudExtent& extent, Outcome& outcome)
{
    const std::uint64_t records = scan.RecordCount();
    const std::uint64_t pointsBefore = extent.points;
    // Only the box is taken: the points' colours are read when the point files are written.
    const auto beforeBlock = [&](std::uint64_t pointsSoFar) {
        const std::uint64_t collected = pointsBefore + pointsSoFar;
        if (records / 3 < collected && value_ == StepsPerPass * pass + 1) SetValue(value_ + 1);
        if (2 * records / 3 < collected && value_ == StepsPerPass * pass + 2) SetValue(value_ + 1);
        if (!CancelledAt(value_)) return true;
        outcome.cancelled = true;
        return false;
    };
    std::uint64_t leftOut = 0;
    const std::uint64_t read = scan.TakeBox(extent.box, extent.points, beforeBlock, batch_, &leftOut);
    if (leftOut > 0)
        outcome.leftOut.push_back(
            {scan.Name().empty() ? GS::UniString(std::to_string(pass + 1)) : GS::UniString(scan.Name()), leftOut});
    return read;
}

PointThinning E57FileImport::Thinning(const E57Scan* positioned) const
{
    if (!options_.thinOut) return PointThinning::None();
    if (options_.thinByDistance && positioned != nullptr)
        return PointThinning::ByDistance(positioned->ScannerPosition(), options_.distance75, options_.distance50,
                                         options_.distance25);
    return PointThinning::ByIndex();
}

GS::UniString E57FileImport::PartName(const IO::Location& file, std::int32_t passIndex, std::int32_t outputs) const
{
    const GS::UniString fileName = WithoutExtension(file);
    GS::UniString name = PointCloudPartName(options_.selectedFiles == 1 ? options_.partName : fileName, fileName);
    if (outputs > 1)
    {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "_ %d", static_cast<int>(passIndex));
        name += GS::UniString(suffix);
    }
    return name;
}

// Writes the part, places its object and, for a scan with its scanner, the camera.
void E57FileImport::MakePart(const GS::UniString& name, E57CloudSource& source, const CloudExtent& extent,
                             const E57Scan* positioned, Outcome& outcome)
{
    const API_Coord3D scanner =
        positioned != nullptr ? positioned->ScannerPosition() : API_Coord3D {extent.box.xMin, extent.box.yMin, extent.box.zMin};
    const std::int32_t libIndex = survanto_.WritePointCloudPart(name, options_.targetFolder, source, extent.box, scanner,
                                                                positioned != nullptr, source.LevelCount());
    SetValue(value_ + 1);
    API_Guid object {};
    if (libIndex <= 0 || PlacePointCloudObject(libIndex, extent.box, options_.storeyIndex, object) != NoError)
    {
        outcome.failed = true;
    }
    else
    {
        outcome.made.push_back(object);
        if (positioned != nullptr)
        {
            const API_Guid camera = CreateScannerCamera(object);
            if (camera != APINULLGuid) outcome.made.push_back(camera);
        }
    }
    SetValue(value_ + 1);
}

E57FileImport::Outcome E57FileImport::Run(const IO::Location& file)
{
    value_ = 0;
    return ReadScans(file);
}

E57FileImport::Outcome E57FileImport::ReadScans(const IO::Location& file)
{
    Outcome outcome;
    try
    {
        e57::ImageFile image(file.ToPath(), "r", e57::ImageFile::kChecksumAll);
        const std::optional<std::vector<E57Scan>> scans = OpenScans(image);
        if (!scans) return outcome;
        const PassPlan plan = PlanPasses(*scans);
        StartProgress(plan.Count());
        ReadPasses(file, *scans, plan, outcome);
        image.close();
    }
    catch (const e57::E57Exception&)
    {
        outcome.failed = true;
    }
    return outcome;
}

// One part per scan with a pose, one more for the scans without when there are
// such scans; the user is asked whether to merge those.
E57FileImport::PassPlan E57FileImport::PlanPasses(const std::vector<E57Scan>& scans)
{
    PassPlan plan;
    plan.scans = static_cast<std::int32_t>(scans.size());
    const auto posed =
        static_cast<std::int32_t>(std::count_if(scans.begin(), scans.end(), [](const E57Scan& scan) { return scan.HasPose(); }));
    const bool someWithoutPose = posed < plan.scans;
    plan.outputs = posed + (someWithoutPose ? 1 : 0);
    plan.merge = someWithoutPose && AsksToImportScansWithoutPose();
    return plan;
}

void E57FileImport::StartProgress(std::int32_t passes)
{
    GS::UniString phase = RS::GetIndString(AlertStringListId, PhaseText, CurrentResourceModule());
    std::int32_t maximum = StepsPerPass * passes;
    // The progress window only shows how far the work is; the work goes on without it.
    IgnoreHostAnswer(HostInterfaceRequest(FourCC("SPRP"), &phase, &maximum));
    value_ = 0;
}

// Each pass first looks for a cancel; the pass after the scans makes the merged part.
void E57FileImport::ReadPasses(const IO::Location& file, const std::vector<E57Scan>& scans, const PassPlan& plan,
                               Outcome& outcome)
{
    E57CloudSource merged(Thinning(nullptr), batch_);
    CloudExtent mergedExtent;
    for (std::int32_t m = 0; m < plan.Count(); ++m)
    {
        if (outcome.cancelled || CancelledAt(StepsPerPass * m + 1))
        {
            outcome.cancelled = true;
            break;
        }
        if (m == plan.scans)
        {
            MakeMergedPart(PartName(file, m, plan.outputs), merged, mergedExtent, outcome);
            continue;
        }
        const E57Scan& scan = scans[static_cast<std::size_t>(m)];
        if (scan.HasPose())
        {
            ReadPosedScan(scan, m, PartName(file, m, plan.outputs), outcome);
        }
        else if (plan.merge)
        {
            merged.AddScan(scan, MeasureScan(scan, m, mergedExtent, outcome));
            SetValue(value_ + 2);
        }
    }
}

// A scan without Cartesian coordinates gives no part.
void E57FileImport::ReadPosedScan(const E57Scan& scan, std::int32_t pass, const GS::UniString& name, Outcome& outcome)
{
    CloudExtent extent;
    const std::uint64_t records = scan.HasCartesian() ? MeasureScan(scan, pass, extent, outcome) : 0;
    SetValue(value_ + (scan.HasCartesian() ? 1 : 3));
    if (extent.points == 0)
    {
        outcome.failed = true;
        return;
    }
    E57CloudSource source(Thinning(&scan), batch_);
    source.AddScan(scan, records);
    MakePart(name, source, extent, &scan, outcome);
}

void E57FileImport::MakeMergedPart(const GS::UniString& name, E57CloudSource& merged, const CloudExtent& extent, Outcome& outcome)
{
    SetValue(value_ + 1);
    if (extent.points == 0)
        outcome.failed = true;
    else
        MakePart(name, merged, extent, nullptr, outcome);
}
