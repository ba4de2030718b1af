/*
 * Keeps the list of per-user measuring records and moves it through a stream. GetCurrentUserData
 * finds or appends the current user's record, Write emits the count and then one record per entry,
 * and Read rebuilds the list from such a stream.
 */
#include "persistence/QuintairData.hpp"

#include "framework/CDataRecorder.hpp"
#include "persistence/ProjectUser.hpp"
#include "persistence/StreamReader.hpp"
#include "persistence/StreamWriter.hpp"

QuintairDataUserData& QuintairData::GetCurrentUserData(const MeasuringState& state, const Survanto& main)
{
    const ProjectUser current = ProjectUser::Current();
    QuintairDataUserData* record = FindUser(current.guid);
    if (record == nullptr)
    {
        QuintairDataUserData added;
        added.CaptureFrom(state, main);
        added.user = current.guid;
        added.userName = current.name;
        Push(added);
        // The pointer is taken after Push, from the last element, where the new record now sits.
        record = &(*this)[GetSize() - 1];
    }
    // An empty name, as for the null user, leaves the stored name unchanged.
    if (!current.name.IsEmpty()) record->userName = current.name;
    return *record;
}

QuintairDataUserData* QuintairData::FindUser(const GS::Guid& user)
{
    for (QuintairDataUserData& record : *this)
        if (record.user == user) return &record;
    return nullptr;
}

bool QuintairData::Write(CDataRecorder& recorder)
{
    StreamWriter writer(recorder);
    writer.Write(static_cast<std::int32_t>(GetSize()));
    for (QuintairDataUserData& record : *this) writer.WriteRecord([&record](CDataRecorder& r) { return record.Write(r); });
    return writer.IsWhole();
}

bool QuintairData::Read(CDataRecorder& recorder, std::int32_t streamVersion)
{
    bool listRead = false;
    return Read(recorder, streamVersion, listRead, std::nullopt);
}

bool QuintairData::Read(CDataRecorder& recorder, std::int32_t streamVersion, bool& listRead,
                        const std::optional<GS::Guid>& soleRecordOwner)
{
    StreamReader reader(recorder);
    std::int32_t count = 0;
    // A sole record whose owner is known is kept however short it was cut.
    const std::int32_t keptCount = soleRecordOwner ? 1 : -1;
    // A count that cannot be accepted returns before Clear, so the list keeps its old records.
    if (!reader.ReadCount(count, QuintairDataUserData::MinimumStreamBytes, keptCount)) return false;
    Clear();
    // Set before any record is read, so it stays true even when the first record breaks off.
    listRead = true;
    for (std::int32_t i = 0; i < count && reader.IsWhole(); ++i)
    {
        QuintairDataUserData record;
        QuintairDataUserData::ReadReach reach;
        // Stop ends the loop through IsWhole, but the partly read record still goes through the
        // steps below.
        if (!record.Read(recorder, streamVersion, reach)) reader.Stop();
        // The owner is supplied only when the list holds exactly one record.
        if (!reach.user && count == 1 && soleRecordOwner)
        {
            record.user = *soleRecordOwner;
            reach.user = true;
        }
        if (!reach.stationRecords) record.KeepStationInModeRecord();
        // A record that never reached its user is discarded, and a failing Add also ends the
        // reading.
        if (reach.user && !Add(record)) reader.Stop();
    }
    return reader.IsWhole();
}
