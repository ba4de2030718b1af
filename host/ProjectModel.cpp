#include "ProjectModel.hpp"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "AttributeServices.hpp"
#include "ElementDefaults.hpp"

namespace SimHost
{

ProjectModel::ProjectModel()
{
    content.layers[DefaultLayer] = LayerEntry {"Archicad-Ebene", 0};
    AddStandardAttributes(content);
    content.storeyLevels[0] = 0.0;
    content.storeyNames[0] = "Erdgeschoss";
    currentDatabase.typeID = APIWind_FloorPlanID;
}

std::size_t GuidHash::operator()(const API_Guid& guid) const
{
    std::uint64_t halves[2];
    std::memcpy(halves, &guid, sizeof halves);
    return std::hash<std::uint64_t>()(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
}

namespace
{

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

template <typename T>
std::size_t VectorBytes(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

bool SameNames(const StoredParameters::List& a, const StoredParameters::List& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const API_AddParType& x, const API_AddParType& y) {
               return std::memcmp(x.name, y.name, sizeof x.name) == 0;
           });
}

}  // namespace

// Field by field and bit for bit: a parameter taken from the shared list must
// come back exactly as it was handed in.
bool SameParameter(const API_AddParType& a, const API_AddParType& b)
{
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.typeID == b.typeID &&
           std::memcmp(&a.value, &b.value, sizeof a.value) == 0 && a.flags == b.flags && a.dim1 == b.dim1 && a.dim2 == b.dim2 &&
           a.text == b.text && a.description == b.description && a.arrayValues == b.arrayValues && a.arrayTexts == b.arrayTexts;
}

void StoredParameters::Assign(List params, const std::shared_ptr<const List>& shared)
{
    changed_.clear();
    if (shared == nullptr || !SameNames(params, *shared))
    {
        common_ = params.empty() ? nullptr : std::make_shared<const List>(std::move(params));
        return;
    }
    common_ = shared;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!SameParameter(params[i], (*shared)[i])) changed_.emplace_back(static_cast<std::uint32_t>(i), std::move(params[i]));
    changed_.shrink_to_fit();
}

StoredParameters::List StoredParameters::Whole() const
{
    if (common_ == nullptr) return {};
    List whole = *common_;
    for (const auto& [index, parameter] : changed_) whole[index] = parameter;
    return whole;
}

const API_AddParType* StoredParameters::Find(const char* name) const
{
    if (common_ == nullptr) return nullptr;
    auto changed = changed_.begin();
    for (std::size_t i = 0; i < common_->size(); ++i)
    {
        const bool own = changed != changed_.end() && changed->first == i;
        const API_AddParType& p = own ? changed->second : (*common_)[i];
        if (own) ++changed;
        if (strncasecmp(p.name, name, sizeof p.name) == 0) return &p;
    }
    return nullptr;
}

std::size_t StoredParameters::HeapBytes() const
{
    std::size_t bytes = VectorBytes(changed_);
    for (const auto& entry : changed_) bytes += ParameterHeapBytes(entry.second);
    if (common_ == nullptr) return bytes;
    // The list and the control block it is made with.
    std::size_t shared = VectorBytes(*common_) + sizeof(List) + 2 * sizeof(long);
    for (const API_AddParType& p : *common_) shared += ParameterHeapBytes(p);
    return bytes + shared / static_cast<std::size_t>(common_.use_count());
}

std::size_t StoredElement::StoredBytes() const
{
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

void ElementList::push_back(StoredElement element)
{
    if (!element.memo.params.empty()) element.SetParameters(std::move(element.memo.params));
    element.memo.params.clear();
    positions_.emplace(element.record.header.guid, elements_.size());
    elements_.push_back(std::move(element));
}

void ElementList::clear()
{
    elements_.clear();
    positions_.clear();
}

void ElementList::Reindex()
{
    positions_.clear();
    for (std::size_t i = 0; i < elements_.size(); ++i) positions_.emplace(elements_[i].record.header.guid, i);
}

StoredElement* ElementList::Find(const API_Guid& guid)
{
    const auto found = positions_.find(guid);
    if (found == positions_.end()) return nullptr;
    return &elements_[found->second];
}

const StoredElement* ElementList::Find(const API_Guid& guid) const { return const_cast<ElementList*>(this)->Find(guid); }

StoredElement* ProjectModel::Find(const API_Guid& guid) { return content.elements.Find(guid); }

const StoredElement* ProjectModel::Find(const API_Guid& guid) const { return content.elements.Find(guid); }

const StoredElement* ProjectModel::FindNotifiedSource(const API_Guid& guid) const
{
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
    if (!command) return APIERR_BADPARS;
    ProjectContent before = content;
    const std::uint64_t changesBefore = changeCount_;
    ++commandDepth_;
    const GSErrCode result = command();
    --commandDepth_;
    if (result != NoError)
    {
        content = std::move(before);
        DropVanishedFromSelection();
        return result;
    }
    if (commandDepth_ == 0 && changeCount_ != changesBefore) undoSteps.push_back(std::move(before));
    return NoError;
}

void ProjectModel::DropVanishedFromSelection()
{
    selection.erase(
        std::remove_if(selection.begin(), selection.end(), [this](const API_Neig& n) { return Find(n.guid) == nullptr; }),
        selection.end());
}

bool ProjectModel::Undo()
{
    if (undoSteps.empty()) return false;
    content = std::move(undoSteps.back());
    undoSteps.pop_back();
    selection.clear();
    return true;
}

ToolDefaults& ProjectModel::DefaultsFor(API_ElemTypeID type, std::int32_t variation)
{
    const auto key = std::make_pair(type, variation);
    auto it = content.defaults.find(key);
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
    return it != content.layers.end() && (it->second.flags & APILay_Locked) != 0;
}

GSErrCode ProjectModel::CheckChangeable(const StoredElement& element) const
{
    if (IsLayerLocked(element.record.header.layer) || element.record.header.lockId > 0) return APIERR_PAGELOCKED;
    return NoError;
}

std::shared_ptr<const StoredParameters::List> ProjectModel::SharedParameters(const API_Element& element)
{
    const LibraryPartEntry* part = LibraryPartOf(element);
    if (part == nullptr) return nullptr;
    const std::int32_t index = element.header.typeID == API_WindowID || element.header.typeID == API_DoorID
                                   ? element.window.libraryPartIndex
                                   : element.object.libraryPartIndex;
    std::shared_ptr<const StoredParameters::List>& shared = sharedParameters_[index];
    // A part whose parameters changed gets a new list; the objects placed before keep the old one.
    const bool same = shared != nullptr && shared->size() == part->params.size() &&
                      std::equal(shared->begin(), shared->end(), part->params.begin(), SameParameter);
    if (!same) shared = std::make_shared<const StoredParameters::List>(part->params);
    return shared;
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
