/*
 * Drives a simulated host's life for one add-on module. The constructor settles an absolute work
 * folder and reads stored preferences. Load, or LoadStatic for an add-on linked into the program,
 * installs or takes the module, checks its interface word and API version, and hands it the
 * service table. Start then runs CheckEnvironment, RegisterInterface and Initialize in that order,
 * and Shutdown runs the still-queued posted commands and FreeData before unloading and dropping
 * every handler the add-on registered. Posted commands queue under a mutex from any thread and run
 * on the thread calling RunPendingCommands, while facts are gathered from each service family and
 * from lookups by name.
 */
#include "Host.hpp"
#include "PhotoVerbs.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "AttributeServices.hpp"
#include "CameraServices.hpp"
#include "DG/DG.hpp"
#include "DialogAnswers.hpp"
#include "DialogVerbs.hpp"
#include "ElementNotifications.hpp"
#include "ElementServices.hpp"
#include "ExchangeVerbs.hpp"
#include "InstrumentLink.hpp"
#include "InterfaceServices.hpp"
#include "LibraryServices.hpp"
#include "MorphBodies.hpp"
#include "PointCloudView.hpp"
#include "ProfileLibrary.hpp"
#include "ProjectFile.hpp"
#include "TeamworkVerbs.hpp"
#include "Win/WinStandIns.hpp"
#include "Win/WindowMessages.hpp"
#include "Window3DServices.hpp"

namespace fs = std::filesystem;

namespace SimHost
{

namespace
{
// The host that services without a token reach through Current; set by the constructor and by
// RegisterInterface, and cleared only by the destructor of that same host.
Host* currentHost = nullptr;
constexpr const char* LibraryFolderName = "Survanto Library";
constexpr const char* GdlExtensionName = "Survanto.gdx";
}  // namespace

// Spells a four-character code most significant byte first, one char per byte even when
// unprintable: 0x41424344 gives "ABCD".
std::string FourCCText(std::int32_t code)
{
    const auto u = static_cast<std::uint32_t>(code);
    return {char(u >> 24), char((u >> 16) & 0xFF), char((u >> 8) & 0xFF), char(u & 0xFF)};
}

Host& Host::Current() { return *currentHost; }

std::string Host::InstalledLibraryFolder() const { return (fs::path(installFolder_) / LibraryFolderName).string(); }

Host::Host(Options options) : options_(std::move(options))
{
    currentHost = this;
    // The tool named in the options counts as selected before any add-on is loaded.
    currentTool_.typeID = options_.currentTool;
    // Without a given folder, one is made under the temporary directory, named by process id and
    // object address, so neither two hosts in one process nor hosts in two processes share it; the
    // destructor removes only such a folder.
    if (options_.workFolder.empty())
    {
        options_.workFolder = (fs::temp_directory_path() / ("survanto-host-" + std::to_string(::getpid()) + "-" +
                                                            std::to_string(reinterpret_cast<std::uintptr_t>(this))))
                                  .string();
        ownsWorkFolder_ = true;
    }
    // The add-on keeps paths below it for later; a relative one would change meaning.
    const std::string given = options_.workFolder;
    // One error code runs through the steps below: when making the path absolute fails, the folder
    // is not created, and that first error is the one recorded.
    std::error_code ec;
    const fs::path absolute = fs::absolute(given, ec);
    if (!ec) options_.workFolder = absolute.string();
    // The host's own folders exist, as in an installed host: the add-on watches one of them.
    if (!ec) fs::create_directories(fs::path(options_.workFolder) / "AppData", ec);
    // A failure is only recorded, not thrown; the host goes on, and InstrumentLink gets the folder
    // as it stands.
    if (ec) workFolderProblem_ = "cannot use work folder " + given + ": " + ec.message();
    instrument_ = std::make_unique<InstrumentLink>(options_.workFolder);
    LoadPreferences(*this);
}

Host::~Host()
{
    // Shutdown runs first, while the add-on is still loaded, so that FreeData can still reach it;
    // errors removing the folder are ignored.
    Shutdown();
    // Current is cleared only while it still points here, since a later host may have taken it.
    if (currentHost == this) currentHost = nullptr;
    std::error_code ec;
    if (ownsWorkFolder_) fs::remove_all(options_.workFolder, ec);
}

void Host::FillServiceTable()
{
    // Starting from an empty table leaves every slot that no family fills null; families fill in
    // order, and a later family overwrites a slot an earlier one set.
    std::fill(std::begin(table_), std::end(table_), nullptr);
    FillFrameServices(table_);
    FillElementServices(table_);
    FillMorphBodyServices(table_);
    FillModuleDataServices(table_);
    FillPaletteServices(table_);
    FillAttributeServices(table_);
    FillProfileLibraryServices(table_);
    FillLibraryServices(table_);
    FillCameraServices(table_);
    FillInterfaceServices(table_);
    FillWindow3DServices(table_);
    // Over every other element service, so that each change is in scope and told.
    FillElementNotificationServices(table_);
    // Slots named through FailService are nulled after every family, so a test can make the add-on
    // meet a missing service whichever family owns it.
    for (const HostSlot slot : failedSlots_) table_[static_cast<std::size_t>(slot)] = nullptr;
}

// Copies the add-on with its language files into the host's own add-on folder, so
// that its configuration file is this host's alone.
bool Host::InstallAddOn(std::string& installedPath)
{
    const fs::path source(options_.addOnPath);
    installFolder_ = (fs::path(options_.workFolder) / "Add-Ons").string();
    std::error_code ec;
    fs::create_directories(installFolder_, ec);
    // Language files and the GDL extension are copied only when present beside the source; each
    // later filesystem call resets ec, so only the module's own copy at the end decides the
    // result.
    for (const char* name : {"SurvantoInt.lng", "SurvantoFra.lng", GdlExtensionName})
    {
        const fs::path lng = source.parent_path() / name;
        if (fs::exists(lng)) fs::copy_file(lng, fs::path(installFolder_) / name, fs::copy_options::overwrite_existing, ec);
    }
    for (const char* folder : {"sounds", LibraryFolderName})
    {
        const fs::path beside = source.parent_path() / folder;
        if (fs::exists(beside))
            fs::copy(beside, fs::path(installFolder_) / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
    // installedPath_ takes the target path even if the copy then fails; LoadGdlExtension and
    // AddOnModuleInMemory read it.
    installedPath = (fs::path(installFolder_) / source.filename()).string();
    installedPath_ = installedPath;
    fs::copy_file(source, installedPath, fs::copy_options::overwrite_existing, ec);
    if (ec)
    {
        loadError_ = "cannot install " + source.string() + ": " + ec.message();
        return false;
    }
    // The configuration file is rewritten from scratch on each install: the option lines in their
    // order, then the update address line.
    std::ofstream cfg(fs::path(installFolder_) / "Survanto.cfg", std::ios::trunc);
    for (const auto& line : options_.configLines) cfg << line << "\n";
    // Last, so that a test's own address comes first: nothing a test or demo
    // starts leaves this machine or asks a name server.
    cfg << "UpdateAddress " << LocalUpdateAddress << "\n";
    return true;
}

bool Host::Load()
{
    std::string installed;
    if (!InstallAddOn(installed)) return false;
    // RTLD_NOW resolves every symbol at once, so a module with an unresolved import fails here
    // with dlerror's text rather than later, inside a call.
    library_handle_ = dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_handle_ == nullptr)
    {
        loadError_ = dlerror();
        return false;
    }
    AddOnExports exports;
    exports.getExportedFuncAddrs = reinterpret_cast<GetExportedFuncAddrsFn>(dlsym(library_handle_, "GetExportedFuncAddrs"));
    exports.setImportedFuncAddrs = reinterpret_cast<SetImportedFuncAddrsFn>(dlsym(library_handle_, "SetImportedFuncAddrs"));
    // Both exports are required; without either, the module is closed again before the load fails.
    if (exports.getExportedFuncAddrs == nullptr || exports.setImportedFuncAddrs == nullptr)
    {
        loadError_ = "the module does not export the add-on interface";
        Unload();
        return false;
    }
    return LoadStatic(exports);
}

bool Host::LoadStatic(const AddOnExports& exports)
{
    exports_ = exports;
    // entry_ is filled with a fixed byte pattern first, so a field the add-on leaves unwritten
    // holds that pattern rather than a value from an earlier load.
    std::memset(static_cast<void*>(&entry_), 0xCD, sizeof entry_);
    exports_.getExportedFuncAddrs(1, &entry_);
    // On a mismatch the service table is neither filled nor handed over, so the add-on never
    // receives services.
    if (entry_.interfaceWord != AddOnInterfaceWord || entry_.apiVersion != HostApiVersion)
    {
        loadError_ = "unknown interface word or API version";
        return false;
    }
    // The table is rebuilt on each load, so FailService calls made before a load take effect in
    // it.
    FillServiceTable();
    exports_.setImportedFuncAddrs(1, &table_);
    Log("SetImportedFuncAddrs");
    return true;
}

std::int32_t Host::CheckEnvironment(std::int32_t applicationKind)
{
    // The name and description come back in the same record and are kept even when the add-on
    // refuses, that is, returns 0.
    auto envir = ClearedRecord<API_EnvirParams>();
    envir.serverApplication = applicationKind;
    checkResult_ = entry_.checkEnvironment(&envir);
    addOnName_ = envir.addOnName.ToUtf8();
    addOnDescription_ = envir.addOnDescription.ToUtf8();
    return checkResult_;
}

GSErrCode Host::RegisterInterface()
{
    // This host becomes current again, and the registration lists are emptied first, so that a
    // repeated registration replaces rather than adds; handlers registered later are not touched
    // here.
    currentHost = this;
    menus_.clear();
    menuTexts_.clear();
    subtypes_.clear();
    library_.clear();
    registeredCommands_.clear();
    return registerResult_ = entry_.registerInterface();
}

GSErrCode Host::Initialize()
{
    viewEvents_.clear();
    // initialized_ is set whatever the result, so Shutdown still calls FreeData after a failed
    // Initialize.
    initializeResult_ = entry_.initialize(this);
    initialized_ = true;
    return initializeResult_;
}

GSErrCode Host::FreeData()
{
    freeResult_ = entry_.freeData();
    // initialized_ drops whatever FreeData returns.
    initialized_ = false;
    return freeResult_;
}

void Host::Unload()
{
    // Each handle is nulled after closing, so a second Unload leaves them alone; clearing exports_
    // makes the next Start load the module from addOnPath again.
    if (library_handle_ != nullptr)
    {
        dlclose(library_handle_);
        library_handle_ = nullptr;
    }
    exports_ = {};
    if (gdlExtension_ != nullptr)
    {
        dlclose(gdlExtension_);
        gdlExtension_ = nullptr;
    }
    DG::ForgetAllDialogs();
}

bool Host::Start()
{
    // Loads only when there is neither a module handle nor static exports, so a host fed through
    // LoadStatic keeps its exports; a zero from CheckEnvironment stops the start before the
    // extension, registration or initialization.
    if (!(library_handle_ != nullptr || exports_.getExportedFuncAddrs != nullptr) && !Load()) return false;
    if (CheckEnvironment() == 0)
    {
        loadError_ = "the add-on refused the environment";
        return false;
    }
    // The extension is loaded before RegisterInterface; the results of RegisterInterface and
    // Initialize are kept but never stop Start.
    LoadGdlExtension();
    RegisterInterface();
    Initialize();
    return true;
}

// The GDL interpreter loads the extension beside the add-on and keeps it; an
// add-on linked into the host's own program has it beside the program.
void Host::LoadGdlExtension()
{
    if (gdlExtension_ != nullptr) return;
    // With no installed module, as after LoadStatic, the folder is the running program's, read
    // through /proc/self/exe; only an existing file is opened, and a failed dlopen leaves no
    // extension.
    const fs::path folder = installedPath_.empty() ? fs::read_symlink("/proc/self/exe").parent_path() : fs::path(installFolder_);
    const fs::path extension = folder / GdlExtensionName;
    if (fs::exists(extension)) gdlExtension_ = dlopen(extension.c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::string Host::GdlLanguage() const
{
    using LanguageCodeFn = std::uint16_t (*)();
    // The extension's LanguageCode result is shown in decimal; "none" covers both a missing
    // extension and a missing symbol.
    const auto read = gdlExtension_ == nullptr ? nullptr : reinterpret_cast<LanguageCodeFn>(dlsym(gdlExtension_, "LanguageCode"));
    return read == nullptr ? "none" : std::to_string(read());
}

void Host::Shutdown()
{
    if (initialized_)
    {
        // Queued commands run before FreeData, while the add-on's command handlers are still
        // registered; a host that was never initialized only unloads.
        RunPendingCommands();
        FreeData();
    }
    Unload();
    ClearRegistrations();
}

bool Host::AddOnModuleInMemory() const
{
    if (installedPath_.empty()) return false;
    // RTLD_NOLOAD maps nothing new: it yields a handle only when the module is already in memory,
    // and that extra reference is dropped at once.
    void* handle = dlopen(installedPath_.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

void Host::UnloadWithoutFreeData()
{
    // initialized_ drops first, so a later Shutdown, including the destructor's, never calls
    // FreeData on the unloaded add-on.
    initialized_ = false;
    Unload();
    ClearRegistrations();
}

void Host::ClearRegistrations()
{
    // Every handler and palette the add-on gave is dropped, so no later event reaches an unloaded
    // module; menus, subtypes and command registrations stay until the next RegisterInterface.
    menuHandlers_.clear();
    commandHandlers_.clear();
    projectEventHandler_ = nullptr;
    elementObserver_ = nullptr;
    toolChangeHandler_ = nullptr;
    mergeHandler_ = nullptr;
    selectionHandler_ = nullptr;
    viewEventHandler_ = nullptr;
    newElementCatches_.clear();
    palettes_.clear();
}

void Host::FireProjectEvent(std::int32_t event)
{
    // An event is sent only when its bits meet the mask, with 0 as the second argument: a mask of
    // New and Close never hears Open.
    if (projectEventHandler_ != nullptr && (projectEventMask_ & event) != 0) projectEventHandler_(event, 0);
}

void Host::NewProject()
{
    // An open project is closed first, so its handler hears Close before New.
    if (project_.open) CloseProject();
    project_ = Project {true, "Untitled", {}};
    model_ = ProjectModel {};
    FireProjectEvent(APINotify_New);
}

void Host::OpenProject(const std::string& name, ProjectModel content)
{
    if (project_.open) CloseProject();
    project_ = Project {true, name, {}};
    model_ = std::move(content);
    FireProjectEvent(APINotify_Open);
}

void Host::CloseProject()
{
    // Close fires while the project still counts as open; the model is left as it was until the
    // next New or Open replaces it.
    FireProjectEvent(APINotify_Close);
    project_ = Project {};
}

void Host::Quit()
{
    if (project_.open) CloseProject();
    // Quit fires even with no project open, and after Close when one is.
    FireProjectEvent(APINotify_Quit);
}

void Host::SelectTool(API_ElemTypeID type, std::int32_t variation)
{
    currentTool_.typeID = type;
    currentTool_.variationID = variation;
    // The handler receives a pointer to the host's own toolbox record.
    if (toolChangeHandler_ != nullptr) toolChangeHandler_(&currentTool_);
}

void Host::PostCommand(std::int32_t command, std::int32_t version, bool silentMode)
{
    {
        // Only the queue is guarded; the notify comes after the lock is released.
        std::lock_guard<std::mutex> lock(postMutex_);
        posted_.push_back({command, version, silentMode});
    }
    postSignal_.notify_all();
}

int Host::RunPendingCommands()
{
    int ran = 0;
    for (;;)
    {
        // Window messages are served before each pop, including once more when the queue is empty;
        // commands posted by a running handler run within the same call.
        servedWindowMessages_ += static_cast<std::uint64_t>(Win::DispatchWindowMessages());
        PostedCommand posted;
        {
            std::lock_guard<std::mutex> lock(postMutex_);
            if (posted_.empty()) return ran;
            posted = posted_.front();
            posted_.pop_front();
        }
        // Every popped command is logged as its four letters, handled or not; its version is
        // dropped, and the handler gets null parameters.
        postedLog_.push_back(FourCCText(posted.command));
        const auto handler = commandHandlers_.find(posted.command);
        if (handler != commandHandlers_.end() && handler->second != nullptr) handler->second(nullptr, nullptr, posted.silentMode);
        // ran counts every popped command, including those without a handler.
        ++ran;
    }
}

bool Host::WaitForPostedCommand(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(postMutex_);
    // Returns at once when a command is already queued, otherwise true only if one arrives within
    // timeoutMs; it neither pops nor runs it.
    return postSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !posted_.empty(); });
}

Facts Host::Facts() const
{
    // The map is built afresh from the host's current state on each call.
    SimHost::Facts facts;
    AddFrameFacts(*this, facts);
    AddTeamworkFacts(*this, facts);
    AddExchangeFacts(*this, facts);
    AddElementFacts(*this, facts);
    AddModuleDataFacts(*this, facts);
    AddPaletteFacts(*this, facts);
    AddLibraryFacts(*this, facts);
    AddAttributeFacts(*this, facts);
    AddProfileLibraryFacts(*this, facts);
    AddDialogAnswerFacts(*this, facts);
    AddCameraFacts(*this, facts);
    AddInterfaceFacts(*this, facts);
    AddDialogFacts(*this, facts);
    AddPointCloudViewFacts(*this, facts);
    AddInstrumentFacts(*this, facts);
    AddWindow3DFacts(*this, facts);
    return facts;
}

std::optional<std::string> Host::FindFact(const std::string& name) const
{
    // The by-name lookups are tried in this order, and the first that answers wins; only then is
    // the whole fact map built and searched.
    if (const std::optional<std::string> fact = DialogFact(name)) return fact;
    if (const std::optional<std::string> fact = LibraryFact(*this, name)) return fact;
    if (const std::optional<std::string> fact = TreeFact(name)) return fact;
    if (const std::optional<std::string> fact = FileFact(*this, name)) return fact;
    if (const std::optional<std::string> fact = PhotoFact(*this, name)) return fact;
    const auto facts = Facts();
    const auto it = facts.find(name);
    if (it == facts.end()) return std::nullopt;
    return it->second;
}

// An unknown name gives a readable placeholder text rather than failing.
std::string Host::Fact(const std::string& name) const { return FindFact(name).value_or("<unknown fact " + name + ">"); }

namespace
{

// "element 12" and "element 3" are one name, "element <n>".
std::string NumbersShown(const std::string& name)
{
    std::istringstream words(name);
    std::string shown;
    for (std::string word; words >> word;)
    {
        // A word of only digits and dots counts as a number, so "1.5" becomes <n>; runs of spaces
        // collapse to one, and an empty name gives empty text.
        const bool number = word.find_first_not_of("0123456789.") == std::string::npos;
        shown += (shown.empty() ? "" : " ") + (number ? std::string("<n>") : word);
    }
    return shown;
}

}  // namespace

std::string Host::FactNames() const
{
    // The set both sorts the names and merges those differing only in numbers; each name ends with
    // ", " before the fixed list of by-name facts is appended.
    std::set<std::string> names;
    for (const auto& [name, value] : Facts()) names.insert(NumbersShown(name));
    std::string list;
    for (const std::string& name : names) list += name + ", ";
    return list + "item <dialog> <item> <field>, dialog <id>, rows|header|popup <dialog> <item>, row <dialog> <item> <n>, "
                  "folder-dialogs, tree <dialog> <item>, library-part <index> [section <type> "
                  "[sub] | parameter <name>], library-part-named <name>, file <path>, parameter <n> <name>, "
                  "embedded-pictures, list-view <dialog> <item>";
}

}  // namespace SimHost
