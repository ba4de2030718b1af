/*
 * Reads file metadata by path through stat, lstat and access.
 */
#include "IO/FileStatus.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileStatusOf.hpp"

namespace IO
{

FileStatus FileStatusOf(const struct stat& info)
{
    FileStatus status;
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    status.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    status.device = static_cast<std::uint64_t>(info.st_dev);
    status.inode = static_cast<std::uint64_t>(info.st_ino);
    status.size = static_cast<std::int64_t>(info.st_size);
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type.
    status.permissions = static_cast<std::uint32_t>(info.st_mode & 07777);
    status.regular = S_ISREG(info.st_mode);
    return status;
}

std::optional<FileStatus> StatusAt(const std::string& path)
{
    struct stat info
    {};
    // lstat: a symbolic link reports itself, not its target.
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStatusOf(info);
}

bool IsRegularFileAt(const std::string& path)
{
    struct stat info
    {};
    // Follows links, unlike StatusAt.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsLinkAt(const std::string& path)
{
    struct stat info
    {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool NothingLiesAt(const std::string& path)
{
    struct stat info
    {};
    // True only for a definite absence. Other failures, such as a denied search, count as
    // something lying there.
    return ::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool MayReadAndWrite(const std::string& path) { return ::access(path.c_str(), R_OK | W_OK) == 0; }

}  // namespace IO
