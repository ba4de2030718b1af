#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GS/UniString.hpp"
#include "IO/Location.hpp"
#include "framework/CDataRecorder.hpp"
#include "framework/LargeBlock.hpp"
#include "pointclouds/CloudPoint.hpp"
#include "pointclouds/PointCloudBox.hpp"
#include "pointclouds/PointThinning.hpp"
#include "pointclouds/SlotWorker.hpp"

// The point files of one point-cloud part, one per thinning level, named after the
// part. Each starts with "GSPC", 2 0 0 0 and the whole cloud's box as floats (x, y
// and z minimum-maximum pairs); then 15 bytes a point: its place relative to the
// box minimum as three floats and its colour as three bytes. A file is written
// beside its place and put there only when it is whole. The points go to the files
// on a thread of their own while the next are collected.
class PointFileSet : public CloudPointSink
{
public:
    static constexpr std::size_t HeaderSize = 32;
    static constexpr std::size_t PointSize = 15;
    static constexpr std::uint32_t MaxLevels = PointThinning::MaxLevels;

    PointFileSet(const IO::Location& folder, const GS::UniString& partName, std::uint32_t levelCount);
    ~PointFileSet() override;

    // The suffix of a level's file: "_data" for one level; "_data_1", "_data_2" for
    // two; "_data_50", "_data_25", "_data_25_2" for three.
    static std::string Suffix(std::uint32_t levelCount, std::uint32_t level);
    // A colour component as its byte: truncated toward zero, within 0 to 255. A max
    // and a min, no branch: it runs three times for every point; a NaN gives 0.
    static std::uint8_t ColourByte(double component)
    {
        return static_cast<std::uint8_t>(std::min(std::max(0.0, component), 255.0));
    }

    IO::Location FileLocation(std::uint32_t level) const;
    GS::UniString FileName(std::uint32_t level) const;
    // Opens every level's file and writes its header: false when one cannot be opened.
    bool Open(const PointCloudBox& box);
    bool IsOpen() const { return !files_.empty(); }
    void Take(CloudPoint* points, std::size_t count) override;

    // Writes points in a caller's own loop, with no call per point: Reserve makes
    // room for count more points on every level, Put writes them, Commit keeps them.
    class Appender
    {
    public:
        // Points are converted this many at a time, in memory on the stack.
        static constexpr std::size_t Chunk = 256;

        // The records' places and colour components, their levels (a level beyond
        // the set's goes to level 0) and whether each is a point (1) or left out (0).
        struct Columns
        {
            const double *x, *y, *z;
            const double *red, *green, *blue;
            const std::uint8_t* levels;
            const std::uint8_t* taken;
        };

        // The points of count records, in their order, each to its level's file.
        void Put(const Columns& records, std::size_t count);

    private:
        friend class PointFileSet;

        char* at_[MaxLevels] {};
        std::uint32_t levels_ = 0;
        double xMin_ = 0.0, yMin_ = 0.0, zMin_ = 0.0;
    };
    // Only while the set is open.
    Appender Reserve(std::size_t count);
    // By value: the caller's appender stays its own.
    void Commit(Appender appender);
    // True when every file was written whole and put in its place.
    bool Close();

private:
    // Collected blocks go to each level's file on a thread of the level's own, at
    // most this many a level on their way at a time: the thread writes a block in a
    // fraction of the time the next takes to fill.
    static constexpr std::size_t BlocksUnderway = 1;
    // The blocks of every level share one large page, each as large as it can be:
    // every hand-over wakes the level's thread, so fewer and larger ones cost less.
    // Even with three levels a block holds four of the import's batches (5,120
    // points each).
    static std::size_t CollectedBytes(std::size_t levels);

    // Bytes beyond its capacity at the end of every block: the widest packing stores
    // whole vectors, which may reach that far past its last point.
    static constexpr std::size_t WideStoreSlack = 128;
    // Points collected for a level's file: in the set's memory, or in memory of its
    // own where more points were put at once than a block holds.
    struct Block
    {
        char* bytes = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    struct LevelFile
    {
        std::unique_ptr<CDataRecorder> recorder;
        Block block;
        std::vector<Block> underway;
        std::vector<std::unique_ptr<char[]>> grown;
        // The sending thread's alone until it has finished.
        bool sendFailed = false;
        // Last: its thread ends before the blocks and the file go.
        std::unique_ptr<SlotWorker> sender;
    };

    // Hands the level's collected points to its sending thread and takes an empty block.
    void SendCollected(std::size_t level);
    void StopSending();
    // Its last bytes sent, the level's file is written whole and put in its place.
    bool Finish(LevelFile& file);

    IO::Location folder_;
    std::string name_;
    std::uint32_t levelCount_;
    PointCloudBox box_;
    // Every level's blocks, taken at once: before the files, whose threads use them.
    std::unique_ptr<LargeBlock> memory_;
    std::vector<LevelFile> files_;
    bool failed_ = false;
};
