/*
 * Reads the host's list of libraries and the index of its embedded library, then answers which of
 * those libraries can take imported files and whether a folder lies inside one of them. The
 * project's point-cloud folder is derived as a "Point Cloud" folder beside the project's own
 * location.
 */
#include "pointclouds/ImportLibraries.hpp"

#include "API/AddOnInterface.hpp"

ImportLibraries ImportLibraries::Read()
{
    ImportLibraries libraries;
    // Libraries the host does not list are none to choose from.
    if (HostEnvironmentRequest(FourCC("GLIB"), &libraries.list, &libraries.embedded) != NoError) return ImportLibraries {};
    return libraries;
}

bool ImportLibraries::IsUsable(std::size_t index) const
{
    return index < list.size() && list[index].available && !list[index].readOnly && static_cast<std::int32_t>(index) != embedded;
}

std::optional<IO::Location> ImportLibraries::ProjectPointCloudFolder()
{
    auto project = ClearedRecord<API_ProjectInfo>();
    if (HostEnvironmentRequest(FourCC("PROJ"), &project, nullptr) != NoError || project.location == nullptr) return std::nullopt;
    IO::Location folder = *project.location;
    folder.DeleteLastLocalName();
    folder.AppendToLocal("Point Cloud");
    return folder;
}

bool ImportLibraries::HoldsFolder(const IO::Location& folder) const
{
    const std::string& path = folder.ToPath();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (!IsUsable(i)) continue;
        std::string library = list[i].location.ToPath();
        if (path == library) return true;
        // The separator is added before the prefix test so that a library at /a/lib holds /a/lib/x
        // but not /a/library; an exact match was already taken above.
        if (!library.empty() && library.back() != '/') library += '/';
        if (path.compare(0, library.size(), library) == 0) return true;
    }
    return false;
}
