/*
 * Carves one block into eight equal fields of Records doubles each; the invalid flags take the
 * eighth, as 64-bit integers.
 */
#include "pointclouds/RecordBatch.hpp"

RecordBatch::RecordBatch() : memory_(Fields * Records * sizeof(double)) {}

double* RecordBatch::Field(std::size_t index) const
{
    return reinterpret_cast<double*>(memory_.Data() + index * Records * sizeof(double));
}

std::int64_t* RecordBatch::Invalid() const
{
    return reinterpret_cast<std::int64_t*>(memory_.Data() + 7 * Records * sizeof(double));
}
