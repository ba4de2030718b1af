// The project's libraries and their parts, as the host keeps them: folders on
// disk, parts found by index, unique id or name with their defaults, generated
// section by section and saved as files.
#include "LibraryServices.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "HostFiles.hpp"
#include "ProjectFile.hpp"
#include "ServiceTable.hpp"

namespace fs = std::filesystem;

namespace SimHost
{

namespace
{

// The name the embedded library is listed under; that library is never stored in the model's
// folders, and appears only through the entry LoadedLibraries builds from the work folder.
constexpr const char* EmbeddedLibraryName = "Eingebettete Bibliothek";
// The folder name HostLibraryFolderPath joins to the host's work folder.
constexpr const char* HostLibraryFolder = "ARCHICAD Library 22";

// Each service reaches the shared state through the token's Host: the parts by index, the loaded
// folders, the overwrite flag and the one part being generated all live in this model.
ProjectModel& ModelOf(HostToken token) { return Host::From(token).model_; }

// Purely lexical: "." and ".." steps fold away without touching the disk, so two spellings of one
// folder through a link still compare unequal.
std::string Normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// The embedded library sits in the work folder and not in the model's folder list, so
// RegisterLibraryPart and the "CFOL"/"CFIL" requests check against this path on their own.
std::string EmbeddedLibraryPath(const Host& host) { return (fs::path(host.WorkFolder()) / "Embedded Library").string(); }

// The first available folder that holds the path, so with nested folders the one listed first
// decides read-only; folders marked unavailable never match, so their parts count as outside every
// library.
const LibraryFolder* FolderOf(const ProjectModel& model, const std::string& path)
{
    for (const LibraryFolder& folder : model.libraryFolders)
        if (folder.available && LiesIn(path, folder.path)) return &folder;
    return nullptr;
}

// The map is ordered, so rbegin gives the largest index; with parts at 1, 2 and 5 the next is 6,
// freed indices below the top are not reused, and 0 stays free to mean "unknown" in KnownIndex.
std::int32_t NextIndex(const ProjectModel& model)
{
    return model.libraryParts.empty() ? 1 : model.libraryParts.rbegin()->first + 1;
}

// A part loaded again from its file, or known by its unique id, keeps its index.
std::int32_t KnownIndex(const ProjectModel& model, const LibraryPartEntry& wanted)
{
    for (const auto& [index, part] : model.libraryParts)
        if (!part.path.empty() && !wanted.path.empty() && Normal(part.path) == Normal(wanted.path)) return index;
    // Exact, case-sensitive comparison here, unlike the case-blind one SearchLibraryPart uses; an
    // empty wanted id never matches.
    for (const auto& [index, part] : model.libraryParts)
        if (!wanted.uniqueId.empty() && part.uniqueId == wanted.uniqueId) return index;
    return 0;
}

// A known part is replaced whole, sizes, parameters and sections included, at its old index; an
// unknown one takes the next free index.
std::int32_t Register(ProjectModel& model, LibraryPartEntry part)
{
    std::int32_t index = KnownIndex(model, part);
    if (index == 0) index = NextIndex(model);
    model.libraryParts[index] = std::move(part);
    return index;
}

// Case-sensitive: a file ending ".GSM" is not treated as a part file and is registered as a data
// file instead.
bool IsPartFile(const fs::path& path) { return path.extension() == ".gsm"; }

// Every part file of the folder and its subfolders, in path order; nothing when
// one of them cannot be read.
bool ReadFolderParts(const std::string& folder, std::vector<LibraryPartEntry>& parts, std::string& error)
{
    // The error_code overloads turn filesystem failures into the error text instead of exceptions.
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        error = "no library folder " + folder;
        return false;
    }
    std::vector<fs::path> files;
    // The walk stops at the first error, including one raised while checking an entry's type; the
    // check after the loop reports it.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && IsPartFile(it->path())) files.push_back(it->path());
    if (ec)
    {
        error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    // Sorting makes the order, and so the indices Register hands out on a first load, follow the
    // paths: "a.gsm" comes before "b/c.gsm".
    std::sort(files.begin(), files.end());
    // Reading into a local list and moving it out only at the end leaves the caller's list
    // untouched when one file fails; the error then holds that file's reason.
    std::vector<LibraryPartEntry> read;
    for (const fs::path& file : files)
    {
        LibraryPartEntry part;
        if (!ReadLibraryPartFile(file.string(), part, error)) return false;
        read.push_back(std::move(part));
    }
    parts = std::move(read);
    return true;
}

// All or nothing: when any file of the folder cannot be read, no part of it is registered.
bool LoadFolder(ProjectModel& model, const std::string& folder, std::string& error)
{
    std::vector<LibraryPartEntry> parts;
    if (!ReadFolderParts(folder, parts, error)) return false;
    for (LibraryPartEntry& part : parts) Register(model, std::move(part));
    return true;
}

// Parts without a file (known only by unique id) always stay; a part whose file lies in no
// available folder is erased.
void DropPartsOutside(ProjectModel& model)
{
    // erase returns the following element, which keeps the loop valid while removing.
    for (auto it = model.libraryParts.begin(); it != model.libraryParts.end();)
        it = !it->second.path.empty() && FolderOf(model, it->second.path) == nullptr ? model.libraryParts.erase(it)
                                                                                     : std::next(it);
}

// A part with no file reports no location.
std::unique_ptr<IO::Location> LocationOf(const std::string& path)
{
    return path.empty() ? nullptr : std::make_unique<IO::Location>(path);
}

// Fills the caller's record from the stored entry; fields not set here keep what the caller put in
// them.
void Describe(std::int32_t index, const LibraryPartEntry& part, API_LibPart& record)
{
    record.typeID = part.typeID;
    record.index = index;
    // snprintf cuts the id to the record's buffer and always ends it with a terminator; the parent
    // id below is copied the same way.
    std::snprintf(record.uniqueId, sizeof record.uniqueId, "%s", part.uniqueId.c_str());
    record.name = GS::UniString(part.name);
    record.version = part.version;
    // Only the last path component, or empty for a part without a file.
    record.fileName = GS::UniString(part.path.empty() ? std::string() : fs::path(part.path).filename().string());
    record.location = LocationOf(part.path);
    std::snprintf(record.parentUniqueId, sizeof record.parentUniqueId, "%s", part.parentUniqueId.c_str());
    record.isPlaceable = part.placeable;
    record.formatVersion = part.formatVersion;
    record.platformSign = part.platformSign;
}

// ASCII case-blind equality with the length checked first, so "{AB}" matches "{ab}" but "{AB}"
// never matches "{AB}x".
bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// A fresh GUID from the model as text; two of them joined by "-" form every unique id this file
// generates.
GS::UniString UniqueIdPart(ProjectModel& model) { return APIGuid2GSGuid(model.NewGuid()).ToText(true); }

// ---- Services -------------------------------------------------------------

std::string UniqueIdOf(const API_LibPart& record)
{
    // strnlen bounds the read to the buffer, so an id that fills it without a terminator is still
    // read without running past it.
    return std::string(record.uniqueId, strnlen(record.uniqueId, sizeof record.uniqueId));
}

// Looks up by unique id when the record has one, otherwise by exact, case-sensitive name.
GSErrCode SearchLibraryPart(HostToken token, API_LibPart* libPart)
{
    if (libPart == nullptr) return APIERR_BADPARS;
    const ProjectModel& model = ModelOf(token);
    const std::string name = libPart->name.ToUtf8();
    const std::string uniqueId = UniqueIdOf(*libPart);
    // The host finds a part by its main GUID whatever revision the caller names.
    const std::string mainGuid = uniqueId.substr(0, uniqueId.find('-'));
    // The first pass needs the whole id, the second only the part before the first "-", so an
    // exact revision wins even over a lower-indexed other revision: asking for "{A}-{R2}" with
    // "{A}-{R1}" at 3 and "{A}-{R2}" at 7 returns 7, and without index 7 it returns 3.
    for (const bool byMainGuid : {false, true})
    {
        // Parts are visited from the lowest index up, so among several matches the lowest index is
        // returned.
        for (const auto& [index, part] : model.libraryParts)
        {
            const bool found = !uniqueId.empty()
                                   ? (byMainGuid ? SameText(part.uniqueId.substr(0, part.uniqueId.find('-')), mainGuid)
                                                 : SameText(part.uniqueId, uniqueId))
                                   : !name.empty() && part.name == name;
            if (found)
            {
                // The stored name, id and index overwrite what the caller searched with.
                Describe(index, part, *libPart);
                return NoError;
            }
        }
        // With no unique id the name was already tried, so the second pass would only repeat it.
        if (uniqueId.empty()) break;
    }
    // Also returned when the record names neither a unique id nor a name.
    return APIERR_BADID;
}

GSErrCode GetLibraryPart(HostToken token, API_LibPart* libPart)
{
    if (libPart == nullptr) return APIERR_BADPARS;
    const ProjectModel& model = ModelOf(token);
    // Index 0 and any index never handed out are reported as APIERR_BADINDEX.
    const auto it = model.libraryParts.find(libPart->index);
    if (it == model.libraryParts.end()) return APIERR_BADINDEX;
    Describe(it->first, it->second, *libPart);
    return NoError;
}

// A library part file or a data file inside a loaded library becomes a part of it.
GSErrCode RegisterLibraryPart(HostToken token, API_LibPart* libPart)
{
    ProjectModel& model = ModelOf(token);
    if (libPart == nullptr || libPart->location == nullptr) return APIERR_BADPARS;
    const std::string path = libPart->location->ToPath();
    std::error_code ec;
    // The file must lie in an available loaded folder or in the embedded library, and must exist
    // as a regular file.
    const bool embedded = LiesIn(path, EmbeddedLibraryPath(Host::From(token)));
    if ((FolderOf(model, path) == nullptr && !embedded) || !fs::is_regular_file(path, ec)) return APIERR_BADPARS;
    LibraryPartEntry part;
    // A part file supplies its own name, unique id and type, and the caller's are ignored; any
    // other file keeps the caller's type and name and gets a newly generated unique id each time.
    if (IsPartFile(path))
    {
        std::string error;
        if (!ReadLibraryPartFile(path, part, error)) return APIERR_BADPARS;
    }
    else
    {
        part.typeID = libPart->typeID;
        part.name = libPart->name.ToUtf8();
        part.path = path;
        part.uniqueId = (UniqueIdPart(model) + GS::UniString("-") + UniqueIdPart(model)).ToUtf8();
    }
    // Register matches by path first, so registering the same data file again keeps its index even
    // though its unique id is new; the index goes back to the caller.
    libPart->index = Register(model, std::move(part));
    Host::From(token).Log("HostRegisterLibraryPart " + fs::path(path).filename().string());
    return NoError;
}

// Begins a new part; with overwriting off an existing file is refused.
GSErrCode CreateLibraryPart(HostToken token, API_LibPart* libPart)
{
    ProjectModel& model = ModelOf(token);
    // Only one part can be generated at a time: a second call before SaveLibraryPart is refused.
    if (libPart == nullptr || libPart->location == nullptr || model.libraryPartCreation) return APIERR_BADPARS;
    const std::string path = libPart->location->ToPath();
    const LibraryFolder* folder = FolderOf(model, path);
    // The file must land inside an available, writable loaded folder; the embedded library is not
    // accepted here.
    if (folder == nullptr || folder->readOnly) return APIERR_BADPARS;
    std::error_code ec;
    // The flag comes from the "OWLP" request and is checked only now; nothing stops the file
    // appearing before the save.
    if (!model.overwriteLibraryParts && fs::exists(path, ec)) return APIERR_REFUSEDCMD;
    LibraryPartCreation creation;
    LibraryPartEntry& part = creation.part;
    part.typeID = libPart->typeID;
    part.name = libPart->name.ToUtf8();
    part.path = path;
    // A unique id given by the caller is kept as it is; when empty, one is generated and written
    // back so the caller learns it.
    part.uniqueId = UniqueIdOf(*libPart);
    if (part.uniqueId.empty())
    {
        part.uniqueId = (UniqueIdPart(model) + GS::UniString("-") + UniqueIdPart(model)).ToUtf8();
        std::snprintf(libPart->uniqueId, sizeof libPart->uniqueId, "%s", part.uniqueId.c_str());
    }
    part.parentUniqueId = std::string(libPart->parentUniqueId, strnlen(libPart->parentUniqueId, sizeof libPart->parentUniqueId));
    part.placeable = libPart->isPlaceable;
    part.formatVersion = libPart->formatVersion;
    part.platformSign = libPart->platformSign;
    // Nothing is written yet; the file appears only in SaveLibraryPart.
    model.libraryPartCreation = std::move(creation);
    Host::From(token).Log("HostCreateLibraryPart " + fs::path(path).filename().string());
    return NoError;
}

GSErrCode NewLibraryPartSection(HostToken token, const API_LibPartSection* section)
{
    auto& creation = ModelOf(token).libraryPartCreation;
    // A section must be ended before another opens; streamed sections cannot nest.
    if (section == nullptr || !creation || creation->openSection) return APIERR_BADPARS;
    creation->openSection = LibraryPartSection {section->sectType, section->subIdent, {}};
    return NoError;
}

// Each call appends, so the section's bytes are the writes in call order; zero bytes with no data
// is accepted and adds nothing.
GSErrCode WriteLibraryPartSection(HostToken token, std::int32_t nByte, const char* data)
{
    auto& creation = ModelOf(token).libraryPartCreation;
    if (!creation || !creation->openSection || nByte < 0 || (nByte > 0 && data == nullptr)) return APIERR_BADPARS;
    creation->openSection->bytes.insert(creation->openSection->bytes.end(), data, data + nByte);
    return NoError;
}

// The section argument is ignored: whichever section is open is stored, and a parameter section
// also sets the part's sizes and parameters.
GSErrCode EndLibraryPartSection(HostToken token, const API_LibPartSection*)
{
    auto& creation = ModelOf(token).libraryPartCreation;
    if (!creation || !creation->openSection) return APIERR_BADPARS;
    // Stored before the open section is cleared, so another can be started after this returns.
    creation->part.SetSection(*creation->openSection);
    creation->openSection.reset();
    return NoError;
}

GSErrCode BuildParameterSection(HostToken, const std::vector<API_AddParType>* params, double a, double b,
                                std::vector<char>* section)
{
    // Uses neither the model nor a creation in progress; the bytes can later go to
    // AddLibraryPartSection as the parameter section.
    if (params == nullptr || section == nullptr) return APIERR_BADPARS;
    *section = ParameterSectionBytes(ParameterList {a, b, *params});
    return NoError;
}

GSErrCode SetLibraryPartDetails(HostToken token, const API_LibPartDetails* details)
{
    auto& creation = ModelOf(token).libraryPartCreation;
    if (details == nullptr || !creation) return APIERR_BADPARS;
    // Replaced whole, and accepted at any point of the creation, even with a section open.
    creation->part.details = *details;
    return NoError;
}

// Text wins when both are given and is stored as UTF-8; with neither the section is empty, a case
// both callers refuse before calling.
LibraryPartSection SectionOf(const API_LibPartSection& section, const std::vector<char>* data, const GS::UniString* text)
{
    LibraryPartSection made {section.sectType, section.subIdent, {}};
    if (text != nullptr)
    {
        const std::string utf8 = text->ToUtf8();
        made.bytes.assign(utf8.begin(), utf8.end());
    }
    else if (data != nullptr)
    {
        made.bytes = *data;
    }
    return made;
}

GSErrCode AddLibraryPartSection(HostToken token, const API_LibPartSection* section, const std::vector<char>* data,
                                const GS::UniString* text)
{
    auto& creation = ModelOf(token).libraryPartCreation;
    // A whole section at once; refused while a streamed one is open so the two cannot interleave.
    if (section == nullptr || !creation || creation->openSection || (data == nullptr && text == nullptr)) return APIERR_BADPARS;
    creation->part.SetSection(SectionOf(*section, data, text));
    return NoError;
}

// Writes the new part's file and adds it to the loaded library.
GSErrCode SaveLibraryPart(HostToken token, API_LibPart* libPart)
{
    ProjectModel& model = ModelOf(token);
    auto& creation = model.libraryPartCreation;
    // An open section must be ended first, or its bytes would be lost.
    if (!creation || creation->openSection) return APIERR_BADPARS;
    // The creation is cleared before the file is written, so a failed save discards the part and
    // returns APIERR_GENERAL; generation has to start again with CreateLibraryPart.
    LibraryPartEntry part = std::move(creation->part);
    creation.reset();
    std::string error;
    if (!SaveLibraryPartFile(part, error)) return APIERR_GENERAL;
    Host::From(token).Log("HostSaveLibraryPart " + fs::path(part.path).filename().string());
    // Matched by path first, so saving over a part file already loaded keeps its index and
    // replaces its entry.
    const std::int32_t index = Register(model, std::move(part));
    if (libPart != nullptr) libPart->index = index;
    return NoError;
}

// Points into the map; the pointer stays good while other parts are added but not once this part
// is erased.
LibraryPartEntry* PartAt(HostToken token, std::int32_t index)
{
    auto& parts = ModelOf(token).libraryParts;
    const auto it = parts.find(index);
    return it == parts.end() ? nullptr : &it->second;
}

// Any of a, b and params may be null to skip it; the values are the ones set when the file was
// read or a parameter section was stored.
GSErrCode GetLibraryPartParameters(HostToken token, std::int32_t libraryIndex, double* a, double* b,
                                   std::vector<API_AddParType>* params)
{
    const LibraryPartEntry* part = PartAt(token, libraryIndex);
    if (part == nullptr) return APIERR_BADINDEX;
    if (a != nullptr) *a = part->sizeA;
    if (b != nullptr) *b = part->sizeB;
    if (params != nullptr) *params = part->params;
    return NoError;
}

// A part's section changes in its file too; a file that cannot be written changes nothing.
GSErrCode UpdateLibraryPartSection(HostToken token, std::int32_t libInd, const API_LibPartSection* section,
                                   const std::vector<char>* data, const GS::UniString* text)
{
    const ProjectModel& model = ModelOf(token);
    LibraryPartEntry* part = PartAt(token, libInd);
    if (part == nullptr) return APIERR_BADINDEX;
    // Only parts with a part file can change; data files and parts known only by unique id are
    // refused.
    if (section == nullptr || (data == nullptr && text == nullptr) || part->path.empty() || !IsPartFile(part->path))
        return APIERR_BADPARS;
    const LibraryFolder* folder = FolderOf(model, part->path);
    if (folder == nullptr || folder->readOnly) return APIERR_BADPARS;
    // Changed on a copy, so the stored part changes only after its file is written; a failed write
    // leaves the model as it was.
    LibraryPartEntry changed = *part;
    changed.SetSection(SectionOf(*section, data, text));
    std::string error;
    if (!SaveLibraryPartFile(changed, error)) return APIERR_GENERAL;
    *part = std::move(changed);
    return NoError;
}

GSErrCode GetLibraryPartSection(HostToken token, std::int32_t libInd, const API_LibPartSection* section, std::vector<char>* data,
                                GS::UniString* text)
{
    const LibraryPartEntry* part = PartAt(token, libInd);
    if (part == nullptr) return APIERR_BADINDEX;
    if (section == nullptr) return APIERR_BADPARS;
    // APIERR_BADID when the part has no section of that type and sub-identifier, as for data files
    // and parts known only by unique id.
    const LibraryPartSection* found = part->Section(section->sectType, section->subIdent);
    if (found == nullptr) return APIERR_BADID;
    if (data != nullptr) *data = found->bytes;
    // The bytes are read as UTF-8 text; data and text may both be filled from one section.
    if (text != nullptr) *text = GS::UniString(std::string(found->bytes.begin(), found->bytes.end()));
    return NoError;
}

GSErrCode GetLibraryPartSectionList(HostToken token, std::int32_t libInd, std::vector<API_LibPartSection>* sections)
{
    const LibraryPartEntry* part = PartAt(token, libInd);
    if (part == nullptr) return APIERR_BADINDEX;
    if (sections == nullptr) return APIERR_BADPARS;
    // Cleared first so the list holds only this part's sections, each as type and sub-identifier
    // in stored order with every other field zeroed.
    sections->clear();
    for (const LibraryPartSection& section : part->sections)
    {
        auto entry = ClearedRecord<API_LibPartSection>();
        entry.sectType = section.type;
        entry.subIdent = section.subIdent;
        sections->push_back(entry);
    }
    return NoError;
}

// The folders given become the loaded libraries: parts of folders no longer given
// go, parts of new folders come, and every other part keeps its index.
void SetLoadedLibraries(Host& host, const std::vector<API_LibraryInfo>& libraries)
{
    ProjectModel& model = host.model_;
    // The old list tells which folders were already loaded and available.
    const std::vector<LibraryFolder> before = model.libraryFolders;
    model.libraryFolders.clear();
    for (const API_LibraryInfo& info : libraries)
    {
        // The embedded library is always listed by LoadedLibraries from the work folder, so it is
        // never stored.
        if (info.libraryType == APILibrary_Embedded) continue;
        model.libraryFolders.push_back(
            {info.location.ToPath(), info.name.ToUtf8(), info.libraryType, info.available, info.readOnly});
    }
    // Parts of folders no longer given, or now unavailable, go before any new folder is read.
    DropPartsOutside(model);
    for (const LibraryFolder& folder : model.libraryFolders)
    {
        // A folder that was listed but unavailable counts as new and is read; Register matches its
        // parts by path, so ones still present keep their indices.
        const bool known = std::any_of(before.begin(), before.end(), [&](const LibraryFolder& f) {
            return Normal(f.path) == Normal(folder.path) && f.available;
        });
        std::string error;
        // A failure is only logged: the folder stays listed with no parts read from it, and the
        // other folders still load.
        if (folder.available && !known && !LoadFolder(model, folder.path, error)) host.Log("library not loaded: " + error);
    }
}

}  // namespace

// A prefix test after normalizing, with a trailing "/" added to the folder: "/lib/Doors/x.gsm" is
// not inside "/lib/Door", the folder itself written without a trailing separator is not inside it,
// and an empty folder holds every path.
bool LiesIn(const std::string& path, const std::string& folder)
{
    const std::string inner = Normal(path);
    std::string outer = Normal(folder);
    if (!outer.empty() && outer.back() != '/') outer += '/';
    return inner.compare(0, outer.size(), outer) == 0;
}

// The embedded library comes first and is always available; the stored folders follow in their
// order, unavailable ones included.
std::vector<API_LibraryInfo> LoadedLibraries(const Host& host)
{
    std::vector<API_LibraryInfo> list;
    auto embedded = ClearedRecord<API_LibraryInfo>();
    embedded.location = IO::Location(EmbeddedLibraryPath(host));
    embedded.name = GS::UniString(EmbeddedLibraryName);
    embedded.libraryType = APILibrary_Embedded;
    embedded.available = true;
    list.push_back(embedded);
    for (const LibraryFolder& folder : host.model_.libraryFolders)
    {
        auto library = ClearedRecord<API_LibraryInfo>();
        library.location = IO::Location(folder.path);
        library.name = GS::UniString(folder.name);
        library.libraryType = folder.type;
        library.available = folder.available;
        library.readOnly = folder.readOnly;
        list.push_back(library);
    }
    return list;
}

// Adds one folder and keeps the others; the folder must exist even when marked unavailable, and an
// unavailable one is not read.
bool LoadLibraryFolder(Host& host, const std::string& path, std::string& error, bool readOnly, bool available)
{
    const std::string folder = Normal(path);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        error = "no library folder " + path;
        return false;
    }
    std::vector<LibraryPartEntry> parts;
    // Read before anything changes, so a folder with an unreadable part file changes nothing.
    if (available && !ReadFolderParts(folder, parts, error)) return false;
    // The add-ons' folder is the installation's, not the user's to write into.
    readOnly = readOnly || (!host.InstalledAddOnFolder().empty() && LiesIn(folder, host.InstalledAddOnFolder()));
    ProjectModel& model = host.model_;
    const auto known = std::find_if(model.libraryFolders.begin(), model.libraryFolders.end(),
                                    [&](const LibraryFolder& f) { return Normal(f.path) == folder; });
    // A folder already listed keeps its flags, but its parts are still read and registered again,
    // keeping their indices by path.
    if (known == model.libraryFolders.end())
        model.libraryFolders.push_back({folder, fs::path(folder).filename().string(), APILibrary_Local, available, readOnly});
    for (LibraryPartEntry& part : parts) Register(model, std::move(part));
    host.Log("library loaded " + path);
    // Fired after the folder and its parts are in place, so listeners already see them.
    host.FireProjectEvent(APINotify_ChangeLibrary);
    return true;
}

// Dispatches on a four-character code; par1 is required for every code.
GSErrCode LibraryEnvironmentRequest(Host& host, std::int32_t code, void* par1, void* par2)
{
    if (par1 == nullptr) return APIERR_BADPARS;
    if (code == FourCC("GLIB"))
    {
        *static_cast<std::vector<API_LibraryInfo>*>(par1) = LoadedLibraries(host);
        // par2, when given, is set to 0.
        if (par2 != nullptr) *static_cast<std::int32_t*>(par2) = 0;
        return NoError;
    }
    if (code == FourCC("SLIB"))
    {
        SetLoadedLibraries(host, *static_cast<const std::vector<API_LibraryInfo>*>(par1));
        return NoError;
    }
    if (code == FourCC("OWLP"))
    {
        // The flag CreateLibraryPart checks before refusing an existing file.
        host.model_.overwriteLibraryParts = *static_cast<const bool*>(par1);
        return NoError;
    }
    if (code == FourCC("CFOL") || code == FourCC("CFIL"))
    {
        const std::string folder = static_cast<const IO::Location*>(par1)->ToPath();
        std::error_code ec;
        // Both requests act only below the embedded library folder.
        if (!LiesIn(folder, EmbeddedLibraryPath(host))) return APIERR_BADPARS;
        if (code == FourCC("CFOL"))
            return fs::create_directories(folder, ec) || fs::is_directory(folder, ec) ? NoError : APIERR_GENERAL;
        const auto* request = static_cast<const API_FileCopyRequest*>(par2);
        if (request == nullptr || !fs::is_directory(folder, ec)) return APIERR_BADPARS;
        // With skip_existing, copy_file returns false without an error for an existing target,
        // which the "&& ec" test lets pass; that file is still logged as embedded.
        const auto options = request->overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::skip_existing;
        for (const IO::Location& file : request->files)
        {
            const fs::path source(file.ToPath());
            // The first failed copy ends the request; files copied before it stay.
            if (!fs::copy_file(source, fs::path(folder) / source.filename(), options, ec) && ec) return APIERR_GENERAL;
            host.Log("embedded " + source.filename().string());
        }
        return NoError;
    }
    std::string error;
    // Any other code adds par1's folder, and only while a project is open; with no project the
    // error stays empty and the log line ends after its colon.
    const bool loaded = host.project_.open && LoadLibraryFolder(host, static_cast<const IO::Location*>(par1)->ToPath(), error);
    if (!loaded) host.Log("library not added: " + error);
    return loaded ? NoError : APIERR_GENERAL;
}

std::string EmbeddedLibraryFolderPath(const Host& host) { return EmbeddedLibraryPath(host); }

std::string HostLibraryFolderPath(const Host& host) { return (fs::path(host.WorkFolder()) / HostLibraryFolder).string(); }

// Binds each service entry of the table to its function here.
void FillLibraryServices(HostServiceTable& table)
{
    SIMHOST_SET_SERVICE(table, HostSearchLibraryPart, SearchLibraryPart);
    SIMHOST_SET_SERVICE(table, HostGetLibraryPart, GetLibraryPart);
    SIMHOST_SET_SERVICE(table, HostRegisterLibraryPart, RegisterLibraryPart);
    SIMHOST_SET_SERVICE(table, HostCreateLibraryPart, CreateLibraryPart);
    SIMHOST_SET_SERVICE(table, HostNewLibraryPartSection, NewLibraryPartSection);
    SIMHOST_SET_SERVICE(table, HostWriteLibraryPartSection, WriteLibraryPartSection);
    SIMHOST_SET_SERVICE(table, HostEndLibraryPartSection, EndLibraryPartSection);
    SIMHOST_SET_SERVICE(table, HostBuildParameterSection, BuildParameterSection);
    SIMHOST_SET_SERVICE(table, HostSetLibraryPartDetails, SetLibraryPartDetails);
    SIMHOST_SET_SERVICE(table, HostAddLibraryPartSection, AddLibraryPartSection);
    SIMHOST_SET_SERVICE(table, HostSaveLibraryPart, SaveLibraryPart);
    SIMHOST_SET_SERVICE(table, HostGetLibraryPartParameters, GetLibraryPartParameters);
    SIMHOST_SET_SERVICE(table, HostUpdateLibraryPartSection, UpdateLibraryPartSection);
    SIMHOST_SET_SERVICE(table, HostGetLibraryPartSection, GetLibraryPartSection);
    SIMHOST_SET_SERVICE(table, HostGetLibraryPartSectionList, GetLibraryPartSectionList);
}

// A part the project file names keeps what the file stored and takes its sections
// from its own file again; the folders' parts that are new come after.
void ReloadLibraryParts(ProjectModel& model)
{
    // Name, version, sizes, parameters, unique id and index stay as the project file stored them;
    // only sections, details and flags come from the part file, and an unreadable file leaves the
    // part as stored.
    for (auto& [index, part] : model.libraryParts)
    {
        if (part.path.empty() || !IsPartFile(part.path)) continue;
        LibraryPartEntry read;
        std::string error;
        if (!ReadLibraryPartFile(part.path, read, error)) continue;
        part.sections = std::move(read.sections);
        part.details = read.details;
        part.placeable = read.placeable;
        part.formatVersion = read.formatVersion;
        part.platformSign = read.platformSign;
        part.parentUniqueId = read.parentUniqueId;
    }
    // Unavailable folders, and folders with any unreadable part file, are skipped whole; only
    // parts known neither by file nor by unique id get new indices, after the existing ones.
    for (const LibraryFolder& folder : model.libraryFolders)
    {
        std::vector<LibraryPartEntry> parts;
        std::string error;
        if (!folder.available || !ReadFolderParts(folder.path, parts, error)) continue;
        for (LibraryPartEntry& part : parts)
            if (KnownIndex(model, part) == 0) Register(model, std::move(part));
    }
}

}  // namespace SimHost
