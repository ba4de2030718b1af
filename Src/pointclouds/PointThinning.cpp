/*
 * Gives each record of a batch a thinning level. None puts every record on level 0; ByIndex cycles
 * every four taken points through levels 0, 0, 1, 2; ByDistance sorts each record into a band by
 * its squared distance to the scanner, then gives level 1 to a fixed share of each band's points
 * using a counter per band. The counters and the index carry over from one Levels call to the
 * next, so consecutive batches continue the same patterns until Restart. Band levels have a scalar
 * loop and, where BMI2 and the vector kernels are in use, a kernel taking 64 records at a time
 * that yields the same levels.
 */
#include "pointclouds/PointThinning.hpp"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "e57/VectorKernels.hpp"

namespace
{

// Distances are compared squared; no point lies within a distance of 0 or less.
double Squared(double distance) { return distance > 0.0 ? distance * distance : -1.0; }

struct Distances
{
    double x, y, z;
    double within75, within50, within25;
};

// No record depends on another here, so the loop takes several at a time; inlined
// into each processor's variant.
inline __attribute__((always_inline)) void BandLoop(const double* __restrict xs, const double* __restrict ys,
                                                    const double* __restrict zs, const std::uint8_t* __restrict taken,
                                                    std::size_t count, const Distances& d, std::uint8_t* __restrict bands)
{
    const double sx = d.x, sy = d.y, sz = d.z, within75 = d.within75, within50 = d.within50, within25 = d.within25;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double dx = xs[i] - sx, dy = ys[i] - sy, dz = zs[i] - sz;
        const double squared = dx * dx + dy * dy + dz * dz;
        // The nearest band is checked first: a distance below within75 gives band 1 even if it is
        // also below the other limits. A limit of -1 from Squared never matches, since a squared
        // distance is at least 0.
        const std::uint8_t band = squared < within75 ? 1 : squared < within50 ? 2 : squared < within25 ? 3 : 0;
        // -taken[i] is 0 for a left-out record and all ones for a point, so left-out records get
        // band 0 and never move a counter.
        bands[i] = static_cast<std::uint8_t>(band & -taken[i]);
    }
}

// The counters of the three bands; a band's level is the next of its pattern
// (0 1 1 1, 0 1, 1 0 0 0) by its counter before the point, beyond the bands 0.
void LevelsOneByOne(std::uint8_t* levels, std::size_t count, std::uint64_t (&within)[3])
{
    std::uint64_t first = within[0], second = within[1], third = within[2];
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t band = levels[i];
        const unsigned inFirst = band == 1, inSecond = band == 2, inThird = band == 3;
        // Example: the first band's points with counters 0, 1, 2, 3, 4 get levels 0, 1, 1, 1, 0;
        // the third band's get 1, 0, 0, 0, 1.
        levels[i] = static_cast<std::uint8_t>((inFirst & ((first & 3) != 0)) | (inSecond & (second & 1)) |
                                              (inThird & ((third & 3) == 0)));
        first += inFirst;
        second += inSecond;
        third += inThird;
    }
    within[0] = first, within[1] = second, within[2] = third;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void BandsWithAvx2(const double* xs, const double* ys, const double* zs,
                                                   const std::uint8_t* taken, std::size_t count, const Distances& d,
                                                   std::uint8_t* bands)
{
    BandLoop(xs, ys, zs, taken, count, d, bands);
}

bool WordKernelsInUse()
{
    // Checked once; the word kernel needs PDEP as well as the AVX2 kernels.
    static const bool bmi2 = __builtin_cpu_supports("bmi2") != 0;
    return bmi2 && e57::VectorKernels::inUse();
}

// Bit k set where the k-th point of a band, its counter at c, goes to level 1: the
// pattern of every four (or two) points, turned to start at c.
__attribute__((target("bmi2"))) std::uint64_t LevelBits(std::uint64_t pattern, std::uint64_t c, std::uint64_t inBand)
{
    const unsigned turn = static_cast<unsigned>(c & 3);
    // Rotating right by c & 3 makes bit 0 the level of the point with counter c; a period of 4 (or
    // 2) lets the turn stand for the whole counter. Example: 0xEE... turned by 2 starts 1, 1, 0, 1
    // for counters 2, 3, 4, 5. A turn of 0 is taken apart because a shift by 64 is undefined. PDEP
    // then lays these bits, in order, onto the set bits of inBand.
    return _pdep_u64(turn == 0 ? pattern : pattern >> turn | pattern << (64 - turn), inBand);
}

__attribute__((target("avx2"))) std::uint64_t InBand(__m256i low, __m256i high, char band)
{
    const __m256i wanted = _mm256_set1_epi8(band);
    const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
    const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
    // Bit k of the result is set where record k of the 64 equals band.
    return lowBits | std::uint64_t {highBits} << 32;
}

// 32 bits as 32 bytes of 0 or 1.
__attribute__((target("avx2"))) __m256i BitsAsBytes(std::uint32_t bits)
{
    // Each 128-bit lane holds a copy of the 32 bits; result byte j takes byte j / 8 of them, and
    // the mask below tests bit j % 8.
    const __m256i spread = _mm256_shuffle_epi8(
        _mm256_set1_epi32(static_cast<int>(bits)),
        _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    // The comparison gives 0xFF where the bit is set; the and turns that into 1.
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit), _mm256_set1_epi8(1));
}

// Whole words of 64 records: each band's points as a mask, their levels laid into
// it at once and the counter moved by their number. Gives the records done.
__attribute__((target("avx2,bmi2,popcnt"))) std::size_t LevelsInWords(std::uint8_t* levels, std::size_t count,
                                                                      std::uint64_t (&within)[3])
{
    std::uint64_t first = within[0], second = within[1], third = within[2];
    std::size_t i = 0;
    // Only whole words; the caller finishes the rest one by one from the counters as left here.
    for (; i + 64 <= count; i += 64)
    {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels + i + 32));
        const std::uint64_t inFirst = InBand(low, high, 1), inSecond = InBand(low, high, 2), inThird = InBand(low, high, 3);
        const std::uint64_t bits = LevelBits(0xEEEEEEEEEEEEEEEEULL, first, inFirst) |
                                   LevelBits(0xAAAAAAAAAAAAAAAAULL, second & 1, inSecond) |
                                   LevelBits(0x1111111111111111ULL, third, inThird);
        // Records in no band have no bit set and so get level 0.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(levels + i), BitsAsBytes(static_cast<std::uint32_t>(bits)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(levels + i + 32), BitsAsBytes(static_cast<std::uint32_t>(bits >> 32)));
        first += static_cast<std::uint64_t>(_mm_popcnt_u64(inFirst));
        second += static_cast<std::uint64_t>(_mm_popcnt_u64(inSecond));
        third += static_cast<std::uint64_t>(_mm_popcnt_u64(inThird));
    }
    within[0] = first, within[1] = second, within[2] = third;
    return i;
}
#endif

}  // namespace

PointThinning PointThinning::None() { return PointThinning(1); }

PointThinning PointThinning::ByDistance(const API_Coord3D& scanner, double distance75, double distance50, double distance25)
{
    // Two levels: records in no band, left-out ones included, stay on level 0.
    PointThinning thinning(2);
    thinning.scanner_ = scanner;
    thinning.squared75_ = Squared(distance75);
    thinning.squared50_ = Squared(distance50);
    thinning.squared25_ = Squared(distance25);
    return thinning;
}

PointThinning PointThinning::ByIndex() { return PointThinning(3); }

// Without this, a new sequence of batches continues the patterns from the last call's counters.
void PointThinning::Restart() { index_ = within75_ = within50_ = within25_ = 0; }

void PointThinning::Levels(const double* xs, const double* ys, const double* zs, const std::uint8_t* taken, std::size_t count,
                           std::uint8_t* levels)
{
    if (levelCount_ == 1)
    {
        // One level: every record goes to level 0, taken or not.
        std::fill(levels, levels + count, std::uint8_t {0});
        return;
    }
    if (levelCount_ == 3)
    {
        LevelsByIndex(taken, count, levels);
        return;
    }
    // levels first receives the bands and is then turned into levels in place.
    Bands(xs, ys, zs, taken, count, levels);
    LevelsByBand(levels, count);
}

void PointThinning::Bands(const double* xs, const double* ys, const double* zs, const std::uint8_t* taken, std::size_t count,
                          std::uint8_t* bands) const
{
    const Distances distances {scanner_.x, scanner_.y, scanner_.z, squared75_, squared50_, squared25_};
#if defined(__x86_64__)
    if (e57::VectorKernels::inUse()) return BandsWithAvx2(xs, ys, zs, taken, count, distances, bands);
#endif
    BandLoop(xs, ys, zs, taken, count, distances, bands);
}

void PointThinning::LevelsByBand(std::uint8_t* levels, std::size_t count)
{
    std::uint64_t within[3] = {within75_, within50_, within25_};
    std::size_t done = 0;
#if defined(__x86_64__)
    // The word kernel does the leading multiple of 64 records; the rest, possibly all, goes one by
    // one from the counters it left.
    if (WordKernelsInUse()) done = LevelsInWords(levels, count, within);
#endif
    LevelsOneByOne(levels + done, count - done, within);
    within75_ = within[0], within50_ = within[1], within25_ = within[2];
}

// Places 0 1 2 3 of every four points give the levels 0 0 1 2.
void PointThinning::LevelsByIndex(const std::uint8_t* taken, std::size_t count, std::uint8_t* levels)
{
    std::uint64_t index = index_;
    for (std::size_t i = 0; i < count; ++i)
    {
        const unsigned place = static_cast<unsigned>(index & 3);
        // place - (place != 0) maps 0, 1, 2, 3 to 0, 0, 1, 2, so level 0 gets half the taken
        // points and levels 1 and 2 a quarter each.
        levels[i] = static_cast<std::uint8_t>(place - (place != 0));
        // A left-out record takes the current place's level but does not move the index, so the
        // next point takes the same place.
        index += taken[i];
    }
    index_ = index;
}
