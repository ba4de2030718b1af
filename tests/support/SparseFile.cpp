/*
 * Creates the file, extends it to size with ftruncate, writes the pieces with pwrite, then
 * requires under 1 MiB of allocated blocks; any failure removes the file.
 */
#include "SparseFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteSparseFile(const std::string& path, std::int64_t size, const std::vector<std::pair<std::int64_t, std::string>>& pieces)
{
    const int file = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    if (file < 0) return false;
    bool sparse = ::ftruncate(file, size) == 0;
    for (const auto& [offset, bytes] : pieces)
        sparse = sparse && ::pwrite(file, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    struct stat info
    {};
    // st_blocks counts 512-byte units, so 2048 blocks already fail.
    sparse = sparse && ::fstat(file, &info) == 0 && info.st_blocks * 512 < (1 << 20);
    ::close(file);
    if (!sparse) ::unlink(path.c_str());
    return sparse;
}
