#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "LibraryParts.hpp"
#include "ShellGeometry.hpp"
#include "VectorImage/VectorImage.hpp"

namespace SimHost
{

// A link from an element to another, with its flags.
struct ElementLink
{
    API_Guid to {};
    std::uint32_t flags = 0;
};

// A placed object's parameters as the host keeps them: a list shared by every
// object placed from the same library part, and what differs from it, shared in
// turn by the objects that differ from it alike (markers of one kind, with their
// kind's pens).
class StoredParameters
{
public:
    using List = std::vector<API_AddParType>;
    using Changes = std::vector<std::pair<std::uint32_t, API_AddParType>>;  // by index into the list, in order

    // A part's list as its objects share it.
    class SharedList
    {
    public:
        explicit SharedList(List params) : params_(std::move(params)) {}
        const List& Params() const { return params_; }
        // The same changes as an object's made lately, or these.
        std::shared_ptr<const Changes> Share(Changes changes) const;

    private:
        static constexpr std::size_t RecentCount = 4;

        List params_;
        mutable std::weak_ptr<const Changes> recent_[RecentCount];
        mutable std::size_t nextRecent_ = 0;
    };

    // A list whose names differ from the shared one's is kept whole.
    void Assign(List params, const std::shared_ptr<const SharedList>& shared);
    List Whole() const;
    // GDL names are case-insensitive: "ZZYZX" and "zzyzx" are one parameter.
    const API_AddParType* Find(const char* name) const;
    bool Empty() const { return common_ == nullptr || common_->Params().empty(); }
    // The heap this object holds, with its share of the lists it shares.
    std::size_t HeapBytes() const;
    // The same list shared and the same changes, bit for bit.
    bool SameAs(const StoredParameters& other) const;

private:
    std::shared_ptr<const SharedList> common_;
    std::shared_ptr<const Changes> changed_;  // none when nothing differs
};

bool SameParameter(const API_AddParType& a, const API_AddParType& b);

struct StoredElement
{
    API_Element record = ClearedRecord<API_Element>();
    // The parameters are kept in `parameters`; a listed element's memo holds none.
    API_ElementMemo memo;
    StoredParameters parameters;
    API_ElementUserData userData = ClearedRecord<API_ElementUserData>();
    bool observed = false;
    // A 2D element drawn in the view of a section, elevation or interior elevation
    // belongs to that view; every other element to the model.
    std::optional<API_DatabaseInfo> view;
    // How often the add-on ran the parameter script of its library part.
    int parameterScriptRuns = 0;
    std::vector<ElementLink> links;
    ShellGeometry shell;
    // A field added here is added to ElementEdit, so that undo restores it.

    StoredParameters::List Parameters() const { return parameters.Whole(); }
    const API_AddParType* FindParameter(const char* name) const { return parameters.Find(name); }
    void SetParameters(StoredParameters::List params, const std::shared_ptr<const StoredParameters::SharedList>& shared = nullptr)
    {
        parameters.Assign(std::move(params), shared);
    }
    // What the element holds, its own heap included.
    std::size_t StoredBytes() const;
};

// Bit for bit, every field.
bool SameMemo(const API_ElementMemo& a, const API_ElementMemo& b);
bool SameRecord(const API_Element& a, const API_Element& b);

// Bit for bit, element by element.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

struct GuidHash
{
    std::size_t operator()(const API_Guid& guid) const;
};

// What a command changed of an element it left in the list: each part of the
// element that changed, as it was. Applying it exchanges those parts with the
// element's, so that it then holds them as they were after the command.
class ElementEdit
{
public:
    ElementEdit() = default;
    ElementEdit(const ElementEdit& other);
    ElementEdit& operator=(const ElementEdit& other);
    ElementEdit(ElementEdit&&) noexcept = default;
    ElementEdit& operator=(ElementEdit&&) noexcept = default;
    ~ElementEdit() = default;

    // Nothing when the element is as it was.
    static std::optional<ElementEdit> Between(StoredElement before, const StoredElement& after, std::size_t at);
    void Apply(StoredElement& element);

    std::size_t at = 0;  // where the element is in the list the edit applies to
    API_Guid guid {};

private:
    std::unique_ptr<API_Element> record_;
    std::unique_ptr<API_ElementMemo> memo_;
    std::unique_ptr<StoredParameters> parameters_;
    std::unique_ptr<API_ElementUserData> userData_;
    std::unique_ptr<std::optional<API_DatabaseInfo>> view_;
    std::unique_ptr<std::vector<ElementLink>> links_;
    std::unique_ptr<ShellGeometry> shell_;
    std::optional<bool> observed_;
    std::optional<int> parameterScriptRuns_;
};

// What an element list was before a command, as pieces of the list after it: runs
// of the elements the command left in the list, the elements it removed, and the
// parts it changed of those it left. It grows with what the command changed, not
// with the list.
struct ElementListChange
{
    struct Piece
    {
        Piece() = default;
        Piece(const Piece& other);
        Piece& operator=(const Piece& other);
        Piece(Piece&&) noexcept = default;
        Piece& operator=(Piece&&) noexcept = default;
        ~Piece() = default;

        std::unique_ptr<StoredElement> own;  // an element of its own; else a run of the list after
        std::size_t from = 0;
        std::size_t count = 0;
        API_Guid first {};  // the run's first element, so that a list changed since is noticed
    };
    std::vector<Piece> pieces;
    std::vector<ElementEdit> edits;
    std::size_t listSize = 0;  // the list the runs and edits are cut from
};

// The project's elements in creation order, with an index by GUID kept in step with
// every addition and removal, so that finding one takes the same time in any project.
// An element keeps its GUID while it is listed. Each element is kept on its own:
// adding or removing one never moves the others, however many there are.
//
// While a command runs, the list keeps the state an element had at the command's
// start from the first access that may change it (Find, [], front and back of a
// list that is not const); reading through a const list or iterating keeps nothing.
class ElementList
{
    using Slots = std::vector<std::unique_ptr<StoredElement>>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = StoredElement;
        using difference_type = std::ptrdiff_t;
        using pointer = const StoredElement*;
        using reference = const StoredElement&;

        const_iterator() = default;
        explicit const_iterator(Slots::const_iterator at) : at_(at) {}
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

    private:
        Slots::const_iterator at_;
    };

    ElementList() = default;
    ElementList(const ElementList& other);
    ElementList& operator=(const ElementList& other);
    ElementList(ElementList&& other) noexcept;
    // While a command runs, replacing the list removes every element and adds the others.
    ElementList& operator=(ElementList&& other);
    ~ElementList() = default;

    const_iterator begin() const { return const_iterator(slots_.begin()); }
    const_iterator end() const { return const_iterator(slots_.end()); }
    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    StoredElement& operator[](std::size_t i) { return Changeable(*slots_[i]); }
    const StoredElement& operator[](std::size_t i) const { return *slots_[i]; }
    StoredElement& front() { return Changeable(*slots_.front()); }
    const StoredElement& front() const { return *slots_.front(); }
    StoredElement& back() { return Changeable(*slots_.back()); }
    const StoredElement& back() const { return *slots_.back(); }

    void push_back(StoredElement element);
    void clear();
    // Removes every element the predicate holds for, the others keep their order.
    template <typename Predicate>
    void EraseIf(Predicate predicate)
    {
        Slots kept;
        kept.reserve(slots_.size());
        for (std::unique_ptr<StoredElement>& slot : slots_)
        {
            if (predicate(static_cast<const StoredElement&>(*slot)))
                Remove(std::move(slot));
            else
                kept.push_back(std::move(slot));
        }
        slots_ = std::move(kept);
        Reindex();
    }

    StoredElement* Find(const API_Guid& guid);
    const StoredElement* Find(const API_Guid& guid) const;

    // A command starts; commands nest.
    void BeginCommand();
    // The command failed: the list is as at its start, each element where it was.
    void RollBackCommand();
    // The command is done. A nested one's changes belong to the command around it;
    // the outermost gives what puts the list back as before it.
    void EndNestedCommand();
    ElementListChange EndCommand();
    // Puts back the list a change holds, which then holds the list it replaced, so
    // that applying it again goes forth once more; false, and nothing changed, when
    // the list is no longer the one the change was made from.
    bool Apply(ElementListChange& change);
    // The elements a change holds whole: those the command removed.
    static std::vector<const StoredElement*> OwnElements(const ElementListChange& change);

private:
    // A command's view of the elements as they were at its start.
    struct Recording
    {
        std::vector<const StoredElement*> order;
        // The state at the start of each element changed or removed since: a copy
        // while it is listed, the element itself once removed.
        std::unordered_map<const StoredElement*, std::unique_ptr<StoredElement>> saved;
        std::unordered_set<const StoredElement*> added;
    };

    StoredElement& Changeable(StoredElement& element);
    bool Fits(const ElementListChange& change) const;
    void Adopt(std::unique_ptr<StoredElement> element);
    void Remove(std::unique_ptr<StoredElement> element);
    void Reindex();
    std::size_t PositionOf(const StoredElement& element, std::size_t guess) const;

    Slots slots_;
    std::unordered_map<API_Guid, std::size_t, GuidHash> positions_;
    std::vector<Recording> recordings_;
};

struct LayerEntry
{
    std::string name;
    std::int32_t flags = 0;
};

struct ToolDefaults
{
    API_Element record = ClearedRecord<API_Element>();
    API_ElementMemo memo;
};

// One module data of the project, stored under its name.
struct StoredModuleData
{
    std::int32_t dataVersion = 0;
    std::uint16_t platformSign = 0;
    std::vector<std::uint8_t> bytes;
};

// A view database: a section's, elevation's or interior elevation's view, which
// belongs to its element, or a layout or worksheet of its own.
struct ViewDatabase
{
    std::int32_t type = 0;  // APIWind_...
    API_Guid unId {};
    API_Guid owner {};  // null for layouts and worksheets
    std::string name;
    std::string ref;
};

// Everything the project holds beside its elements.
struct ProjectTables
{
    std::vector<ViewDatabase> views;  // in creation order
    std::map<std::pair<API_ElemTypeID, std::int32_t>, ToolDefaults> defaults;
    std::map<std::int16_t, LayerEntry> layers;
    std::map<std::pair<std::int32_t, std::int16_t>, API_Attribute> attributes;  // pens, line types, fills, fonts, profiles
    std::map<std::int16_t, VectorImage> profileDrawings;  // by profile index; a profile without one cannot be read
    std::map<std::int16_t, double> storeyLevels;          // contiguous indices
    std::map<std::int16_t, std::string> storeyNames;      // storeys without a name are not here
    API_Coord locationOffset {};
};

// What an undo step restores: everything the project holds.
struct ProjectContent : ProjectTables
{
    ElementList elements;
};

// One command's undo step: the elements it changed, and of the rest of the project
// each entry it changed, as they were before it.
class UndoStep
{
public:
    // Keeps of the tables before the command the entries that differ after it.
    UndoStep(ElementListChange elements, ProjectTables before, const ProjectTables& after);
    UndoStep(const UndoStep& other);
    UndoStep& operator=(const UndoStep& other);
    UndoStep(UndoStep&& other) noexcept;
    UndoStep& operator=(UndoStep&& other) noexcept;
    ~UndoStep();

    // Puts the project back as the step holds it; the step then holds what it
    // replaced, so that applying it again redoes the command. False, and nothing
    // changed, when the project's elements are no longer those the step was made from.
    bool Apply(ProjectContent& content);
    // The elements the step holds whole: those the command removed.
    std::vector<const StoredElement*> Elements() const { return ElementList::OwnElements(elements_); }

private:
    class TablesChange;

    ElementListChange elements_;
    std::unique_ptr<TablesChange> tables_;  // none when the command changed no table
};

// The project of the simulated host: elements with their memos, tool defaults,
// layers, storeys, the views' state and the undo steps.
class ProjectModel
{
public:
    ProjectModel();

    ProjectContent content;
    API_DatabaseInfo currentDatabase = ClearedRecord<API_DatabaseInfo>();
    std::int32_t frontWindow = APIWind_FloorPlanID;
    API_Guid frontWindowUnId {};  // the view database the front window shows
    double planRotation = 0.0;    // the floor plan's view turned by this angle
    std::int16_t currentStorey = 0;
    bool storeysNumberedFromOne = false;
    std::vector<API_Neig> selection;
    std::optional<API_Box> zoom;
    API_Guid openedView {};   // the navigator item whose view was opened last
    std::string projectFile;  // where the project was saved or read from; empty for a new one
    // The undone steps wait for a redo until the next command.
    std::deque<UndoStep> undoSteps;
    std::deque<UndoStep> redoSteps;
    std::map<std::int32_t, LibraryPartEntry> libraryParts;  // by library index, from 1
    std::int32_t openParameterList = 0;                     // the part whose parameter list is open, 0 none
    std::vector<LibraryFolder> libraryFolders;              // the loaded libraries, in order
    std::optional<LibraryPartCreation> libraryPartCreation;
    bool overwriteLibraryParts = false;
    // Add-ons store their data outside the undo steps, as the host does.
    std::map<GS::UniString, StoredModuleData> moduleData;
    // HostGetAttribute requests by type and index.
    std::map<std::pair<std::int32_t, std::int16_t>, int> attributeRequests;

    // The state before the user's last action on an element, and its transformation.
    std::vector<StoredElement> notifiedSources;
    API_ActTranPars runningTransformation = ClearedRecord<API_ActTranPars>();

    StoredElement* Find(const API_Guid& guid);
    const StoredElement* FindNotifiedSource(const API_Guid& guid) const;
    const StoredElement* Find(const API_Guid& guid) const;
    API_Guid NewGuid();

    // Changes are counted so that a command that changed nothing records no step.
    void MarkChanged() { ++changeCount_; }

    GSErrCode RunUndoable(const APIUndoableCommand& command);
    // An add-on changes elements only inside an undoable command or inside a
    // notification batch the host delivers.
    bool ChangesAllowed() const { return commandDepth_ > 0 || notificationDepth_ > 0; }
    void EnterNotification() { ++notificationDepth_; }
    void LeaveNotification() { --notificationDepth_; }
    bool Undo();
    bool Redo();

    ToolDefaults& DefaultsFor(API_ElemTypeID type, std::int32_t variation);
    double StoreyLevel(std::int16_t index) const;
    std::string StoreyName(std::int16_t index) const;
    bool IsLayerLocked(std::int16_t layer) const;
    // 0 when the element may be changed or deleted, else the host's refusal.
    GSErrCode CheckChangeable(const StoredElement& element) const;
    // The library part a placed element names; null for other elements and unknown indices.
    const LibraryPartEntry* LibraryPartOf(const API_Element& element) const;
    // The parameters of the part a placed element names, kept once for all its objects;
    // null for elements without a part.
    std::shared_ptr<const StoredParameters::SharedList> SharedParameters(const API_Element& element);
    // The parameters the element's memo holds go where the element keeps them,
    // sharing its part's list.
    void KeepMemoParameters(StoredElement& element);
    // The bytes the project's elements take, without the undo steps.
    std::size_t ElementBytes() const;

private:
    void DropVanishedFromSelection();
    // Applies the last step of one list and moves it to the other.
    bool StepOver(std::deque<UndoStep>& from, std::deque<UndoStep>& to);

    std::map<std::int32_t, std::shared_ptr<const StoredParameters::SharedList>> sharedParameters_;
    std::uint32_t guidCounter_ = 0;
    std::uint64_t changeCount_ = 0;
    int commandDepth_ = 0;
    int notificationDepth_ = 0;
};

}  // namespace SimHost
