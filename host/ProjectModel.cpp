/*
 * Holds the simulated project in memory: the constructor seeds one layer, the standard attributes
 * and storey 0, and the methods look up, store and undo the project's content. The equality
 * helpers compare records, memos and parameters byte for byte. StoredParameters keeps an element's
 * library-part parameters as a list shared with other elements plus a shared set of per-index
 * changes, and reuses recent change sets so that equal overrides share one allocation. RunUndoable
 * snapshots the tables before a command so it can roll back or record an undo step, and Undo and
 * Redo move those steps between the two stacks.
 */
#include "ProjectModel.hpp"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <type_traits>

#include "AttributeServices.hpp"
#include "ElementDefaults.hpp"

namespace SimHost
{

// A fresh model has a default layer with no flags, storey 0 at level 0, and the floor plan as the
// current database.
ProjectModel::ProjectModel()
{
    content.layers[DefaultLayer] = LayerEntry {"Archicad-Ebene", 0};
    AddStandardAttributes(content);
    content.storeyLevels[0] = 0.0;
    content.storeyNames[0] = "Erdgeschoss";
    currentDatabase.typeID = APIWind_FloorPlanID;
}

// The GUID's 16 bytes are read as two 64-bit halves. Multiplying one half before the xor means
// that swapping the halves generally changes the hash, which a plain xor would not.
std::size_t GuidHash::operator()(const API_Guid& guid) const
{
    std::uint64_t halves[2];
    std::memcpy(halves, &guid, sizeof halves);
    return std::hash<std::uint64_t>()(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
}

namespace
{

// Heap bytes are counted only when the capacity is above an empty string's capacity, that is,
// beyond the inline buffer. For example, a capacity of 20 counts as (20 + 1) * 2 = 42 bytes, the
// extra unit being the terminator.
std::size_t TextHeapBytes(const GS::UniString& text)
{
    const std::u16string& units = text.Units();
    return units.capacity() > std::u16string().capacity() ? (units.capacity() + 1) * sizeof(char16_t) : 0;
}

std::size_t ParameterHeapBytes(const API_AddParType& p)
{
    return TextHeapBytes(p.text) + TextHeapBytes(p.description) + p.arrayValues.capacity() * sizeof(double) +
           p.arrayTexts.capacity();
}

// Capacity is used rather than size, so space that is reserved but unused also counts.
template <typename T>
std::size_t VectorBytes(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

// Only the names are compared, in order and over the whole fixed name buffer. Assign uses this to
// decide whether a list can be stored against a shared list.
bool SameNames(const StoredParameters::List& a, const StoredParameters::List& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const API_AddParType& x, const API_AddParType& y) {
               return std::memcmp(x.name, y.name, sizeof x.name) == 0;
           });
}

bool SameParameters(const std::vector<API_AddParType>& a, const std::vector<API_AddParType>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameParameter);
}

// Entries must match in both index and parameter, and in the same order.
bool SameChanges(const StoredParameters::Changes& a, const StoredParameters::Changes& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && SameParameter(x.second, y.second);
           });
}

bool SameMorphBody(const API_MorphBody& a, const API_MorphBody& b)
{
    return SameBytes(a.vertices, b.vertices) && SameBytes(a.edges, b.edges) && a.polygons.size() == b.polygons.size() &&
           std::equal(a.polygons.begin(), a.polygons.end(), b.polygons.begin(),
                      [](const API_MorphPolygon& x, const API_MorphPolygon& y) {
                          // Polygons match when their edge lists and material indices match;
                          // vertices and edges are compared as raw bytes.
                          return x.edges == y.edges && x.materialIndex == y.materialIndex;
                      });
}

}  // namespace

bool SameMemo(const API_ElementMemo& a, const API_ElementMemo& b)
{
    return SameBytes(a.coords, b.coords) && SameBytes(a.pends, b.pends) && SameBytes(a.parcs, b.parcs) &&
           SameParameters(a.params, b.params) && SameBytes(a.sectionSegments, b.sectionSegments) &&
           SameBytes(a.sectionMainCoords, b.sectionMainCoords) && SameBytes(a.sectionDistCoords, b.sectionDistCoords) &&
           SameMorphBody(a.morphBody, b.morphBody) && SameBytes(a.morphMaterialMapTable, b.morphMaterialMapTable) &&
           SameBytes(a.meshPolyZ, b.meshPolyZ) && SameBytes(a.meshLevelCoords, b.meshLevelCoords) &&
           SameBytes(a.meshLevelEnds, b.meshLevelEnds) && SameBytes(a.vertexIDs, b.vertexIDs) &&
           SameBytes(a.sectionDepthCoords, b.sectionDepthCoords) && SameBytes(a.pictureData, b.pictureData) &&
           std::memcmp(a.shellShapes, b.shellShapes, sizeof a.shellShapes) == 0 && a.shellContours == b.shellContours;
}

bool SameRecord(const API_Element& a, const API_Element& b)
{
    // The static_assert keeps the whole-record memcmp limited to types that are plain bytes.
    static_assert(std::is_trivially_copyable_v<API_Element>);
    return std::memcmp(&a, &b, sizeof(API_Element)) == 0;
}

// Field by field and bit for bit: a parameter taken from the shared list must
// come back exactly as it was handed in.
bool SameParameter(const API_AddParType& a, const API_AddParType& b)
{
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.typeID == b.typeID &&
           std::memcmp(&a.value, &b.value, sizeof a.value) == 0 && a.flags == b.flags && a.dim1 == b.dim1 && a.dim2 == b.dim2 &&
           a.text == b.text && a.description == b.description && a.arrayValues == b.arrayValues && a.arrayTexts == b.arrayTexts;
}

// A change set that is still alive and equal to the new one is handed out again, so elements with
// the same overrides share it. Otherwise the new set is trimmed and stored in the ring slot
// nextRecent_, which replaces the oldest entry and wraps back to 0 after the last slot.
std::shared_ptr<const StoredParameters::Changes> StoredParameters::SharedList::Share(Changes changes) const
{
    for (const std::weak_ptr<const Changes>& recent : recent_)
        if (const std::shared_ptr<const Changes> kept = recent.lock(); kept != nullptr && SameChanges(*kept, changes))
            return kept;
    changes.shrink_to_fit();
    auto made = std::make_shared<const Changes>(std::move(changes));
    recent_[nextRecent_] = made;
    nextRecent_ = (nextRecent_ + 1) % RecentCount;
    return made;
}

void StoredParameters::Assign(List params, const std::shared_ptr<const SharedList>& shared)
{
    // Stale changes from a previous list must not be applied on top of the new one.
    changed_.reset();
    if (shared == nullptr || !SameNames(params, shared->Params()))
    {
        // A list that has no shared list, or whose names differ from it, becomes its own shared
        // list. An empty list leaves nothing stored.
        common_ = params.empty() ? nullptr : std::make_shared<const SharedList>(std::move(params));
        return;
    }
    common_ = shared;
    Changes changes;
    // Changes are stored in ascending index order, and Find relies on that order. For example, if
    // only params[1] differs from a three-entry shared list, changes become {(1, params[1])}.
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!SameParameter(params[i], shared->Params()[i]))
            changes.emplace_back(static_cast<std::uint32_t>(i), std::move(params[i]));
    if (!changes.empty()) changed_ = shared->Share(std::move(changes));
}

StoredParameters::List StoredParameters::Whole() const
{
    if (common_ == nullptr) return {};
    List whole = common_->Params();
    if (changed_ != nullptr)
        for (const auto& [index, parameter] : *changed_) whole[index] = parameter;
    return whole;
}

const API_AddParType* StoredParameters::Find(const char* name) const
{
    if (common_ == nullptr) return nullptr;
    const List& params = common_->Params();
    const Changes none;
    const Changes& changes = changed_ != nullptr ? *changed_ : none;
    auto changed = changes.begin();
    // A single cursor walks the changes, which works only because Assign builds them in ascending
    // index order. The returned pointer points into the shared storage.
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        const bool own = changed != changes.end() && changed->first == i;
        const API_AddParType& p = own ? changed->second : params[i];
        if (own) ++changed;
        // Names match without regard to case, bounded by the size of the name buffer.
        if (strncasecmp(p.name, name, sizeof p.name) == 0) return &p;
    }
    return nullptr;
}

// A shared list or change set counts for each holder by its share, with the
// control block it is made with.
std::size_t StoredParameters::HeapBytes() const
{
    std::size_t bytes = 0;
    if (changed_ != nullptr)
    {
        // 2 * sizeof(long) stands in for the reference counts in the control block. Dividing by
        // use_count gives each holder its share: 1000 bytes held four times counts 250 each. The
        // cache in SharedParameters also counts as a holder.
        std::size_t shared = VectorBytes(*changed_) + sizeof(Changes) + 2 * sizeof(long);
        for (const auto& entry : *changed_) shared += ParameterHeapBytes(entry.second);
        bytes += shared / static_cast<std::size_t>(changed_.use_count());
    }
    if (common_ == nullptr) return bytes;
    std::size_t shared = VectorBytes(common_->Params()) + sizeof(SharedList) + 2 * sizeof(long);
    for (const API_AddParType& p : common_->Params()) shared += ParameterHeapBytes(p);
    return bytes + shared / static_cast<std::size_t>(common_.use_count());
}

bool StoredParameters::SameAs(const StoredParameters& other) const
{
    // The shared list must be the same object, not merely equal. Change sets match when they are
    // the same pointer, or when both exist and are equal; if only one side has changes, they
    // differ.
    if (common_ != other.common_) return false;
    if (changed_ == other.changed_) return true;
    return changed_ != nullptr && other.changed_ != nullptr && SameChanges(*changed_, *other.changed_);
}

std::size_t StoredElement::StoredBytes() const
{
    // The total is the struct's own size, the capacity of every buffer, and the heap held by the
    // text and arrays of each memo parameter.
    std::size_t bytes = sizeof(StoredElement) + parameters.HeapBytes() + VectorBytes(userData.data) + VectorBytes(links) +
                        VectorBytes(shell.shapes) + VectorBytes(shell.contours);
    bytes += VectorBytes(memo.coords) + VectorBytes(memo.pends) + VectorBytes(memo.parcs) + VectorBytes(memo.params) +
             VectorBytes(memo.sectionSegments) + VectorBytes(memo.sectionMainCoords) + VectorBytes(memo.sectionDistCoords) +
             VectorBytes(memo.morphMaterialMapTable) + VectorBytes(memo.meshPolyZ) + VectorBytes(memo.meshLevelCoords) +
             VectorBytes(memo.meshLevelEnds) + VectorBytes(memo.vertexIDs) + VectorBytes(memo.sectionDepthCoords) +
             VectorBytes(memo.pictureData);
    for (const API_AddParType& p : memo.params) bytes += ParameterHeapBytes(p);
    return bytes;
}

StoredElement* ProjectModel::Find(const API_Guid& guid) { return content.elements.Find(guid); }

const StoredElement* ProjectModel::Find(const API_Guid& guid) const { return content.elements.Find(guid); }

const StoredElement* ProjectModel::FindNotifiedSource(const API_Guid& guid) const
{
    // A linear search, since the list of notified sources is scanned as it stands.
    for (const StoredElement& e : notifiedSources)
        if (e.record.header.guid == guid) return &e;
    return nullptr;
}

// Elements of an opened project keep their GUIDs, so a new one skips those in use.
API_Guid ProjectModel::NewGuid()
{
    API_Guid guid;
    guid.time_mid = 0x51D0;
    guid.time_hi_and_version = 0x4000;
    guid.clock_seq[0] = 0x80;
    std::memcpy(guid.node, "SimHst", 6);
    const auto isView = [this](const API_Guid& g) {
        return std::any_of(content.views.begin(), content.views.end(), [&](const ViewDatabase& v) { return v.unId == g; });
    };
    // Each try advances the counter, so a GUID that belongs to an element or a view is skipped and
    // the next one is tried.
    do {
        guid.time_low = 0x5EED0000u + ++guidCounter_;
    } while (Find(guid) != nullptr || isView(guid));
    return guid;
}

// Runs a command as one undo step. A nested command belongs to the outer step; a
// failed command, nested or not, is rolled back; a command that changed nothing
// records no step.
GSErrCode ProjectModel::RunUndoable(const APIUndoableCommand& command)
{
    // An empty command is rejected before any snapshot is taken.
    if (!command) return APIERR_BADPARS;
    // The whole set of tables is copied so that a failed command can be undone, or so that a step
    // can hold the state from before the command.
    ProjectTables before = content;
    const std::uint64_t changesBefore = changeCount_;
    content.elements.BeginCommand();
    ++commandDepth_;
    const GSErrCode result = command();
    --commandDepth_;
    if (result != NoError)
    {
        content.elements.RollBackCommand();
        // Only the ProjectTables part of content is reassigned; the element list has already been
        // restored by RollBackCommand. The selection then loses any element the rollback removed.
        static_cast<ProjectTables&>(content) = std::move(before);
        DropVanishedFromSelection();
        return result;
    }
    // On success, a nested command folds into the outer command. With depth 1 → 2 → 1, only the
    // outer call ends the command and records one step.
    if (commandDepth_ > 0)
    {
        content.elements.EndNestedCommand();
        return NoError;
    }
    ElementListChange elements = content.elements.EndCommand();
    // A step is recorded only if changeCount_ moved. A new step makes the redo stack invalid, so
    // it is cleared.
    if (changeCount_ != changesBefore)
    {
        undoSteps.emplace_back(std::move(elements), std::move(before), content);
        redoSteps.clear();
    }
    return NoError;
}

void ProjectModel::DropVanishedFromSelection()
{
    selection.erase(
        std::remove_if(selection.begin(), selection.end(), [this](const API_Neig& n) { return Find(n.guid) == nullptr; }),
        selection.end());
}

bool ProjectModel::Undo() { return StepOver(undoSteps, redoSteps); }

bool ProjectModel::Redo() { return StepOver(redoSteps, undoSteps); }

bool ProjectModel::StepOver(std::deque<UndoStep>& from, std::deque<UndoStep>& to)
{
    // If Apply fails, both stacks are left unchanged and false is returned.
    if (from.empty() || !from.back().Apply(content)) return false;
    to.push_back(std::move(from.back()));
    from.pop_back();
    // The selection is cleared because the elements it named may no longer exist after the step.
    selection.clear();
    return true;
}

ToolDefaults& ProjectModel::DefaultsFor(API_ElemTypeID type, std::int32_t variation)
{
    const auto key = std::make_pair(type, variation);
    auto it = content.defaults.find(key);
    // A variation seen for the first time copies variation 0's record if there is one, otherwise
    // the initial defaults, and takes its own variationID. For example, (type, 3) with (type, 0)
    // present starts as a copy of the (type, 0) record.
    if (it == content.defaults.end())
    {
        ToolDefaults defaults;
        const auto plain = content.defaults.find(std::make_pair(type, 0));
        defaults.record = plain != content.defaults.end() ? plain->second.record : InitialDefaults(type, variation);
        defaults.record.header.variationID = variation;
        it = content.defaults.emplace(key, std::move(defaults)).first;
    }
    return it->second;
}

double ProjectModel::StoreyLevel(std::int16_t index) const
{
    const auto it = content.storeyLevels.find(index);
    // A storey that is not in the table reads as level 0.0.
    return it != content.storeyLevels.end() ? it->second : 0.0;
}

std::string ProjectModel::StoreyName(std::int16_t index) const
{
    const auto it = content.storeyNames.find(index);
    return it != content.storeyNames.end() ? it->second : std::string();
}

bool ProjectModel::IsLayerLocked(std::int16_t layer) const
{
    const auto it = content.layers.find(layer);
    // An unknown layer counts as unlocked.
    return it != content.layers.end() && (it->second.flags & APILay_Locked) != 0;
}

GSErrCode ProjectModel::CheckChangeable(const StoredElement& element) const
{
    // Both a locked layer and a positive lockId give APIERR_PAGELOCKED.
    if (IsLayerLocked(element.record.header.layer) || element.record.header.lockId > 0) return APIERR_PAGELOCKED;
    return NoError;
}

std::shared_ptr<const StoredParameters::SharedList> ProjectModel::SharedParameters(const API_Element& element)
{
    const LibraryPartEntry* part = LibraryPartOf(element);
    if (part == nullptr) return nullptr;
    // Windows and doors keep their part index in window; objects and lamps keep it in object,
    // matching LibraryPartOf.
    const std::int32_t index = element.header.typeID == API_WindowID || element.header.typeID == API_DoorID
                                   ? element.window.libraryPartIndex
                                   : element.object.libraryPartIndex;
    std::shared_ptr<const StoredParameters::SharedList>& shared = sharedParameters_[index];
    // A part whose parameters changed gets a new list; the objects placed before keep the old one.
    if (shared == nullptr || !SameParameters(shared->Params(), part->params))
        shared = std::make_shared<const StoredParameters::SharedList>(part->params);
    return shared;
}

void ProjectModel::KeepMemoParameters(StoredElement& element)
{
    // The memo's parameters move into the stored parameters. Clearing them afterwards leaves the
    // moved-from vector empty, so the parameters are held in one place only.
    element.SetParameters(std::move(element.memo.params), SharedParameters(element.record));
    element.memo.params.clear();
}

std::size_t ProjectModel::ElementBytes() const
{
    std::size_t bytes = 0;
    for (const StoredElement& element : content.elements) bytes += element.StoredBytes();
    return bytes;
}

const LibraryPartEntry* ProjectModel::LibraryPartOf(const API_Element& element) const
{
    std::int32_t index = 0;
    // Only objects, lamps, windows and doors have a library part. Any other type, or an index that
    // is not in libraryParts, gives null.
    switch (element.header.typeID)
    {
        case API_ObjectID:
        case API_LampID: index = element.object.libraryPartIndex; break;
        case API_WindowID:
        case API_DoorID: index = element.window.libraryPartIndex; break;
        default: return nullptr;
    }
    const auto it = libraryParts.find(index);
    return it != libraryParts.end() ? &it->second : nullptr;
}

}  // namespace SimHost
