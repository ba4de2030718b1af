#pragma once
// What the point-list benchmarks share: a list as an export writes it, and a new
// project of the simulated host ready for the import.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Host.hpp"
#include "LibraryServices.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/Survanto.hpp"

extern "C" GSErrCode GetExportedFuncAddrs(std::int32_t, API_ExportedFuncs*);
extern "C" GSErrCode SetImportedFuncAddrs(std::int32_t, const HostServiceTable*);

namespace PointListBench
{

// The simulated host with the add-on linked in, started, its work below the folder.
inline std::unique_ptr<SimHost::Host> StartedHost(const std::filesystem::path& work)
{
    SimHost::Host::Options options;
    options.workFolder = (work / "host").string();
    auto host = std::make_unique<SimHost::Host>(options);
    host->LoadStatic({GetExportedFuncAddrs, SetImportedFuncAddrs});
    host->Start();
    return host;
}

// Lines as an export writes them, spread over a square of a hundred metres.
inline std::string WritePointList(const std::filesystem::path& folder, std::int64_t lines)
{
    const std::filesystem::path path = folder / ("points-" + std::to_string(lines) + ".xyz");
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (out == nullptr) return {};
    std::vector<char> block;
    block.reserve(1 << 20);
    block.insert(block.end(), {'\xEF', '\xBB', '\xBF'});
    char line[96];
    for (std::int64_t i = 0; i < lines; ++i)
    {
        const int length = std::snprintf(line, sizeof line, "%.4f %.4f %.4f\r\n", double(i % 1000) * 0.1, double(i / 1000) * 0.1,
                                         1.0 + double(i % 7) * 0.01);
        block.insert(block.end(), line, line + length);
        if (block.size() > (1 << 20) - sizeof line)
        {
            std::fwrite(block.data(), 1, block.size(), out);
            block.clear();
        }
    }
    std::fwrite(block.data(), 1, block.size(), out);
    std::fclose(out);
    return path.string();
}

// A new project with the add-on's library, the free-area layer present and shown.
inline void NewProjectWithLibrary(SimHost::Host& host)
{
    host.NewProject();
    std::string error;
    SimHost::LoadLibraryFolder(host, (std::filesystem::path(SURVANTO_SOURCE_DIR) / "resources/library").string(), error, true);
    const std::int16_t layer = theSurvanto.load()->freeAreaLayer;
    host.model_.content.layers[layer] = {"Freifläche", 0};
}

}  // namespace PointListBench
