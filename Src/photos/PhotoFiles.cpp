/*
 * Finds photo files in a folder and derives a photo's name. The enumeration callback keeps regular
 * files whose extension matches a known image extension, ignoring case. ListImageFiles gathers
 * those files into a vector, and PhotoNameOf strips the extension.
 */
#include "photos/PhotoFiles.hpp"

#include <algorithm>
#include <cctype>

#include "IO/FileStatus.hpp"

namespace
{

constexpr const char* ImageExtensions[] = {"jpg", "png", "bmp", "tiff", "tga"};

std::string ExtensionOf(const std::string& name)
{
    const auto dot = name.find_last_of('.');
    // For "a.b.JPG" the extension is "JPG"; a name ending in a dot gives an empty extension, which
    // the callback then skips.
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool EqualIgnoringCase(const std::string& text, const std::string& other)
{
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    // Passing both ranges also compares the lengths, so "jp" never matches "jpg".
    return std::equal(text.begin(), text.end(), other.begin(), other.end(),
                      [&lower](char a, char b) { return lower(a) == lower(b); });
}

}  // namespace

bool CollectImageFile(const IO::Folder& folder, const IO::Name& entryName, bool isFolder, void* list)
{
    // Every path returns true; folders, a missing list and unmatched names are only passed over.
    if (isFolder || list == nullptr) return true;
    const std::string extension = ExtensionOf(entryName.ToString());
    if (extension.empty()) return true;
    for (const char* known : ImageExtensions)
    {
        if (!EqualIgnoringCase(extension, known)) continue;
        IO::Location file = folder.GetLocation();
        file.AppendToLocal(entryName.ToString());
        // A pipe or a device named like a photo would block the thumbnail thread.
        if (IO::IsRegularFileAt(file.ToPath())) static_cast<TypVektor<IO::Location>*>(list)->Add(file);
        break;
    }
    return true;
}

TypVektor<IO::Location> ListImageFiles(const IO::Location& folder)
{
    TypVektor<IO::Location> files;
    const IO::Folder photoFolder(folder);
    photoFolder.Enumerate(CollectImageFile, &files);
    return files;
}

GS::UniString PhotoNameOf(const IO::Location& photo)
{
    const std::string name = photo.GetLastLocalName();
    const auto dot = name.find_last_of('.');
    // A leading dot keeps the whole name, so ".jpg" stays ".jpg" rather than becoming empty.
    return GS::UniString(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}
