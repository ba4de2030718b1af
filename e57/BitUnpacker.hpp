#pragma once

#include <cstddef>
#include <cstdint>

namespace e57 {

// Unpacks values of one bit width (0 to 64), packed least significant bit first,
// into whole words. Runs of 8 values start on a byte and take exactly `bits` bytes,
// so their values are read at fixed offsets; only the values before the first such
// run and after the last are read one by one.
class BitUnpacker {
public:
    // Bytes past the last value's byte that the unpacker may read (never uses).
    static constexpr std::size_t kSlackBytes = 32;

    // vectorKernel: use the AVX2 kernel for the widths it serves where the
    // processor has AVX2.
    BitUnpacker(unsigned bits, bool vectorKernel);

    // Unpacks count values whose first one starts shift bits (0 to 7) into bytes.
    // 32-bit words take widths up to 32 bits only, 64-bit words any width.
    void unpack(const unsigned char* bytes, unsigned shift, std::size_t count, std::uint32_t* values) const;
    void unpack(const unsigned char* bytes, unsigned shift, std::size_t count, std::uint64_t* values) const;

    // Scaled integers of up to 32 bits: value v becomes double(int32(v + minimum)) *
    // scale + offset, stored as count doubles one after the other at out (any
    // alignment), in one pass. Gives the largest stored value, for the range check.
    // Without a kernel of its own (scalesInOnePass) it works value by value.
    struct Scaling {
        std::uint32_t minimum;
        double scale;
        double offset;
    };
    std::uint32_t unpackScaled(const unsigned char* bytes, unsigned shift, std::size_t count, const Scaling& scaling,
                               unsigned char* out) const;
    // Whether unpackScaled runs a kernel of its own for this width.
    bool scalesInOnePass() const { return scaledRuns_ != nullptr; }

    // Bytes that lie in pages: room bytes from the first value's on, then pages of
    // payload bytes, each gap bytes after the one before.
    struct Pages {
        std::size_t room;
        std::size_t payload;
        std::size_t gap;
    };
    // The same as unpackScaled, the values read from their pages where they lie, for
    // widths that scale in one pass only. Every value must lie in the pages given; up to
    // three bytes past a value may be read, as the gap after a page allows.
    std::uint32_t unpackScaledPages(const unsigned char* bytes, unsigned shift, std::size_t count, const Pages& pages,
                                    const Scaling& scaling, unsigned char* out) const;

    using Runs32 = void (*)(const unsigned char* bytes, std::size_t runs, std::uint32_t* values);
    using Runs64 = void (*)(const unsigned char* bytes, std::size_t runs, std::uint64_t* values);
    // Any count of values, sixteen a step, the first starting firstBit (0 to 7) into bytes,
    // in the pages given.
    using ScaledRuns = std::uint32_t (*)(const unsigned char* bytes, unsigned firstBit, std::size_t count,
                                         const Pages& pages, const Scaling& scaling, unsigned char* out);

private:
    template <typename Word, typename Runs>
    void unpackWith(Runs runs, const unsigned char* bytes, unsigned shift, std::size_t count, Word* values) const;

    unsigned bits_;
    std::uint64_t mask_;
    Runs32 runs32_ = nullptr;
    Runs64 runs64_ = nullptr;
    ScaledRuns scaledRuns_ = nullptr;
    ScaledRuns scaledRunsWithoutOffset_ = nullptr;
};

}  // namespace e57
