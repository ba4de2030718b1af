#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace IO
{
class RegularFileReader;
}  // namespace IO

namespace SimHost
{

// Bytes as upper-case hex pairs separated by blanks ("11 30 0C"), as facts and the
// host's files show them.
std::string HexText(const std::vector<std::uint8_t>& bytes);
// The same pairs appended to a text, without reserving: a writer appends many.
void AppendHex(std::string& text, const std::uint8_t* bytes, std::size_t count);
// False, and nothing changed, unless the text is whole hex pairs (blanks between them allowed).
bool BytesFromHex(const std::string& text, std::vector<std::uint8_t>& bytes);

// A platform sign's two characters when both are printable, as files and facts
// show it; none when it is shown as its number.
std::optional<std::string> PlatformSignLetters(std::uint16_t sign);
// A platform sign as its two characters ("WW"), or its number when they are not printable.
std::string PlatformSignText(std::uint16_t sign);

// Files are read as the add-on reads the files others write: a link, a pipe, a
// device or a folder in the file's place is neither read nor waited on, and a
// file larger than MaxWholeFileBytes is refused unread.
constexpr std::uint64_t MaxWholeFileBytes = std::uint64_t(1) << 30;

enum class FileReading
{
    Read,
    Missing,
    NotRegular,
    TooLarge,
    Failed
};

// What a reading that failed says after the file's name: "is not a regular file" and so on.
const char* FileReadingText(FileReading reading);
// What a reader's opening came to: Read when the file is open and not too large
// to read. errno stays as the opening left it.
FileReading CheckOpenedFile(const std::string& path, const IO::RegularFileReader& reader);
// `error`, when given, gets the system's error number of a reading that failed (0 when none is known).
FileReading ReadRegularFile(const std::string& path, std::string& content, int* error = nullptr);
// Why a reading failed: the system's message for `error`, or the reading's own text.
std::string FileReadingReason(FileReading reading, int error);
// False when the file cannot be read whole, for whatever reason.
bool ReadWholeFile(const std::string& path, std::string& content);
// Writes beside the file and then replaces it, so a failed write leaves the old file whole.
bool WriteFileSafely(const std::string& path, const std::string& content, std::string& error);

// A host's hold on its work folder, for its whole life: a second host there would
// install its add-on over the module the first one has loaded. The lock file names
// the holder's process id; the system lets the lock go when the process ends.
class WorkFolderLock
{
public:
    WorkFolderLock() = default;
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;
    ~WorkFolderLock();

    // False with the reason when another live host holds the folder or the lock cannot be made.
    bool Take(const std::string& folder, std::string& problem);

private:
    int file_ = -1;
};

}  // namespace SimHost
