/*
 * Writes a point-cloud part's points into one binary file per thinning level. Open writes each
 * file's 32-byte header and carves one large memory block into, for every level, a collecting
 * block plus blocks that the level's SlotWorker writes out. Take, or Reserve then Appender::Put
 * then Commit, turns each point into three floats relative to the box minimum and three colour
 * bytes, and packs those 15 bytes into its level's collecting block. Reserve hands a block that
 * would overflow to its sender, and Close hands over what is left, finishes the files side by side
 * and frees the memory. A scalar path, an AVX2 conversion path and an AVX-512 path that converts
 * and packs in one pass all lay out the same bytes.
 */
#include "pointclouds/PointFileSet.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "Win/LargePages.hpp"
#include "e57/VectorKernels.hpp"
#include "pointclouds/PartPool.hpp"

namespace
{

constexpr std::int32_t TextCode = 1;
// The first eight bytes of every file's header; the six box floats follow, filling HeaderSize's 32
// bytes.
constexpr char Signature[8] = {'G', 'S', 'P', 'C', 2, 0, 0, 0};

using Columns = PointFileSet::Appender::Columns;
constexpr std::size_t Chunk = PointFileSet::Appender::Chunk;

// Narrows to float and copies the bytes, since `at` inside the header need not be aligned for a
// float.
void PutFloat(char* at, double value)
{
    const float single = static_cast<float>(value);
    std::memcpy(at, &single, sizeof single);
}

// A chunk's points as their files hold them, field by field.
struct Converted
{
    float x[Chunk], y[Chunk], z[Chunk];
    std::uint8_t red[Chunk], green[Chunk], blue[Chunk];
};

// A colour component's byte as ColourByte gives it, in a form the loops take
// several at a time: the comparisons are those of the max and the min, so a NaN
// gives 0 here too.
inline __attribute__((always_inline)) std::uint8_t ClampedByte(double component)
{
    // `component > 0.0` is false for a NaN, so a NaN takes 0 here; the int32 cast truncates toward
    // zero: 254.9 gives 254, -3.0 gives 0.
    const double low = component > 0.0 ? component : 0.0;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(low < 255.0 ? low : 255.0));
}

// Loops without a dependency between records, on pointers in locals that the byte
// stores cannot change, so that they take several records at a time; inlined into
// each processor's variant.
inline __attribute__((always_inline)) void ConvertLoops(const Columns& records, std::size_t count, const double* minimum,
                                                        Converted& out)
{
    // The subtraction is done in double before narrowing, so the float keeps precision on the
    // offset from the box minimum rather than on large absolute coordinates.
    const double* const __restrict xs = records.x, * const __restrict ys = records.y, * const __restrict zs = records.z;
    const double xMin = minimum[0], yMin = minimum[1], zMin = minimum[2];
    float* const __restrict x = out.x, * const __restrict y = out.y, * const __restrict z = out.z;
    for (std::size_t i = 0; i < count; ++i)
    {
        x[i] = static_cast<float>(xs[i] - xMin);
        y[i] = static_cast<float>(ys[i] - yMin);
        z[i] = static_cast<float>(zs[i] - zMin);
    }
    const double *const __restrict reds = records.red, *const __restrict greens = records.green,
                                   *const __restrict blues = records.blue;
    std::uint8_t* const __restrict red = out.red, * const __restrict green = out.green, * const __restrict blue = out.blue;
    // Each colour has a loop of its own, reading one column and writing one.
    for (std::size_t i = 0; i < count; ++i) red[i] = ClampedByte(reds[i]);
    for (std::size_t i = 0; i < count; ++i) green[i] = ClampedByte(greens[i]);
    for (std::size_t i = 0; i < count; ++i) blue[i] = ClampedByte(blues[i]);
}

#if defined(__x86_64__)
// The same loops compiled for AVX2, so the compiler may vectorise them wider; chosen only when
// VectorKernels reports its kernels in use.
__attribute__((target("avx2"))) void ConvertWithAvx2(const Columns& records, std::size_t count, const double* minimum,
                                                     Converted& out)
{
    ConvertLoops(records, count, minimum, out);
}
#endif

void Convert(const Columns& records, std::size_t count, const double* minimum, Converted& out)
{
#if defined(__x86_64__)
    if (e57::VectorKernels::inUse()) return ConvertWithAvx2(records, count, minimum, out);
#endif
    ConvertLoops(records, count, minimum, out);
}

// A float's bit pattern in the low 32 bits of a 64-bit word with the upper bits zero, ready for
// Pack to shift into place.
std::uint64_t Bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Each point's 15 bytes in two stores of eight, the second from its eighth byte on,
// to the place its level has reached. A record left out is written too, where the
// next of its level will lie. The places are numbers chosen by masks, so that the
// level takes no branch.
template <std::uint32_t Levels>
void Pack(const Converted& in, const std::uint8_t* levels, const std::uint8_t* taken, std::size_t count, char** at)
{
    std::uintptr_t place[3] = {};
    for (std::uint32_t level = 0; level < Levels; ++level) place[level] = reinterpret_cast<std::uintptr_t>(at[level]);
    std::uintptr_t first = place[0], second = place[1], third = place[2];
    for (std::size_t i = 0; i < count; ++i)
    {
        // The head is record bytes 0 to 7: x's four bytes, then y's four, little-endian.
        const std::uint64_t head = Bits(in.x[i]) | Bits(in.y[i]) << 32;
        // The tail is record bytes 7 to 14: y's top byte again, z's four bytes, then red, green
        // and blue. Stored at to + 7, it overwrites the head's byte 7 with that same byte, so two
        // unaligned eight-byte stores write exactly 15 bytes.
        const std::uint64_t tail = Bits(in.y[i]) >> 24 | Bits(in.z[i]) << 8 | std::uint64_t {in.red[i]} << 40 |
                                   std::uint64_t {in.green[i]} << 48 | std::uint64_t {in.blue[i]} << 56;
        // 0 - 1 gives an all-ones mask. A level the set does not have (2 with two levels, 3 or
        // more anywhere) sets neither mask and goes to the first level; with one level every
        // record does.
        const std::uintptr_t onSecond = Levels > 1 ? 0 - std::uintptr_t {levels[i] == 1} : 0;
        const std::uintptr_t onThird = Levels > 2 ? 0 - std::uintptr_t {levels[i] == 2} : 0;
        const std::uintptr_t onFirst = ~(onSecond | onThird);
        char* const to = reinterpret_cast<char*>((first & onFirst) | (second & onSecond) | (third & onThird));
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + 7, &tail, sizeof tail);
        // A left-out record has taken 0, so its place does not move and the level's next point
        // overwrites its bytes; the write stays inside the count * PointSize bytes that Reserve
        // made room for.
        const std::uintptr_t step = PointFileSet::PointSize * taken[i];
        first += step & onFirst;
        second += step & onSecond;
        third += step & onThird;
    }
    place[0] = first, place[1] = second, place[2] = third;
    for (std::uint32_t level = 0; level < Levels; ++level) at[level] = reinterpret_cast<char*>(place[level]);
}

void PackChunk(const Converted& in, const std::uint8_t* levels, const std::uint8_t* taken, std::size_t count,
               std::uint32_t levelCount, char** at)
{
    // Only counts 1 and 2 get their own instance; every other count takes Pack<3>.
    if (levelCount == 1)
        Pack<1>(in, levels, taken, count, at);
    else if (levelCount == 2)
        Pack<2>(in, levels, taken, count, at);
    else
        Pack<3>(in, levels, taken, count, at);
}

#if defined(__x86_64__)
// GCC 12 takes the undefined vectors inside its AVX-512 intrinsics for uninitialised values.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#define SURVANTO_WIDE_PACK __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,popcnt")))

// Byte b of eight points' records, taken from their heads (0 to 63) and tails (64
// to 127) as Pack writes them: bytes 0 to 6 of point b / 15 from its head, the rest
// from its tail.
struct RecordOrder
{
    alignas(64) std::uint8_t index[128];
};

constexpr RecordOrder MakeRecordOrder()
{
    RecordOrder order {};
    for (std::size_t b = 0; b < 8 * PointFileSet::PointSize; ++b)
    {
        const std::size_t point = b / PointFileSet::PointSize, offset = b % PointFileSet::PointSize;
        // Example: output byte 22 is point 1's offset 7, the first tail byte, so its index is 64 +
        // 8 + 0 = 72; byte 20 is point 1's offset 5, head byte 8 + 5 = 13. Bytes 120 to 127 lie
        // past the eighth point and keep index 0.
        order.index[b] = static_cast<std::uint8_t>(offset < 7 ? 8 * point + offset : 64 + 8 * point + offset - 7);
    }
    return order;
}

// Built at compile time; the 64-byte alignment lets PutWide load each half with an aligned load.
constexpr RecordOrder Order = MakeRecordOrder();

SURVANTO_WIDE_PACK inline __attribute__((always_inline)) __m512i PlaceBits(const double* values, __mmask8 in, __m512d minimum)
{
    // Masked-off lanes load as 0 and touch no memory past the last record. The conversion narrows
    // as static_cast does under the default rounding, and zero-extending each float's bits to 64
    // matches Bits.
    const __m256 single = _mm512_cvtpd_ps(_mm512_sub_pd(_mm512_maskz_loadu_pd(in, values), minimum));
    return _mm512_cvtepu32_epi64(_mm256_castps_si256(single));
}

// As ClampedByte: the max and the min give the second operand for a NaN, so 0.
SURVANTO_WIDE_PACK inline __attribute__((always_inline)) __m512i ColourBits(const double* components, __mmask8 in)
{
    // _mm512_max_pd returns its second operand when either operand is a NaN, so a NaN becomes 0;
    // the truncating conversion then matches ClampedByte's int cast.
    const __m512d low = _mm512_max_pd(_mm512_maskz_loadu_pd(in, components), _mm512_setzero_pd());
    return _mm512_cvttpd_epu64(_mm512_min_pd(low, _mm512_set1_pd(255.0)));
}

// The points of eight that `points` selects, one after the other from `to`; gives
// the place after the last. Whole vectors are stored, cheaper than masked ones: up to
// 128 bytes beyond the last point, which every block keeps free.
SURVANTO_WIDE_PACK inline __attribute__((always_inline)) char* PackSelected(char* to, __m512i heads, __m512i tails,
                                                                            __mmask8 points, __m512i lowOrder, __m512i highOrder)
{
    // Compress moves the selected points' heads and tails to the low lanes in record order; the
    // two byte permutes then pick, by Order, the first and second 64 bytes of up to eight packed
    // records.
    const __m512i head = _mm512_maskz_compress_epi64(points, heads), tail = _mm512_maskz_compress_epi64(points, tails);
    // Example: three points selected give 45 bytes, and the next call's store starts there and
    // overwrites the rest. With no point selected, 128 bytes are still stored at `to` and the
    // place stays.
    const unsigned bytes = static_cast<unsigned>(_mm_popcnt_u32(points)) * static_cast<unsigned>(PointFileSet::PointSize);
    _mm512_storeu_si512(to, _mm512_permutex2var_epi8(head, lowOrder, tail));
    _mm512_storeu_si512(to + 64, _mm512_permutex2var_epi8(head, highOrder, tail));
    return to + bytes;
}

// Conversion and packing in one pass, eight records a step: each record's head and
// tail as Pack makes them, then each level's points gathered and laid out as records.
SURVANTO_WIDE_PACK void PutWide(const Columns& records, std::size_t count, const double* minimum, std::uint32_t levelCount,
                                char** at)
{
    const __m512d xMin = _mm512_set1_pd(minimum[0]), yMin = _mm512_set1_pd(minimum[1]), zMin = _mm512_set1_pd(minimum[2]);
    const __m512i lowOrder = _mm512_load_si512(Order.index), highOrder = _mm512_load_si512(Order.index + 64);
    const __m128i second = _mm_set1_epi8(1), third = _mm_set1_epi8(2);
    char* place[PointFileSet::MaxLevels] = {};
    for (std::uint32_t level = 0; level < levelCount; ++level) place[level] = at[level];
    for (std::size_t i = 0; i < count; i += 8)
    {
        // The last step may hold fewer than eight records: with 3 left the mask is 0b111, and
        // every load below is masked by it.
        const __mmask8 in = static_cast<__mmask8>(count - i >= 8 ? 0xFF : (1u << (count - i)) - 1);
        const __m512i x = PlaceBits(records.x + i, in, xMin), y = PlaceBits(records.y + i, in, yMin),
                      z = PlaceBits(records.z + i, in, zMin);
        const __m512i heads = _mm512_or_si512(x, _mm512_slli_epi64(y, 32));
        const __m512i colours = _mm512_or_si512(_mm512_slli_epi64(ColourBits(records.red + i, in), 40),
                                                _mm512_or_si512(_mm512_slli_epi64(ColourBits(records.green + i, in), 48),
                                                                _mm512_slli_epi64(ColourBits(records.blue + i, in), 56)));
        const __m512i tails = _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi64(y, 24), _mm512_slli_epi64(z, 8)), colours);
        const __m128i levels = _mm_maskz_loadu_epi8(in, records.levels + i);
        // A record is a point where its taken byte is non-zero; unlike Pack, left-out records are
        // never written here.
        const auto points = static_cast<__mmask8>(
            _mm_mask_cmpneq_epi8_mask(in, _mm_maskz_loadu_epi8(in, records.taken + i), _mm_setzero_si128()));
        // As in Pack, a level the set lacks falls to the first file.
        const auto onSecond = static_cast<__mmask8>(levelCount > 1 ? points & _mm_cmpeq_epi8_mask(levels, second) : 0);
        const auto onThird = static_cast<__mmask8>(levelCount > 2 ? points & _mm_cmpeq_epi8_mask(levels, third) : 0);
        const auto onFirst = static_cast<__mmask8>(points & ~(onSecond | onThird));
        // Each level gets its points in record order; bytes stored past a level's new place are
        // overwritten by its next step or lie in the block's slack.
        place[0] = PackSelected(place[0], heads, tails, onFirst, lowOrder, highOrder);
        if (levelCount > 1) place[1] = PackSelected(place[1], heads, tails, onSecond, lowOrder, highOrder);
        if (levelCount > 2) place[2] = PackSelected(place[2], heads, tails, onThird, lowOrder, highOrder);
    }
    for (std::uint32_t level = 0; level < levelCount; ++level) at[level] = place[level];
}
#undef SURVANTO_WIDE_PACK
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// Marks for a chunk of records that all give points.
const std::uint8_t* EveryRecord()
{
    // Filled once, on the first call.
    static const std::array<std::uint8_t, Chunk> every = [] {
        std::array<std::uint8_t, Chunk> ones {};
        ones.fill(1);
        return ones;
    }();
    return every.data();
}

}  // namespace

PointFileSet::PointFileSet(const IO::Location& folder, const GS::UniString& partName, std::uint32_t levelCount)
    : folder_(folder), name_(partName.ToUtf8()), levelCount_(levelCount)
{}

PointFileSet::~PointFileSet() = default;

std::string PointFileSet::Suffix(std::uint32_t levelCount, std::uint32_t level)
{
    static const char* const twoLevels[] = {"_data_1", "_data_2"};
    static const char* const threeLevels[] = {"_data_50", "_data_25", "_data_25_2"};
    // A level beyond the count's list, or any other count, falls back to "_data".
    if (levelCount == 2 && level < 2) return twoLevels[level];
    if (levelCount == 3 && level < 3) return threeLevels[level];
    return "_data";
}

GS::UniString PointFileSet::FileName(std::uint32_t level) const
{
    // Example: part "Hall" with three levels gives "Hall_data_25.gspc" for level 1.
    return GS::UniString(name_ + Suffix(levelCount_, level) + ".gspc");
}

IO::Location PointFileSet::FileLocation(std::uint32_t level) const
{
    IO::Location location = folder_;
    location.AppendToLocal(FileName(level).ToUtf8());
    return location;
}

bool PointFileSet::Open(const PointCloudBox& box)
{
    // A count outside 1 to MaxLevels opens nothing and leaves the files as they were.
    if (levelCount_ < 1 || levelCount_ > MaxLevels) return false;
    // Senders from an earlier opening hold references to files_ elements, so they must finish
    // before files_ is cleared.
    StopSending();
    box_ = box;
    files_.clear();
    failed_ = false;
    char header[HeaderSize];
    std::memcpy(header, Signature, sizeof Signature);
    char* at = header + sizeof Signature;
    // The header holds the absolute box bounds, while every point is stored relative to xMin, yMin
    // and zMin.
    for (const double value : {box.xMin, box.xMax, box.yMin, box.yMax, box.zMin, box.zMax})
    {
        PutFloat(at, value);
        at += sizeof(float);
    }
    for (std::uint32_t level = 0; level < levelCount_; ++level)
    {
        LevelFile file;
        file.recorder = std::make_unique<CDataRecorder>(TextCode);
        file.recorder->SetMode(CDataRecorder::ModeHostFileBinary);
        file.recorder->SetPath(FileLocation(level).ToPath().c_str());
        // On a failure, the files already opened stay in files_ without a sender; failed_ makes
        // Close return false, and Finish skips them.
        if (file.recorder->OpenWrite() != 0 || !file.recorder->WriteBytes(header, sizeof header))
        {
            failed_ = true;
            return false;
        }
        files_.push_back(std::move(file));
    }
    const std::size_t collected = CollectedBytes(files_.size());
    // One allocation for every level: a collecting block plus BlocksUnderway blocks each, every
    // one `collected` bytes.
    memory_ = std::make_unique<LargeBlock>(files_.size() * (1 + BlocksUnderway) * collected);
    char* next = reinterpret_cast<char*>(memory_->Data());
    const auto takeBlock = [&next, collected] {
        // The last WideStoreSlack bytes of each block are left out of its capacity for PutWide's
        // whole-vector stores.
        const Block block {next, collected - WideStoreSlack, 0};
        next += collected;
        return block;
    };
    // Once every file is in its place in the list, which then moves no more.
    for (LevelFile& file : files_)
    {
        file.block = takeBlock();
        for (std::size_t slot = 0; slot < BlocksUnderway; ++slot) file.underway.push_back(takeBlock());
        // The lambda keeps a reference to this vector element. The sending thread writes the
        // slot's used bytes; a failure is only recorded, for Finish to read.
        file.sender = std::make_unique<SlotWorker>(BlocksUnderway, [&file](std::size_t slot) {
            const Block& block = file.underway[slot];
            if (!file.recorder->WriteBytes(block.bytes, block.used)) file.sendFailed = true;
        });
    }
    return true;
}

void PointFileSet::Take(CloudPoint* points, std::size_t count)
{
    // Not open: the points are dropped.
    if (files_.empty()) return;
    // One reservation covers the whole call, so the Commit at the end is the only bookkeeping.
    Appender appender = Reserve(count);
    Converted converted;
    std::uint8_t levels[Chunk];
    for (std::size_t begin = 0; begin < count; begin += Chunk)
    {
        const std::size_t inChunk = std::min(Chunk, count - begin);
        for (std::size_t i = 0; i < inChunk; ++i)
        {
            const CloudPoint& point = points[begin + i];
            converted.x[i] = static_cast<float>(point.position.x - box_.xMin);
            converted.y[i] = static_cast<float>(point.position.y - box_.yMin);
            converted.z[i] = static_cast<float>(point.position.z - box_.zMin);
            converted.red[i] = ColourByte(point.colour.f_red);
            converted.green[i] = ColourByte(point.colour.f_green);
            converted.blue[i] = ColourByte(point.colour.f_blue);
            levels[i] = static_cast<std::uint8_t>(point.level < levelCount_ ? point.level : 0);
        }
        // Every record here is a point, so the all-ones marks advance every place.
        PackChunk(converted, levels, EveryRecord(), inChunk, appender.levels_, appender.at_);
    }
    Commit(appender);
}

void PointFileSet::Appender::Put(const Columns& records, std::size_t count)
{
    const double minimum[3] = {xMin_, yMin_, zMin_};
#if defined(__x86_64__)
    // The wide path needs the vector kernels in use and the AVX-512 set available; it takes all
    // records in one pass, without chunks.
    if (e57::VectorKernels::inUse() && e57::VectorKernels::wideAvailable()) return PutWide(records, count, minimum, levels_, at_);
#endif
    Converted converted;
    for (std::size_t begin = 0; begin < count; begin += Chunk)
    {
        const std::size_t inChunk = std::min(Chunk, count - begin);
        // A view of each column from this chunk's start, so Convert and PackChunk see its records
        // from 0.
        const Columns chunk {records.x + begin,     records.y + begin,    records.z + begin,      records.red + begin,
                             records.green + begin, records.blue + begin, records.levels + begin, records.taken + begin};
        Convert(chunk, inChunk, minimum, converted);
        // at_ carries over from chunk to chunk, so the points keep their order within each level.
        PackChunk(converted, chunk.levels, chunk.taken, inChunk, levels_, at_);
    }
}

std::size_t PointFileSet::CollectedBytes(std::size_t levels)
{
    constexpr std::size_t Page = 4096;
    // Each level has its collecting block plus BlocksUnderway; the large page is split among all
    // of them and rounded down to whole 4096-byte pages. With three levels and one block underway,
    // each block is a sixth of the page, rounded down.
    return Win::LargePageSize / (levels * (1 + BlocksUnderway)) / Page * Page;
}

PointFileSet::Appender PointFileSet::Reserve(std::size_t count)
{
    Appender appender;
    appender.levels_ = static_cast<std::uint32_t>(files_.size());
    // Each level's collected points go out before a block that might not fit, so the
    // collection keeps its size.
    for (std::size_t level = 0; level < files_.size(); ++level)
    {
        LevelFile& file = files_[level];
        Block& block = file.block;
        // A block of capacity C goes out when used + count * 15 > C, so this call starts on an
        // empty block.
        if (block.used + count * PointSize > block.capacity) SendCollected(level);
        // Only when count points exceed even an empty block: a buffer of exactly count * 15 bytes
        // plus the slack, kept in grown until the set closes.
        if (count * PointSize > block.capacity)
        {
            file.grown.push_back(std::make_unique<char[]>(count * PointSize + WideStoreSlack));
            block = {file.grown.back().get(), count * PointSize, 0};
        }
        // The appender writes from the block's current end; the block's used stays as it was until
        // Commit.
        appender.at_[level] = block.bytes + block.used;
    }
    appender.xMin_ = box_.xMin;
    appender.yMin_ = box_.yMin;
    appender.zMin_ = box_.zMin;
    return appender;
}

void PointFileSet::Commit(Appender appender)
{
    for (std::size_t level = 0; level < files_.size(); ++level)
        files_[level].block.used = static_cast<std::size_t>(appender.at_[level] - files_[level].block.bytes);
}

void PointFileSet::SendCollected(std::size_t level)
{
    LevelFile& file = files_[level];
    // An empty block is not sent, and the sender is not woken.
    if (file.block.used == 0) return;
    // The swap puts the collected block in the slot the sender gives as free and brings that
    // slot's earlier block back to collect into.
    const std::size_t slot = file.sender->NextFree();
    std::swap(file.underway[slot], file.block);
    file.block.used = 0;
    file.sender->HandOver();
}

void PointFileSet::StopSending()
{
    for (LevelFile& file : files_)
    {
        // A set whose Open failed part-way has files without a sender.
        if (file.sender == nullptr) continue;
        file.sender->Finish();
        file.sender.reset();
    }
}

bool PointFileSet::Finish(LevelFile& file)
{
    // Without its sender the set was not opened whole: the file is dropped, never
    // put in place.
    if (file.sender == nullptr) return false;
    file.sender->Finish();
    file.sender.reset();
    // The sender finishes before sendFailed is read, since its thread alone writes it until then;
    // Close is tried only when every block was written.
    return !file.sendFailed && file.recorder->Close() == 0;
}

bool PointFileSet::Close()
{
    // Each level's last points are handed over before the senders finish.
    for (std::size_t level = 0; level < files_.size(); ++level) SendCollected(level);
    // The files are finished side by side: each waits for the disk on its own.
    std::array<bool, MaxLevels> whole {};
    if (!files_.empty())
    {
        PartPool closing(files_.size() - 1);
        closing.Run([&](std::size_t level) { whole[level] = Finish(files_[level]); });
    }
    // Fewer files than levelCount_ means Open stopped part-way; failed_ covers a file that could
    // not be opened or take its header.
    const bool allWhole = !failed_ && files_.size() == levelCount_ &&
                          std::all_of(whole.begin(), whole.begin() + files_.size(), [](bool done) { return done; });
    // The files go before the memory their blocks point into; their senders have already stopped.
    files_.clear();
    memory_.reset();
    return allWhole;
}
