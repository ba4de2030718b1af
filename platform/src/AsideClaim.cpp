#include "AsideClaim.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "SafeFiles.hpp"

namespace SafeFiles
{

namespace
{

// A remover may take a new file between its making and its lock; the next name is tried then.
constexpr int MakingAttempts = 8;

// Waits for a remover that holds the file for a moment. False where the file
// system has no locks: there no remover can take the file either.
bool LockForWriting(int descriptor)
{
    struct flock whole
    {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (;;)
    {
        if (::fcntl(descriptor, F_OFD_SETLKW, &whole) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool StillNamed(int descriptor, const std::string& path)
{
    struct stat opened
    {};
    struct stat named
    {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

AsideClaim::AsideClaim(const std::string& target)
{
    const std::optional<std::string> finalTarget = FinalTarget(target);
    if (!finalTarget) return;
    RemoveStaleAsides(*finalTarget);
    for (int attempt = 0; attempt < MakingAttempts; ++attempt)
    {
        std::string path = AsidePattern(*finalTarget);
        const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
        if (descriptor < 0) return;
        const bool locked = LockForWriting(descriptor);
        if (locked && !StillNamed(descriptor, path))
        {
            ::close(descriptor);
            continue;
        }
        const int lock = locked ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0) : -1;
        if (locked && lock < 0)
        {
            ::close(descriptor);
            ::unlink(path.c_str());
            return;
        }
        path_ = std::move(path);
        descriptor_ = descriptor;
        lock_ = lock;
        return;
    }
}

AsideClaim::~AsideClaim()
{
    if (lock_ >= 0) ::close(lock_);
}

}  // namespace SafeFiles
