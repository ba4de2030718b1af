/*
 * Tests that the main object writes its window state, preferences stream, project stream and
 * stored blocks as exact byte sequences, and that reading them back restores every field. Helpers
 * build the expected streams field by field with StreamBytes, gated by version the way older
 * streams were laid out, and SetLive copies one SurveyorValues set into both the global measuring
 * state and the main object. The fixture saves the global measuring state before each test and
 * restores it afterwards, and it clears the host's menu texts so a language change can be
 * detected. Further cases read streams of every older version, and damaged streams, and check
 * which fields change and which keep the values set before reading.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DG/DG.hpp"
#include "MainObjectFixture.hpp"
#include "StoredBlock.hpp"
#include "StreamBytes.hpp"
#include "SurveyorRecordBytes.hpp"
#include "Waiting.hpp"
#include "framework/CDataStore.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "palettes/VaroImportPalette.hpp"
#include "persistence/ProjectData.hpp"
#include "persistence/ProjectStream.hpp"
#include "persistence/ReportData.hpp"

namespace
{

using Bytes = std::vector<std::uint8_t>;

// GuidA is the live values' reference element and first-station reference; the golden project
// stream carries it.
constexpr char GuidA[] = "{00112233-4455-6677-8899-AABBCCDDEEFF}";
// GuidB plays the same part in the stored values, so a read that reaches these fields shows as a
// change from GuidA.
constexpr char GuidB[] = "{A0B1C2D3-E4F5-0617-2839-4A5B6C7D8E9F}";

// The example window state: open and docked at (10, 20), 300 wide, 200 high.
const Bytes WindowState {0x01, 0x00, 0x01, 0x01, 0x0A, 0x00, 0x14, 0x00, 0xC8, 0x00, 0x2C, 0x01};

// The store's record header for the name "Survanto", the platform byte and a key.
StreamBytes RecordHeader(const char* key)
{
    // The label characters go in one byte each, with no length prefix and no terminator, because
    // the std::string built from the literal excludes the terminator.
    StreamBytes b;
    b.Bytes({0x11, 0x30});
    for (const char c : std::string("SurvantoModul Header")) b.Byte(static_cast<std::uint8_t>(c));
    b.Bytes({0x0C, 0x07, 0x01});
    // The key is written back to front, so key must hold at least four characters: "MAIN" goes out
    // as 'N', 'I', 'A', 'M'.
    for (int i = 3; i >= 0; --i) b.Byte(static_cast<std::uint8_t>(key[i]));
    return b;
}

// The live state of the golden stream: the first station is in use and agrees
// with the measuring state, so the refresh before writing keeps every value.
const SurveyorValues Live {{1.5, 2.5, 0.25, 10.0, 20.0, 1.0, 0.5, 0.0, 0.0, 0.0, 0.0},
                           u"S1",
                           u"S1",
                           {3, 4, 5, 6},
                           {7, 8, 9, 10},
                           1.25,
                           0,
                           1,
                           1,
                           GuidA,
                           {GuidA, {10.0, 20.0, 1.0}, 0.5, true, 0, 1},
                           {NullGuid, {0.0, 0.0, 0.0}, 0.75, false, 1, 0},
                           12,
                           13,
                           "/photos/site",
                           true};

// What the older fixtures carry.
const SurveyorValues Stored {{-1.0, -2.0, -3.0, -4.0, -5.0, -6.0, -0.125, -8.0, -9.0, -10.0, -11.0},
                             u"7",
                             u"7 b",
                             {21, 22, 23, 24},
                             {25, 26, 27, 28},
                             -1.5,
                             1,
                             0,
                             1,
                             GuidB,
                             {GuidB, {-4.0, -5.0, -6.0}, -0.125, true, 1, 0},
                             {NullGuid, {0.0, 0.0, 0.0}, 0.0, false, 1, 1},
                             31,
                             32,
                             "/stored",
                             false};

// Writes every field of a SurveyorValues into the global measuring state and the main object, so a
// later Write or Read starts from known values.
void SetLive(const SurveyorValues& v, Survanto& main)
{
    MeasuringState& s = measuringState;
    // The pointers follow the order of the eleven stored values, so indexes 3 to 6 are the
    // station's X, Y, Z and angle; v.measured must not hold more than these eleven.
    double* measured[] = {&s.measuredX,    &s.measuredY,      &s.measuredZ,      &s.stationX,       &s.stationY,      &s.stationZ,
                          &s.stationAngle, &s.reservedValue1, &s.reservedValue2, &s.reservedValue3, &s.reservedValue4};
    for (std::size_t i = 0; i < v.measured.size(); ++i) *measured[i] = v.measured[i];
    s.referenceHeight = v.referenceHeight;
    s.alignmentPending = v.alignment;
    s.referenceHeightPending = v.referenceHeightSwitch;
    s.stationMode = v.stationMode;
    main.stationId = GS::UniString::FromUtf16(v.stationId.data(), v.stationId.size());
    main.activeStationId = GS::UniString::FromUtf16(v.activeStationId.data(), v.activeStationId.size());
    main.measuredPointLayer = v.layers[0];
    main.stationLayer = v.layers[1];
    main.freeAreaLayer = v.layers[2];
    main.stationPointLayer = v.layers[3];
    main.measuredPointPen = v.pens[0];
    main.stationPen = v.pens[1];
    main.freeAreaPen = v.pens[2];
    main.stationPointPen = v.pens[3];
    main.stationReferenceElement = APIGuidFromString(v.referenceElement);
    // Both stations are filled by one loop, the first from v.first and the second from v.second.
    const std::pair<StationReference*, StationValues> stations[] = {{&main.firstStation, v.first},
                                                                    {&main.secondStation, v.second}};
    for (const auto& [station, values] : stations)
    {
        station->referenceElement = APIGuidFromString(values.referenceElement);
        station->position = values.position;
        station->angle = values.angle;
        station->inUse = values.inUse;
        station->alignmentPending = values.alignment;
        station->referenceHeightPending = values.referenceHeight;
    }
    // Every per-type layer and pen takes the single kind value, and then slot 0 of both arrays is
    // set to 0; the old-version test relies on slot 0 being 0 and slot 10 holding kindLayer.
    main.perTypeLayers.fill(v.kindLayer);
    main.perTypePens.fill(v.kindPen);
    main.perTypeLayers[0] = main.perTypePens[0] = 0;
    main.photoFolderDialog.photoFolder = IO::Location(v.photoFolder);
    main.photoFolderDialog.largeThumbnails = v.thumbnails;
}

// The station fields of the project stream, by version.
StreamBytes StationFieldBytes(const StationValues& s, std::int32_t version)
{
    // The two int16 switches are written for every version. Only from version 13 on do the angle,
    // the reference GUID and the in-use flag follow, so a version 9 or 10 station holds just the
    // switches.
    StreamBytes b;
    b.I16(s.alignment).I16(s.referenceHeight);
    if (version >= 13) b.F64(s.angle).Guid(s.referenceElement).Bool(s.inUse);
    return b;
}

// The project stream of version 24 over the live values, the flags and the
// import data the golden test sets.
StreamBytes ProjectBytes(const SurveyorValues& v, std::int16_t language = 1)
{
    // The order is: version 24, the leading flag, a user count of 1, that one record's snapshot,
    // and a profile count of 0.
    StreamBytes b;
    b.I32(24).Bool(true).I32(1).Append(SnapshotBytes(v, 24)).I32(0);
    b.Append(StationFieldBytes(v.first, 24)).Append(StationFieldBytes(v.second, 24));
    // These are the switches the golden state sets, with an int16 0 among them.
    b.Bool(true).I16(0).Bool(true).Bool(false);
    b.I16(4).Text(u"C:\\jobs").I32(0);
    // The widths 1 to 7 match the importColumnWidths that SetGoldenState sets.
    for (std::int16_t width = 1; width <= 7; ++width) b.I16(width);
    // The language comes last; the default of 1 matches SetGoldenState, and the read-back test
    // passes 0 because the stream's language is dropped on reading.
    return b.I16(language);
}

// Mirrors SetPreferences field for field: the version, the exchange file, the window state,
// tracking on, raising off, a delay of 400, and the language, which defaults to 2.
StreamBytes PreferencesBytes(std::int16_t language = 2)
{
    StreamBytes b;
    b.I32(24).Text(u"C:\\x.lse").Append(WindowState).Bool(true).Bool(false).I32(400);
    return b.I16(language);
}

// The measuring state is global, so each test's writes to it are undone in TearDown. Clearing the
// menu texts in SetUp leaves only the relabels caused by the test itself.
class MainObjectStream : public MainObjectFixture
{
protected:
    void SetUp() override
    {
        MainObjectFixture::SetUp();
        before_ = measuringState;
        Host().menuTexts_.clear();
    }
    void TearDown() override
    {
        measuringState = before_;
        MainObjectFixture::TearDown();
    }

    // Live values and the switches, import data, widths and language of the golden stream.
    void SetGoldenState()
    {
        SetLive(Live, Main());
        Main().elementCreated = true;
        Main().markerIdsShown = true;
        Main().manualCalibration = true;
        Main().sounds = false;
        Main().importPalette.importData.jobFolder = "C:\\jobs";
        Main().importColumnWidths = {1, 2, 3, 4, 5, 6, 7};
        Main().language = 1;
    }

    void SetPreferences()
    {
        Main().exchangeFile = "C:\\x.lse";
        // The window state can only be set by reading it, so the example bytes are read in. The
        // assertion ends only this helper if the read fails.
        ASSERT_TRUE(ReadFrom(WindowState, [&](CDataRecorder& r) { return Main().ReadState(r); }));
        Main().windowTracking = true;
        Main().windowRaising = false;
        Main().trackingDelay = 400;
        Main().language = 2;
    }

    // The preferences purpose makes Read expect the preferences layout. left, if given, receives
    // what ReadFrom reports as unread, and the tests expect 0 after a complete read.
    bool ReadInto(const Bytes& bytes, bool preferences = false, std::int64_t* left = nullptr)
    {
        return ReadFrom(
            bytes,
            [&](CDataRecorder& r) {
                if (preferences) r.SetPurpose(CDataStore::PreferencesPurpose);
                return Main().Read(r);
            },
            left);
    }

    Bytes WindowStateNow()
    {
        return Written([&](CDataRecorder& r) { return Main().WriteState(r); });
    }

    // A change of language relabels the menus and tells the GDL extension the
    // language plus one: the language changed to, if any.
    std::vector<std::int32_t> LanguageCalls()
    {
        if (Host().menuTexts_.empty()) return {};
        // The fact holds the language plus one, so one is taken off: a fact of "3" yields language
        // 2.
        return {std::stoi(Host().Fact("gdl-language")) - 1};
    }

private:
    MeasuringState before_;
};

// Every case sets up the shared main object, produces bytes, and compares them with the expected
// layout. The cases run in order on one object, so each one keeps whatever earlier cases set and
// did not overwrite.
TEST_F(MainObjectStream, WritesTheBytesOfItsLayouts)
{
    const struct
    {
        const char* name;
        std::function<void(Survanto&)> set;
        std::function<Bytes(Survanto&)> written;
        Bytes expected;
    } cases[] = {
        {"window state", [](Survanto&) {},
         [](Survanto& m) {
             ReadFrom(WindowState, [&](CDataRecorder& r) { return m.ReadState(r); });
             return Written([&](CDataRecorder& r) { return m.WriteState(r); });
         },
         WindowState},
        {"preferences stream, version 24", [this](Survanto&) { SetPreferences(); },
         [](Survanto& m) {
             return Written([&](CDataRecorder& r) {
                 r.SetPurpose(CDataStore::PreferencesPurpose);
                 return m.Write(r);
             });
         },
         PreferencesBytes().bytes},
        {"project stream, version 24", [this](Survanto&) { SetGoldenState(); },
         [](Survanto& m) { return Written([&](CDataRecorder& r) { return m.Write(r); }); }, ProjectBytes(Live).bytes},
        {"preferences block", [this](Survanto&) { SetPreferences(); },
         [this](Survanto& m) {
             // Failure yields empty bytes so the comparison reports a mismatch rather than
             // dereferencing an absent block. The stored block must also carry version 24.
             if (!m.SavePreferences() || !Host().preferences_ || Host().preferences_->version != 24) return Bytes {};
             return Host().preferences_->bytes;
         },
         RecordHeader("GLOB").Append(PreferencesBytes()).bytes},
        {"project module data", [this](Survanto&) { SetGoldenState(); },
         [this](Survanto& m) { return m.SaveModuleData() ? Model().moduleData[""].bytes : Bytes {}; },
         RecordHeader("MAIN").Append(ProjectBytes(Live)).bytes},
        {"report module data",
         [](Survanto& m) {
             m.report.records.Clear();
             m.report.GetCurrentUserData().lines.Add("line");
         },
         [this](Survanto& m) { return m.SaveReportData() ? Model().moduleData["REPORT"].bytes : Bytes {}; },
         RecordHeader("MAIN").I32(1).Text(NullGuidText).I16(0).Text(u"").I32(1).Text(u"line").bytes},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The user list is emptied so each case writes only the records it creates itself.
        Main().userData.Clear();
        c.set(Main());
        EXPECT_EQ(c.written(Main()), c.expected);
    }
}

// Written again after reading, the stream shows every field restored, the live
// state taken from the current user's record (read back in station mode 2), and
// the language kept: the project's is read and dropped.
TEST_F(MainObjectStream, ProjectStreamReadBackRestoresTheFieldsAndTheLiveState)
{
    SetGoldenState();
    const Bytes bytes = Written([&](CDataRecorder& r) { return Main().Write(r); });
    // Every field the stream holds is overwritten with a different value, so the checks after
    // reading prove the read restored it.
    SetLive(Stored, Main());
    Main().elementCreated = Main().markerIdsShown = Main().manualCalibration = false;
    Main().sounds = true;
    Main().importPalette.importData.jobFolder.Clear();
    Main().importColumnWidths = Survanto::DefaultImportColumnWidths;
    Main().language = 0;
    Main().userData.Clear();

    // The value -1 is not a possible result, so it shows whether ReadInto stored a count.
    std::int64_t left = -1;
    ASSERT_TRUE(ReadInto(bytes, false, &left));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Main().streamVersion, 24);
    EXPECT_EQ(measuringState.stationX, 10.0);
    EXPECT_EQ(Main().stationId.ToUtf8(), "S1");
    SurveyorValues expected = Live;
    // The read puts the live state into station mode 2, while Live holds mode 1, so the expected
    // stream differs from the written one in that field only, apart from the language.
    expected.stationMode = 2;
    // A language of 0 is expected because the read drops the stream's language 1 and keeps the 0
    // set above.
    EXPECT_EQ(Written([&](CDataRecorder& r) { return Main().Write(r); }), ProjectBytes(expected, 0).bytes);
    EXPECT_TRUE(LanguageCalls().empty());
}

// Values a stream must not reach unless it holds them.
void SetBeforeReading(Survanto& main)
{
    SetLive(Live, main);
    main.elementCreated = main.markerIdsShown = main.manualCalibration = false;
    main.sounds = true;
    main.importPalette.importData.jobFolder = "kept";
    main.importColumnWidths = Survanto::DefaultImportColumnWidths;
    main.language = 0;
    main.exchangeFile = "kept";
    main.windowTracking = false;
    main.userData.Clear();
    // This creates the current user's record with the name "kept", leaving exactly one record in
    // the list.
    main.userData.GetCurrentUserData(measuringState, main).userName = "kept";
}

// Checks the fields SetBeforeReading set which come after the gates of the older streams.
void ExpectLaterFieldsKept(const Survanto& main)
{
    EXPECT_FALSE(main.markerIdsShown);
    EXPECT_FALSE(main.manualCalibration);
    EXPECT_TRUE(main.sounds);
    EXPECT_EQ(main.importPalette.importData.jobFolder.ToUtf8(), "kept");
    EXPECT_EQ(main.importColumnWidths, Survanto::DefaultImportColumnWidths);
}

// Checks the first and last of the eleven stored values and the stored reference height.
void ExpectStoredMeasuredValues()
{
    EXPECT_EQ(measuringState.measuredX, -1.0);
    EXPECT_EQ(measuringState.reservedValue4, -11.0);
    EXPECT_EQ(measuringState.referenceHeight, -1.5);
}

// The version 16 station fields include the angle, GUID and in-use flag, since the version is at
// least 13. The stream ends after the switches, so it has no import data, widths or language.
StreamBytes Version16()
{
    StreamBytes b;
    b.I32(16).Bool(true).I32(1).Append(SnapshotBytes(Stored, 16)).I32(0);
    b.Append(StationFieldBytes(Stored.first, 16)).Append(StationFieldBytes(Stored.second, 16));
    return b.Bool(true).I16(0).Bool(true).Bool(false);
}

StreamBytes Version10()
{
    StreamBytes b;
    b.I32(10).Bool(true).I32(1).Append(SnapshotBytes(Stored, 10)).I32(0);
    // Only the two switches of this station are written, both 0, where Stored.first has an
    // alignment of 1. Its GUID, angle and in-use flag never enter a version 10 stream, which is
    // why the checks find the stored record's values for those fields.
    const StationValues first {GuidA, {}, 9.0, false, 0, 0};
    return b.Append(StationFieldBytes(first, 10)).Append(StationFieldBytes(first, 10));
}

TEST_F(MainObjectStream, OlderProjectStreamsAreReadByTheirVersionGates)
{
    const struct
    {
        const char* name;
        Bytes bytes;
        bool preferences;
        std::function<void(const Survanto&)> check;
    } cases[] = {
        {"version 16 reads up to the sounds; import data, widths and language stay", Version16().bytes, false,
         [](const Survanto& m) {
             ExpectStoredMeasuredValues();
             EXPECT_EQ(m.stationId.ToUtf8(), "7");
             EXPECT_EQ(measuringState.stationMode, 2);
             EXPECT_EQ(m.perTypeLayers[5], 31);
             EXPECT_EQ(m.firstStation.referenceElement, APIGuidFromString(GuidB));
             EXPECT_EQ(m.firstStation.alignmentPending, 1);
             EXPECT_EQ(m.firstStation.referenceHeightPending, 0);
             EXPECT_TRUE(m.markerIdsShown);
             EXPECT_TRUE(m.manualCalibration);
             EXPECT_FALSE(m.sounds);
             EXPECT_EQ(m.importPalette.importData.jobFolder.ToUtf8(), "kept");
             EXPECT_EQ(m.importColumnWidths, Survanto::DefaultImportColumnWidths);
             // After reading, the user list holds a single record.
             EXPECT_EQ(m.userData.GetSize(), 1u);
         }},
        {"version 16 in the preferences is project data", Version16().bytes, true,
         [](const Survanto& m) {
             ExpectStoredMeasuredValues();
             EXPECT_TRUE(m.manualCalibration);
             // A version 16 stream read for the preferences is taken as project data, so the
             // exchange file is not touched.
             EXPECT_EQ(m.exchangeFile.ToUtf8(), "kept");
         }},
        {"version 10 reads only the station switches", Version10().bytes, false,
         [](const Survanto& m) {
             ExpectStoredMeasuredValues();
             EXPECT_EQ(m.firstStation.alignmentPending, 0);
             EXPECT_EQ(m.firstStation.referenceHeightPending, 0);
             EXPECT_EQ(m.firstStation.angle, Stored.first.angle);
             EXPECT_EQ(m.firstStation.referenceElement, APIGuidFromString(GuidB));
             EXPECT_TRUE(m.firstStation.inUse);
             EXPECT_EQ(m.perTypeLayers[5], 1);
             ExpectLaterFieldsKept(m);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetBeforeReading(Main());
        std::int64_t left = -1;
        EXPECT_TRUE(ReadInto(c.bytes, c.preferences, &left));
        EXPECT_EQ(left, 0);
        // Every case sets elementCreated from the stream's leading flag and leaves the running
        // language of 0 and the menus as they were.
        EXPECT_TRUE(Main().elementCreated);
        EXPECT_EQ(Main().language, 0);
        EXPECT_TRUE(LanguageCalls().empty());
        c.check(Main());
    }
}

// A stream older than the user list, item by item as such streams were written:
// the eleven values from version 3, one dropped int32 in version 5 only, the
// station ids and the markers (int16 each) from version 6, the station-point
// pen and layer from version 7, the reference height from version 5.
constexpr std::int16_t OldStationId = 3;
// The old int16 station ids are read back as text: 3 becomes "3" and 2 becomes "2".
constexpr std::int16_t OldActiveStationId = 2;

StreamBytes OldStream(std::int32_t version)
{
    // Versions 1 and 2 hold only the version and the leading flag.
    StreamBytes b;
    b.I32(version).Bool(true);
    if (version >= 3)
        for (const double value : Stored.measured) b.F64(value);
    // The int32 written only in version 5 is read and discarded; none of the checks finds its 99.
    if (version == 5) b.I32(99);
    if (version >= 6)
    {
        b.I16(OldStationId).I16(OldActiveStationId);
        b.I16(Stored.layers[0]).I16(Stored.layers[1]).I16(Stored.layers[2]);
        b.I16(Stored.pens[0]).I16(Stored.pens[1]).I16(Stored.pens[2]);
    }
    if (version >= 7) b.I16(Stored.pens[3]).I16(Stored.layers[3]);
    // The reference height is present from version 5 on, but it is written last, after the
    // markers.
    if (version >= 5) b.F64(Stored.referenceHeight);
    return b;
}

// A project of every version before the user list opens without an alert; each
// value its version holds reaches the measuring state and the main object and
// is saved again with the current user's record, everything else stays.
TEST_F(MainObjectStream, OldProjectsOpenWithEveryValueTheirVersionHolds)
{
    // Versions 1 to 7 cover every layout that predates the user list.
    for (std::int32_t version = 1; version < 8; ++version)
    {
        SCOPED_TRACE("version " + std::to_string(version));
        SetBeforeReading(Main());
        DG::ClearRecordedAlerts();
        Model().moduleData[""].bytes = RecordHeader("MAIN").Append(OldStream(version)).bytes;
        // This is cleared so the check below proves the stream's leading flag set it.
        Main().elementCreated = false;
        ASSERT_TRUE(Main().LoadModuleData());
        // An alert is raised here only if the read flagged damage, and none is expected.
        Main().TellDamagedData();
        EXPECT_TRUE(DG::RecordedAlerts().empty());
        EXPECT_EQ(Main().streamVersion, version);
        EXPECT_TRUE(Main().elementCreated);

        // Fields a version does not hold keep the Live values that SetBeforeReading put in place.
        const SurveyorValues& measured = version >= 3 ? Stored : Live;
        EXPECT_EQ(measuringState.measuredX, measured.measured[0]);
        EXPECT_EQ(measuringState.stationY, measured.measured[4]);
        EXPECT_EQ(measuringState.stationAngle, measured.measured[6]);
        EXPECT_EQ(measuringState.reservedValue4, measured.measured[10]);
        const double referenceHeight = version >= 5 ? Stored.referenceHeight : Live.referenceHeight;
        EXPECT_EQ(measuringState.referenceHeight, referenceHeight);
        const SurveyorValues& markers = version >= 6 ? Stored : Live;
        EXPECT_EQ(Main().stationId.ToUtf8(), version >= 6 ? "3" : "S1");
        EXPECT_EQ(Main().activeStationId.ToUtf8(), version >= 6 ? "2" : "S1");
        EXPECT_EQ(Main().measuredPointLayer, markers.layers[0]);
        EXPECT_EQ(Main().stationLayer, markers.layers[1]);
        EXPECT_EQ(Main().freeAreaLayer, markers.layers[2]);
        EXPECT_EQ(Main().measuredPointPen, markers.pens[0]);
        EXPECT_EQ(Main().stationPen, markers.pens[1]);
        EXPECT_EQ(Main().freeAreaPen, markers.pens[2]);
        // One layer and pen served every kind of element then.
        EXPECT_EQ(Main().perTypeLayers[0], version >= 6 ? Stored.layers[0] : 0);
        EXPECT_EQ(Main().perTypeLayers[10], version >= 6 ? Stored.layers[0] : Live.kindLayer);
        EXPECT_EQ(Main().perTypePens[5], version >= 6 ? Stored.pens[0] : Live.kindPen);
        const SurveyorValues& stationPoints = version >= 7 ? Stored : Live;
        EXPECT_EQ(Main().stationPointPen, stationPoints.pens[3]);
        EXPECT_EQ(Main().stationPointLayer, stationPoints.layers[3]);
        ASSERT_EQ(Main().userData.GetSize(), 1u);
        EXPECT_EQ(Main().userData[0].userName.ToUtf8(), "kept");
        ExpectLaterFieldsKept(Main());

        // Saving writes the current user's record, which is found under a default GUID, with the
        // values just read.
        ASSERT_TRUE(Main().SaveModuleData());
        ProjectData saved;
        ASSERT_TRUE(ReadStoredBlock(Model().moduleData[""].bytes, saved));
        const QuintairDataUserData* surveyor = saved.userData.FindUser(GS::Guid());
        ASSERT_NE(surveyor, nullptr);
        EXPECT_EQ(surveyor->measuredX, measured.measured[0]);
        EXPECT_EQ(surveyor->referenceHeight, referenceHeight);
        EXPECT_EQ(surveyor->stationId.ToUtf8(), version >= 6 ? "3" : "S1");
        EXPECT_EQ(surveyor->measuredPointPen, markers.pens[0]);
        EXPECT_EQ(surveyor->stationPointLayer, stationPoints.layers[3]);
    }
}

// Streams of the user list before its records held station records: the
// surveyor's record, then from version 9 the profiles and both stations' switches.
StreamBytes UserListStreamBeforeStationRecords(std::int32_t version)
{
    // Version 9 adds the profile count of 0 and both stations' switches in the pre-version-13
    // layout, which is switches only.
    StreamBytes b;
    b.I32(version).Bool(true).I32(1).Append(SnapshotBytes(Stored, version));
    if (version >= 9) b.I32(0).Append(StationFieldBytes(Stored.first, 9)).Append(StationFieldBytes(Stored.second, 9));
    return b;
}

// A version-24 stream whose only record breaks off five units into its user GUID
// text: the eleven values and the reserved int32 (92 bytes), the station ids "7"
// and "7 b" (6 and 10), the eight markers (16), the reference height (8), the
// text's count (4) and 10 bytes of it.
StreamBytes RecordCutInsideItsUser()
{
    // The record must be at least 146 bytes long, since 92 + 6 + 10 + 16 + 8 + 4 + 10 = 146.
    const Bytes record = SnapshotBytes(Stored, 24).bytes;
    StreamBytes b;
    b.I32(24).Bool(true).I32(1);
    return b.Append(Bytes(record.begin(), record.begin() + 92 + 6 + 10 + 16 + 8 + 4 + 10));
}

// A project whose stream holds its station but no station records is opened:
// the project reset keeps the station read, and so do the next save and the
// next opening. The station is the 4th to 7th of the eleven stored values.
TEST_F(MainObjectStream, ProjectsWithoutStationRecordsKeepTheirStationThroughOpeningSavingAndReopening)
{
    // Only the cut record is damaged, and it is expected to raise exactly one alert when opened.
    struct Case
    {
        std::string name;
        StreamBytes stream;
        bool damaged;
    };
    std::vector<Case> cases;
    for (std::int32_t version = 3; version < 8; ++version)
        cases.push_back({"version " + std::to_string(version), OldStream(version), false});
    for (const std::int32_t version : {8, 9})
        cases.push_back({"version " + std::to_string(version), UserListStreamBeforeStationRecords(version), false});
    cases.push_back({"a record cut inside its user", RecordCutInsideItsUser(), true});
    const auto expectStoredStation = [] {
        EXPECT_EQ(measuringState.stationX, -4.0);
        EXPECT_EQ(measuringState.stationY, -5.0);
        EXPECT_EQ(measuringState.stationZ, -6.0);
        EXPECT_EQ(measuringState.stationAngle, -0.125);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DG::ClearRecordedAlerts();
        SimHost::ProjectModel old;
        old.moduleData[""].bytes = RecordHeader("MAIN").Append(c.stream).bytes;
        // Opening queues one command, and running it performs the load.
        Host().OpenProject("old", old);
        ASSERT_EQ(Host().RunPendingCommands(), 1);
        EXPECT_EQ(DG::RecordedAlerts().size(), c.damaged ? 1u : 0u);
        // Every case ends in station mode 2 with the station taken from the stored values.
        EXPECT_EQ(measuringState.stationMode, 2);
        expectStoredStation();

        ASSERT_TRUE(Main().SaveModuleData());
        ProjectData saved;
        ASSERT_TRUE(ReadStoredBlock(Model().moduleData[""].bytes, saved));
        const QuintairDataUserData* surveyor = saved.userData.FindUser(GS::Guid());
        ASSERT_NE(surveyor, nullptr);
        EXPECT_EQ(surveyor->stationX, -4.0);
        EXPECT_EQ(surveyor->stationAngle, -0.125);

        DG::ClearRecordedAlerts();
        // The model is copied so that reopening reads exactly what this save wrote. The result is
        // the current version, with no alert.
        const SimHost::ProjectModel resaved = Model();
        Host().OpenProject("old", resaved);
        ASSERT_EQ(Host().RunPendingCommands(), 1);
        EXPECT_TRUE(DG::RecordedAlerts().empty());
        EXPECT_EQ(Main().streamVersion, ProjectStream::CurrentVersion);
        expectStoredStation();
    }
}

// The language changes only when it is one of the three and differs from the running one. A
// version 18 stream ends after the window state, so tracking stays off and the delay stays at 250.
TEST_F(MainObjectStream, PreferencesRestoreTheWindowTrackingAndChangeOnlyAnotherLanguage)
{
    const struct
    {
        const char* name;
        Bytes bytes;
        std::int32_t runningLanguage;
        std::vector<std::int32_t> languageCalls;
        bool tracking;
    } cases[] = {
        {"version 24 with another language", PreferencesBytes().bytes, 0, {2}, true},
        {"version 24 in the running language", PreferencesBytes().bytes, 2, {}, true},
        {"a language outside the three", PreferencesBytes(7).bytes, 0, {}, true},
        {"version 18 holds no tracking", StreamBytes {}.I32(18).Text(u"C:\\x.lse").Append(WindowState).bytes, 0, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Host().menuTexts_.clear();
        Main().exchangeFile = "before";
        Main().windowTracking = false;
        Main().trackingDelay = 250;
        Main().language = c.runningLanguage;
        std::int64_t left = -1;
        EXPECT_TRUE(ReadInto(c.bytes, true, &left));
        EXPECT_EQ(left, 0);
        EXPECT_EQ(Main().exchangeFile.ToUtf8(), "C:\\x.lse");
        EXPECT_EQ(WindowStateNow(), WindowState);
        EXPECT_TRUE(Main().RestoresWindowState());
        EXPECT_EQ(Main().windowTracking, c.tracking);
        EXPECT_EQ(Main().trackingDelay, c.tracking ? 400 : 250);
        EXPECT_EQ(LanguageCalls(), c.languageCalls);
        // When a change happened, the language becomes the value that was announced; otherwise the
        // running language stays.
        EXPECT_EQ(Main().language, c.languageCalls.empty() ? c.runningLanguage : c.languageCalls.front());
    }
    // This returns the main object to language 0 after the cases that switched it to 2.
    Main().SetLanguage(0);
}

// A window state cut short restores nothing: the palette would open at 0 x 0.
TEST_F(MainObjectStream, WindowStateCutShortRestoresNothing)
{
    // Only five of the twelve window-state bytes are kept.
    const Bytes cutState(WindowState.begin(), WindowState.begin() + 5);
    const Bytes bytes = StreamBytes {}.I32(24).Text(u"C:\\x.lse").Append(cutState).bytes;
    Main().windowTracking = false;
    EXPECT_FALSE(ReadInto(bytes, true));
    EXPECT_EQ(Main().exchangeFile.ToUtf8(), "C:\\x.lse");
    EXPECT_FALSE(Main().RestoresWindowState());
    // After the failed read, the written state keeps its first two bytes and writes zeros for the
    // rest.
    EXPECT_EQ(WindowStateNow(), Bytes({0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Main().windowTracking);
}

// Works on a copy and overwrites the bytes starting at offset with the patch; offset plus the
// patch size must lie within the bytes.
Bytes Patched(Bytes bytes, std::size_t offset, std::initializer_list<std::uint8_t> patch)
{
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// Works on a copy and inverts every bit of one byte.
Bytes Flipped(Bytes bytes, std::size_t offset)
{
    bytes[offset] ^= 0xFF;
    return bytes;
}

// Reading stops at the damage, at once, and nothing behind it changes; the live
// state takes what was read of the current user's record, which in this solo
// project is also the only record, damaged before naming its user.
TEST_F(MainObjectStream, DamagedStreamsStopAtTheDamage)
{
    const Bytes project = ProjectBytes(Live).bytes;
    const std::size_t userCount = 5;
    // The user count sits at byte 5, after the int32 version and the one-byte flag. After the
    // four-byte count come 88 bytes of eleven doubles and a four-byte int32, so the station id's
    // length begins at 5 + 4 + 88 + 4 = 101.
    const std::size_t stationIdLength = userCount + 4 + 88 + 4;
    const std::size_t profileCount = userCount + 4 + SnapshotBytes(Live, 24).bytes.size();
    // The profile count of 0 is followed by the first station's two int16 switches, four bytes,
    // and then its eight-byte angle; the truncated case keeps only three bytes of that angle.
    const std::size_t firstStationAngle = profileCount + 4 + 4;
    const struct
    {
        const char* name;
        Bytes bytes;
        bool preferences;
        bool listRead;
    } cases[] = {
        {"truncated inside a station angle", Bytes(project.begin(), project.begin() + firstStationAngle + 3), false, true},
        {"flipped byte in the user count", Flipped(project, userCount + 3), false, false},
        {"user count 2^31-1", Patched(project, userCount, {0xFF, 0xFF, 0xFF, 0x7F}), false, false},
        {"station id longer than the stream", Patched(project, stationIdLength, {0xF0, 0xFF, 0xFF, 0x7F}), false, true},
        {"profile count 2^31-1", Patched(project, profileCount, {0xFF, 0xFF, 0xFF, 0x7F}), false, true},
        {"exchange path longer than the stream", Patched(PreferencesBytes().bytes, 4, {0xF0, 0xFF, 0xFF, 0x7F}), true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetBeforeReading(Main());
        // The stored values are set after SetBeforeReading, so measuredX shows whether the damaged
        // read passed the record on to the live state.
        SetLive(Stored, Main());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadInto(c.bytes, c.preferences));
        // A huge count must fail at once instead of looping through it; HangGuard bounds the time
        // the read may take.
        EXPECT_LT(std::chrono::steady_clock::now() - start, HangGuard) << "the read ran through a count it cannot hold";
        ExpectLaterFieldsKept(Main());
        EXPECT_EQ(Main().exchangeFile.ToUtf8(), "kept");
        EXPECT_FALSE(Main().windowTracking);
        EXPECT_FALSE(Main().RestoresWindowState());
        // The live state takes the record's values only in the cases where the list was read,
        // meaning the damage lies after the user count.
        EXPECT_EQ(measuringState.measuredX, c.listRead ? Live.measured[0] : Stored.measured[0]);
    }
}

}  // namespace
