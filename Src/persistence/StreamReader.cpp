/*
 * Implements the field reads of StreamReader: each scalar read goes through Take, so a failed
 * transfer stops the stream and leaves the field untouched. GUID texts and paths read a string
 * first and convert it afterwards. Counts are read as 32-bit values and checked against the bytes
 * left.
 */
#include "persistence/StreamReader.hpp"

#include "framework/CDataRecorder.hpp"

bool StreamReader::Read(bool& value)
{
    return Take(value, [this](bool& read) { return recorder_.ReadBool(read); });
}

bool StreamReader::Read(std::int16_t& value)
{
    return Take(value, [this](std::int16_t& read) { return recorder_.ReadShort(read); });
}

bool StreamReader::Read(std::int32_t& value)
{
    return Take(value, [this](std::int32_t& read) { return recorder_.ReadLong(read); });
}

bool StreamReader::Read(double& value)
{
    return Take(value, [this](double& read) { return recorder_.ReadDouble(read); });
}

bool StreamReader::Read(API_Guid& value)
{
    return Take(value, [this](API_Guid& read) { return recorder_.ReadGuid(read); });
}

// The recorder refuses a length that reaches past the end of the data.
bool StreamReader::Read(GS::UniString& value)
{
    return Take(value, [this](GS::UniString& read) { return recorder_.ReadUniString(read); });
}

bool StreamReader::ReadGuidText(GS::Guid& value)
{
    GS::UniString text;
    if (!Read(text)) return false;
    GS::Guid read;
    read.FromText(text.ToUtf8());
    value = read;
    return true;
}

bool StreamReader::ReadPath(IO::Location& value)
{
    GS::UniString path;
    if (!Read(path)) return false;
    value = IO::Location(path);
    return true;
}

bool StreamReader::ReadCount(std::int32_t& count, std::int64_t minimumItemBytes)
{
    // A keptCount of -1 never matches, because negative counts are refused first, so every count
    // is bounded by the bytes left.
    return ReadCount(count, minimumItemBytes, -1);
}

bool StreamReader::ReadCount(std::int32_t& count, std::int64_t minimumItemBytes, std::int32_t keptCount)
{
    std::int32_t read = 0;
    if (!Read(read)) return false;
    // With minimumItemBytes 14 and 100 bytes left, a count of 8 needs 112 and stops the stream,
    // while 7 needs 98 and passes. A count equal to keptCount skips only this byte check. The
    // 64-bit product cannot overflow for any 32-bit count.
    if (read < 0 || (read != keptCount && std::int64_t(read) * minimumItemBytes > recorder_.GetBytesLeft()))
    {
        Stop();
        return false;
    }
    count = read;
    return true;
}
