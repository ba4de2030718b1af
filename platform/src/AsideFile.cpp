/*
 * Implements AsideFile on top of an AsideClaim. The claim makes and locks the aside file, and this
 * class writes through the claim's descriptor. Finish sets the permissions, syncs and closes the
 * file, and PutInPlace hands the path to SafeFiles::PutInPlace. The calls go Write, then Finish,
 * then PutInPlace. The destructor unlinks whatever path_ still names, so clearing path_ before the
 * rename is what keeps a placed file from being removed.
 */
#include "IO/AsideFile.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "AsideClaim.hpp"
#include "FileStatusOf.hpp"
#include "SafeFiles.hpp"

namespace IO
{

// When the claim made no file, both the descriptor and the path come out unset, so IsOpen is false
// and the destructor has nothing to unlink.
AsideFile::AsideFile(const std::string& target, std::uint32_t permissions)
    : target_(target), claim_(std::make_unique<SafeFiles::AsideClaim>(target)), path_(claim_->Path()), permissions_(permissions),
      descriptor_(claim_->Descriptor())
{}

AsideFile::~AsideFile()
{
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

void AsideFile::RemoveStale(const std::string& target) { SafeFiles::RemoveStaleAsides(target); }

bool AsideFile::Write(const char* data, std::size_t size)
{
    while (!failed_ && descriptor_ >= 0 && size > 0)
    {
        const ssize_t written = ::write(descriptor_, data, size);
        // A write interrupted before it moved any byte is retried. A short write moves data on and
        // loops for the rest.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            failed_ = true;
        else
        {
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    return !failed_ && descriptor_ >= 0;
}

std::optional<FileStatus> AsideFile::Finish()
{
    if (descriptor_ < 0) return std::nullopt;
    struct stat written
    {};
    // Only the low 07777 bits reach fchmod. The steps stop at the first failure.
    const bool complete = !failed_ && ::fchmod(descriptor_, static_cast<mode_t>(permissions_ & 07777)) == 0 &&
                          ::fsync(descriptor_) == 0 && ::fstat(descriptor_, &written) == 0;
    // The descriptor is closed even when an earlier step failed, and a failed close voids the
    // result as well.
    const bool closed = ::close(descriptor_) == 0;
    descriptor_ = -1;
    if (!complete || !closed) return std::nullopt;
    finished_ = true;
    return FileStatusOf(written);
}

bool AsideFile::PutInPlace()
{
    if (!finished_ || path_.empty()) return false;
    // The path is moved out first, so a failed rename still leaves nothing for the destructor to
    // unlink.
    const std::string aside = std::move(path_);
    path_.clear();
    return SafeFiles::PutInPlace(aside, target_);
}

}  // namespace IO
