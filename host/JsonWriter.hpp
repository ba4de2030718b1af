#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SimHost
{

// Compact JSON appended to a text as it is written, without a tree of it: a number
// as the shortest text that reads back the same (a fraction always with its point
// or exponent, so that it reads back as one), a text escaped as JSON needs; a text
// that is not UTF-8 throws, as JSON has no room for it.
class JsonWriter
{
public:
    explicit JsonWriter(std::string& text) : text_(text) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    // Bytes as the host's files write them: upper-case hex pairs separated by blanks.
    JsonWriter& Hex(const std::uint8_t* bytes, std::size_t count);
    JsonWriter& Hex(const std::vector<std::uint8_t>& bytes) { return Hex(bytes.data(), bytes.size()); }
    // A number that is not finite is written as null.
    JsonWriter& Number(double value);
    JsonWriter& Integer(std::int64_t value);
    JsonWriter& Bool(bool value);

private:
    void Separate();

    std::string& text_;
    bool separate_ = false;
};

}  // namespace SimHost
