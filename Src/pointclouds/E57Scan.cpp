#include "pointclouds/E57Scan.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "e57/CompressedVectorNode.hpp"
#include "e57/FloatNode.hpp"
#include "e57/IntegerNode.hpp"
#include "e57/ScaledIntegerNode.hpp"
#include "framework/FiniteCoord.hpp"
#include "framework/LargeBlock.hpp"
#include "pointclouds/PoseMatrix.hpp"
#include "pointclouds/PoseQuaternion.hpp"
#include "pointclouds/ScanBounds.hpp"
#include "pointclouds/ScanColours.hpp"

namespace
{

// The scan is read in order by one reader, in batches of 128 blocks of 40 records,
// on the import's thread: a batch takes 40 KB a field, so that its records are
// still in the cache when they are taken.
constexpr std::size_t BatchRecords = 128 * E57Scan::BlockSize;

double NumberOf(const e57::Node& node)
{
    if (node.is(e57::NodeType::Integer)) return static_cast<double>(e57::IntegerNode(node).value());
    if (node.is(e57::NodeType::ScaledInteger)) return e57::ScaledIntegerNode(node).scaledValue();
    return e57::FloatNode(node).value();
}

double Child(const e57::StructureNode& structure, const char* name) { return NumberOf(structure.get(name)); }

// The fields of a batch, one binding for all its reads: coordinates, and colours,
// intensity and invalid state where the scan has them and they are asked for. All
// of them lie in one block of fresh memory: a field that is not read holds zeros.
struct FieldBlock
{
    static constexpr std::size_t Fields = 8;

    FieldBlock()
        : memory(Fields * BatchRecords * sizeof(double)), x(Field(0)), y(Field(1)), z(Field(2)), red(Field(3)), green(Field(4)),
          blue(Field(5)), intensity(Field(6)),
          invalid(reinterpret_cast<std::int64_t*>(memory.Data() + 7 * BatchRecords * sizeof(double)))
    {}

    LargeBlock memory;
    double *x, *y, *z, *red, *green, *blue, *intensity;
    std::int64_t* invalid;
    std::vector<e57::SourceDestBuffer> buffers;
    bool invalidBound = false;

    void Bind(const e57::ImageFile& file, const char* field, double* data)
    {
        buffers.emplace_back(file, field, data, BatchRecords, true, true, sizeof(double));
    }

    void BindInvalidState(const e57::ImageFile& file)
    {
        buffers.emplace_back(file, "cartesianInvalidState", invalid, BatchRecords, true, true, sizeof(std::int64_t));
        invalidBound = true;
    }

    const std::int64_t* Invalid() const { return invalidBound ? invalid : nullptr; }

private:
    double* Field(std::size_t index) const
    {
        return reinterpret_cast<double*>(memory.Data() + index * BatchRecords * sizeof(double));
    }
};

// The scan's records up to the limit, batch after batch, from the start.
class Reading
{
public:
    Reading(const e57::CompressedVectorNode& cloud, const FieldBlock& fields, std::uint64_t recordLimit)
        : reader_(cloud.reader(fields.buffers)), left_(std::min(recordLimit, reader_.recordCount()))
    {}

    // The records of the next batch: 0 after the last.
    std::size_t Next()
    {
        if (left_ == 0) return 0;
        const std::size_t read = reader_.read(0, static_cast<std::size_t>(std::min<std::uint64_t>(BatchRecords, left_)));
        left_ = read == 0 ? 0 : left_ - read;
        return read;
    }

private:
    e57::CompressedVectorReader reader_;
    std::uint64_t left_;
};

// Puts the batch's points into the files, every step of a point in one loop: its
// place, its colour, its level, its bytes. Everything the loop reads is in locals
// that nothing else can reach, so that the stores of the bytes cannot change them.
void PutBatch(const FieldBlock& fields, std::size_t records, const ScanColours& scanColours, const PoseMatrix& scanPose,
              PointThinning& thinning, PointFileSet& files)
{
    PointFileSet::Appender appender = files.Reserve(records);
    PointThinning levels = thinning;
    const PoseMatrix pose = scanPose;
    const ScanColours colours = scanColours;
    const double *xs = fields.x, *ys = fields.y, *zs = fields.z;
    const double *red = fields.red, *green = fields.green, *blue = fields.blue, *intensity = fields.intensity;
    const std::int64_t* invalid = fields.Invalid();
    for (std::size_t i = 0; i < records; ++i)
    {
        const API_Coord3D point = pose.Transformed(xs[i], ys[i], zs[i]);
        if (!GivesPoint(invalid, i, point)) continue;
        const API_RGBColor colour = colours.Of(red, green, blue, intensity, i);
        appender.Put(levels.NextLevel(point), point, colour.f_red, colour.f_green, colour.f_blue);
    }
    thinning = levels;
    files.Commit(appender);
}

}  // namespace

E57Scan::E57Scan(const e57::ImageFile& file, const e57::StructureNode& scan) : file_(&file), scan_(scan)
{
    Geometry::TMIdentity(&pose_);
    ReadPose();
    const e57::CompressedVectorNode points(scan_.get("points"));
    const e57::StructureNode prototype = points.prototype();
    hasCartesian_ = prototype.isDefined("cartesianX") && prototype.isDefined("cartesianY") && prototype.isDefined("cartesianZ");
}

void E57Scan::ReadPose()
{
    if (!scan_.isDefined("pose")) return;
    const e57::StructureNode pose(scan_.get("pose"));
    PoseQuaternion quaternion;
    API_Coord3D scanner {};
    if (pose.isDefined("rotation"))
    {
        const e57::StructureNode r(pose.get("rotation"));
        quaternion = {Child(r, "w"), Child(r, "x"), Child(r, "y"), Child(r, "z")};
    }
    if (pose.isDefined("translation"))
    {
        const e57::StructureNode t(pose.get("translation"));
        scanner = {Child(t, "x"), Child(t, "y"), Child(t, "z")};
    }
    // A pose that is no number places nothing: the scan is taken as one without a station.
    const bool finite = std::isfinite(quaternion.w) && std::isfinite(quaternion.x) && std::isfinite(quaternion.y) &&
                        std::isfinite(quaternion.z) && IsFinite(scanner);
    if (!finite) return;
    TRANMAT rotation, translation;
    quaternion.ToMatrix(rotation);
    Geometry::TMTranslation(&translation, scanner.x, scanner.y, scanner.z);
    Geometry::TMComposeTransformations(&rotation, &translation, &pose_);
    scanner_ = scanner;
    hasPose_ = true;
}

std::uint64_t E57Scan::RecordCount() const
{
    return static_cast<std::uint64_t>(e57::CompressedVectorNode(scan_.get("points")).childCount());
}

std::uint64_t E57Scan::TakeBox(PointCloudBox& box, std::uint64_t& points, const BeforeBlock& beforeBlock) const
{
    if (!hasCartesian_) return 0;
    const e57::CompressedVectorNode cloud(scan_.get("points"));
    FieldBlock fields;
    fields.Bind(*file_, "cartesianX", fields.x);
    fields.Bind(*file_, "cartesianY", fields.y);
    fields.Bind(*file_, "cartesianZ", fields.z);
    if (cloud.prototype().isDefined("cartesianInvalidState")) fields.BindInvalidState(*file_);
    Reading reading(cloud, fields, UINT64_MAX);
    const PoseMatrix pose(pose_);
    // Before the first point of all the box is empty: every point widens it.
    const bool empty = points == 0;
    ScanBounds bounds(box, empty);
    // The batch in hand and where its next 40 start: the user is asked before
    // every 40, as if each were read on its own.
    std::uint64_t records = 0, pointsSoFar = 0;
    std::size_t inBatch = 0, next = 0;
    while (beforeBlock(pointsSoFar))
    {
        if (next == inBatch)
        {
            inBatch = reading.Next();
            next = 0;
            if (inBatch == 0) break;
        }
        const std::size_t got = std::min(BlockSize, inBatch - next);
        pointsSoFar += bounds.Widen(fields.x, fields.y, fields.z, fields.Invalid(), next, next + got, pose);
        records += got;
        next += got;
        if (got < BlockSize) break;
    }
    if (!empty || pointsSoFar > 0) bounds.Into(box);
    points += pointsSoFar;
    return records;
}

void E57Scan::WritePoints(std::uint64_t recordLimit, PointThinning& thinning, PointFileSet& files) const
{
    if (!hasCartesian_) return;
    const e57::CompressedVectorNode cloud(scan_.get("points"));
    const e57::StructureNode prototype = cloud.prototype();
    const ScanColours colours(scan_, prototype);
    FieldBlock fields;
    fields.Bind(*file_, "cartesianX", fields.x);
    fields.Bind(*file_, "cartesianY", fields.y);
    fields.Bind(*file_, "cartesianZ", fields.z);
    const char* const names[] = {"colorRed", "colorGreen", "colorBlue"};
    double* const data[] = {fields.red, fields.green, fields.blue};
    for (int channel = 0; channel < 3; ++channel)
        if (colours.HasChannel(channel)) fields.Bind(*file_, names[channel], data[channel]);
    if (colours.HasIntensity()) fields.Bind(*file_, "intensity", fields.intensity);
    if (prototype.isDefined("cartesianInvalidState")) fields.BindInvalidState(*file_);
    const PoseMatrix pose(pose_);
    Reading reading(cloud, fields, recordLimit);
    for (std::size_t records = reading.Next(); records > 0; records = reading.Next())
        PutBatch(fields, records, colours, pose, thinning, files);
}
