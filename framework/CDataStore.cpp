/*
 * Packs the registered objects into one block, stores it in the project's module data or the
 * add-on's preferences, and reads it back. Saving runs WriteObjects twice through the one
 * recorder: first in size-count mode to learn the byte count, then into a vector of exactly that
 * size, and only then gives the bytes to the host. Each record is the header built in the
 * constructor, a platform byte and the key, followed by the object's own stream. Loading searches
 * for the header, sets the recorder's platform sign from the byte after it, and passes the stream
 * to the object registered under the key.
 */
#include "framework/CDataStore.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "API/AddOnInterface.hpp"
#include "GS/PlatformSign.hpp"

namespace
{

// Longer names are cut to this many bytes: a 40-byte name keeps its first 30.
constexpr std::size_t MaxNameBytes = 30;
constexpr char HeaderMark[] = "Modul Header";
// Every record is written with platform byte 1, which PlatformSignOf reads back as the Windows
// sign.
constexpr std::uint8_t WrittenPlatform = 1;

// Bytes 2 and 3 select the Mac signs; every other byte, 1 included, reads as Windows.
std::int32_t PlatformSignOf(std::uint8_t platform)
{
    switch (platform)
    {
        case 2: return GS::Mac_Platform_Sign;
        case 3: return GS::Mactel_Platform_Sign;
        default: return GS::Win_Platform_Sign;
    }
}

// A handle that is freed when it goes out of scope.
class OwnedHandle
{
public:
    explicit OwnedHandle(GSHandle handle) : handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { BMKillHandle(&handle_); }
    GSHandle get() const { return handle_; }

private:
    GSHandle handle_;
};

}  // namespace

CDataStore::CDataStore(const char* name, std::int32_t bufferSize) : recorder_(CDataRecorder::EncodingCodePage)
{
    recorder_.SetBufferSize(bufferSize);
    const std::size_t nameBytes = name != nullptr ? std::min(std::strlen(name), MaxNameBytes) : 0;
    // The header is two fixed bytes, up to 30 name bytes, the 12-byte mark and two closing bytes:
    // 16 bytes for a null name, 46 at most.
    header_ = {0x11, 0x30};
    header_.insert(header_.end(), name, name + nameBytes);
    header_.insert(header_.end(), HeaderMark, HeaderMark + std::strlen(HeaderMark));
    header_.push_back(0x0C);
    header_.push_back(0x07);
}

CDataStore::~CDataStore() = default;

bool CDataStore::Register(IFileIO* object, std::int32_t key, bool required)
{
    const bool present = std::any_of(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    // A null object or a repeated key registers nothing, so each key has at most one entry.
    if (object == nullptr || present) return false;
    entries_.push_back({object, key, required, false});
    return true;
}

bool CDataStore::WriteObjects()
{
    for (const Entry& entry : entries_)
    {
        const bool framed = recorder_.WriteBytes(header_.data(), header_.size()) && recorder_.WriteByte(WrittenPlatform) &&
                            recorder_.WriteLong(entry.key);
        // The first failed frame or object stops the writing, so a partial stream never reports
        // success.
        if (!framed || !entry.object->Write(recorder_)) return false;
    }
    return true;
}

bool CDataStore::ReadObjects()
{
    // Flags from an earlier read are cleared, so that only this read counts.
    for (Entry& entry : entries_) entry.read = false;
    while (recorder_.FindBytes(header_.data(), header_.size()))
    {
        std::uint8_t platform = 0;
        std::int32_t key = 0;
        // A record cut off right after its header ends the search, since no key can follow.
        if (!recorder_.ReadByte(platform)) break;
        recorder_.SetPlatformSign(PlatformSignOf(platform));
        if (!recorder_.ReadLong(key)) break;
        const auto entry = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
        // An unknown key or a failed object leaves its flag false; the next search starts from
        // wherever the position now stands.
        if (entry != entries_.end() && entry->object->Read(recorder_)) entry->read = true;
    }
    // A missing optional object is allowed; a required one left unread makes the result false.
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.required || e.read; });
}

bool CDataStore::WriteBlock(std::vector<char>& block)
{
    // The first pass only counts the bytes that the records would take.
    recorder_.SetMode(CDataRecorder::ModeCount);
    recorder_.SetMemory(nullptr, 0);
    if (!WriteObjects()) return false;
    const std::int64_t size = recorder_.GetSize();
    std::vector<char> written;
    try
    {
        written.resize(static_cast<std::size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    recorder_.SetMode(CDataRecorder::ModeMemory);
    recorder_.SetMemory(written.data(), size);
    // The second pass must end exactly at the counted size; an object writing differently the
    // second time fails the whole save.
    const bool filled = WriteObjects() && recorder_.GetPosition() == size;
    // The recorder lets go of the local vector before that vector is destroyed.
    recorder_.SetMemory(nullptr, 0);
    if (!filled) return false;
    block = std::move(written);
    return true;
}

bool CDataStore::Save(const GS::UniString& moduleName)
{
    std::vector<char> block;
    if (!WriteBlock(block)) return false;
    OwnedHandle handle(BMAllocateHandle(static_cast<GSSize>(block.size()), ALLCLEAR));
    if (handle.get() == nullptr) return false;
    if (!block.empty()) std::memcpy(*handle.get(), block.data(), block.size());
    auto info = ClearedRecord<API_ModulData>();
    info.dataVersion = 1;
    info.platformSign = GS::Win_Platform_Sign;
    info.dataHdl = handle.get();
    return HostStoreModuleData(&info, moduleName) == NoError;
}

bool CDataStore::SaveToPreferences(std::int32_t version)
{
    recorder_.SetPurpose(PreferencesPurpose);
    std::vector<char> block;
    if (!WriteBlock(block)) return false;
    return HostSetPreferences(version, static_cast<GSSize>(block.size()), block.data()) == NoError;
}

bool CDataStore::Load(const GS::UniString& moduleName)
{
    recorder_.SetMode(CDataRecorder::ModeMemory);
    auto info = ClearedRecord<API_ModulData>();
    if (HostGetModuleData(&info, moduleName) != NoError) return false;
    OwnedHandle handle(info.dataHdl);
    const GSSize size = BMGetHandleSize(handle.get());
    // The recorder is given a 32-bit size here, so larger blocks are refused.
    if (handle.get() == nullptr || size > std::numeric_limits<std::int32_t>::max()) return false;
    recorder_.SetMemory(*handle.get(), static_cast<std::int32_t>(size));
    ReadObjects();
    const bool everyObjectRead = std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.read; });
    damagedBlock_.clear();
    // Any unread object or unread trailing bytes keep a copy of the block, yet Load still
    // succeeds: with 100 bytes stored and reading ending at 80, all 100 are kept.
    if (size > 0 && (!everyObjectRead || recorder_.GetPosition() != size))
        damagedBlock_.assign(*handle.get(), *handle.get() + size);
    recorder_.SetMemory(nullptr, 0);
    return true;
}

bool CDataStore::LoadFromPreferences()
{
    recorder_.SetPurpose(PreferencesPurpose);
    recorder_.SetMode(CDataRecorder::ModeMemory);
    std::int32_t version = 1;
    GSSize size = 0;
    // The first call asks only for the size, with no buffer.
    if (HostGetPreferences(&version, &size, nullptr) != NoError || size <= 0 || size > std::numeric_limits<std::int32_t>::max())
        return false;
    OwnedHandle block(BMAllocateHandle(size, ALLCLEAR));
    if (block.get() == nullptr) return false;
    GSSize fetched = size;
    // The second call fills the block; no bytes, or more than were allocated, gives up.
    if (HostGetPreferences(&version, &fetched, *block.get()) != NoError || fetched <= 0 || fetched > size) return false;
    recorder_.SetMemory(*block.get(), static_cast<std::int32_t>(fetched));
    ReadObjects();
    recorder_.SetMemory(nullptr, 0);
    return true;
}
