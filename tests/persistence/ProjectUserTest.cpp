/*
 * Tests how project user records are kept per teamwork user: what the host reports about users,
 * which record the main object and the report pick as current, and how reading stored records
 * relates to the live measuring state. Each test runs in a MainObjectFixture with a main object.
 * The fixture saves and restores the process-wide measuringState around each test. Join makes the
 * project a teamwork project and sets its current user. CurrentSnapshot returns the main object's
 * record for that user, finding it or adding one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "MainObjectFixture.hpp"
#include "StreamBytes.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "persistence/QuintairData.hpp"
#include "persistence/ReportData.hpp"

namespace
{

// Converts the host's teamwork GUID for a user id into a GS::Guid, so it can be compared with the
// user fields of stored records.
GS::Guid GuidOfUser(std::int16_t id) { return APIGuid2GSGuid(SimHost::Teamwork::GuidOfUser(id)); }

// The measuring state is process-wide: each test leaves it as it found it.
class ProjectUsers : public MainObjectFixture
{
protected:
    void SetUp() override
    {
        MainObjectFixture::SetUp();
        // The copy is taken after the base SetUp, so it holds the state as the fixture left it.
        before_ = measuringState;
    }
    void TearDown() override
    {
        // Restored before the base TearDown, so the next test starts from the saved state.
        measuringState = before_;
        MainObjectFixture::TearDown();
    }

    // Each call adds or switches the current teamwork user. In HostTellsTheTeamworkUsers, Join(1)
    // then Join(2) leaves user 2 current and two users listed.
    void Join(std::int16_t id, const char* name) { Host().project_.teamwork.SetCurrentUser(id, name); }
    // Returns a reference into Main().userData. Repeated calls for the same user return the same
    // element, as SoloProjectKeepsOneRecordOfTheNullGuid checks.
    QuintairDataUserData& CurrentSnapshot() { return Main().userData.GetCurrentUserData(measuringState, Main()); }

private:
    MeasuringState before_;
};

TEST_F(ProjectUsers, HostTellsTheTeamworkUsers)
{
    auto project = ClearedRecord<API_ProjectInfo>();
    ASSERT_EQ(HostEnvironmentRequest(FourCC("PROJ"), &project, nullptr), NoError);
    // Before any Join the project is solo, so the sharing request below is expected to fail.
    EXPECT_FALSE(project.teamwork);
    auto sharing = ClearedRecord<API_SharingInfo>();
    EXPECT_NE(HostEnvironmentRequest(FourCC("SHAR"), &sharing, nullptr), NoError);

    Join(1, "bert");
    Join(2, "anna");
    ASSERT_EQ(HostEnvironmentRequest(FourCC("PROJ"), &project, nullptr), NoError);
    EXPECT_TRUE(project.teamwork);
    EXPECT_EQ(project.userId, 2);
    ASSERT_EQ(HostEnvironmentRequest(FourCC("SHAR"), &sharing, nullptr), NoError);
    ASSERT_EQ(sharing.nUsers, 2);
    // Reads the second user's entry as raw bytes, so its fields are checked at fixed byte offsets.
    const auto* entry = reinterpret_cast<const std::uint8_t*>(&sharing.users[1]);
    // u"anna" is five char16_t including the terminator, so 10 bytes compares the name with its
    // ending zero.
    EXPECT_EQ(std::memcmp(entry, u"anna", 10), 0);
    const API_Guid anna = SimHost::Teamwork::GuidOfUser(2);
    EXPECT_EQ(std::memcmp(entry + 1024, &anna, 16), 0);
    std::int16_t id = 0;
    // memcpy reads the two-byte id without assuming the offset is aligned for int16_t.
    std::memcpy(&id, entry + 1040, 2);
    EXPECT_EQ(id, 2);
}

TEST_F(ProjectUsers, SoloProjectKeepsOneRecordOfTheNullGuid)
{
    // In a solo project both lists hold one record with a null GUID, and repeated lookups add no
    // more.
    QuintairDataUserData& snapshot = CurrentSnapshot();
    EXPECT_EQ(&CurrentSnapshot(), &snapshot);
    ASSERT_EQ(Main().userData.GetSize(), 1u);
    EXPECT_TRUE(snapshot.user.IsNull());

    ReportUserData& reported = Main().report.GetCurrentUserData();
    EXPECT_EQ(&Main().report.GetCurrentUserData(), &reported);
    ASSERT_EQ(Main().report.records.GetSize(), 1u);
    EXPECT_TRUE(reported.user.IsNull());
    EXPECT_TRUE(reported.name.IsEmpty());
}

TEST_F(ProjectUsers, TeamworkUserFindsTheirRecordUnderTheirCurrentName)
{
    QuintairDataUserData earlier;
    earlier.user = GuidOfUser(2);
    earlier.userName = "anna.old";
    earlier.stationId = "S4";
    // Seeds a null-GUID record at index 0 and Anna's stale record at index 1. The report gets only
    // Anna's stale record.
    Main().userData.Add(QuintairDataUserData {});
    Main().userData.Add(earlier);
    ReportUserData reported;
    reported.user = GuidOfUser(2);
    reported.name = "anna.old";
    Main().report.records.Add(reported);

    Join(1, "bert");
    Join(2, "anna");
    // Anna's record is found by GUID, not by name. Its name is refreshed to the current "anna"
    // while other fields, such as stationId "S4", are kept.
    EXPECT_EQ(&CurrentSnapshot(), &Main().userData[1]);
    EXPECT_EQ(Main().userData[1].userName.ToUtf8(), "anna");
    EXPECT_EQ(Main().userData[1].stationId.ToUtf8(), "S4");
    EXPECT_EQ(&Main().report.GetCurrentUserData(), &Main().report.records[0]);
    EXPECT_EQ(Main().report.records[0].name.ToUtf8(), "anna");

    Join(1, "bert");
    EXPECT_EQ(CurrentSnapshot().user, GuidOfUser(1));
    EXPECT_EQ(Main().report.GetCurrentUserData().name.ToUtf8(), "bert");
    // Switching to Bert appends one record to each list: 3 = null record + Anna + Bert, and 2 =
    // Anna + Bert in the report.
    EXPECT_EQ(Main().userData.GetSize(), 3u);
    EXPECT_EQ(Main().report.records.GetSize(), 2u);
}

TEST_F(ProjectUsers, NewRecordIsTakenFromTheLiveState)
{
    measuringState.measuredX = 12.0;
    measuringState.referenceHeight = 1.5;
    measuringState.stationMode = 1;
    Main().stationId = "S7";
    Main().stationPointPen = 44;
    Main().perTypeLayers[3] = 9;
    Main().secondStation.angle = 0.75;
    Main().photoFolderDialog.photoFolder = IO::Location(std::string("/photos"));
    // Joining after setting the live values means Carl's new record must be copied from them.
    Join(3, "carl");

    const QuintairDataUserData& snapshot = CurrentSnapshot();
    EXPECT_EQ(snapshot.user, GuidOfUser(3));
    EXPECT_EQ(snapshot.userName.ToUtf8(), "carl");
    EXPECT_EQ(snapshot.measuredX, 12.0);
    EXPECT_EQ(snapshot.referenceHeight, 1.5);
    EXPECT_EQ(snapshot.stationMode, 1);
    EXPECT_EQ(snapshot.stationId.ToUtf8(), "S7");
    EXPECT_EQ(snapshot.stationPointPen, 44);
    EXPECT_EQ(snapshot.perTypeLayers[3], 9);
    EXPECT_EQ(snapshot.secondStation.angle, 0.75);
    EXPECT_EQ(snapshot.photoFolder.ToPath(), "/photos");
    // The exchange file and automaticPictures were not set here, so these lines show the values a
    // new record gets from elsewhere.
    EXPECT_EQ(snapshot.exchangeFile.ToUtf8(), "C:\\temp\\vezadovi4vuz.lse");
    EXPECT_FALSE(snapshot.automaticPictures);
}

// A list read from stored data (as a teamwork merge reads one) is data only:
// the live state changes when the caller applies the current user's record.
TEST_F(ProjectUsers, ReadListChangesTheLiveStateOnlyWhenApplied)
{
    QuintairData stored;
    QuintairDataUserData other;
    other.user = GuidOfUser(1);
    other.stationId = "S1";
    QuintairDataUserData own;
    own.user = GuidOfUser(2);
    own.measuredX = 5.0;
    own.stationId = "S5";
    own.firstStation.angle = 0.5;
    stored.Add(other);
    stored.Add(own);
    // Serialises the two-user list to bytes before any live state is changed.
    const auto bytes = Written([&](CDataRecorder& r) { return stored.Write(r); });

    Join(2, "anna");
    // Live values that differ from both stored records, so any change made by the read would be
    // visible.
    measuringState.measuredX = 1.0;
    Main().stationId = "live";
    QuintairData read;
    ASSERT_TRUE(ReadFrom(bytes, [&](CDataRecorder& r) { return read.Read(r, 24); }));
    ASSERT_EQ(read.GetSize(), 2u);
    EXPECT_EQ(measuringState.measuredX, 1.0);
    EXPECT_EQ(Main().stationId.ToUtf8(), "live");

    // With Anna (user 2) current, the lookup finds the stored record `own`, and ApplyTo copies it
    // into the live state and the main object.
    read.GetCurrentUserData(measuringState, Main()).ApplyTo(measuringState, Main());
    // The count stays 2 because the current user's record existed, so the lookup added none.
    EXPECT_EQ(read.GetSize(), 2u);
    EXPECT_EQ(measuringState.measuredX, 5.0);
    EXPECT_EQ(measuringState.stationMode, 2);
    EXPECT_EQ(Main().stationId.ToUtf8(), "S5");
    EXPECT_EQ(Main().firstStation.angle, 0.5);
}

// The project's one user record, cut inside its user GUID text after the
// reference height: in a solo project it can only be the surveyor's and what was
// read of it is applied; in a teamwork project it may be anybody's and is left out.
TEST_F(ProjectUsers, LoneRecordCutInsideItsUserIsTheSurveyorsOnlyInASoloProject)
{
    StreamBytes stream;
    // Builds one stored record field by field. It carries the values expected below in the solo
    // pass: 5.0, "7", 25 and the reference height 2.5. It ends with a null-GUID user text.
    stream.I32(24).Bool(false).I32(1).F64(5.0).Zeros(80).I32(0).Text(u"7").Text(u"0");
    for (const std::int16_t value : {21, 22, 23, 25, 26, 27, 28, 24}) stream.I16(value);
    stream.F64(2.5).Text(u"00000000-0000-0000-0000-000000000000");
    std::vector<std::uint8_t> bytes = stream.bytes;
    // Drops the last 60 bytes, that is 30 two-byte units, ending the stream inside the GUID text
    // so the read fails.
    bytes.resize(bytes.size() - 2 * 30);

    for (const bool teamwork : {false, true})
    {
        SCOPED_TRACE(teamwork ? "teamwork" : "solo");
        if (teamwork) Join(2, "anna");
        // Clearing the records makes each pass read into an empty list.
        Main().userData.Clear();
        measuringState.measuredX = 1.0;
        measuringState.referenceHeight = 1.0;
        Main().stationId = "live";
        Main().measuredPointPen = 3;
        // Read reports failure because the bytes end early, yet the solo pass still applies the
        // fields read before the cut.
        EXPECT_FALSE(ReadFrom(bytes, [&](CDataRecorder& r) { return Main().Read(r); }));
        EXPECT_EQ(measuringState.measuredX, teamwork ? 1.0 : 5.0);
        EXPECT_EQ(measuringState.referenceHeight, teamwork ? 1.0 : 2.5);
        EXPECT_EQ(Main().stationId.ToUtf8(), teamwork ? "live" : "7");
        EXPECT_EQ(Main().measuredPointPen, teamwork ? 3 : 25);
        // One record either way: in the teamwork pass it is a record for the current user Anna,
        // not the cut one.
        ASSERT_EQ(Main().userData.GetSize(), 1u);
        EXPECT_EQ(Main().userData[0].user, teamwork ? GuidOfUser(2) : GS::Guid());
    }
}

}  // namespace
