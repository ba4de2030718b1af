/*
 * Opens with O_NONBLOCK so that a FIFO or a device cannot hold up the open. It accepts only a
 * regular file, then clears O_NONBLOCK again so that reads through the FILE block as usual.
 */
#include "IO/CFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace IO
{

std::FILE* OpenRegularCFile(const std::string& path, const char* mode)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return nullptr;
    struct stat info
    {};
    const int flags = ::fcntl(descriptor, F_GETFL);
    std::FILE* file = nullptr;
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = ::fdopen(descriptor, mode);
    // fdopen owns the descriptor only when it succeeds, so every other path closes the descriptor
    // here.
    if (file == nullptr) ::close(descriptor);
    return file;
}

}  // namespace IO
