/*
 * Writes and reads the project data stream in one fixed order, with version gates so that an older
 * stream fills only the fields it held and leaves the others as they were. Write always emits
 * CurrentVersion followed by every field. Reading is split so the caller can read the version
 * first, then call ReadUsers and then ReadRest, in that order, because each consumes the stream
 * where the previous one stopped. NoteStop after each part records the first part in which the
 * reader stopped being whole, for FirstUnreadPart. The private helpers cover the station layouts
 * of each version and the values of streams older than the user list.
 */
#include "persistence/ProjectStream.hpp"

#include <string>

#include "persistence/QuintairData.hpp"
#include "persistence/StationReference.hpp"
#include "persistence/StreamReader.hpp"
#include "persistence/StreamWriter.hpp"
#include "pointclouds/VaroImportData.hpp"
#include "profiles/SectionPalette.hpp"

namespace
{

// Stream versions that brought fields.
constexpr std::int32_t OldMeasuredValuesVersion = 3;
constexpr std::int32_t OldDroppedValueVersion = 5;
constexpr std::int32_t OldReferenceHeightVersion = 5;
constexpr std::int32_t OldMarkerVersion = 6;
constexpr std::int32_t OldStationPointVersion = 7;
constexpr std::int32_t ProfilesVersion = 9;
constexpr std::int32_t StationSwitchesVersion = 9;
constexpr std::int32_t MarkerIdsVersion = 12;
constexpr std::int32_t StationDetailsVersion = 13;
constexpr std::int32_t ReservedVersion = 14;
constexpr std::int32_t ManualCalibrationVersion = 15;
constexpr std::int32_t SoundsVersion = 16;
constexpr std::int32_t ImportDataVersion = 20;
constexpr std::int32_t ColumnWidthsVersion = 22;

}  // namespace

void ProjectStream::Write(StreamWriter& writer)
{
    writer.Write(CurrentVersion);
    writer.Write(fields_.elementCreated);
    writer.WriteRecord([this](CDataRecorder& r) { return fields_.userData.Write(r); });
    writer.WriteRecord([this](CDataRecorder& r) { return fields_.sectionPalette.WriteProfiles(r); });
    WriteStation(writer, fields_.firstStation);
    WriteStation(writer, fields_.secondStation);
    writer.Write(fields_.markerIdsShown);
    // A zero stands in the reserved slot that ReadRest skips from ReservedVersion on.
    writer.Write(std::int16_t {0});
    writer.Write(fields_.manualCalibration);
    writer.Write(fields_.sounds);
    writer.WriteRecord([this](CDataRecorder& r) { return fields_.importData.Write(r); });
    // The widths carry no count; ReadRest reads back the same fixed number of values.
    for (const std::int16_t width : fields_.importColumnWidths) writer.Write(width);
    writer.Write(static_cast<std::int16_t>(fields_.language));
}

bool ProjectStream::ReadUsers(StreamReader& reader, std::int32_t version, QuintairDataUserData& oldValues,
                              const std::optional<GS::Guid>& soleRecordOwner)
{
    bool listRead = false;
    reader.Read(fields_.elementCreated);
    // A version 7 stream goes through ReadOldValues, while version 8 and later read the user list
    // record.
    if (version < UserListVersion)
        ReadOldValues(reader, version, oldValues);
    else
        reader.ReadRecord([&](CDataRecorder& r) { return fields_.userData.Read(r, version, listRead, soleRecordOwner); });
    NoteStop(reader, StoredPart::UserData);
    return listRead;
}

void ProjectStream::ReadRest(StreamReader& reader, std::int32_t version)
{
    // Each field is read only from the version that brought it. A version 9 stream, for example,
    // reads the profiles and both stations' switches, then jumps to NoteStop with the markers,
    // calibration and sounds unchanged.
    if (version >= ProfilesVersion)
        reader.ReadRecord([&](CDataRecorder& r) { return fields_.sectionPalette.ReadProfiles(r, version); });
    NoteStop(reader, StoredPart::Profiles);
    if (version >= StationSwitchesVersion)
    {
        ReadStation(reader, version, fields_.firstStation);
        ReadStation(reader, version, fields_.secondStation);
    }
    if (version >= MarkerIdsVersion) reader.Read(fields_.markerIdsShown);
    if (version >= ReservedVersion)
    {
        std::int16_t reserved = 0;
        // The reserved value is read only to move past it.
        reader.Read(reserved);
    }
    if (version >= ManualCalibrationVersion) reader.Read(fields_.manualCalibration);
    if (version >= SoundsVersion) reader.Read(fields_.sounds);
    NoteStop(reader, StoredPart::Stations);
    if (version >= ImportDataVersion) reader.ReadRecord([this](CDataRecorder& r) { return fields_.importData.Read(r); });
    if (version >= ColumnWidthsVersion)
    {
        for (std::int16_t& width : fields_.importColumnWidths) reader.Read(width);
        std::int16_t storedLanguage = 0;
        // The stored language is read to move past it and is then dropped, so `fields_.language`
        // keeps the caller's value.
        reader.Read(storedLanguage);
    }
    NoteStop(reader, StoredPart::OrthophotoJobs);
}

void ProjectStream::NoteStop(const StreamReader& reader, StoredPart part)
{
    // Only the first stop is kept; later parts of a broken stream leave it unchanged.
    if (!reader.IsWhole() && !firstUnread_) firstUnread_ = part;
}

// The stream keeps a station's switches, angle, marker and in-use flag here;
// its position travels in the per-user records.
void ProjectStream::WriteStation(StreamWriter& writer, const StationReference& station)
{
    writer.Write(station.alignmentPending);
    writer.Write(station.referenceHeightPending);
    writer.Write(station.angle);
    writer.Write(station.referenceElement);
    writer.Write(station.inUse);
}

void ProjectStream::ReadStation(StreamReader& reader, std::int32_t version, StationReference& station)
{
    reader.Read(station.alignmentPending);
    reader.Read(station.referenceHeightPending);
    // Before version 13 only the two switches were stored, so the angle, the reference element and
    // the in-use flag keep their values.
    if (version < StationDetailsVersion) return;
    reader.Read(station.angle);
    reader.Read(station.referenceElement);
    reader.Read(station.inUse);
}

// Station ids were numbers before they became texts; "0" still means none.
void ProjectStream::ReadOldStationId(StreamReader& reader, GS::UniString& id)
{
    std::int16_t number = 0;
    // When the read fails, the id keeps its old text; otherwise the number 5 becomes "5", and 0
    // becomes "0".
    if (reader.Read(number)) id = GS::UniString(std::to_string(number));
}

void ProjectStream::ReadOldValues(StreamReader& reader, std::int32_t version, QuintairDataUserData& values)
{
    if (version >= OldMeasuredValuesVersion)
    {
        for (double* value : values.InStreamOrder()) reader.Read(*value);
        // Such a stream holds no station records.
        values.KeepStationInModeRecord();
    }
    // Only version 5 held this value; it is read to move past it and is discarded.
    if (version == OldDroppedValueVersion)
    {
        std::int32_t dropped = 0;
        reader.Read(dropped);
    }
    if (version >= OldMarkerVersion)
    {
        ReadOldStationId(reader, values.stationId);
        ReadOldStationId(reader, values.activeStationId);
        for (std::int16_t* value : {&values.measuredPointLayer, &values.stationLayer, &values.freeAreaLayer,
                                    &values.measuredPointPen, &values.stationPen, &values.freeAreaPen})
            reader.Read(*value);
        // One layer and pen served every kind of element then.
        if (reader.IsWhole())
        {
            values.perTypeLayers.fill(values.measuredPointLayer);
            values.perTypePens.fill(values.measuredPointPen);
        }
    }
    if (version >= OldStationPointVersion)
    {
        reader.Read(values.stationPointPen);
        reader.Read(values.stationPointLayer);
    }
    // The reference height came with version 5 but sits behind the fields of versions 6 and 7. A
    // version 7 stream therefore reads the measured values, the ids, layers and pens, the station
    // point, and then the height.
    if (version >= OldReferenceHeightVersion) reader.Read(values.referenceHeight);
}
