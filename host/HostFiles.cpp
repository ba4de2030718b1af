/*
 * Helps the host with its files: hex text for byte buffers and back, the printable letters of a
 * platform sign, whole-file reading of a regular file with a result that says why it failed,
 * writing through an aside file, and an exclusive lock on a work folder. ReadRegularFile clears
 * errno and reads once through ReadRegularFileOnce, which classifies the opening with
 * CheckOpenedFile and refuses files above MaxWholeFileBytes; FileReadingReason turns that result
 * and errno into text. WorkFolderLock keeps its descriptor until destroyed, and the lock lasts as
 * long as the descriptor.
 */
#include "HostFiles.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "AsideFile.hpp"
#include "IO/FileStatus.hpp"
#include "IO/RegularFileReader.hpp"

namespace SimHost
{

// Three characters are reserved per byte, two digits and a separator: {0x0A, 0xFF} gives "0A FF".
std::string HexText(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    AppendHex(text, bytes.data(), bytes.size());
    return text;
}

void AppendHex(std::string& text, const std::uint8_t* bytes, std::size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i)
    {
        // The separating space goes only between this call's bytes, never before the first, even
        // when text already holds something.
        if (i > 0) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
}

namespace
{

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool BytesFromHex(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> read;
    read.reserve(text.size() / 3 + 1);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Spaces anywhere are skipped, but a byte's two digits must be adjacent: "0A FF" and
        // "0AFF" both give 0x0A 0xFF, while "0 A" or an odd digit count fails.
        if (text[i] == ' ') continue;
        const int high = HexDigit(text[i]);
        const int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        if (high < 0 || low < 0) return false;
        read.push_back(static_cast<std::uint8_t>(high << 4 | low));
        ++i;
    }
    // bytes is replaced only on success; a failure leaves its earlier content.
    bytes = std::move(read);
    return true;
}

std::optional<std::string> PlatformSignLetters(std::uint16_t sign)
{
    const char high = static_cast<char>(sign >> 8), low = static_cast<char>(sign & 0xFF);
    // Both bytes must be printable: 0x4142 gives "AB"; otherwise there are no letters, and
    // PlatformSignText shows the decimal number.
    if (std::isprint(static_cast<unsigned char>(high)) && std::isprint(static_cast<unsigned char>(low)))
        return std::string {high, low};
    return std::nullopt;
}

std::string PlatformSignText(std::uint16_t sign) { return PlatformSignLetters(sign).value_or(std::to_string(sign)); }

FileReading CheckOpenedFile(const std::string& path, const IO::RegularFileReader& reader)
{
    if (!reader.IsOpen())
    {
        // errno is kept across StatusAt so the caller still sees the open's own error.
        const int openError = errno;
        const std::optional<IO::FileStatus> status = IO::StatusAt(path);
        errno = openError;
        // No status means Missing, a regular file that will not open means Failed, and anything
        // else is NotRegular.
        return !status ? FileReading::Missing : status->regular ? FileReading::Failed : FileReading::NotRegular;
    }
    // An open file above MaxWholeFileBytes is TooLarge before any byte is read.
    return std::uint64_t(reader.Status().size) > MaxWholeFileBytes ? FileReading::TooLarge : FileReading::Read;
}

namespace
{

FileReading ReadRegularFileOnce(const std::string& path, std::string& content)
{
    IO::RegularFileReader reader(path);
    if (const FileReading opening = CheckOpenedFile(path, reader); opening != FileReading::Read) return opening;
    // The buffer is sized from the size at opening; a read of 0 before it is full means the file
    // shrank, and the content is cut to what arrived.
    std::string read(std::size_t(reader.Status().size), '\0');
    std::size_t filled = 0;
    while (filled < read.size())
    {
        const std::optional<std::size_t> got = reader.Read(read.data() + filled, read.size() - filled);
        if (!got) return FileReading::Failed;
        if (*got == 0) break;
        filled += *got;
    }
    // The reader fails on a byte past the size the file had when it was opened.
    char past = 0;
    const std::optional<std::size_t> more = reader.Read(&past, 1);
    // A failed read or an extra byte means Failed, and content keeps its earlier value.
    if (!more || *more != 0) return FileReading::Failed;
    read.resize(filled);
    content = std::move(read);
    return FileReading::Read;
}

}  // namespace

const char* FileReadingText(FileReading reading)
{
    switch (reading)
    {
        case FileReading::Read: return "was read";
        case FileReading::Missing: return "does not exist";
        case FileReading::NotRegular: return "is not a regular file";
        case FileReading::TooLarge: return "is too large";
        case FileReading::Failed: break;
    }
    // Failed, and any value outside the enumeration, gives "cannot be read".
    return "cannot be read";
}

FileReading ReadRegularFile(const std::string& path, std::string& content, int* error)
{
    // errno is cleared first, so a failure that sets none reports 0 rather than an older error; a
    // successful read always reports 0.
    errno = 0;
    const FileReading reading = ReadRegularFileOnce(path, content);
    if (error != nullptr) *error = reading == FileReading::Read ? 0 : errno;
    return reading;
}

std::string FileReadingReason(FileReading reading, int error)
{
    // The system text wins only when there is an errno and the result is not one of the two kinds
    // decided here: Missing with ENOENT gives strerror's text, while TooLarge always gives "is too
    // large".
    return error != 0 && reading != FileReading::NotRegular && reading != FileReading::TooLarge ? std::strerror(error)
                                                                                                : FileReadingText(reading);
}

bool ReadWholeFile(const std::string& path, std::string& content) { return ReadRegularFile(path, content) == FileReading::Read; }

bool WriteFileSafely(const std::string& path, const std::string& content, std::string& error)
{
    // The content reaches path only through Place, whose result and error text are returned.
    AsideFile file(path);
    file.Write(content);
    return file.Place(error);
}

namespace
{
constexpr const char* WorkFolderLockName = "survanto-host.lock";
}  // namespace

WorkFolderLock::~WorkFolderLock()
{
    // Closing the descriptor also releases the flock taken on it.
    if (file_ >= 0) ::close(file_);
}

bool WorkFolderLock::Take(const std::string& folder, std::string& problem)
{
    const std::string path = folder + "/" + WorkFolderLockName;
    // O_NOFOLLOW refuses a lock path that is a symbolic link, and O_CLOEXEC keeps started programs
    // from inheriting the descriptor and with it the lock.
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
    {
        problem = "cannot lock work folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        // Up to 31 bytes of the holder's pid text are read and cut at the first newline, or "?" is
        // shown when nothing could be read.
        char holder[32] = {};
        const ssize_t read = ::pread(file, holder, sizeof holder - 1, 0);
        ::close(file);
        const std::string pid = read > 0 ? std::string(holder, static_cast<std::size_t>(read)) : std::string("?");
        problem = error == EWOULDBLOCK ? "work folder " + folder + " is in use by another survanto-host (process " +
                                             pid.substr(0, pid.find_first_of("\n")) + ")"
                                       : "cannot lock work folder " + folder + ": " + std::strerror(error);
        return false;
    }
    // The pid is written only after the lock is held, so a taker that fails never overwrites the
    // holder's.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(file, 0) != 0 || ::pwrite(file, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    {
        problem = "cannot lock work folder " + folder + ": " + std::strerror(errno);
        ::close(file);
        return false;
    }
    // Only a fully taken lock keeps its descriptor; each failure path closes it itself.
    file_ = file;
    return true;
}

}  // namespace SimHost
