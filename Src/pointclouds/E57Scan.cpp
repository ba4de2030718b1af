#include "pointclouds/E57Scan.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "e57/CompressedVectorNode.hpp"
#include "e57/FloatNode.hpp"
#include "e57/IntegerNode.hpp"
#include "e57/ScaledIntegerNode.hpp"
#include "framework/FiniteCoord.hpp"
#include "framework/LargeBlock.hpp"
#include "pointclouds/PartPool.hpp"
#include "pointclouds/PoseMatrix.hpp"
#include "pointclouds/PoseQuaternion.hpp"
#include "pointclouds/ScanBounds.hpp"
#include "pointclouds/ScanColours.hpp"
#include "pointclouds/SlotFillers.hpp"

namespace
{

// The scan is read in batches of 512 blocks of 40 records, on threads side by side,
// each batch into a slot of its own; the box's reading and the points' writing take
// the batches in the records' order. A batch takes 160 KB a field.
constexpr std::size_t BatchRecords = 512 * E57Scan::BlockSize;
// The box's reading beside the thread that widens the box.
constexpr std::size_t MaxBoxReaders = 4;
// The points' reading beside the thread that writes them with its helpers, each block
// in parts side by side, and the threads that send the bytes to the files.
constexpr std::size_t BusyThreads = 4;
constexpr std::size_t MaxWriteReaders = 3;
constexpr std::size_t MaxWriteHelpers = 3;

double NumberOf(const e57::Node& node)
{
    if (node.is(e57::NodeType::Integer)) return static_cast<double>(e57::IntegerNode(node).value());
    if (node.is(e57::NodeType::ScaledInteger)) return e57::ScaledIntegerNode(node).scaledValue();
    return e57::FloatNode(node).value();
}

double Child(const e57::StructureNode& structure, const char* name) { return NumberOf(structure.get(name)); }

// The fields of the blocks side by side, one binding for all their reads:
// coordinates, and colours, intensity and invalid state where the scan has them and
// they are asked for. All of them lie in one block of fresh memory: a field that is
// not read holds zeros.
struct FieldBlock
{
    static constexpr std::size_t Fields = 8;

    explicit FieldBlock(std::size_t records)
        : records(records), memory(Fields * records * sizeof(double)), x(Field(0)), y(Field(1)), z(Field(2)), red(Field(3)),
          green(Field(4)), blue(Field(5)), intensity(Field(6)),
          invalid(reinterpret_cast<std::int64_t*>(memory.Data() + 7 * records * sizeof(double)))
    {}

    std::size_t records;
    LargeBlock memory;
    double *x, *y, *z, *red, *green, *blue, *intensity;
    std::int64_t* invalid;
    std::vector<e57::SourceDestBuffer> buffers;
    bool invalidBound = false;

    void Bind(const e57::ImageFile& file, const char* field, double* data)
    {
        buffers.emplace_back(file, field, data, records, true, true, sizeof(double));
    }

    void BindInvalidState(const e57::ImageFile& file)
    {
        buffers.emplace_back(file, "cartesianInvalidState", invalid, records, true, true, sizeof(std::int64_t));
        invalidBound = true;
    }

private:
    double* Field(std::size_t index) const { return reinterpret_cast<double*>(memory.Data() + index * records * sizeof(double)); }
};

// The scan's records up to the limit, read in batches on threads of their own, each
// thread with a reader of its own into the block's slots, two slots a thread. The
// batches come in the records' order; a read that fails gives the scan up in its turn.
class ParallelReading
{
public:
    struct Batch
    {
        std::size_t first = 0;  // the batch's first record in the block
        std::size_t records = 0;
    };

    ParallelReading(const e57::CompressedVectorNode& cloud, const std::shared_ptr<const e57::PacketIndex>& index,
                    const FieldBlock& fields, std::size_t threads, std::uint64_t recordLimit)
    {
        for (std::size_t thread = 0; thread < threads; ++thread) readers_.push_back(cloud.reader(fields.buffers, index));
        limit_ = std::min(recordLimit, readers_.front().recordCount());
        fillers_ = std::make_unique<SlotFillers>(
            threads, fields.records / BatchRecords,
            [this](std::size_t thread, std::uint64_t batch, std::size_t slot) { return Read(readers_[thread], batch, slot); });
    }

    static std::size_t SlotsFor(std::size_t threads) { return 2 * threads; }

    // The next batch: no records after the last. The batch before may be read over.
    Batch Next()
    {
        if (taken_) fillers_->GiveBack();
        const SlotFillers::Filled filled = fillers_->Take();
        taken_ = true;
        return {filled.slot * BatchRecords, filled.amount};
    }

private:
    std::size_t Read(e57::CompressedVectorReader& reader, std::uint64_t batch, std::size_t slot) const
    {
        const std::uint64_t first = batch * BatchRecords;
        if (first >= limit_) return 0;
        reader.seek(first);
        return reader.read(slot * BatchRecords, static_cast<std::size_t>(std::min<std::uint64_t>(BatchRecords, limit_ - first)));
    }

    std::vector<e57::CompressedVectorReader> readers_;
    std::uint64_t limit_ = 0;
    bool taken_ = false;
    // Last: its threads end before the readers go.
    std::unique_ptr<SlotFillers> fillers_;
};

// The points of a block go into the files in parts side by side. First each part
// tallies its points by the thinning's counters: that gives every part the thinning
// it starts from and its place in each level's file. Then each part puts its points
// there, every step of a point in one loop: its place, its colour, its level, its
// bytes.
class BlockWriter
{
public:
    BlockWriter(const FieldBlock& fields, const ScanColours& colours, const PoseMatrix& pose, PartPool& pool)
        : fields_(fields), colours_(colours), pose_(pose), pool_(pool), tallies_(pool.Parts()), appenders_(pool.Parts())
    {
        starts_.reserve(pool.Parts());
    }

    void Write(std::size_t begin, std::size_t end, PointThinning& thinning, PointFileSet& files)
    {
        const std::size_t parts = pool_.Parts();
        const auto range = [=](std::size_t part) {
            return std::make_pair(begin + (end - begin) * part / parts, begin + (end - begin) * (part + 1) / parts);
        };
        pool_.Run([&](std::size_t part) {
            const auto [first, last] = range(part);
            tallies_[part] = Tally(first, last, thinning);
        });
        PointFileSet::Appender appender = files.Reserve(end - begin);

        starts_.clear();
        for (std::size_t part = 0; part < parts; ++part)
        {
            starts_.push_back(thinning);
            appenders_[part] = appender;
            appender.Skip(thinning.LevelCounts(tallies_[part]));
            thinning.Skip(tallies_[part]);
        }
        pool_.Run([&](std::size_t part) {
            const auto [first, last] = range(part);
            Put(first, last, starts_[part], appenders_[part]);
        });
        files.Commit(appender);
    }

private:
    PointThinning::Tally Tally(std::size_t begin, std::size_t end, const PointThinning& thinning) const
    {
        PointThinning::Tally tally;
        const PoseMatrix pose = pose_;
        const double *xs = fields_.x, *ys = fields_.y, *zs = fields_.z;
        const std::int64_t* invalid = fields_.invalidBound ? fields_.invalid : nullptr;
        for (std::size_t i = begin; i < end; ++i)
        {
            const API_Coord3D point = pose.Transformed(xs[i], ys[i], zs[i]);
            if (GivesPoint(invalid, i, point)) thinning.Count(point, tally);
        }
        return tally;
    }

    // Everything the loop reads in locals that nothing else can reach, so that the
    // stores of the bytes cannot change them.
    void Put(std::size_t begin, std::size_t end, PointThinning levels, PointFileSet::Appender appender) const
    {
        const PoseMatrix pose = pose_;
        const ScanColours colours = colours_;
        const double *xs = fields_.x, *ys = fields_.y, *zs = fields_.z;
        const double *red = fields_.red, *green = fields_.green, *blue = fields_.blue, *intensity = fields_.intensity;
        const std::int64_t* invalid = fields_.invalidBound ? fields_.invalid : nullptr;
        for (std::size_t i = begin; i < end; ++i)
        {
            const API_Coord3D point = pose.Transformed(xs[i], ys[i], zs[i]);
            if (!GivesPoint(invalid, i, point)) continue;
            const API_RGBColor colour = colours.Of(red, green, blue, intensity, i);
            appender.Put(levels.NextLevel(point), point, colour.f_red, colour.f_green, colour.f_blue);
        }
    }

    const FieldBlock& fields_;
    const ScanColours& colours_;
    const PoseMatrix& pose_;
    PartPool& pool_;
    std::vector<PointThinning::Tally> tallies_;
    std::vector<PointThinning> starts_;
    std::vector<PointFileSet::Appender> appenders_;
};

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

std::shared_ptr<const e57::PacketIndex> E57Scan::PacketIndex(const e57::CompressedVectorNode& cloud) const
{
    if (index_ == nullptr) index_ = cloud.packetIndex();
    return index_;
}

std::uint64_t E57Scan::RecordCount() const
{
    return static_cast<std::uint64_t>(e57::CompressedVectorNode(scan_.get("points")).childCount());
}

std::uint64_t E57Scan::TakeBox(PointCloudBox& box, std::uint64_t& points, const BeforeBlock& beforeBlock) const
{
    if (!hasCartesian_) return 0;
    const e57::CompressedVectorNode cloud(scan_.get("points"));
    const std::size_t threads = PartPool::HelpersBeside(1, MaxBoxReaders);
    FieldBlock fields(ParallelReading::SlotsFor(threads) * BatchRecords);
    fields.Bind(*file_, "cartesianX", fields.x);
    fields.Bind(*file_, "cartesianY", fields.y);
    fields.Bind(*file_, "cartesianZ", fields.z);
    if (cloud.prototype().isDefined("cartesianInvalidState")) fields.BindInvalidState(*file_);
    std::uint64_t records = 0, pointsSoFar = 0;
    {
        ParallelReading reading(cloud, PacketIndex(cloud), fields, threads, UINT64_MAX);
        const PoseMatrix pose(pose_);
        // Before the first point of all the box is empty: every point widens it.
        const bool empty = points == 0;
        ScanBounds bounds(box, empty);
        const std::int64_t* invalid = fields.invalidBound ? fields.invalid : nullptr;
        // The batch in hand and where its next 40 start: the user is asked before
        // every 40, as if each were read on its own.
        ParallelReading::Batch batch;
        std::size_t next = 0;
        while (beforeBlock(pointsSoFar))
        {
            if (next == batch.records)
            {
                batch = reading.Next();
                next = 0;
                if (batch.records == 0) break;
            }
            const std::size_t got = std::min(BlockSize, batch.records - next);
            const std::size_t first = batch.first + next;
            pointsSoFar += bounds.Widen(fields.x, fields.y, fields.z, invalid, first, first + got, pose);
            records += got;
            next += got;
            if (got < BlockSize) break;
        }
        if (!empty || pointsSoFar > 0) bounds.Into(box);
    }
    points += pointsSoFar;
    return records;
}

void E57Scan::WritePoints(std::uint64_t recordLimit, PointThinning& thinning, PointFileSet& files) const
{
    if (!hasCartesian_) return;
    const e57::CompressedVectorNode cloud(scan_.get("points"));
    const e57::StructureNode prototype = cloud.prototype();
    const ScanColours colours(scan_, prototype);
    const std::size_t readers = PartPool::HelpersBeside(BusyThreads, MaxWriteReaders);
    FieldBlock fields(ParallelReading::SlotsFor(readers) * BatchRecords);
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
    // The points go into the files on this thread, with its helpers, while the next
    // batches are read.
    PartPool pool(PartPool::HelpersBeside(BusyThreads, MaxWriteHelpers));
    BlockWriter blocks(fields, colours, pose, pool);
    ParallelReading reading(cloud, PacketIndex(cloud), fields, readers, recordLimit);
    for (ParallelReading::Batch batch = reading.Next(); batch.records > 0; batch = reading.Next())
        blocks.Write(batch.first, batch.first + batch.records, thinning, files);
}
