// The demo's E57 file of two posed scans, written by the E57 test writer: this test
// writes it again and expects the committed bytes. With SURVANTO_WRITE_FIXTURE set
// a file that differs is written anew, and the test still fails, so that the new
// bytes are seen and committed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "E57ImportFixture.hpp"

namespace fs = std::filesystem;

namespace
{

constexpr std::uint64_t Points = 3000;
constexpr std::uint64_t Columns = 300;
constexpr double RowHeight = 0.27;

struct WallRun
{
    double x0, y0, x1, y1;
};

// Two rooms side by side, joined by a door 1 m wide in their shared wall at x = 5
// (y 2.5 to 3.5): the west room 5 m x 6 m, the east room 5 m x 4 m. Each scanner
// sees the walls of its own room and, through the door, a strip of the other
// room's far wall (y 1.67 to 4.33 from either station).
const std::vector<WallRun> WestRoomSeen = {{0, 0, 0, 6},   {0, 6, 5, 6}, {5, 6, 5, 3.5},
                                           {5, 2.5, 5, 0}, {5, 0, 0, 0}, {10, 5.0 / 3, 10, 13.0 / 3}};
const std::vector<WallRun> EastRoomSeen = {{10, 1, 10, 5}, {10, 5, 5, 5}, {5, 5, 5, 3.5},
                                           {5, 2.5, 5, 1}, {5, 1, 10, 1}, {0, 5.0 / 3, 0, 13.0 / 3}};

// The point at the given share of the walls' whole length, in world coordinates.
std::array<double, 2> AlongWalls(const std::vector<WallRun>& walls, double share)
{
    double total = 0.0;
    for (const WallRun& w : walls) total += std::hypot(w.x1 - w.x0, w.y1 - w.y0);
    double left = share * total;
    for (const WallRun& w : walls)
    {
        const double length = std::hypot(w.x1 - w.x0, w.y1 - w.y0);
        if (left <= length) return {w.x0 + (w.x1 - w.x0) * left / length, w.y0 + (w.y1 - w.y0) * left / length};
        left -= length;
    }
    return {walls.back().x1, walls.back().y1};
}

// A scan of the walls one scanner sees: 300 columns along them, ten rows 0.27 m
// apart from the floor up, each point given in the scanner's own frame (turned by
// the pose's angle about z and moved by its translation into the world), shaded by
// its height.
e57test::ScanLayout RoomScan(const std::string& name, const std::vector<WallRun>& walls, double turn,
                             std::array<double, 3> station, bool warm)
{
    e57test::ScanLayout scan;
    scan.name = name;
    scan.fields = {{"cartesianX", e57test::FieldKind::Double},          {"cartesianY", e57test::FieldKind::Double},
                   {"cartesianZ", e57test::FieldKind::Double},          {"colorRed", e57test::FieldKind::Integer, 0, 255},
                   {"colorGreen", e57test::FieldKind::Integer, 0, 255}, {"colorBlue", e57test::FieldKind::Integer, 0, 255}};
    scan.recordCount = Points;
    scan.pose = e57test::Pose {std::array<double, 4> {std::cos(turn / 2), 0, 0, std::sin(turn / 2)}, station};
    scan.source = [walls, turn, station, warm](std::uint64_t r, e57test::FieldValue* v) {
        const std::array<double, 2> world = AlongWalls(walls, (double(r % Columns) + 0.5) / double(Columns));
        const double dx = world[0] - station[0], dy = world[1] - station[1];
        const auto row = static_cast<std::int64_t>(r / Columns);
        v[0].real = dx * std::cos(turn) + dy * std::sin(turn);
        v[1].real = -dx * std::sin(turn) + dy * std::cos(turn);
        v[2].real = double(row) * RowHeight - station[2];
        v[3].integer = warm ? 200 : 50;
        v[4].integer = 70 + row * 15;
        v[5].integer = warm ? 50 : 200;
    };
    return scan;
}

void WriteTwoPosedScans(const std::string& path)
{
    const double quarter = 3.14159265358979323846 / 2;
    e57test::E57TestWriter writer;
    writer.addScan(RoomScan("Nord", WestRoomSeen, 0.0, {2, 3, 0}, true));
    writer.addScan(RoomScan("Ost", EastRoomSeen, quarter, {8, 3, 0.5}, false));
    writer.write(path);
}

TEST(PosedScansFixture, IsWhatTheWriterWrites)
{
    const fs::path committed = fs::path(SURVANTO_SOURCE_DIR) / "scenarios/data/two-posed-scans.e57";
    TempFolder folder;
    const std::string written = folder.path() + "/two.e57";
    WriteTwoPosedScans(written);
    const bool same = FileBytes(written) == FileBytes(committed.string());
    EXPECT_TRUE(same) << committed << " is not what the writer writes";
    if (!same && std::getenv("SURVANTO_WRITE_FIXTURE") != nullptr) WriteTwoPosedScans(committed.string());
}

}  // namespace
