#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A file of `size` bytes holding only `pieces` (offset, bytes), the rest a hole;
// false where the file system would give it the disk space.
bool WriteSparseFile(const std::string& path, std::int64_t size, const std::vector<std::pair<std::int64_t, std::string>>& pieces);
