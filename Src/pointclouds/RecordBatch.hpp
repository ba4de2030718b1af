#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/LargeBlock.hpp"

// Memory for one batch of a scan's records, field by field: coordinates, colours and
// intensity as doubles, and the invalid state. One batch serves both readings of
// every scan of a file, so that an import takes its fresh memory once. What a field
// holds that the reading did not bind is not used.
class RecordBatch
{
public:
    // 128 blocks of 40 records: 40 KB a field, so that a batch's records are still in
    // the cache when they are taken.
    static constexpr std::size_t Records = 128 * 40;

    RecordBatch();
    RecordBatch(const RecordBatch&) = delete;
    RecordBatch& operator=(const RecordBatch&) = delete;

    double* X() const { return Field(0); }
    double* Y() const { return Field(1); }
    double* Z() const { return Field(2); }
    double* Red() const { return Field(3); }
    double* Green() const { return Field(4); }
    double* Blue() const { return Field(5); }
    double* Intensity() const { return Field(6); }
    std::int64_t* Invalid() const;

private:
    static constexpr std::size_t Fields = 8;

    double* Field(std::size_t index) const;

    LargeBlock memory_;
};
