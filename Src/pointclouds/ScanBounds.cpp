#include "pointclouds/ScanBounds.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "e57/VectorKernels.hpp"

namespace
{

// The portable loop; it does not branch on the data. Adds the points taken of each
// block of blockSize records to its count.
std::size_t WidenOneByOne(const double* xs, const double* ys, const double* zs, const std::int64_t* invalid, std::size_t begin,
                          std::size_t end, const PoseMatrix& pose, double* low, double* high, std::size_t blockSize,
                          std::uint32_t* takenPerBlock)
{
    double lowX = low[0], lowY = low[1], lowZ = low[2], highX = high[0], highY = high[1], highZ = high[2];
    std::size_t taken = 0;
    for (std::size_t block = begin; block < end; block += blockSize)
    {
        std::uint32_t inBlock = 0;
        for (std::size_t i = block; i < std::min(end, block + blockSize); ++i)
        {
            const API_Coord3D p = pose.Transformed(xs[i], ys[i], zs[i]);
            const bool valid = GivesPoint(invalid, i, p);
            lowX = valid && p.x < lowX ? p.x : lowX;
            lowY = valid && p.y < lowY ? p.y : lowY;
            lowZ = valid && p.z < lowZ ? p.z : lowZ;
            highX = valid && highX < p.x ? p.x : highX;
            highY = valid && highY < p.y ? p.y : highY;
            highZ = valid && highZ < p.z ? p.z : highZ;
            inBlock += valid;
        }
        *takenPerBlock++ += inBlock;
        taken += inBlock;
    }
    low[0] = lowX, low[1] = lowY, low[2] = lowZ, high[0] = highX, high[1] = highY, high[2] = highZ;
    return taken;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first of four lanes, in their order, that is below (or, for a maximum, above)
// the value so far. False when two lanes hold equal values of other bits (a zero and
// a negative zero), of which the lanes cannot tell which came first.
template <typename Beyond>
bool JoinLanes(const double (&lanes)[4], double& value, Beyond beyond)
{
    const double start = value;
    for (const double lane : lanes)
        if (beyond(lane, value)) value = lane;
    if (SameBits(value, start)) return true;
    for (const double lane : lanes)
        if (lane == value && !SameBits(lane, value)) return false;
    return true;
}

#if defined(__x86_64__)
#define SURVANTO_WIDE __attribute__((target("avx2,popcnt")))

// The pose and the box so far, four lanes wide.
struct Lanes
{
    __m256d m[3][4];
    __m256d lows[3], highs[3];

    SURVANTO_WIDE void Transform(const double* xs, const double* ys, const double* zs, std::size_t i, __m256d (&p)[3]) const
    {
        const __m256d x = _mm256_loadu_pd(xs + i), y = _mm256_loadu_pd(ys + i), z = _mm256_loadu_pd(zs + i);
        for (int row = 0; row < 3; ++row)
            p[row] = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m[row][0], x), _mm256_mul_pd(m[row][1], y)),
                                                 _mm256_mul_pd(m[row][2], z)),
                                   m[row][3]);
    }

    // The records from begin to end on the premise that each gives a point; false,
    // with the box as it was, when one does not. A minimum takes a value only when it
    // is below, a maximum only when it is above, as the portable loop does: of equal
    // values the first stays.
    SURVANTO_WIDE bool WidenAllValid(const double* xs, const double* ys, const double* zs, const std::int64_t* invalid,
                                     std::size_t begin, std::size_t end)
    {
        __m256d low[3] = {lows[0], lows[1], lows[2]}, high[3] = {highs[0], highs[1], highs[2]};
        // The sum of numbers stays a number; once a value is none, or the sum grows
        // beyond the largest, it does not come back. A number beyond a survey's reach
        // takes its lane's side of the box beyond it: every lane holds records of the
        // block, and the box so far lies within. Such a block is tested again.
        __m256d sum = _mm256_setzero_pd();
        __m256i flags = _mm256_setzero_si256();
        for (std::size_t i = begin; i < end; i += 4)
        {
            __m256d p[3];
            Transform(xs, ys, zs, i, p);
            sum = _mm256_add_pd(_mm256_add_pd(sum, p[0]), _mm256_add_pd(p[1], p[2]));
            if (invalid != nullptr)
                flags = _mm256_or_si256(flags, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(invalid + i)));
            for (int axis = 0; axis < 3; ++axis)
            {
                low[axis] = _mm256_min_pd(p[axis], low[axis]);
                high[axis] = _mm256_max_pd(p[axis], high[axis]);
            }
        }
        __m256d within = _mm256_cmp_pd(_mm256_sub_pd(sum, sum), _mm256_setzero_pd(), _CMP_EQ_OQ);
        const __m256d reach = _mm256_set1_pd(PointReach), negativeReach = _mm256_set1_pd(-PointReach);
        for (int axis = 0; axis < 3; ++axis)
            within = _mm256_and_pd(within, _mm256_and_pd(_mm256_cmp_pd(low[axis], negativeReach, _CMP_GE_OQ),
                                                         _mm256_cmp_pd(high[axis], reach, _CMP_LE_OQ)));
        if (_mm256_movemask_pd(within) != 0xF || !_mm256_testz_si256(flags, flags)) return false;
        for (int axis = 0; axis < 3; ++axis) lows[axis] = low[axis], highs[axis] = high[axis];
        return true;
    }

    // The records from begin to end, each tested; the points taken.
    SURVANTO_WIDE std::uint32_t WidenEachTested(const double* xs, const double* ys, const double* zs, const std::int64_t* invalid,
                                                std::size_t begin, std::size_t end)
    {
        const __m256d reach = _mm256_set1_pd(PointReach);
        const __m256d infinity = _mm256_set1_pd(std::numeric_limits<double>::infinity());
        const __m256d negativeInfinity = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
        const __m256d sign = _mm256_set1_pd(-0.0);
        std::uint32_t taken = 0;
        for (std::size_t i = begin; i < end; i += 4)
        {
            __m256d valid = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
            if (invalid != nullptr)
            {
                const __m256i flags = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(invalid + i));
                valid = _mm256_castsi256_pd(_mm256_cmpeq_epi64(flags, _mm256_setzero_si256()));
            }
            __m256d p[3];
            Transform(xs, ys, zs, i, p);
            for (int row = 0; row < 3; ++row)
                valid = _mm256_and_pd(valid, _mm256_cmp_pd(_mm256_andnot_pd(sign, p[row]), reach, _CMP_LE_OQ));
            // A record that gives no point lies beyond every side: it changes nothing.
            for (int axis = 0; axis < 3; ++axis)
            {
                lows[axis] = _mm256_min_pd(_mm256_blendv_pd(infinity, p[axis], valid), lows[axis]);
                highs[axis] = _mm256_max_pd(_mm256_blendv_pd(negativeInfinity, p[axis], valid), highs[axis]);
            }
            taken += static_cast<std::uint32_t>(_mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_pd(valid))));
        }
        return taken;
    }
};

// Every fourth point in each of four lanes; within a lane the first of equal values
// stays, as in the portable loop, and the lanes are joined in their order, once for
// the whole range. Blocks hold whole groups of four; a block is first taken as one
// whose every record gives a point, and tested record by record only when one does
// not. False, with low and high untouched, when the lanes cannot be joined.
SURVANTO_WIDE bool WidenInLanes(const double* xs, const double* ys, const double* zs, const std::int64_t* invalid,
                                std::size_t begin, std::size_t end, const PoseMatrix& pose, double* low, double* high,
                                std::size_t blockSize, std::uint32_t* takenPerBlock)
{
    Lanes lanes;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) lanes.m[row][column] = _mm256_set1_pd(pose.At(row, column));
    for (int axis = 0; axis < 3; ++axis)
    {
        lanes.lows[axis] = _mm256_set1_pd(low[axis]);
        lanes.highs[axis] = _mm256_set1_pd(high[axis]);
    }
    for (std::size_t block = begin, b = 0; block < end; block += blockSize, ++b)
    {
        const std::size_t blockEnd = std::min(end, block + blockSize);
        takenPerBlock[b] = lanes.WidenAllValid(xs, ys, zs, invalid, block, blockEnd)
                               ? static_cast<std::uint32_t>(blockEnd - block)
                               : lanes.WidenEachTested(xs, ys, zs, invalid, block, blockEnd);
    }
    double joined[6] = {low[0], low[1], low[2], high[0], high[1], high[2]};
    for (int axis = 0; axis < 3; ++axis)
    {
        double values[4];
        _mm256_storeu_pd(values, lanes.lows[axis]);
        if (!JoinLanes(values, joined[axis], [](double lane, double value) { return lane < value; })) return false;
        _mm256_storeu_pd(values, lanes.highs[axis]);
        if (!JoinLanes(values, joined[3 + axis], [](double lane, double value) { return value < lane; })) return false;
    }
    std::memcpy(low, joined, 3 * sizeof(double));
    std::memcpy(high, joined + 3, 3 * sizeof(double));
    return true;
}
#undef SURVANTO_WIDE
#endif

}  // namespace

ScanBounds::ScanBounds(const PointCloudBox& box, bool empty)
{
    const double infinity = std::numeric_limits<double>::infinity();
    if (empty)
    {
        low_[0] = low_[1] = low_[2] = infinity;
        high_[0] = high_[1] = high_[2] = -infinity;
    }
    else
    {
        low_[0] = box.xMin, low_[1] = box.yMin, low_[2] = box.zMin;
        high_[0] = box.xMax, high_[1] = box.yMax, high_[2] = box.zMax;
    }
}

std::size_t ScanBounds::Widen(const double* xs, const double* ys, const double* zs, const std::int64_t* invalid,
                              std::size_t begin, std::size_t end, const PoseMatrix& pose, std::size_t blockSize,
                              std::uint32_t* takenPerBlock)
{
    const std::size_t blocks = (end - begin + blockSize - 1) / blockSize;
    std::fill(takenPerBlock, takenPerBlock + blocks, 0U);
#if defined(__x86_64__)
    // The lanes take the whole groups of four; the records after them lie in the last block.
    const std::size_t whole = begin + (end - begin) / 4 * 4;
    if (whole > begin && blockSize % 4 == 0 && e57::VectorKernels::inUse() &&
        WidenInLanes(xs, ys, zs, invalid, begin, whole, pose, low_, high_, blockSize, takenPerBlock))
    {
        const std::size_t last = (whole - begin) / blockSize;
        WidenOneByOne(xs, ys, zs, invalid, whole, end, pose, low_, high_, blockSize, takenPerBlock + last);
        return static_cast<std::size_t>(std::accumulate(takenPerBlock, takenPerBlock + blocks, std::uint64_t {0}));
    }
    std::fill(takenPerBlock, takenPerBlock + blocks, 0U);
#endif
    return WidenOneByOne(xs, ys, zs, invalid, begin, end, pose, low_, high_, blockSize, takenPerBlock);
}

void ScanBounds::Into(PointCloudBox& box) const
{
    box.xMin = low_[0], box.yMin = low_[1], box.zMin = low_[2];
    box.xMax = high_[0], box.yMax = high_[1], box.zMax = high_[2];
}
