#pragma once
// A benchmark linking CountedHeap.cpp counts every block operator new hands out:
// what is live now, and the most that was live since the mark was last reset.
#include <cstdint>

namespace CountedHeap
{

std::int64_t LiveBytes();
std::int64_t PeakBytes();
// The high-water mark starts again from what is live now.
void ResetPeak();

}  // namespace CountedHeap
