#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

// The host's records are plain data: nothing clears them but the code that
// declares them, which zero-fills each one before it sets any field.
template <typename Record>
Record ClearedRecord()
{
    static_assert(std::is_trivially_copyable_v<Record>, "only plain records are zero-filled");
    Record record;
    std::memset(static_cast<void*>(&record), 0, sizeof(Record));
    return record;
}

// What a record holds before it is cleared, in sanitizer builds: neither zero nor a
// change mask's marker; its doubles are huge, its integers negative and its bools
// invalid, so that a read of a field nobody set shows. Other builds leave the
// bytes as they are, as the host does.
constexpr std::uint8_t RecordPoisonByte = 0xDE;

template <typename Record>
void PoisonNewRecord([[maybe_unused]] Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>, "only plain records are poisoned");
#ifdef SURVANTO_POISON_RECORDS
    std::memset(static_cast<void*>(&record), RecordPoisonByte, sizeof(Record));
#endif
}
