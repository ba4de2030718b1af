#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <string>
#include <utility>
#include <vector>

#include "DG/FileDialog.hpp"
#include "MarkerFixture.hpp"
#include "ReplacedServices.hpp"
#include "SparseFile.hpp"
#include "frame/MenuIds.hpp"
#include "frame/UInterface.hpp"
#include "framework/OwnChangeCounter.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/PointListLine.hpp"

namespace
{

constexpr short Palette = Survanto::MainPaletteDialogId;

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A line of 1024 bytes: the text, blanks, LF.
std::string KiBLine(const std::string& text) { return text + std::string(1023 - text.size(), ' ') + "\n"; }

// Lines of 64 bytes that hold nothing but blanks.
std::string BlankLines(std::size_t count)
{
    std::string lines;
    for (std::size_t i = 0; i < count; ++i) lines += std::string(63, ' ') + "\n";
    return lines;
}

// The last `count` requests the progress window got.
std::vector<std::string> LastProgressRequests(const SimHost::ProgressWindow& progress, std::size_t count)
{
    const std::size_t from = progress.log.size() > count ? progress.log.size() - count : 0;
    return {progress.log.begin() + static_cast<std::ptrdiff_t>(from), progress.log.end()};
}

// The host's interface requests, the list cut to `cutTo` bytes at the first progress the import shows.
HostServiceSignature::HostInterfaceRequest hostInterfaceRequest = nullptr;
std::string listToCut;
std::int64_t cutTo = 0;
GSErrCode CutAtFirstProgress(HostToken token, std::int32_t code, void* par1, void* par2)
{
    if (code == FourCC("SPRV") && !listToCut.empty())
    {
        EXPECT_EQ(::truncate(listToCut.c_str(), cutTo), 0);
        listToCut.clear();
    }
    return hostInterfaceRequest(token, code, par1, par2);
}

// A decimal comma for C++ streams and, where the system has one, for C's printf.
class CommaLocale
{
public:
    CommaLocale() : before_(std::locale::global(std::locale(std::locale::classic(), new Comma)))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        std::locale::global(before_);
    }

private:
    struct Comma : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    std::locale before_;
};

class PointLists : public MarkerFixture
{
protected:
    void SetUp() override
    {
        MarkerFixture::SetUp();
        Model().content.storeyLevels = {{0, 0.0}, {1, 3.0}};
        DG::ClearRecordedAlerts();
    }

    // A marker placed at a storey's relative elevation, as a measurement leaves it.
    void PlaceMarker(double x, double y, double elevation, std::int16_t storey)
    {
        Model().DefaultsFor(API_ObjectID, 0).record.header.floorInd = storey;
        MeasurePoint(x, y, elevation + Model().content.storeyLevels[storey]);
        Main().currentTool = API_WallID;
        Main().measuringMode = 14;
        Main().PlaceMeasuredPointMarker();
    }

    void OpenMainPalette()
    {
        auto params = ClearedRecord<API_MenuParams>();
        params.menuResID = MainPaletteMenu;
        params.itemIndex = 1;
        Main().HandleMenuCommand(params);
        ASSERT_TRUE(DG::IsOpen(Palette));
    }
    // The palette shows its import button with the mesh tool.
    void OpenMainPaletteToImport()
    {
        OpenMainPalette();
        Host().SelectTool(API_MeshID, 0);
    }

    void Import(const std::string& bytes)
    {
        DG::ClearRecordedAlerts();
        WriteBytes(ListPath(), bytes);
        DG::QueueOpenAnswer(true, {IO::Location(ListPath())});
        Main().ImportPointList();
    }

    std::string ListPath() const { return folder_.path() + "/points.xyz"; }

    // An import read whole or cancelled at a look at its progress, with the markers
    // it placed and the progress it showed.
    struct ProgressCase
    {
        const char* label;
        int cancelAtLook;  // 0: never
        std::size_t markers;
        std::vector<std::string> requests;
    };
    void ExpectProgress(const std::string& bytes, const std::vector<ProgressCase>& cases)
    {
        for (const ProgressCase& c : cases)
        {
            SCOPED_TRACE(c.label);
            Model().content.elements.clear();
            Host().progress_.cancelAt = c.cancelAtLook == 0 ? 0 : Host().progress_.cancelQueries + c.cancelAtLook;
            Import(bytes);
            EXPECT_EQ(PointMarkers().size(), c.markers);
            EXPECT_EQ(LastProgressRequests(Host().progress_, c.requests.size()), c.requests);
            EXPECT_TRUE(DG::RecordedAlerts().empty());
        }
    }

    TempFolder folder_;
};

}  // namespace

TEST(PointListLine, ReadsThreeNumbersOfALine)
{
    struct Case
    {
        const char* line;
        bool read;
        API_Coord3D point;
    };
    const Case cases[] = {
        {"1,5 2,5 3,5", true, {1.5, 2.5, 3.5}},
        {"1 2", false, {}},
        {"1 2 3 4", true, {1, 2, 3}},
        {"2.5m -1 +0.25", true, {2.5, -1, 0.25}},
        {"\t 4\t\t5   6 ", true, {4, 5, 6}},
        {"x y z", false, {}},
        {"1 two 3", false, {}},
        {"", false, {}},
        {"1.5e2 0 0", true, {150, 0, 0}},
        {"1E-2 2,5e1 -3e+0", true, {0.01, 25, -3}},
        {"1e5m 2e 3", true, {100000, 2, 3}},
        {"1e309 0 0", false, {}},
        {"0 -1e309 0", false, {}},
        {"1000000000 -1e9 1e+9", true, {1e9, -1e9, 1e9}},
        {"1000000000,001 0 0", false, {}},
        {"0 -2e9 0", false, {}},
        {"0 0 1e300", false, {}},
        {"1e-400 0 0", true, {0, 0, 0}},
        {"0x1p3 0 0", false, {}},
        {"1.2.3 0 0", false, {}},
        {"1 2 3-4", false, {}},
        {"m2 3 4", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        API_Coord3D point {-7, -7, -7};
        ASSERT_EQ(PointListLine::Read(c.line, point), c.read);
        if (!c.read) continue;
        EXPECT_EQ(point.x, c.point.x);
        EXPECT_EQ(point.y, c.point.y);
        EXPECT_EQ(point.z, c.point.z);
    }
}

// Every measured-point marker, offset added and its height absolute, after the
// byte-order mark; a decimal point whatever the locale.
TEST_F(PointLists, ExportWritesEveryMarkerWithOffsetAndAbsoluteHeight)
{
    PlaceMarker(1, 2, 0.5, 0);
    PlaceMarker(3.25, -4, 0.2, 1);
    Model().content.locationOffset = {100, 50};
    const std::string expected = "\xEF\xBB\xBF"
                                 "101.0000 52.0000 0.5000\r\n103.2500 46.0000 3.2000\r\n";
    ASSERT_EQ(expected.size(), 53u);
    for (const bool comma : {false, true})
    {
        SCOPED_TRACE(comma ? "comma locale" : "C locale");
        std::unique_ptr<CommaLocale> locale;
        if (comma) locale = std::make_unique<CommaLocale>();
        DG::QueueFileAnswer(IO::Location(ListPath()));
        Main().ExportPointList();
        EXPECT_EQ(ReadBytes(ListPath()), expected);
    }
    const DG::FileDialogRecord& dialog = DG::RecordedFileDialogs().back();
    EXPECT_EQ(dialog.title.ToUtf8(), "Messpunkte als XYZ Datei exportieren");
    ASSERT_EQ(dialog.types.size(), 1u);
    EXPECT_EQ(dialog.types[0].text.ToUtf8(), "XYZ Datei");
    EXPECT_EQ(dialog.types[0].extensions.ToUtf8(), "xyz");
    EXPECT_TRUE(DG::RecordedAlerts().empty());
}

// A longer file of an earlier export is replaced whole, no tail of it left.
TEST_F(PointLists, ExportReplacesALongerOldFile)
{
    PlaceMarker(1, 2, 0.5, 0);
    WriteBytes(ListPath(), std::string(500, '9'));
    DG::QueueFileAnswer(IO::Location(ListPath()));
    Main().ExportPointList();
    EXPECT_EQ(ReadBytes(ListPath()), "\xEF\xBB\xBF"
                                     "1.0000 2.0000 0.5000\r\n");
}

TEST_F(PointLists, ExportWithoutMarkersOnlyAlerts)
{
    const std::size_t dialogsBefore = DG::RecordedFileDialogs().size();
    OpenMainPalette();
    DG::ClearRecordedAlerts();
    DG::ChangeItem(Palette, MainPaletteItems::ExportPointListItem, 1.0);
    ASSERT_EQ(DG::RecordedAlerts().size(), 1u);
    const DG::AlertRecord& alert = DG::RecordedAlerts()[0];
    EXPECT_EQ(alert.type, -1);
    EXPECT_EQ(alert.title.ToUtf8(), "Survanto - Fehler!");
    EXPECT_EQ(alert.text1.ToUtf8(), "Keinen Messpunkte zum Exportieren!");
    EXPECT_EQ(alert.button1.ToUtf8(), "OK");
    EXPECT_EQ(DG::RecordedFileDialogs().size(), dialogsBefore);
    EXPECT_EQ(DG::GetItemValue(Palette, MainPaletteItems::ExportPointListItem), 0.0);
}

// One marker per point line at z less the current storey's level, all in one
// undoable command, selected and shown; whatever the encoding and line ends.
TEST_F(PointLists, ImportPlacesAMarkerPerPointLine)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        std::vector<API_Coord3D> points;  // x, y, elevation on storey 1
    };
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("1\0 \0"
                                                                       "2\0 \0"
                                                                       "4\0\r\0\n\0",
                                                                       14);
    const std::vector<Case> cases = {
        {"decimal commas", "1,5 2,5 3,5\r\n", {{1.5, 2.5, 0.5}}},
        {"two numbers, then four", "1 2\n7 8 9 10\n", {{7, 8, 6}}},
        {"a unit behind a number", "2.5m 1 3\n", {{2.5, 1, 0}}},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "1 2 3.5\r\n",
         {{1, 2, 0.5}}},
        {"UTF-16LE with its mark", utf16, {{1, 2, 1}}},
        {"CR only", "1 2 3\r4 5 6\r", {{1, 2, 0}, {4, 5, 3}}},
        {"no final line end", "1 2 3\n4 5 6", {{1, 2, 0}, {4, 5, 3}}},
        {"empty lines between", "\n\n1 2 3\n\n\n", {{1, 2, 0}}},
    };
    Model().DefaultsFor(API_ObjectID, 0).record.header.floorInd = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Model().content.elements.clear();
        const std::size_t stepsBefore = Model().undoSteps.size();
        Import(c.bytes);
        const auto markers = PointMarkers();
        ASSERT_EQ(markers.size(), c.points.size());
        for (std::size_t i = 0; i < markers.size(); ++i)
        {
            const API_Element& marker = markers[i]->record;
            EXPECT_EQ(marker.object.position.x, c.points[i].x);
            EXPECT_EQ(marker.object.position.y, c.points[i].y);
            EXPECT_DOUBLE_EQ(marker.object.elevation, c.points[i].z);
            EXPECT_EQ(marker.header.floorInd, 1);
            EXPECT_EQ(marker.header.layer, FreeAreaLayer);
            EXPECT_EQ(marker.object.sizeA, 0.3);
            EXPECT_EQ(NumberParameter(*markers[i], "zzyzx"), 0.3);
            for (const char* pen : {"penHotPoint", "penHotPointGER", "penHotPointFRA"})
                EXPECT_EQ(NumberParameter(*markers[i], pen), FreeAreaPen);
            EXPECT_TRUE(markers[i]->observed);
        }
        EXPECT_EQ(Main().lastMeasuredPointMarker, markers.back()->record.header.guid);
        EXPECT_EQ(Model().undoSteps.size(), stepsBefore + 1);
        EXPECT_EQ(Model().selection.size(), markers.size());
        EXPECT_TRUE(Model().zoom.has_value());
        EXPECT_EQ(OwnChangeCounterValue(), 0);
    }
    const DG::FileDialogShown& dialog = DG::RecordedOpenDialogs().back();
    EXPECT_EQ(dialog.title.ToUtf8(), "XYZ Datei importieren");
    EXPECT_TRUE(dialog.preview);
    ASSERT_EQ(dialog.filters.size(), 1u);
}

// A list whose lines were not all taken tells how many were taken and skipped,
// as does one of which none was taken; a list taken whole says nothing.
TEST_F(PointLists, ImportTellsTakenAndSkippedLinesWhenNotAllWereTaken)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        std::size_t markers;
        const char* told;  // nullptr: no alert
    };
    std::string utf16be = "\xFE\xFF";
    for (const char c : std::string("1 2 4\r\n5 6 7\r\n")) utf16be += std::string(1, '\0') + c;
    const std::vector<Case> cases = {
        {"every line taken", "1 2 3\r\n\r\n4 5 6\r\n", 2, nullptr},
        {"UTF-16BE", utf16be, 0, "Aus der Punktliste wurden 0 Zeilen übernommen und 2 Zeilen übersprungen."},
        {"no usable line", "X Y Z\r\nno points here\r\n", 0,
         "Aus der Punktliste wurden 0 Zeilen übernommen und 2 Zeilen übersprungen."},
        {"an empty file", "", 0, "Aus der Punktliste wurden 0 Zeilen übernommen und 0 Zeilen übersprungen."},
        {"numbers in other forms", "1 2 3\n0x1p3 0 0\n1e309 0 0\n  \t \n1.5e2 0 0\n", 2,
         "Aus der Punktliste wurden 2 Zeilen übernommen und 2 Zeilen übersprungen."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Model().content.elements.clear();
        Import(c.bytes);
        EXPECT_EQ(PointMarkers().size(), c.markers);
        if (c.told == nullptr)
        {
            EXPECT_TRUE(DG::RecordedAlerts().empty());
            continue;
        }
        ASSERT_EQ(DG::RecordedAlerts().size(), 1u);
        const DG::AlertRecord& alert = DG::RecordedAlerts()[0];
        EXPECT_EQ(alert.type, AlertWarning);
        EXPECT_EQ(alert.title.ToUtf8(), "Survanto - Warnung!");
        EXPECT_EQ(alert.text1.ToUtf8(), c.told);
        EXPECT_EQ(alert.button1.ToUtf8(), "OK");
    }
}

// A line with a coordinate farther than any survey reaches is skipped and counted
// as the other unusable lines are; the points around it are placed as ever.
TEST_F(PointLists, APointBeyondAnySurveyIsSkippedAndCounted)
{
    OpenMainPaletteToImport();
    Model().DefaultsFor(API_ObjectID, 0).record.header.floorInd = 0;
    DG::ClearRecordedAlerts();
    WriteBytes(ListPath(), "1 2 3\n"
                           "10000000000 0 0\n"
                           "4 -1000000000 5\n"
                           "0 1000000000.5 0\n"
                           "0 0 -1e400\n"
                           "6 7 8\n");
    DG::QueueOpenAnswer(true, {IO::Location(ListPath())});
    DG::ChangeItem(Palette, MainPaletteItems::ImportPointListItem, 1.0);
    const std::vector<API_Coord3D> expected = {{1, 2, 3}, {4, -1e9, 5}, {6, 7, 8}};
    const auto markers = PointMarkers();
    ASSERT_EQ(markers.size(), expected.size());
    for (std::size_t i = 0; i < markers.size(); ++i)
    {
        EXPECT_EQ(markers[i]->record.object.position.x, expected[i].x);
        EXPECT_EQ(markers[i]->record.object.position.y, expected[i].y);
        EXPECT_EQ(markers[i]->record.object.elevation, expected[i].z);
    }
    EXPECT_EQ(Model().selection.size(), expected.size());
    ASSERT_EQ(DG::RecordedAlerts().size(), 1u);
    const DG::AlertRecord& alert = DG::RecordedAlerts()[0];
    EXPECT_EQ(alert.type, AlertWarning);
    EXPECT_EQ(alert.text1.ToUtf8(), "Aus der Punktliste wurden 3 Zeilen übernommen und 3 Zeilen übersprungen.");
}

// A long list shows its progress; a cancel keeps the markers placed so far as one
// undo step, selected, and tells no count.
TEST_F(PointLists, ACancelledImportKeepsTheMarkersPlacedSoFarAsOneStep)
{
    std::string bytes;
    for (int i = 1; i <= 200; ++i) bytes += KiBLine(std::to_string(i) + " 0 1");
    // The import looks every 64 KiB read, behind lines 64 and 128: the second answer
    // cancels before line 128 is placed.
    Host().progress_.cancelAt = Host().progress_.cancelQueries + 2;
    const std::size_t stepsBefore = Model().undoSteps.size();
    Import(bytes);
    const auto markers = PointMarkers();
    ASSERT_EQ(markers.size(), 127u);
    EXPECT_EQ(markers.back()->record.object.position.x, 127.0);
    EXPECT_EQ(Main().lastMeasuredPointMarker, markers.back()->record.header.guid);
    EXPECT_EQ(Model().undoSteps.size(), stepsBefore + 1);
    EXPECT_EQ(Model().selection.size(), 127u);
    EXPECT_TRUE(DG::RecordedAlerts().empty());
    const SimHost::ProgressWindow& progress = Host().progress_;
    EXPECT_FALSE(progress.open);
    EXPECT_EQ(progress.title, "XYZ Datei importieren");
    EXPECT_EQ(LastProgressRequests(progress, 5),
              (std::vector<std::string> {"phase XYZ Datei importieren 204800", "65536", "131072", "cancelled", "close"}));
    EXPECT_EQ(OwnChangeCounterValue(), 0);

    ASSERT_TRUE(Model().Undo());
    EXPECT_TRUE(PointMarkers().empty());
}

// A list of few point lines among many blank ones shows its progress and can be
// cancelled: the import looks at it by the bytes read, not by the point lines.
TEST_F(PointLists, ProgressAndCancelGoByTheBytesRead)
{
    // Looks at the first line end at or past each further 64 KiB: 6 + 64 k bytes.
    const std::string bytes = "1 0 1\n" + BlankLines(4800) + "2 0 1\n";
    ASSERT_EQ(bytes.size(), 307212u);
    const std::vector<ProgressCase> cases = {
        {"read whole", 0, 2, {"phase XYZ Datei importieren 307212", "65542", "131078", "196614", "262150", "close"}},
        {"cancelled at the second look", 2, 1, {"phase XYZ Datei importieren 307212", "65542", "131078", "cancelled", "close"}},
    };
    ExpectProgress(bytes, cases);
}

// A file without line breaks, a binary one picked by mistake, is one long line: the
// import looks in every 64 KiB inside it too, and a cancel there ends it at once.
TEST_F(PointLists, ALineThatRunsOnShowsItsProgressAndCanBeCancelledInside)
{
    // A point line that runs on past four 64 KiB marks after the 1 KiB kept of it, then one more point.
    const std::string bytes = "1 0 1 " + std::string(300000 - 6, '#') + "\n2 0 1\n";
    ASSERT_EQ(bytes.size(), 300007u);
    const std::vector<ProgressCase> cases = {
        {"read whole", 0, 2, {"phase XYZ Datei importieren 300007", "65536", "131072", "196608", "262144", "close"}},
        {"cancelled at the first look", 1, 0, {"phase XYZ Datei importieren 300007", "65536", "cancelled", "close"}},
    };
    ExpectProgress(bytes, cases);
}

// A list past 2 GiB: the host counts the progress in 32 bits, so it is shown in
// units of two bytes, the size and the position halved.
TEST_F(PointLists, AListPast2GiBShowsItsProgressInUnitsTheHostCounts)
{
    constexpr std::int64_t Mark = std::int64_t {1} << 31;
    if (!WriteSparseFile(ListPath(), Mark + 9, {{0, "1 0 1\n" + BlankLines(1100)}, {Mark - 2, "7 8 9\n4 5 6"}}))
        GTEST_SKIP() << "the file system keeps no sparse file of 2 GiB here";
    Host().progress_.cancelAt = Host().progress_.cancelQueries + 1;
    DG::QueueOpenAnswer(true, {IO::Location(ListPath())});
    Main().ImportPointList();
    EXPECT_EQ(PointMarkers().size(), 1u);
    // (2^31 + 9) / 2 and (6 + 64 * 1024) / 2, rounded down.
    EXPECT_EQ(LastProgressRequests(Host().progress_, 4),
              (std::vector<std::string> {"phase XYZ Datei importieren 1073741828", "32771", "cancelled", "close"}));
}

// A list cut short while it is read: the points before the cut are placed, and an
// error alert names the file instead of telling the line counts.
TEST_F(PointLists, AListCutWhileReadIsNamedInAnAlert)
{
    std::string bytes;
    for (int i = 1; i <= 200; ++i) bytes += KiBLine(std::to_string(i) + " 0 1");
    ReplacedServices replaced(Host());
    hostInterfaceRequest = REPLACE_HOST_SERVICE(replaced, HostInterfaceRequest, CutAtFirstProgress);
    listToCut = ListPath();
    cutTo = 100 * 1024;
    const std::size_t stepsBefore = Model().undoSteps.size();
    Import(bytes);
    EXPECT_TRUE(listToCut.empty());
    const auto markers = PointMarkers();
    ASSERT_EQ(markers.size(), 100u);
    EXPECT_EQ(markers.back()->record.object.position.x, 100.0);
    EXPECT_EQ(Model().undoSteps.size(), stepsBefore + 1);
    ASSERT_EQ(DG::RecordedAlerts().size(), 1u);
    const DG::AlertRecord& alert = DG::RecordedAlerts()[0];
    EXPECT_EQ(alert.type, AlertError);
    EXPECT_EQ(alert.title.ToUtf8(), "Survanto - Fehler!");
    EXPECT_EQ(alert.text1.ToUtf8(),
              "Die Punktliste \"" + ListPath() +
                  "\" konnte nicht bis zum Ende gelesen werden. Nur die 100 Zeilen davor wurden übernommen.");
    EXPECT_EQ(alert.button1.ToUtf8(), "OK");
}

TEST_F(PointLists, AnEmptyFileOrOneWithoutPointsPlacesAndSelectsNothing)
{
    for (const std::string bytes : {"", "X Y Z\r\nno points here\r\n"})
    {
        Model().selection.clear();
        Import(bytes);
        EXPECT_TRUE(PointMarkers().empty());
        EXPECT_TRUE(Model().selection.empty());
    }
}

// The import takes x and y as they stand: an exported list read back lies off
// by the location offset.
TEST_F(PointLists, ExportedListReadBackMovesByTheOffset)
{
    PlaceMarker(1, 2, 0.5, 0);
    Model().content.locationOffset = {100, 50};
    DG::QueueFileAnswer(IO::Location(ListPath()));
    Main().ExportPointList();
    Model().DefaultsFor(API_ObjectID, 0).record.header.floorInd = 0;
    OpenMainPaletteToImport();
    DG::QueueOpenAnswer(true, {IO::Location(ListPath())});
    DG::ChangeItem(Palette, MainPaletteItems::ImportPointListItem, 1.0);
    const auto markers = PointMarkers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[1]->record.object.position.x, 101.0);
    EXPECT_EQ(markers[1]->record.object.position.y, 52.0);
    EXPECT_EQ(markers[1]->record.object.elevation, 0.5);
    EXPECT_EQ(DG::GetItemValue(Palette, MainPaletteItems::ImportPointListItem), 0.0);
}

TEST_F(PointLists, ImportEndsQuietlyWhenCancelled)
{
    DG::QueueOpenAnswer(false, {});
    Main().ImportPointList();
    EXPECT_TRUE(PointMarkers().empty());
    EXPECT_TRUE(Model().undoSteps.empty());
    EXPECT_TRUE(DG::RecordedAlerts().empty());
}

// A picked file that cannot be read is named in an error alert; nothing is placed,
// and a pipe in the file's place is not waited on.
TEST_F(PointLists, AFileThatCannotBeReadIsNamedInAnErrorAlert)
{
    const std::string pipe = folder_.path() + "/pipe.xyz";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = folder_.path() + "/folder.xyz";
    std::filesystem::create_directory(folder);
    OpenMainPaletteToImport();
    for (const std::string& path : {pipe, folder, folder_.path() + "/missing.xyz"})
    {
        SCOPED_TRACE(path);
        DG::ClearRecordedAlerts();
        DG::QueueOpenAnswer(true, {IO::Location(path)});
        DG::ChangeItem(Palette, MainPaletteItems::ImportPointListItem, 1.0);
        ASSERT_EQ(DG::RecordedAlerts().size(), 1u);
        const DG::AlertRecord& alert = DG::RecordedAlerts()[0];
        EXPECT_EQ(alert.type, AlertError);
        EXPECT_EQ(alert.title.ToUtf8(), "Survanto - Fehler!");
        EXPECT_EQ(alert.text1.ToUtf8(), "Die Punktliste \"" + path + "\" kann nicht gelesen werden.");
        EXPECT_EQ(alert.button1.ToUtf8(), "OK");
        EXPECT_TRUE(PointMarkers().empty());
        EXPECT_TRUE(Model().undoSteps.empty());
        EXPECT_EQ(DG::GetItemValue(Palette, MainPaletteItems::ImportPointListItem), 0.0);
    }
}

TEST_F(PointLists, ARefusedFreeAreaLayerEndsTheImportBeforeTheDialog)
{
    Model().content.layers[FreeAreaLayer].flags = APILay_Hidden;
    AnswerDialogs([](DG::Dialog&) { return DG::Cancel; });
    const std::size_t dialogsBefore = DG::RecordedOpenDialogs().size();
    Main().pointStep = 3;
    Main().ImportPointList();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(Main().pointStep, 0);
    EXPECT_EQ(DG::RecordedOpenDialogs().size(), dialogsBefore);
    EXPECT_TRUE(PointMarkers().empty());
}
