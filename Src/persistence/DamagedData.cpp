/*
 * Collects blocks of stored data that could not be read whole, keeps each block as a .bak file
 * beside the project file, and tells the user about them in one error alert. Add queues a block
 * tagged with the project path and module name, unless a block with the same fingerprint is
 * already pending or was already told. Tell writes out every pending block through KeepBeside,
 * gathers the unread parts of all blocks into one sorted list without duplicates, records each
 * fingerprint as told and calls ShowAlert. Pending blocks are only reported when Tell is called,
 * and each fingerprint is reported at most once per object.
 */
#include "persistence/DamagedData.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "IO/FileStatus.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/CurrentResourceModule.hpp"
#include "frame/UInterface.hpp"
#include "framework/CDataRecorder.hpp"

namespace
{

constexpr std::int16_t TextNotReadWhole = 116;
constexpr std::int16_t TextKeptIn = 117;
constexpr std::int16_t TextNotKept = 118;
// The name of each StoredPart sits in the alert string list at this index plus the part's value.
constexpr std::int16_t FirstPartName = 119;

// Numbered names are tried up to this one before giving up.
constexpr int LastKeepingNumber = 99;

// The text is taken by value, so the placeholder is replaced in a copy that is returned.
std::u16string Replaced(std::u16string text, const std::u16string& what, const std::u16string& with)
{
    ReplacePlaceholder(text, what, with);
    return text;
}

GS::UniString Entry(std::int16_t index)
{
    return RS::GetIndString(static_cast<std::int16_t>(AlertStringListId), index, CurrentResourceModule());
}

// Joins the part names with ", "; two parts give "first, second", and an empty list gives an empty
// string.
std::u16string PartNames(const std::vector<StoredPart>& parts)
{
    std::u16string names;
    for (const StoredPart part : parts)
    {
        if (!names.empty()) names += u", ";
        names += Entry(static_cast<std::int16_t>(FirstPartName + static_cast<std::int16_t>(part))).Units();
    }
    return names;
}

// Empty when the host request fails or the project has no location, and Tell then keeps no file
// for the block.
std::string ProjectFilePath()
{
    auto project = ClearedRecord<API_ProjectInfo>();
    if (HostEnvironmentRequest(FourCC("PROJ"), &project, nullptr) != NoError || project.location == nullptr) return {};
    return project.location->ToPath();
}

// Whether `path` is a regular file holding exactly `bytes`; a link, a FIFO or
// anything else in its place is never opened.
bool HoldsBytes(const std::string& path, const std::vector<char>& bytes)
{
    const std::optional<IO::FileStatus> status = IO::StatusAt(path);
    // The type and size are checked first, so a file of another length is rejected without being
    // read.
    if (!status || !status->regular || status->size != static_cast<std::int64_t>(bytes.size())) return false;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return held == bytes;
}

// The host's file writes beside the target and takes its place at Close only
// when every byte went out.
bool WriteWhole(const std::string& path, const std::vector<char>& bytes)
{
    CDataRecorder recorder(CDataRecorder::EncodingCodePage);
    recorder.SetMode(CDataRecorder::ModeHostFileBinary);
    recorder.SetPath(path.c_str());
    if (recorder.OpenWrite() != 0) return false;
    // An empty block counts as written without calling WriteBytes.
    const bool written = bytes.empty() || recorder.WriteBytes(bytes.data(), bytes.size());
    // Close runs even after a failed write, so the result needs both the close and the write to
    // have succeeded.
    return recorder.Close() == 0 && written;
}

}  // namespace

void DamagedData::Add(const std::string& moduleName, std::vector<char> bytes, std::vector<StoredPart> unread)
{
    // The project path is taken when the block is added, not when it is told.
    Block block {ProjectFilePath(), moduleName, std::move(bytes), std::move(unread)};
    const std::size_t fingerprint = Fingerprint(block);
    const bool pending = std::any_of(pending_.begin(), pending_.end(),
                                     [fingerprint](const Block& other) { return Fingerprint(other) == fingerprint; });
    // A block that was already told is dropped, so the same damage is shown only once.
    if (!pending && told_.count(fingerprint) == 0) pending_.push_back(std::move(block));
}

void DamagedData::Tell()
{
    if (pending_.empty()) return;
    std::vector<StoredPart> unread;
    std::vector<std::string> keptIn;
    bool allKept = true;
    for (const Block& block : pending_)
    {
        // A block without a project path cannot be kept, and it turns the second alert text into
        // TextNotKept.
        const std::string kept = block.project.empty() ? std::string() : KeepBeside(block.project, block.moduleName, block.bytes);
        if (kept.empty())
            allKept = false;
        else
            keptIn.push_back(kept);
        unread.insert(unread.end(), block.unread.begin(), block.unread.end());
        // The fingerprint is recorded even when keeping failed, so a later Add of the same block
        // is not reported again.
        told_.insert(Fingerprint(block));
    }
    pending_.clear();
    std::sort(unread.begin(), unread.end());
    // Several blocks can report the same part; sorting and then using unique leaves each part
    // once.
    unread.erase(std::unique(unread.begin(), unread.end()), unread.end());
    ShowAlert(unread, keptIn, allKept);
}

// Candidate names run from the base to the base plus "-2" and on up to "-99", each ending in
// ".bak". For a project "P.pln" and module "M", these are "P.pln.Survanto-M.bak", then
// "P.pln.Survanto-M-2.bak". A file that already holds the same bytes is reused, an occupied path
// is skipped, and the first free path is written. A failed write returns empty without trying
// further numbers.
std::string DamagedData::KeepBeside(const std::string& projectPath, const std::string& moduleName, const std::vector<char>& bytes)
{
    const std::string base = projectPath + ".Survanto" + (moduleName.empty() ? "" : "-" + moduleName);
    for (int number = 1; number <= LastKeepingNumber; ++number)
    {
        const std::string path = base + (number == 1 ? "" : "-" + std::to_string(number)) + ".bak";
        if (HoldsBytes(path, bytes)) return path;
        if (!IO::NothingLiesAt(path)) continue;
        return WriteWhole(path, bytes) ? path : std::string();
    }
    return {};
}

std::size_t DamagedData::Fingerprint(const Block& block)
{
    const std::size_t ofBytes = std::hash<std::string_view>()(std::string_view(block.bytes.data(), block.bytes.size()));
    // The newline separates project and module before hashing, so "ab" with "c" and "a" with "bc"
    // hash different text. The shift keeps the two hashes from cancelling when they are equal.
    return ofBytes ^ (std::hash<std::string>()(block.project + '\n' + block.moduleName) << 1);
}

void DamagedData::ShowAlert(const std::vector<StoredPart>& unread, const std::vector<std::string>& keptIn, bool allKept)
{
    std::u16string files;
    for (const std::string& path : keptIn) files += (files.empty() ? u"" : u", ") + GS::UniString(path).Units();
    DG::AlertRecord alert;
    alert.type = AlertError;
    alert.title = Entry(AlertErrorTitle);
    alert.text1 = GS::UniString(Replaced(Entry(TextNotReadWhole).Units(), u"[PARTS]", PartNames(unread)));
    // A single block that could not be kept replaces the whole list of kept files with
    // TextNotKept.
    alert.text2 = allKept ? GS::UniString(Replaced(Entry(TextKeptIn).Units(), u"[FILEPATH]", files)) : Entry(TextNotKept);
    alert.button1 = Entry(AlertOkButton);
    DG::Alert(alert);
}
