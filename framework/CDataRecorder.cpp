/*
 * Reads and writes binary values and text lines through one of four targets, chosen by mode_: a
 * count that only adds byte totals into memorySize_, a caller's memory block, a C-runtime FILE, or
 * a host IO::File. Every typed value goes through WriteBytes or ReadBytes, which dispatch on the
 * mode; values read are then passed through the IV conversions with the Windows platform sign,
 * while writes store the host's bytes. For a host file, buffer_ collects written bytes until a
 * flush, or holds bytes read ahead between bufferPosition_ and bufferFill_, and filePosition_ is
 * the file offset just past the last byte moved, so the position is filePosition_ - bufferFill_ +
 * bufferPosition_. A path and a file mode must be set before OpenRead or OpenWrite.
 */
#include "framework/CDataRecorder.hpp"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "GS/CharCode.hpp"
#include "GS/PlatformSign.hpp"
#include "IO/CFile.hpp"
#include "IO/File.hpp"

namespace
{

// Used when bufferSize_ is not positive or its allocation fails.
constexpr std::int32_t FallbackBufferSize = 500;
// A C-runtime file's line is looked at in pieces of this many bytes.
constexpr std::size_t CFilePeekSize = 4096;

// Every status from FileNotFound to InvalidLocation, inclusive, counts as a missing file.
bool IsNotFoundStatus(std::int32_t status) { return status >= IO::FileNotFound && status <= IO::InvalidLocation; }

// A unit is one byte, or a little-endian UTF-16 unit whose high byte must be zero: 0x0A 0x00 is a
// break, 0x0A 0x01 is not.
bool IsLineBreak(const unsigned char* unit, std::size_t unitSize)
{
    const bool breakByte = unit[0] == 0x0D || unit[0] == 0x0A;
    return unitSize == 1 ? breakByte : breakByte && unit[1] == 0;
}

// The offset of the first line break among `length` bytes of whole units, or `length`.
std::size_t FindLineBreak(const unsigned char* bytes, std::size_t length, std::size_t unitSize)
{
    if (unitSize == 1)
        return static_cast<std::size_t>(
            std::find_if(bytes, bytes + length, [](unsigned char byte) { return byte == 0x0D || byte == 0x0A; }) - bytes);
    // length must be a multiple of unitSize, since each step reads a whole unit.
    std::size_t at = 0;
    while (at < length && !IsLineBreak(bytes + at, unitSize)) at += unitSize;
    return at;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// 0xF0 and above start four bytes, 0xE0 three, 0xC0 two; ASCII and continuation bytes count as
// one.
std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// The first `length` bytes of the text less a character whose bytes were cut off at their end.
std::size_t WholeUtf8Length(const std::string& text, std::size_t length)
{
    // Walks back over continuation bytes to the lead of the last character and cuts before that
    // lead if its sequence needs more bytes than remain. For 61 C3 A9 cut to 2: the lead C3 sits
    // at 1, needs 2 bytes, only 1 remains, so the result is 1.
    std::size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    if (start == 0) return length;
    --start;
    return length - start < Utf8SequenceLength(static_cast<unsigned char>(text[start])) ? start : length;
}

void DropSplitSurrogate(std::u16string& units)
{
    // A high surrogate (D800 to DBFF) at the end lost its low surrogate when the line was cut.
    if (!units.empty() && units.back() >= 0xD800 && units.back() < 0xDC00) units.pop_back();
}

// The line in the target encoding, not yet cut.
std::string ConvertedLine(const std::string& line, std::int32_t detected, GSCharCode target)
{
    if (detected == CDataRecorder::EncodingUtf16LE)
    {
        // An odd trailing byte is dropped by the halving.
        std::u16string units(line.size() / 2, u'\0');
        std::memcpy(units.data(), line.data(), units.size() * sizeof(char16_t));
        DropSplitSurrogate(units);
        return GS::Utf16ToCharCode(units, target);
    }
    if (detected == CDataRecorder::EncodingUtf8)
    {
        const std::string whole = line.substr(0, WholeUtf8Length(line, line.size()));
        // UTF-8 reaches the West European code page by way of UTF-16.
        return target == CC_UTF8 ? whole : GS::Utf16ToCharCode(GS::CharCodeToUtf16(whole, CC_UTF8), target);
    }
    // Text without a mark is taken as West European and comes back unchanged unless UTF-8 is the
    // target.
    return target == CC_UTF8 ? GS::Utf16ToCharCode(GS::CharCodeToUtf16(line, CC_WestEuropean), CC_UTF8) : line;
}

}  // namespace

// Values read are converted with the Windows platform sign, whatever the host.
CDataRecorder::CDataRecorder(std::int32_t targetEncoding) : targetEncoding_(targetEncoding), platformSign_(GS::Win_Platform_Sign)
{}

// A file still open is dropped: a C-runtime file is closed, a host file being
// written replaces nothing.
CDataRecorder::~CDataRecorder()
{
    // fclose runs here, before buffer_ is freed with the members, because the stream was given
    // that buffer by setvbuf.
    if (cFile_ != nullptr) std::fclose(cFile_);
}

bool CDataRecorder::IsCountMode() const { return mode_ == ModeCount || mode_ == ModeCountText; }
bool CDataRecorder::IsMemoryMode() const { return mode_ == ModeMemory || mode_ == ModeMemoryText; }
bool CDataRecorder::IsCFileMode() const { return mode_ == ModeCFileBinary || mode_ == ModeCFileText; }
bool CDataRecorder::IsHostFileMode() const
{
    return mode_ == ModeHostFileText || mode_ == ModeHostFileBinary || mode_ == ModeHostFileUtf16;
}

void CDataRecorder::SetPath(const char* path)
{
    // A null path leaves hasPath_ false, and then OpenRead and OpenWrite return 1.
    hasPath_ = path != nullptr;
    path_ = hasPath_ ? path : "";
}

void CDataRecorder::SetMemory(void* block, std::int64_t size)
{
    memoryStart_ = static_cast<char*>(block);
    memoryOffset_ = 0;
    // A negative size gives an empty block; the encoding is forgotten so that the next ReadLine
    // looks for a byte order mark in the new block.
    memorySize_ = std::max<std::int64_t>(size, 0);
    detectedEncoding_ = EncodingUnknown;
}

// ---- Opening and closing ----------------------------------------------------

bool CDataRecorder::TakeTransferBuffer()
{
    // bufferSize_ is tried first; if it is not positive or cannot be allocated, 500 bytes are
    // taken and bufferSize_ is set to match, so later capacity arithmetic uses the real size.
    // False only when even that fails.
    buffer_.reset();
    bufferPosition_ = 0;
    bufferFill_ = 0;
    if (bufferSize_ > 0) buffer_.reset(new (std::nothrow) char[static_cast<std::size_t>(bufferSize_)]);
    if (buffer_ == nullptr)
    {
        bufferSize_ = FallbackBufferSize;
        buffer_.reset(new (std::nothrow) char[FallbackBufferSize]);
    }
    return buffer_ != nullptr;
}

void CDataRecorder::CloseStillOpenFile()
{
    if (cFile_ != nullptr || hostFile_ != nullptr) Close();
}

std::int32_t CDataRecorder::OpenRead()
{
    // 1 is failure and 0 success; count and memory modes have nothing to open.
    if (!hasPath_ || !(IsCFileMode() || IsHostFileMode())) return 1;
    CloseStillOpenFile();
    // Forgotten so that the first ReadLine detects the encoding of this file.
    detectedEncoding_ = EncodingUnknown;
    if (!TakeTransferBuffer()) return 1;
    if (IsCFileMode())
    {
        cFile_ = IO::OpenRegularCFile(path_, mode_ == ModeCFileBinary ? "rb" : "r");
        if (cFile_ == nullptr) return 1;
        // The stream reads through buffer_, which Close frees only after fclose.
        std::setvbuf(cFile_, buffer_.get(), _IOFBF, static_cast<std::size_t>(bufferSize_));
        return 0;
    }
    try
    {
        // Construction may throw as well as report a status; the catch below turns both into 1.
        hostFile_ = std::make_unique<IO::File>(IO::Location(path_), IO::File::Fail);
        if (IsNotFoundStatus(hostFile_->GetStatus()) || hostFile_->Open(IO::File::ReadMode) != 0)
        {
            hostFile_.reset();
            return 1;
        }
        filePosition_ = 0;
        // A UTF-16 host file must start with FF FE; filePosition_ counts the bytes read, so the
        // position starts after the mark.
        if (mode_ == ModeHostFileUtf16)
        {
            unsigned char mark[2] {};
            std::uint64_t read = 0;
            const bool marked = hostFile_->ReadBin(reinterpret_cast<char*>(mark), 2, read) == 0 && read == 2 && mark[0] == 0xFF &&
                                mark[1] == 0xFE;
            filePosition_ = static_cast<std::int64_t>(read);
            if (!marked) return 1;
        }
    }
    catch (...)
    {
        hostFile_.reset();
        return 1;
    }
    return 0;
}

std::int32_t CDataRecorder::OpenWrite()
{
    if (!hasPath_ || !(IsCFileMode() || IsHostFileMode())) return 1;
    CloseStillOpenFile();
    if (!TakeTransferBuffer()) return 1;
    if (IsCFileMode())
    {
        cFile_ = std::fopen(path_.c_str(), mode_ == ModeCFileBinary ? "wb" : "w");
        if (cFile_ == nullptr) return 1;
        std::setvbuf(cFile_, buffer_.get(), _IOFBF, static_cast<std::size_t>(bufferSize_));
    }
    else
    {
        try
        {
            hostFile_ = std::make_unique<IO::File>(IO::Location(path_), IO::File::Create);
            if (hostFile_->GetStatus() != 0 || hostFile_->Open(IO::File::WriteMode) != 0)
            {
                hostFile_.reset();
                return 1;
            }
            filePosition_ = 0;
        }
        catch (...)
        {
            hostFile_.reset();
            return 1;
        }
    }
    // Set only after a successful open: it makes Close flush collected bytes and makes reads on
    // the file fail.
    openedForWriting_ = true;
    return 0;
}

// A host file whose last collected bytes cannot be written reports 1, and the
// file it was to replace stays as it was.
std::int32_t CDataRecorder::Close()
{
    // Gives 1 when fclose fails, or, for a file opened for writing, when the flush or the host
    // close fails; a failed close of a file opened for reading is not reported.
    std::int32_t result = 0;
    if (cFile_ != nullptr)
    {
        if (std::fclose(cFile_) != 0) result = 1;
        cFile_ = nullptr;
        buffer_.reset();
    }
    if (hostFile_ != nullptr)
    {
        // The flush must come before Close, or the collected bytes never reach the file.
        if (openedForWriting_ && !FlushCollected()) result = 1;
        if (hostFile_->Close() != 0 && openedForWriting_) result = 1;
        hostFile_.reset();
        buffer_.reset();
        bufferPosition_ = 0;
        bufferFill_ = 0;
        filePosition_ = 0;
    }
    openedForWriting_ = false;
    return result;
}

// ---- Raw transfers ----------------------------------------------------------

bool CDataRecorder::FitsInMemory(std::size_t n) const
{
    // Zero bytes always fit, even without a block.
    if (n == 0) return true;
    // SetPosition stores any offset in memory mode, so an offset outside the block is caught here.
    if (memoryStart_ == nullptr || memoryOffset_ < 0 || memoryOffset_ > memorySize_) return false;
    return n <= static_cast<std::uint64_t>(memorySize_ - memoryOffset_);
}

bool CDataRecorder::WriteBytes(const void* data, std::size_t n)
{
    // Count mode only adds to the total in memorySize_; the data is not touched, for reads as for
    // writes.
    if (IsCountMode())
    {
        memorySize_ += static_cast<std::int64_t>(n);
        return true;
    }
    if (IsMemoryMode())
    {
        if (!FitsInMemory(n)) return false;
        if (n > 0) std::memcpy(memoryStart_ + memoryOffset_, data, n);
        memoryOffset_ += static_cast<std::int64_t>(n);
        return true;
    }
    if (IsCFileMode()) return cFile_ != nullptr && std::fwrite(data, 1, n, cFile_) == n;
    if (IsHostFileMode()) return WriteHostFile(data, n);
    return false;
}

bool CDataRecorder::ReadBytes(void* data, std::size_t n)
{
    if (IsCountMode())
    {
        memorySize_ += static_cast<std::int64_t>(n);
        return true;
    }
    if (IsMemoryMode())
    {
        if (!FitsInMemory(n)) return false;
        if (n > 0) std::memcpy(data, memoryStart_ + memoryOffset_, n);
        memoryOffset_ += static_cast<std::int64_t>(n);
        return true;
    }
    if (IsCFileMode()) return ReadCFile(data, n);
    if (IsHostFileMode()) return ReadHostFile(data, n);
    return false;
}

// A short read gives the bytes back to the stream and leaves the target as it was.
bool CDataRecorder::ReadCFile(void* data, std::size_t n)
{
    if (cFile_ == nullptr) return false;
    if (n == 0) return true;
    // A temporary keeps the target as it was on a short read; seeking back by the bytes got puts
    // the stream where it was.
    std::vector<char> bytes(n);
    const std::size_t got = std::fread(bytes.data(), 1, n, cFile_);
    if (got != n)
    {
        std::clearerr(cFile_);
        std::fseek(cFile_, -static_cast<long>(got), SEEK_CUR);
        return false;
    }
    std::memcpy(data, bytes.data(), n);
    return true;
}

bool CDataRecorder::FlushCollected()
{
    if (bufferPosition_ == 0) return true;
    const bool written = hostFile_->WriteBin(buffer_.get(), static_cast<std::uint64_t>(bufferPosition_)) == 0;
    if (written)
        filePosition_ += bufferPosition_;
    else
        SyncFilePosition();
    bufferPosition_ = 0;
    return written;
}

// After a failed write the file alone knows how far it got.
void CDataRecorder::SyncFilePosition()
{
    std::int64_t at = 0;
    if (hostFile_->GetPosition(at) == 0) filePosition_ = at;
}

// Bytes are collected in the transfer buffer; a transfer that does not fit into
// it goes to the file directly.
bool CDataRecorder::WriteHostFile(const void* data, std::size_t n)
{
    if (hostFile_ == nullptr || !openedForWriting_) return false;
    const auto capacity = static_cast<std::size_t>(bufferSize_);
    // A transfer that would fill or overflow the buffer flushes it first, so bytes reach the file
    // in order. With capacity 500, 480 collected and n 30: 510 reaches 500, the 480 are written,
    // then the 30 are collected.
    if (static_cast<std::size_t>(bufferPosition_) + n >= capacity && !FlushCollected()) return false;
    if (n >= capacity)
    {
        const bool written = hostFile_->WriteBin(static_cast<const char*>(data), n) == 0;
        if (written)
            filePosition_ += static_cast<std::int64_t>(n);
        else
            SyncFilePosition();
        return written;
    }
    std::memcpy(buffer_.get() + bufferPosition_, data, n);
    bufferPosition_ += static_cast<std::int32_t>(n);
    return true;
}

bool CDataRecorder::ReadHostFile(void* data, std::size_t n)
{
    if (hostFile_ == nullptr || openedForWriting_) return false;
    // Bytes read ahead and not yet handed out.
    const auto buffered = static_cast<std::size_t>(bufferFill_ - bufferPosition_);
    if (n <= buffered)
    {
        if (n > 0) std::memcpy(data, buffer_.get() + bufferPosition_, n);
        bufferPosition_ += static_cast<std::int32_t>(n);
        return true;
    }
    // Failing here leaves the position as it was, before the buffer is touched.
    if (static_cast<std::uint64_t>(GetBytesLeft()) < n) return false;
    if (n > static_cast<std::size_t>(bufferSize_)) return ReadHostFileDirectly(data, n);
    // Refilling keeps the logical position, so a short fill below also leaves it as it was.
    RefillTransferBuffer();
    if (static_cast<std::size_t>(bufferFill_) < n) return false;
    std::memcpy(data, buffer_.get(), n);
    bufferPosition_ = static_cast<std::int32_t>(n);
    return true;
}

// The unread rest moves to the front, the file fills the buffer behind it.
void CDataRecorder::RefillTransferBuffer()
{
    // With fill 500 and position 480, the 20 unread bytes move to the front and up to 480 more are
    // read behind them.
    const std::int32_t buffered = bufferFill_ - bufferPosition_;
    std::memmove(buffer_.get(), buffer_.get() + bufferPosition_, static_cast<std::size_t>(buffered));
    bufferPosition_ = 0;
    bufferFill_ = buffered;
    std::uint64_t read = 0;
    // The status is not looked at; only the count of bytes that arrived moves the fill and
    // filePosition_.
    hostFile_->ReadBin(buffer_.get() + bufferFill_, static_cast<std::uint64_t>(bufferSize_ - bufferFill_), read);
    bufferFill_ += static_cast<std::int32_t>(read);
    filePosition_ += static_cast<std::int64_t>(read);
}

// A transfer larger than the transfer buffer: the buffered bytes, then the rest
// straight from the file.
bool CDataRecorder::ReadHostFileDirectly(void* data, std::size_t n)
{
    // Called only when n exceeds the buffered bytes. The rest is read before anything is copied,
    // so on a short read the file is put back to filePosition_ and the buffer stays valid.
    const auto buffered = static_cast<std::size_t>(bufferFill_ - bufferPosition_);
    std::vector<char> rest(n - buffered);
    std::uint64_t read = 0;
    if (hostFile_->ReadBin(rest.data(), rest.size(), read) != 0 || read != rest.size())
    {
        hostFile_->SetPosition(filePosition_);
        return false;
    }
    std::memcpy(data, buffer_.get() + bufferPosition_, buffered);
    std::memcpy(static_cast<char*>(data) + buffered, rest.data(), rest.size());
    bufferPosition_ = 0;
    bufferFill_ = 0;
    filePosition_ += static_cast<std::int64_t>(read);
    return true;
}

// ---- Typed values -----------------------------------------------------------

bool CDataRecorder::WriteByte(std::uint8_t value) { return WriteBytes(&value, 1); }

bool CDataRecorder::ReadByte(std::uint8_t& value)
{
    // The caller's value is kept when the read fails.
    std::uint8_t read = value;
    if (!ReadBytes(&read, 1)) return false;
    value = read;
    return true;
}

bool CDataRecorder::WriteBool(bool value) { return WriteByte(value ? 1 : 0); }

bool CDataRecorder::ReadBool(bool& value)
{
    std::uint8_t read = value ? 1 : 0;
    if (!ReadBytes(&read, 1)) return false;
    value = read != 0;
    return true;
}

bool CDataRecorder::WriteShort(std::int16_t value) { return WriteBytes(&value, sizeof value); }

bool CDataRecorder::ReadShort(std::int16_t& value)
{
    std::int16_t read = value;
    if (!ReadBytes(&read, sizeof read)) return false;
    // In count mode nothing was read, so read still holds the caller's value and goes back
    // unconverted.
    if (!IsCountMode()) IVShort(static_cast<GS::PlatformSign>(platformSign_), &read);
    value = read;
    return true;
}

bool CDataRecorder::WriteLong(std::int32_t value) { return WriteBytes(&value, sizeof value); }

bool CDataRecorder::ReadLong(std::int32_t& value)
{
    std::int32_t read = value;
    if (!ReadBytes(&read, sizeof read)) return false;
    if (!IsCountMode()) IVLong(static_cast<GS::PlatformSign>(platformSign_), &read);
    value = read;
    return true;
}

bool CDataRecorder::ReadULong(std::uint32_t& value)
{
    std::uint32_t read = value;
    if (!ReadBytes(&read, sizeof read)) return false;
    if (!IsCountMode()) IVULong(static_cast<GS::PlatformSign>(platformSign_), &read);
    value = read;
    return true;
}

bool CDataRecorder::WriteDouble(double value) { return WriteBytes(&value, sizeof value); }

bool CDataRecorder::ReadDouble(double& value)
{
    double read = value;
    if (!ReadBytes(&read, sizeof read)) return false;
    if (!IsCountMode()) IVDouble(static_cast<GS::PlatformSign>(platformSign_), &read);
    value = read;
    return true;
}

bool CDataRecorder::WriteFloat(float value) { return WriteBytes(&value, sizeof value); }

// Composite values are read whole or not at all: a failed part puts the position back.
bool CDataRecorder::WriteCoord(const API_Coord& value) { return WriteDouble(value.x) && WriteDouble(value.y); }

bool CDataRecorder::ReadCoord(API_Coord& value)
{
    // The start position is restored if any part fails, so the stream is not left inside the
    // coordinate.
    const std::int64_t start = GetPosition();
    API_Coord read = value;
    if (!(ReadDouble(read.x) && ReadDouble(read.y)))
    {
        SetPosition(start);
        return false;
    }
    value = read;
    return true;
}

bool CDataRecorder::WriteCoord3D(const API_Coord3D& value)
{
    return WriteDouble(value.x) && WriteDouble(value.y) && WriteDouble(value.z);
}

bool CDataRecorder::ReadCoord3D(API_Coord3D& value)
{
    const std::int64_t start = GetPosition();
    API_Coord3D read = value;
    if (!(ReadDouble(read.x) && ReadDouble(read.y) && ReadDouble(read.z)))
    {
        SetPosition(start);
        return false;
    }
    value = read;
    return true;
}

// The last part (eight bytes) first, then the third, first and second parts.
bool CDataRecorder::WriteGuid(const API_Guid& value)
{
    // clock_seq and node go out as eight raw bytes; the other parts as host integers through
    // WriteShort and WriteLong.
    std::uint8_t last[8];
    std::memcpy(last, value.clock_seq, 2);
    std::memcpy(last + 2, value.node, 6);
    return WriteBytes(last, sizeof last) && WriteShort(static_cast<std::int16_t>(value.time_hi_and_version)) &&
           WriteLong(static_cast<std::int32_t>(value.time_low)) && WriteShort(static_cast<std::int16_t>(value.time_mid));
}

bool CDataRecorder::ReadGuid(API_Guid& value)
{
    const std::int64_t start = GetPosition();
    std::uint8_t last[8];
    // Pre-filled from value, so that count mode, which reads nothing, gives value back unchanged.
    std::memcpy(last, value.clock_seq, 2);
    std::memcpy(last + 2, value.node, 6);
    auto third = static_cast<std::int16_t>(value.time_hi_and_version);
    std::uint32_t first = value.time_low;
    auto second = static_cast<std::int16_t>(value.time_mid);
    if (!(ReadBytes(last, sizeof last) && ReadShort(third) && ReadULong(first) && ReadShort(second)))
    {
        SetPosition(start);
        return false;
    }
    std::memcpy(value.clock_seq, last, 2);
    std::memcpy(value.node, last + 2, 6);
    value.time_hi_and_version = static_cast<std::uint16_t>(third);
    value.time_low = first;
    value.time_mid = static_cast<std::uint16_t>(second);
    return true;
}

// Text modes write the characters without a count before them.
bool CDataRecorder::WriteCount(std::int32_t count, bool countLeftOut) { return countLeftOut || WriteLong(count); }

bool CDataRecorder::WriteCString(const char* text)
{
    // A null text writes as an empty one.
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // ModeHostFileUtf16 is not in this list, so a C string written there still gets its count.
    const bool countLeftOut =
        mode_ == ModeCFileText || mode_ == ModeHostFileText || mode_ == ModeCountText || mode_ == ModeMemoryText;
    if (!WriteCount(static_cast<std::int32_t>(length), countLeftOut)) return false;
    return length == 0 || WriteBytes(text, length);
}

bool CDataRecorder::WriteUnits(const char16_t* units, std::size_t count)
{
    const bool countLeftOut = mode_ == ModeCFileText || mode_ == ModeHostFileText || mode_ == ModeCountText ||
                              mode_ == ModeMemoryText || mode_ == ModeHostFileUtf16;
    if (!WriteCount(static_cast<std::int32_t>(count), countLeftOut)) return false;
    return count == 0 || WriteBytes(units, count * sizeof(char16_t));
}

bool CDataRecorder::WriteUStr(const char16_t* text)
{
    // A null text gives zero units.
    std::size_t length = 0;
    while (text != nullptr && text[length] != 0) ++length;
    return WriteUnits(text, length);
}

bool CDataRecorder::WriteUniString(const GS::UniString& text) { return WriteUnits(text.Units().data(), text.Units().size()); }

// The count is bounded by the bytes left before anything is taken for the units.
bool CDataRecorder::ReadUniString(GS::UniString& text)
{
    const std::int64_t start = GetPosition();
    std::int32_t count = 0;
    if (!ReadLong(count)) return false;
    // A zero or negative count yields an empty text, with the position left after the count.
    if (count <= 0)
    {
        text.Clear();
        return true;
    }
    const auto bytes = static_cast<std::size_t>(count) * sizeof(char16_t);
    // Count mode never runs out, so this test only bounds real data. A count of 3 needs 6 bytes.
    if (static_cast<std::uint64_t>(GetBytesLeft()) < bytes)
    {
        SetPosition(start);
        return false;
    }
    std::u16string units(static_cast<std::size_t>(count), u'\0');
    if (!ReadBytes(units.data(), bytes))
    {
        SetPosition(start);
        return false;
    }
    text = GS::UniString(std::move(units));
    return true;
}

// ---- Lines ------------------------------------------------------------------

void CDataRecorder::DetectEncoding()
{
    // A mark is recognised only when three bytes can be read. A UTF-8 mark is consumed whole;
    // after FF FE the position goes back to start + 2, since the third byte belongs to the text;
    // otherwise back to start.
    const std::int64_t start = GetPosition();
    unsigned char mark[3] {};
    const bool read = ReadBytes(mark, sizeof mark);
    if (read && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
    {
        detectedEncoding_ = EncodingUtf8;
        return;
    }
    if (read && mark[0] == 0xFF && mark[1] == 0xFE)
    {
        detectedEncoding_ = EncodingUtf16LE;
        SetPosition(start + 2);
        return;
    }
    detectedEncoding_ = EncodingCodePage;
    SetPosition(start);
}

// Converts the line to the target encoding and cuts it to the capacity, whole
// characters only. ASCII reads the same in every encoding but UTF-16.
void CDataRecorder::DeliverLine(const std::string& line, char* buffer, unsigned capacity) const
{
    // Any target encoding but UTF-8 means West European.
    const GSCharCode target = targetEncoding_ == EncodingUtf8 ? CC_UTF8 : CC_WestEuropean;
    const bool asRead = detectedEncoding_ != EncodingUtf16LE && IsAscii(line);
    const std::string converted = asRead ? std::string() : ConvertedLine(line, detectedEncoding_, target);
    const std::string& text = asRead ? line : converted;
    // For UTF-8, a cut inside a character drops that character: 6E 61 C3 AF cut to 3 gives 2
    // bytes.
    std::size_t length = std::min<std::size_t>(text.size(), capacity);
    if (target == CC_UTF8 && length < text.size()) length = WholeUtf8Length(text, length);
    std::memcpy(buffer, text.data(), length);
    // Two zero bytes follow the text, so the buffer must hold capacity + 2 bytes.
    buffer[length] = 0;
    buffer[length + 1] = 0;
}

// The bytes from the position on that are at hand without moving it: at least
// `minimum` unless the data ends first.
std::size_t CDataRecorder::PeekBytes(const unsigned char*& at, std::size_t minimum)
{
    if (IsMemoryMode())
    {
        // A memory block gives all of its rest without a copy.
        if (memoryStart_ == nullptr || memoryOffset_ < 0 || memoryOffset_ >= memorySize_) return 0;
        at = reinterpret_cast<const unsigned char*>(memoryStart_ + memoryOffset_);
        return static_cast<std::size_t>(memorySize_ - memoryOffset_);
    }
    if (IsCFileMode())
    {
        if (cFile_ == nullptr) return 0;
        // Reads at least 4096 bytes ahead into cFilePeek_ and seeks back, so the stream position
        // does not move.
        const off_t start = ::ftello(cFile_);
        cFilePeek_.resize(std::max(minimum, CFilePeekSize));
        const std::size_t got = std::fread(cFilePeek_.data(), 1, cFilePeek_.size(), cFile_);
        std::clearerr(cFile_);
        ::fseeko(cFile_, start, SEEK_SET);
        at = cFilePeek_.data();
        return got;
    }
    if (hostFile_ == nullptr || openedForWriting_) return 0;
    // The host file refills only when fewer than minimum bytes are buffered, and gives all
    // buffered bytes.
    if (static_cast<std::size_t>(bufferFill_ - bufferPosition_) < minimum) RefillTransferBuffer();
    at = reinterpret_cast<const unsigned char*>(buffer_.get() + bufferPosition_);
    return static_cast<std::size_t>(bufferFill_ - bufferPosition_);
}

// Moves the position over `n` bytes that PeekBytes gave.
void CDataRecorder::SkipBytes(std::size_t n)
{
    // n must not exceed what PeekBytes gave, so a host file only moves within its buffered bytes.
    if (IsMemoryMode())
        memoryOffset_ += static_cast<std::int64_t>(n);
    else if (IsCFileMode())
        ::fseeko(cFile_, static_cast<off_t>(n), SEEK_CUR);
    else
        bufferPosition_ += static_cast<std::int32_t>(n);
}

// The units up to the line's break, the first `kept` bytes of them into the line.
// Where the rest of a long line is skipped, the reading stops at each of the
// watch's looks, so that it is looked at there.
CDataRecorder::LineEnd CDataRecorder::TakeLineUnits(std::size_t unitSize, std::size_t kept, LineWatch* watch)
{
    for (;;)
    {
        const unsigned char* at = nullptr;
        // Rounded down to whole units: 4095 bytes at hand with UTF-16 give 4094.
        std::size_t length = PeekBytes(at, unitSize) / unitSize * unitSize;
        if (length == 0) return LineEnd::DataEnd;
        // The watch applies only once the line holds its kept bytes and the rest is being skipped.
        // If Look refuses, the line is stopped; else the piece is cut to end at the next look,
        // rounded up to a unit: 3 bytes ahead with 2-byte units give 4.
        if (watch != nullptr && lineBytes_.size() == kept && !IsLineBreak(at, unitSize))
        {
            const std::int64_t position = GetPosition();
            if (position >= watch->NextLook() && !watch->Look(position)) return LineEnd::Stopped;
            const std::int64_t ahead = watch->NextLook() - position;
            if (ahead > 0)
            {
                const auto upToLook = static_cast<std::size_t>(std::min<std::int64_t>(ahead, static_cast<std::int64_t>(length)));
                length = (upToLook + unitSize - 1) / unitSize * unitSize;
            }
        }
        const std::size_t end = FindLineBreak(at, length, unitSize);
        // Bytes past kept are skipped rather than stored.
        lineBytes_.append(reinterpret_cast<const char*>(at), std::min(end, kept - lineBytes_.size()));
        // The position stops on the break, which SkipLineBreaks takes.
        SkipBytes(end);
        // No break in this piece: it is used up whole and the next piece is peeked.
        if (end < length) return LineEnd::Break;
    }
}

// Skips the run of CR and LF units at the position; false when the data ends in it.
bool CDataRecorder::SkipLineBreaks(std::size_t unitSize)
{
    for (;;)
    {
        const unsigned char* at = nullptr;
        const std::size_t length = PeekBytes(at, unitSize) / unitSize * unitSize;
        if (length == 0) return false;
        std::size_t run = 0;
        while (run < length && IsLineBreak(at + run, unitSize)) run += unitSize;
        SkipBytes(run);
        // A unit that is no break ends the run, and the next line starts there.
        if (run < length) return true;
    }
}

// Blank lines never come out: every run of CR and LF units ends one line. A file
// is read in pieces of its transfer buffer, a memory block where it lies.
int CDataRecorder::ReadLine(char* buffer, unsigned capacity, LineWatch* watch)
{
    // UTF-16 host files and count mode read no lines and return LineMoreFollows at once.
    if (!(IsMemoryMode() || IsCFileMode() || mode_ == ModeHostFileText || mode_ == ModeHostFileBinary)) return LineMoreFollows;
    if (detectedEncoding_ == EncodingUnknown) DetectEncoding();
    const std::size_t unitSize = detectedEncoding_ == EncodingUtf16LE ? 2 : 1;
    lineBytes_.clear();
    // Capacity is rounded down to whole units: 255 with UTF-16 keeps 254 bytes.
    const LineEnd end = TakeLineUnits(unitSize, capacity / unitSize * unitSize, watch);
    // The line is last when the data ends inside it or in the breaks after it, so a file ending in
    // a break makes its final line last.
    const bool last = end != LineEnd::Break || !SkipLineBreaks(unitSize);
    // What was taken is delivered also when the watch stopped the line.
    DeliverLine(lineBytes_, buffer, capacity);
    return last ? LineLast : LineMoreFollows;
}

bool CDataRecorder::FindBytes(const char* pattern, std::size_t n)
{
    // An empty pattern is found at once, without moving.
    if (n == 0) return true;
    if (IsCountMode() || pattern == nullptr) return false;
    const std::int64_t start = GetPosition();
    std::vector<char> window(n);
    for (;;)
    {
        const std::int64_t at = GetPosition();
        // On failure the position goes back to where the search began.
        if (static_cast<std::uint64_t>(GetBytesLeft()) < n || !ReadBytes(window.data(), n))
        {
            SetPosition(start);
            return false;
        }
        if (std::memcmp(window.data(), pattern, n) == 0) return true;
        // The next try starts at the first byte after the window's first that equals the pattern's
        // first byte, or past the window: for pattern abc, window xab steps 1 and xyz steps 3.
        std::size_t step = 1;
        while (step < n && window[step] != pattern[0]) ++step;
        SetPosition(at + static_cast<std::int64_t>(step));
    }
}

// ---- Positions and sizes ----------------------------------------------------

std::int64_t CDataRecorder::GetPosition()
{
    // In count mode the position is the total counted so far.
    if (IsCountMode()) return memorySize_;
    if (IsMemoryMode()) return memoryOffset_;
    if (IsCFileMode()) return cFile_ != nullptr ? static_cast<std::int64_t>(::ftello(cFile_)) : 0;
    if (hostFile_ == nullptr) return 0;
    return filePosition_ - bufferFill_ + bufferPosition_;
}

void CDataRecorder::SetPosition(std::int64_t position)
{
    if (IsCountMode())
    {
        memorySize_ = std::max<std::int64_t>(position, 0);
    }
    else if (IsMemoryMode())
    {
        memoryOffset_ = position;
    }
    else if (IsCFileMode())
    {
        if (cFile_ != nullptr) ::fseeko(cFile_, static_cast<off_t>(position), SEEK_SET);
    }
    else if (hostFile_ != nullptr)
    {
        const std::int64_t bufferStart = filePosition_ - bufferFill_;
        // A read position inside the buffered span only moves bufferPosition_: with filePosition_
        // 1500 and fill 500, position 1200 gives bufferPosition_ 200.
        if (!openedForWriting_ && position >= bufferStart && position <= filePosition_)
        {
            bufferPosition_ = static_cast<std::int32_t>(position - bufferStart);
            return;
        }
        // Collected bytes are flushed first so they land at their own place, not at the new
        // position.
        if (openedForWriting_) FlushCollected();
        bufferPosition_ = 0;
        bufferFill_ = 0;
        // If the seek fails, filePosition_ keeps its old value while the buffer is already empty.
        if (hostFile_->SetPosition(position) == 0) filePosition_ = position;
    }
}

std::int64_t CDataRecorder::GetSize()
{
    if (IsCountMode() || IsMemoryMode()) return memorySize_;
    if (IsCFileMode())
    {
        if (cFile_ == nullptr) return 0;
        // The size comes from seeking to the end and back to where the stream was.
        const off_t at = ::ftello(cFile_);
        ::fseeko(cFile_, 0, SEEK_END);
        const off_t size = ::ftello(cFile_);
        ::fseeko(cFile_, at, SEEK_SET);
        return std::max<std::int64_t>(size, 0);
    }
    std::uint64_t length = 0;
    if (hostFile_ == nullptr || hostFile_->GetDataLength(length) != 0) return 0;
    const auto size = static_cast<std::int64_t>(std::min<std::uint64_t>(length, std::numeric_limits<std::int64_t>::max()));
    // While writing, collected bytes are not yet in the file length, so the position counts when
    // it is larger.
    return openedForWriting_ ? std::max(size, GetPosition()) : size;
}

std::int64_t CDataRecorder::GetBytesLeft()
{
    // Count mode never runs out of bytes.
    if (IsCountMode()) return std::numeric_limits<std::int64_t>::max();
    if (IsMemoryMode()) return memoryOffset_ < 0 ? 0 : std::max<std::int64_t>(0, memorySize_ - memoryOffset_);
    return std::max<std::int64_t>(0, GetSize() - GetPosition());
}
