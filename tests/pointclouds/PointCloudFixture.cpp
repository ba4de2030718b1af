/*
 * Helpers and a fixture for point-cloud tests. PointList feeds its points to a PointFileSet in
 * slices, Point and BoxOf build inputs, and FileBytes reads back what was written. SetUp copies
 * the point-cloud template into a fresh Templates folder and loads three library folders in a
 * fixed order. The other methods look up the loaded parts and read their sections and parameters.
 */
#include "PointCloudFixture.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "LibraryServices.hpp"
#include "MarkerSupport.hpp"
#include "pointclouds/PointCloudTemplate.hpp"

namespace fs = std::filesystem;

void PointList::Deliver(PointFileSet& files)
{
    ++deliveries;
    // Slices hold at most chunk_ points, so 600 points with chunk_ 256 go as 256, 256 and 88.
    // deliveries counts calls, not slices.
    for (std::size_t at = 0; at < points_.size(); at += chunk_)
        files.Take(points_.data() + at, std::min<std::size_t>(chunk_, points_.size() - at));
}

CloudPoint Point(double x, double y, double z, double r, double g, double b, std::uint32_t level)
{
    CloudPoint point;
    point.position = {x, y, z};
    point.colour = {r, g, b};
    point.level = level;
    return point;
}

PointCloudBox BoxOf(const std::vector<CloudPoint>& points)
{
    PointCloudBox box;
    // i == 0 marks the first point, as PutInCalls does with its first corner. An empty list gives
    // a box that Add never touched.
    for (std::size_t i = 0; i < points.size(); ++i) box.Add(points[i].position, i == 0);
    return box;
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // An unopenable path gives an empty vector rather than an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PointCloudFixture::SetUp()
{
    MainObjectFixture::SetUp();
    const fs::path templates = fs::path(folder_.path()) / "Templates";
    fs::create_directories(templates);
    fs::copy_file(fs::path(SURVANTO_SOURCE_DIR) / "tests/pointclouds/template/VaroPointCloud.gsm",
                  templates / "VaroPointCloud.gsm");
    target_ = (fs::path(folder_.path()) / "Point Cloud").string();
    fs::create_directories(target_);
    std::string error;
    // The add-on's own library comes first and read-only, as the installation has it.
    ASSERT_TRUE(SimHost::LoadLibraryFolder(Host(), OwnLibraryFolder(), error, true)) << error;
    ASSERT_TRUE(SimHost::LoadLibraryFolder(Host(), templates.string(), error, true)) << error;
    // The target folder is loaded last and, unlike the other two, without the true flag.
    ASSERT_TRUE(SimHost::LoadLibraryFolder(Host(), target_, error)) << error;
}

const SimHost::LibraryPartEntry* PointCloudFixture::Part(const std::string& name)
{
    for (const auto& [index, part] : Model().libraryParts)
        if (part.name == name && part.typeID == APILib_ObjectID) return &part;
    return nullptr;
}

std::string PointCloudFixture::SectionText(const SimHost::LibraryPartEntry& part, const char (&type)[5])
{
    const SimHost::LibraryPartSection* section = part.Section(FourCC(type), 0);
    return section == nullptr ? "<none>" : std::string(section->bytes.begin(), section->bytes.end());
}

API_AddParType PointCloudFixture::PartParameter(const SimHost::LibraryPartEntry& part, const char* name)
{
    SimHost::ParameterList list;
    const SimHost::LibraryPartSection* section = part.Section(FourCC("PARD"), 0);
    if (section == nullptr || !SimHost::ReadParameterSection(section->bytes, list))
    {
        ADD_FAILURE() << "no parameters";
        // The test is marked failed, but a cleared record lets the caller go on.
        return ClearedRecord<API_AddParType>();
    }
    for (const API_AddParType& p : list.parameters)
        if (std::strcmp(p.name, name) == 0) return p;
    ADD_FAILURE() << "no parameter " << name;
    return ClearedRecord<API_AddParType>();
}

std::int32_t PointCloudFixture::TemplateIndex()
{
    for (const auto& [index, part] : Model().libraryParts)
        if (part.uniqueId == PointCloudTemplateId) return index;
    // 0 is returned when no part carries the template's id.
    return 0;
}
