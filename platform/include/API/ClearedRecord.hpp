#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

// The host's records are plain data: nothing clears them but the code that
// declares them, which zero-fills each one before it sets any field. A record that
// also holds strings, vectors or owners keeps its plain fields in a base of their
// own, named by its PlainFields, and only those are zero-filled.
template <typename Record>
Record ClearedRecord()
{
    if constexpr (std::is_trivially_copyable_v<Record>)
    {
        Record record;
        std::memset(static_cast<void*>(&record), 0, sizeof(Record));
        return record;
    }
    else
    {
        using Plain = typename Record::PlainFields;
        static_assert(std::is_base_of_v<Plain, Record>, "a record's plain fields are its base");
        Record record;
        static_cast<Plain&>(record) = ClearedRecord<Plain>();
        return record;
    }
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
