/*
 * Looks up a library part by its unique id and returns its index, or 0 when the search fails or
 * gives no positive index.
 */
#include "photos/PhotoLibraryPart.hpp"

#include <cstdio>

#include "API/AddOnInterface.hpp"
#include "API/LibraryParts.hpp"

std::int32_t FindPhotoLibraryPart(const char* uniqueId)
{
    auto part = ClearedRecord<API_LibPart>();
    std::snprintf(part.uniqueId, sizeof part.uniqueId, "%s", uniqueId);
    if (HostSearchLibraryPart(&part) != NoError) return 0;
    return part.index > 0 ? part.index : 0;
}
