/*
 * Holds one user's measuring record and moves it between the stream, the live measuring state and
 * the main object. Write emits every field in a fixed order. Read follows the same order but skips
 * fields newer than the stream version, and reports in ReadReach how far it got, which
 * QuintairData uses to decide whether a record is kept and where its station goes. CaptureFrom and
 * ApplyTo copy the same set of fields in opposite directions. The reserved values, the user, the
 * user name, automaticPictures and exchangeFile are not copied by either, so they live only in the
 * record and the stream.
 */
#include "persistence/QuintairDataUserData.hpp"

#include "frame/Survanto.hpp"
#include "framework/CDataRecorder.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "persistence/StreamReader.hpp"
#include "persistence/StreamWriter.hpp"

namespace
{

// Stream versions that brought fields.
constexpr std::int32_t PhotoFolderVersion = 2;
constexpr std::int32_t ExchangeFileVersion = 3;
constexpr std::int32_t StationRecordsVersion = 10;
constexpr std::int32_t PerKindVersion = 11;

// Since the station records came, a read record is always in station mode 2.
constexpr std::int16_t StationModeAfterRead = 2;
constexpr std::int16_t InstrumentStationMode = 1;

}  // namespace

bool QuintairDataUserData::Write(CDataRecorder& recorder)
{
    StreamWriter writer(recorder);
    // Write and Read both walk InStreamOrder, so the doubles come out in the order they were
    // written.
    for (const double* value : InStreamOrder()) writer.Write(*value);
    writer.Write(reservedLong);
    writer.Write(stationId);
    writer.Write(activeStationId);
    // The eight values follow the same order as in Read; changing one list without the other
    // shifts every value behind it.
    for (const std::int16_t value : {measuredPointLayer, stationLayer, freeAreaLayer, measuredPointPen, stationPen, freeAreaPen,
                                     stationPointPen, stationPointLayer})
        writer.Write(value);
    writer.Write(referenceHeight);
    // The user GUID travels as text.
    writer.WriteGuidText(user);
    writer.Write(userName);
    writer.Write(reservedShort);
    writer.Write(alignmentPending);
    writer.Write(referenceHeightPending);
    writer.Write(stationMode);
    writer.Write(stationReferenceElement);
    writer.WriteRecord([this](CDataRecorder& r) { return firstStation.Write(r); });
    writer.WriteRecord([this](CDataRecorder& r) { return secondStation.Write(r); });
    // For each kind the pen comes before the layer.
    for (std::size_t kind = 0; kind < KindCount; ++kind)
    {
        writer.Write(perTypePens[kind]);
        writer.Write(perTypeLayers[kind]);
    }
    writer.Write(automaticPictures);
    // Write always emits every field, so its output is read correctly only with the current stream
    // version.
    writer.WritePath(photoFolder);
    writer.Write(thumbnailView);
    writer.Write(exchangeFile);
    return writer.IsWhole();
}

bool QuintairDataUserData::Read(CDataRecorder& recorder, std::int32_t streamVersion)
{
    ReadReach reach;
    return Read(recorder, streamVersion, reach);
}

bool QuintairDataUserData::Read(CDataRecorder& recorder, std::int32_t streamVersion, ReadReach& reach)
{
    StreamReader reader(recorder);
    for (double* value : InStreamOrder()) reader.Read(*value);
    reader.Read(reservedLong);
    reader.Read(stationId);
    reader.Read(activeStationId);
    for (std::int16_t* value : {&measuredPointLayer, &stationLayer, &freeAreaLayer, &measuredPointPen, &stationPen, &freeAreaPen,
                                &stationPointPen, &stationPointLayer})
        reader.Read(*value);
    reader.Read(referenceHeight);
    // The user counts as reached only when its GUID text was read.
    reach.user = reader.ReadGuidText(user);
    reader.Read(userName);
    reader.Read(reservedShort);
    reader.Read(alignmentPending);
    reader.Read(referenceHeightPending);
    // The photo-folder and exchange-file fields are older than the station records but sit behind
    // them. A version 5 stream therefore goes from referenceHeightPending straight to
    // automaticPictures.
    if (streamVersion >= StationRecordsVersion)
    {
        reader.Read(stationMode);
        reader.Read(stationReferenceElement);
        reader.ReadRecord([this](CDataRecorder& r) { return firstStation.Read(r); });
        reader.ReadRecord([this](CDataRecorder& r) { return secondStation.Read(r); });
        reach.stationRecords = reader.IsWhole();
        // A cut record keeps the mode it stored, and reach.stationRecords stays false, so
        // QuintairData moves the station into the record of that mode.
        if (reach.stationRecords) stationMode = StationModeAfterRead;
    }
    if (streamVersion >= PerKindVersion)
    {
        for (std::size_t kind = 0; kind < KindCount; ++kind)
        {
            reader.Read(perTypePens[kind]);
            reader.Read(perTypeLayers[kind]);
        }
    }
    if (streamVersion >= PhotoFolderVersion)
    {
        reader.Read(automaticPictures);
        reader.ReadPath(photoFolder);
        reader.Read(thumbnailView);
    }
    if (streamVersion >= ExchangeFileVersion) reader.Read(exchangeFile);
    return reader.IsWhole();
}

void QuintairDataUserData::KeepStationInModeRecord()
{
    // Mode 1 uses the first station record, and any other mode uses the second; for mode 2, the
    // second record takes stationX, stationY, stationZ and stationAngle.
    StationReference& modeRecord = stationMode == InstrumentStationMode ? firstStation : secondStation;
    modeRecord.position = {stationX, stationY, stationZ};
    modeRecord.angle = stationAngle;
}

void QuintairDataUserData::CaptureFrom(const MeasuringState& state, const Survanto& main)
{
    // Only the MeasuringValues base part of the state is assigned here; the remaining state fields
    // are set one by one below.
    static_cast<MeasuringValues&>(*this) = state;
    referenceHeight = state.referenceHeight;
    alignmentPending = state.alignmentPending;
    referenceHeightPending = state.referenceHeightPending;
    stationMode = state.stationMode;
    stationId = main.stationId;
    activeStationId = main.activeStationId;
    measuredPointLayer = main.measuredPointLayer;
    stationLayer = main.stationLayer;
    freeAreaLayer = main.freeAreaLayer;
    stationPointLayer = main.stationPointLayer;
    measuredPointPen = main.measuredPointPen;
    stationPen = main.stationPen;
    freeAreaPen = main.freeAreaPen;
    stationPointPen = main.stationPointPen;
    perTypeLayers = main.perTypeLayers;
    perTypePens = main.perTypePens;
    stationReferenceElement = main.stationReferenceElement;
    firstStation = main.firstStation;
    secondStation = main.secondStation;
    // The photo settings come from the main object's photo-folder dialog, and ApplyTo writes them
    // back there.
    photoFolder = main.photoFolderDialog.photoFolder;
    thumbnailView = main.photoFolderDialog.largeThumbnails;
}

void QuintairDataUserData::ApplyTo(MeasuringState& state, Survanto& main) const
{
    // Overwrites the MeasuringValues base of the state with this record's values before the
    // separate fields are set.
    static_cast<MeasuringValues&>(state) = *this;
    state.referenceHeight = referenceHeight;
    state.alignmentPending = alignmentPending;
    state.referenceHeightPending = referenceHeightPending;
    state.stationMode = stationMode;
    main.stationId = stationId;
    main.activeStationId = activeStationId;
    main.measuredPointLayer = measuredPointLayer;
    main.stationLayer = stationLayer;
    main.freeAreaLayer = freeAreaLayer;
    main.stationPointLayer = stationPointLayer;
    main.measuredPointPen = measuredPointPen;
    main.stationPen = stationPen;
    main.freeAreaPen = freeAreaPen;
    main.stationPointPen = stationPointPen;
    main.perTypeLayers = perTypeLayers;
    main.perTypePens = perTypePens;
    main.stationReferenceElement = stationReferenceElement;
    main.firstStation = firstStation;
    main.secondStation = secondStation;
    main.photoFolderDialog.photoFolder = photoFolder;
    main.photoFolderDialog.largeThumbnails = thumbnailView;
}
