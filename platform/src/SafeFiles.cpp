#include "SafeFiles.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "AsideClaim.hpp"

namespace SafeFiles
{

namespace
{

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Refusal RefusalOfErrno(int error)
{
    if (error == ENOENT || error == ENOTDIR) return Refusal::Missing;
    // A pipe opened for writing without a reader, or a device without its hardware.
    if (error == ENXIO || error == ENODEV || error == EISDIR) return Refusal::NotRegular;
    return Refusal::Denied;
}

// Some file systems cannot flush a folder; the rename stands all the same.
void SyncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copy and sync tools and other programs write ".<name>.XXXXXX" beside a file too;
// the infix tells our aside files from theirs and from a user's ".<name>.backup".
constexpr const char* AsideMark = "survanto-";

// mkstemp fills its six places with ASCII letters and digits.
constexpr std::size_t UniquePlaces = 6;

// The longest name the folder takes; 255 where it does not tell.
std::size_t LongestNameIn(const std::string& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

// FNV-1a: the same name gives the same text in every process and every version, so
// a write finds the aside files an earlier one left.
std::string HashTextOf(const std::string& name)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const unsigned char c : name)
    {
        hash ^= c;
        hash *= 0x100000001b3u;
    }
    constexpr const char* digits = "0123456789abcdef";
    std::string text(16, '0');
    for (auto place = text.rbegin(); place != text.rend(); ++place, hash >>= 4) *place = digits[hash & 15u];
    return text;
}

// At most `room` bytes of the name, never a part of a UTF-8 character.
std::string HeadOf(const std::string& name, std::size_t room)
{
    std::size_t cut = std::min(room, name.size());
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u) --cut;
    return name.substr(0, cut);
}

// ".<name>.survanto-" before the unique places. A name too long for that in its
// folder keeps its head and the hash of the whole name after the mark,
// ".<head>.survanto-<hash>-", so that every name the folder takes can be written.
std::string AsidePrefixOf(const std::string& folder, const std::string& name)
{
    const std::string whole = "." + name + "." + AsideMark;
    const std::size_t longest = LongestNameIn(folder);
    if (whole.size() + UniquePlaces <= longest) return whole;
    const std::string tail = "." + std::string(AsideMark) + HashTextOf(name) + "-";
    const std::size_t fixed = 1 + tail.size() + UniquePlaces;
    return "." + HeadOf(name, longest > fixed ? longest - fixed : 0) + tail;
}

bool IsAsideNameOf(const char* entry, const std::string& prefix)
{
    if (std::strlen(entry) != prefix.size() + UniquePlaces || prefix.compare(0, prefix.size(), entry, prefix.size()) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + UniquePlaces; ++i)
    {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool IsOwnRegularFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == ::geteuid(); }

bool IsSameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A writer holds its aside file locked while it lives; a lock taken here shows that
// none does. The name is checked to be that same file again just before removal.
void RemoveIfStale(int folder, const char* entry)
{
    struct stat named
    {};
    if (::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !IsOwnRegularFile(named)) return;
    const int descriptor = ::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return;
    struct stat opened
    {};
    struct flock whole
    {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fstat(descriptor, &opened) == 0 && IsSameFile(opened, named) && ::fcntl(descriptor, F_OFD_SETLK, &whole) == 0 &&
        ::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(opened, named))
        ::unlinkat(folder, entry, 0);
    ::close(descriptor);
}

// Linux follows at most 40 links in one lookup.
constexpr int MostLinksFollowed = 40;

// As the kernel's protected_symlinks: in a sticky folder that anyone may write to,
// such as /tmp, only a link of the writer or of the folder's owner is followed;
// another user's may have been put there to have a file of the writer replaced.
bool MayFollow(const struct stat& link, const std::string& folder)
{
    struct stat info
    {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

std::optional<std::string> LinkTextOf(const std::string& path)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string NamedBy(const std::string& link, const std::string& text)
{
    if (text.front() == '/') return text;
    const std::string folder = FolderOf(link);
    return folder == "/" ? "/" + text : folder + "/" + text;
}

struct FolderCloser
{
    void operator()(DIR* folder) const { ::closedir(folder); }
};

bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t put = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        written += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

const char* RefusalText(Refusal refusal)
{
    switch (refusal)
    {
        case Refusal::None: return "is read";
        case Refusal::Missing: return "is missing";
        case Refusal::NotRegular: return "is not a regular file";
        case Refusal::Denied: return "cannot be opened";
        case Refusal::TooLarge: return "is too large";
        case Refusal::ReadFailed: return "cannot be read";
    }
    return "cannot be read";
}

int OpenRegular(const std::string& path, Refusal& refusal)
{
    refusal = Refusal::None;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
    {
        refusal = RefusalOfErrno(errno);
        return -1;
    }
    struct stat info
    {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(descriptor);
        refusal = Refusal::NotRegular;
        return -1;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
    {
        ::close(descriptor);
        refusal = Refusal::ReadFailed;
        return -1;
    }
    return descriptor;
}

Refusal ReadRegular(const std::string& path, std::string& bytes, std::uint64_t maxBytes)
{
    bytes.clear();
    Refusal refusal = Refusal::None;
    const int descriptor = OpenRegular(path, refusal);
    if (descriptor < 0) return refusal;
    struct stat info
    {};
    if (::fstat(descriptor, &info) != 0)
        refusal = Refusal::ReadFailed;
    else if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        refusal = Refusal::TooLarge;
    char buffer[65536];
    while (refusal == Refusal::None)
    {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) refusal = Refusal::ReadFailed;
        if (got <= 0) break;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::uint64_t>(got) > maxBytes)
            refusal = Refusal::TooLarge;
        else
            bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    if (refusal != Refusal::None) bytes.clear();
    return refusal;
}

std::optional<std::string> FinalTarget(const std::string& path)
{
    std::string target = path;
    for (int followed = 0; followed <= MostLinksFollowed; ++followed)
    {
        struct stat info
        {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        if (!MayFollow(info, FolderOf(target))) return std::nullopt;
        const std::optional<std::string> text = LinkTextOf(target);
        if (!text) return std::nullopt;
        target = NamedBy(target, *text);
    }
    return std::nullopt;
}

std::string AsidePattern(const std::string& path)
{
    const std::string folder = FolderOf(path);
    return folder + "/" + AsidePrefixOf(folder, NameOf(path)) + std::string(UniquePlaces, 'X');
}

void RemoveStaleAsides(const std::string& path)
{
    const std::optional<std::string> target = FinalTarget(path);
    if (!target) return;
    const std::string name = NameOf(*target);
    if (name.empty()) return;
    const std::string folderPath = FolderOf(*target);
    const std::unique_ptr<DIR, FolderCloser> folder(::opendir(folderPath.c_str()));
    if (!folder) return;
    const std::string prefix = AsidePrefixOf(folderPath, name);
    while (const dirent* entry = ::readdir(folder.get()))
        if (IsAsideNameOf(entry->d_name, prefix)) RemoveIfStale(::dirfd(folder.get()), entry->d_name);
}

bool CommitAside(int descriptor, const std::string& asidePath, const std::string& path)
{
    const bool flushed = ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (flushed && closed) return PutInPlace(asidePath, path);
    ::unlink(asidePath.c_str());
    return false;
}

bool PutInPlace(const std::string& asidePath, const std::string& path)
{
    const std::optional<std::string> target = FinalTarget(path);
    if (!target || std::rename(asidePath.c_str(), target->c_str()) != 0)
    {
        ::unlink(asidePath.c_str());
        return false;
    }
    SyncFolder(FolderOf(*target));
    return true;
}

mode_t KeptMode(const std::string& path, mode_t fallback)
{
    struct stat info
    {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? (info.st_mode & 07777) : fallback;
}

bool ReplaceWhole(const std::string& path, const std::string& bytes)
{
    const AsideClaim aside(path);
    if (!aside.IsMade()) return false;
    const int descriptor = aside.Descriptor();
    if (::fchmod(descriptor, KeptMode(path)) != 0 || !WriteAll(descriptor, bytes))
    {
        ::close(descriptor);
        ::unlink(aside.Path().c_str());
        return false;
    }
    return CommitAside(descriptor, aside.Path(), path);
}

}  // namespace SafeFiles
