#include "pointclouds/E57Scan.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "e57/CompressedVectorNode.hpp"
#include "e57/FloatNode.hpp"
#include "e57/IntegerNode.hpp"
#include "e57/ScaledIntegerNode.hpp"
#include "e57/StringNode.hpp"
#include "e57/VectorKernels.hpp"
#include "pointclouds/PoseMatrix.hpp"
#include "pointclouds/PoseQuaternion.hpp"
#include "pointclouds/ScanBounds.hpp"
#include "pointclouds/ScanColours.hpp"

namespace
{

double NumberOf(const e57::Node& node)
{
    if (node.is(e57::NodeType::Integer)) return static_cast<double>(e57::IntegerNode(node).value());
    if (node.is(e57::NodeType::ScaledInteger)) return e57::ScaledIntegerNode(node).scaledValue();
    return e57::FloatNode(node).value();
}

double Child(const e57::StructureNode& structure, const char* name) { return NumberOf(structure.get(name)); }

// The fields that one reading binds in the batch: coordinates, and colours,
// intensity and invalid state where the scan has them and they are asked for.
struct Binding
{
    const e57::ImageFile& file;
    const RecordBatch& batch;
    std::vector<e57::SourceDestBuffer> buffers;
    bool invalidBound = false;

    void Bind(const char* field, double* data)
    {
        buffers.emplace_back(file, field, data, RecordBatch::Records, true, true, sizeof(double));
    }

    void BindCoordinates()
    {
        Bind("cartesianX", batch.X());
        Bind("cartesianY", batch.Y());
        Bind("cartesianZ", batch.Z());
    }

    void BindInvalidState()
    {
        buffers.emplace_back(file, "cartesianInvalidState", batch.Invalid(), RecordBatch::Records, true, true,
                             sizeof(std::int64_t));
        invalidBound = true;
    }

    const std::int64_t* Invalid() const { return invalidBound ? batch.Invalid() : nullptr; }
};

// The scan's records up to the limit, batch after batch, from the start.
class Reading
{
public:
    Reading(const e57::CompressedVectorNode& cloud, const Binding& binding, std::uint64_t recordLimit)
        : reader_(cloud.reader(binding.buffers)), left_(std::min(recordLimit, reader_.recordCount()))
    {}

    // The records of the next batch: 0 after the last.
    std::size_t Next()
    {
        if (left_ == 0) return 0;
        const std::size_t read = reader_.read(0, static_cast<std::size_t>(std::min<std::uint64_t>(RecordBatch::Records, left_)));
        left_ = read == 0 ? 0 : left_ - read;
        return read;
    }

private:
    e57::CompressedVectorReader reader_;
    std::uint64_t left_;
};

// Marks the records that give a point as GivesPoint does: not flagged invalid, a
// number within a survey's reach on every axis. No branch, so that the loops take
// several records at a time.
inline __attribute__((always_inline)) void MarkLoops(const std::int64_t* __restrict invalid, const double* __restrict xs,
                                                     const double* __restrict ys, const double* __restrict zs, std::size_t count,
                                                     std::uint8_t* __restrict taken)
{
    for (std::size_t i = 0; i < count; ++i)
        taken[i] = static_cast<std::uint8_t>(static_cast<int>(std::abs(xs[i]) <= PointReach) &
                                             static_cast<int>(std::abs(ys[i]) <= PointReach) &
                                             static_cast<int>(std::abs(zs[i]) <= PointReach));
    if (invalid == nullptr) return;
    for (std::size_t i = 0; i < count; ++i) taken[i] = static_cast<std::uint8_t>(taken[i] & (invalid[i] == 0));
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void MarkWithAvx2(const std::int64_t* invalid, const double* xs, const double* ys,
                                                  const double* zs, std::size_t count, std::uint8_t* taken)
{
    MarkLoops(invalid, xs, ys, zs, count, taken);
}

__attribute__((target("avx2"))) void TransformWithAvx2(const PoseMatrix& pose, double* xs, double* ys, double* zs,
                                                       std::size_t count)
{
    pose.TransformInPlace(xs, ys, zs, count);
}
#endif

// The records flagged invalid among the first count (no flags: none is).
std::uint64_t FlaggedAmong(const std::int64_t* invalid, std::size_t count)
{
    if (invalid == nullptr) return 0;
    return static_cast<std::uint64_t>(std::count_if(invalid, invalid + count, [](std::int64_t flag) { return flag != 0; }));
}

void MarkPoints(const std::int64_t* invalid, const double* xs, const double* ys, const double* zs, std::size_t count,
                std::uint8_t* taken)
{
#if defined(__x86_64__)
    if (e57::VectorKernels::inUse()) return MarkWithAvx2(invalid, xs, ys, zs, count, taken);
#endif
    MarkLoops(invalid, xs, ys, zs, count, taken);
}

void Transform(const PoseMatrix& pose, double* xs, double* ys, double* zs, std::size_t count)
{
#if defined(__x86_64__)
    if (e57::VectorKernels::inUse()) return TransformWithAvx2(pose, xs, ys, zs, count);
#endif
    pose.TransformInPlace(xs, ys, zs, count);
}

// Puts the batch's points into the files chunk by chunk, each chunk taken whole
// while it lies in the first cache: every record's place and colour where they lie,
// in loops that take several records at a time; then which records give points,
// their levels and their bytes.
void PutBatch(const Binding& fields, std::size_t records, const ScanColours& colours, const PoseMatrix& pose,
              PointThinning& thinning, PointFileSet& files)
{
    constexpr std::size_t Chunk = PointFileSet::Appender::Chunk;
    PointFileSet::Appender appender = files.Reserve(records);
    const RecordBatch& batch = fields.batch;
    const std::int64_t* invalid = fields.Invalid();
    std::uint8_t taken[Chunk], levels[Chunk];
    for (std::size_t begin = 0; begin < records; begin += Chunk)
    {
        const std::size_t count = std::min(Chunk, records - begin);
        double *xs = batch.X() + begin, *ys = batch.Y() + begin, *zs = batch.Z() + begin;
        double *red = batch.Red() + begin, *green = batch.Green() + begin, *blue = batch.Blue() + begin;
        Transform(pose, xs, ys, zs, count);
        colours.ToComponents(red, green, blue, batch.Intensity() + begin, count);
        MarkPoints(invalid == nullptr ? nullptr : invalid + begin, xs, ys, zs, count, taken);
        thinning.Levels(xs, ys, zs, taken, count, levels);
        appender.Put({xs, ys, zs, red, green, blue, levels, taken}, count);
    }
    files.Commit(appender);
}

}  // namespace

E57Scan::E57Scan(const e57::ImageFile& file, const e57::StructureNode& scan) : file_(&file), scan_(scan)
{
    Geometry::TMIdentity(&pose_);
    if (scan_.isDefined("name") && scan_.get("name").is(e57::NodeType::String))
        name_ = e57::StringNode(scan_.get("name")).value();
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
    // A pose that is no number or stands out of any survey's reach places nothing:
    // the scan is taken as one without a station.
    const bool usable = std::isfinite(quaternion.w) && std::isfinite(quaternion.x) && std::isfinite(quaternion.y) &&
                        std::isfinite(quaternion.z) && WithinReach(scanner, StationReach);
    if (!usable) return;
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

std::uint64_t E57Scan::TakeBox(PointCloudBox& box, std::uint64_t& points, const BeforeBlock& beforeBlock,
                               const RecordBatch& batch, std::uint64_t* leftOut) const
{
    if (!hasCartesian_) return 0;
    const e57::CompressedVectorNode cloud(scan_.get("points"));
    Binding fields {*file_, batch, {}};
    fields.BindCoordinates();
    if (cloud.prototype().isDefined("cartesianInvalidState")) fields.BindInvalidState();
    Reading reading(cloud, fields, UINT64_MAX);
    const PoseMatrix pose(pose_);
    // Before the first point of all the box is empty: every point widens it.
    const bool empty = points == 0;
    ScanBounds bounds(box, empty);
    // A batch widens the box at once; then the user is asked before every further 40
    // of it, as if each were read on its own, and a cancel takes the box again from
    // the 40s let through.
    std::uint32_t taken[RecordBatch::Records / BlockSize];
    std::uint64_t records = 0, pointsSoFar = 0, flagged = 0;
    bool going = beforeBlock(pointsSoFar);
    while (going)
    {
        const std::size_t inBatch = reading.Next();
        if (inBatch == 0) break;
        const ScanBounds before = bounds;
        bounds.Widen(batch.X(), batch.Y(), batch.Z(), fields.Invalid(), 0, inBatch, pose, BlockSize, taken);
        std::size_t agreed = 0;
        while (going && agreed < inBatch)
        {
            const std::size_t got = std::min(BlockSize, inBatch - agreed);
            pointsSoFar += taken[agreed / BlockSize];
            agreed += got;
            going = got == BlockSize && beforeBlock(pointsSoFar);
        }
        records += agreed;
        flagged += FlaggedAmong(fields.Invalid(), agreed);
        if (agreed == inBatch) continue;
        bounds = before;
        bounds.Widen(batch.X(), batch.Y(), batch.Z(), fields.Invalid(), 0, agreed, pose, BlockSize, taken);
    }
    if (!empty || pointsSoFar > 0) bounds.Into(box);
    points += pointsSoFar;
    if (leftOut != nullptr) *leftOut += records - flagged - pointsSoFar;
    return records;
}

void E57Scan::WritePoints(std::uint64_t recordLimit, PointThinning& thinning, PointFileSet& files, const RecordBatch& batch) const
{
    if (!hasCartesian_) return;
    const e57::CompressedVectorNode cloud(scan_.get("points"));
    const e57::StructureNode prototype = cloud.prototype();
    const ScanColours colours(scan_, prototype);
    Binding fields {*file_, batch, {}};
    fields.BindCoordinates();
    const char* const names[] = {"colorRed", "colorGreen", "colorBlue"};
    double* const data[] = {batch.Red(), batch.Green(), batch.Blue()};
    for (int channel = 0; channel < 3; ++channel)
        if (colours.HasChannel(channel)) fields.Bind(names[channel], data[channel]);
    if (colours.HasIntensity()) fields.Bind("intensity", batch.Intensity());
    if (prototype.isDefined("cartesianInvalidState")) fields.BindInvalidState();
    const PoseMatrix pose(pose_);
    Reading reading(cloud, fields, recordLimit);
    for (std::size_t records = reading.Next(); records > 0; records = reading.Next())
        PutBatch(fields, records, colours, pose, thinning, files);
}
