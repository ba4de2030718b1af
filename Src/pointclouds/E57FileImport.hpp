#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "API/Types.hpp"
#include "GS/UniString.hpp"
#include "IO/Location.hpp"
#include "pointclouds/E57CloudSource.hpp"
#include "pointclouds/E57Scan.hpp"
#include "pointclouds/PointCloudBox.hpp"
#include "pointclouds/PointThinning.hpp"
#include "pointclouds/RecordBatch.hpp"

class Survanto;

// What the import's panel gives the reading of every file.
struct E57ImportOptions
{
    IO::Location targetFolder;
    GS::UniString partName;
    std::size_t selectedFiles = 1;
    std::int16_t storeyIndex = 0;
    bool thinOut = true;
    bool thinByDistance = true;
    double distance75 = 6.0;
    double distance50 = 12.0;
    double distance25 = 36.0;
};

// The import of one E57 file: each scan with a pose becomes a part with its point
// files, a placed object and a camera at the scanner; the scans without a pose
// become one merged part when the user wants them.
class E57FileImport
{
public:
    // The points of one scan left out for their place: no number, or beyond any
    // survey's reach. The scan by its name, else by its number in the file from 1.
    struct LeftOutPoints
    {
        GS::UniString scan;
        std::uint64_t points = 0;
    };

    // What the import of a file came to.
    struct Outcome
    {
        // The objects and cameras made, also those made before a cancel or a failure.
        std::vector<API_Guid> made;
        bool cancelled = false;
        // A scan gave no part, or the reader failed and ended the file.
        bool failed = false;
        // The scans read that left points out, in the file's order.
        std::vector<LeftOutPoints> leftOut;
    };

    E57FileImport(Survanto& survanto, const E57ImportOptions& options);

    Outcome Run(const IO::Location& file);

private:
    // What the first reading of a cloud gave: its box and its number of points.
    struct CloudExtent
    {
        PointCloudBox box;
        std::uint64_t points = 0;
    };

    // The passes over the file's scans: one per scan, and one more for the
    // merged part of the scans without a pose.
    struct PassPlan
    {
        std::int32_t scans = 0;
        // The parts the file can give, which numbers them when there are several.
        std::int32_t outputs = 0;
        bool merge = false;

        std::int32_t Count() const { return merge ? scans + 1 : scans; }
    };

    bool CancelledAt(std::int32_t value);
    void SetValue(std::int32_t value);
    void StartProgress(std::int32_t passes);
    // Reads a scan's coordinates into the extent, up to a cancel; the records read.
    std::uint64_t MeasureScan(const E57Scan& scan, std::int32_t pass, CloudExtent& extent, Outcome& outcome);
    PointThinning Thinning(const E57Scan* positioned) const;
    GS::UniString PartName(const IO::Location& file, std::int32_t passIndex, std::int32_t outputs) const;
    void MakePart(const GS::UniString& name, E57CloudSource& source, const CloudExtent& extent, const E57Scan* positioned,
                  Outcome& outcome);
    // The passes over the file's scans; the reader's errors end them.
    Outcome ReadScans(const IO::Location& file);
    static PassPlan PlanPasses(const std::vector<E57Scan>& scans);
    void ReadPasses(const IO::Location& file, const std::vector<E57Scan>& scans, const PassPlan& plan, Outcome& outcome);
    void ReadPosedScan(const E57Scan& scan, std::int32_t pass, const GS::UniString& name, Outcome& outcome);
    void MakeMergedPart(const GS::UniString& name, E57CloudSource& merged, const CloudExtent& extent, Outcome& outcome);

    Survanto& survanto_;
    const E57ImportOptions& options_;
    // Every reading of the file's scans goes through it.
    RecordBatch batch_;
    std::int32_t value_ = 0;
};
