/*
 * Wraps host API calls for add-on code: name and type lookups, story and location queries, tool
 * defaults, element changes and deletions, undoing a notified change, selection and zoom, text
 * parsing, tree-view search, screen density, polygon conversion and section orientation. The
 * forcing functions share one pattern. They try the host call once, and on refusal they clear
 * layer flags through ClearLayerFlags, unlock the element, try again, then lock it again and
 * restore the layer flags in reverse order. RevertElementChange builds on ForceChangeElement, and
 * GetElementLibPartId relies on FloorPlanDatabaseScope to make the floor plan current during its
 * request.
 */
#include "framework/HostApiHelpers.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "DG/DG.hpp"
#include "Win/Display.hpp"
#include "framework/FloorPlanDatabaseScope.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/ScopedElementMemo.hpp"

namespace
{

// Element type to selection id; a type outside the table has none.
constexpr std::pair<API_ElemTypeID, std::int32_t> NeigOfType[] = {
    {1, 1},   {2, 5},   {3, 6},   {4, 9},   {5, 11},  {6, 13},  {7, 14},  {8, 15},  {9, 17},
    {10, 21}, {11, 26}, {12, 28}, {13, 29}, {14, 30}, {15, 32}, {16, 33}, {17, 34}, {18, 38},
    {19, 40}, {21, 44}, {22, 46}, {23, 48}, {24, 50}, {25, 51}, {26, 53}, {27, 54}};

bool EqualIgnoringCase(const char* wanted, const char (&name)[32])
{
    // The name field need not be terminated, so strnlen stops at its 32 bytes. Comparing lengths
    // first keeps a prefix from matching.
    const std::size_t length = strnlen(name, sizeof name);
    if (std::strlen(wanted) != length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(wanted[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A layer whose flags were cleared for a retry, and what they were.
struct ClearedLayer
{
    // This keeps the whole record as read, so the restore writes back the same attribute with only
    // its flags changed.
    API_Attribute attribute = ClearedRecord<API_Attribute>();
    std::int32_t formerFlags = 0;
    bool changed = false;
};

ClearedLayer ClearLayerFlags(std::int16_t layer, std::int32_t flagsToClear)
{
    ClearedLayer cleared;
    cleared.attribute.header.typeID = API_LayerID;
    cleared.attribute.header.index = layer;
    if (HostGetAttribute(&cleared.attribute) != NoError) return cleared;
    cleared.formerFlags = cleared.attribute.header.flags;
    // Without any of the flags to clear, changed stays false and RestoreLayerFlags does nothing.
    // Example: former flags 6 with flagsToClear 4 writes 2.
    if ((cleared.formerFlags & flagsToClear) == 0) return cleared;
    cleared.attribute.header.flags = cleared.formerFlags & ~flagsToClear;
    // A layer that stays locked only makes the change after it fail, and that answer is checked.
    IgnoreHostAnswer(HostModifyAttribute(&cleared.attribute));
    // changed is set even if the modify was refused. Restoring then just writes the former flags
    // again.
    cleared.changed = true;
    return cleared;
}

void RestoreLayerFlags(ClearedLayer& cleared)
{
    if (!cleared.changed) return;
    cleared.attribute.header.flags = cleared.formerFlags;
    // The change is done or not already; a layer left unlocked is what the user can lock again.
    IgnoreHostAnswer(HostModifyAttribute(&cleared.attribute));
}

[[nodiscard]] bool UnlockElement(const API_Elem_Head& header)
{
    // Only an element with a positive lockId is unlocked. True tells the caller it must lock the
    // element again.
    return header.lockId > 0 && HostApplyElementTool(&header, 1, APITool_Unlock) == NoError;
}

// The element has had its change; staying unlocked only leaves it open to the user's edits.
void LockElement(const API_Elem_Head& header) { IgnoreHostAnswer(HostApplyElementTool(&header, 1, APITool_Lock)); }

[[nodiscard]] GSErrCode ChangeOnce(API_Element* element, API_Element* mask, API_ElementMemo* memo)
{
    // The memo goes along only when it has parameters to write, and then only under the AddPars
    // mask.
    if (memo != nullptr && !memo->params.empty()) return HostChangeElement(element, mask, memo, APIMemoMask_AddPars, true);
    return HostChangeElement(element, mask, nullptr, 0, true);
}

// The edit that takes back a user's transformation; false for kinds it cannot invert.
bool InverseEdit(const API_ActTranPars& t, API_EditPars& edit)
{
    // Each branch fills coordinates so that applying the edit undoes the recorded transformation.
    edit = ClearedRecord<API_EditPars>();
    edit.typeID = t.typeID;
    edit.withDelete = true;
    if (t.typeID == FourCC("DRAG"))
    {
        // Undoing a displacement moves by its negation in all three axes.
        edit.endC = {-t.displacement.x, -t.displacement.y, -t.displacementZ};
    }
    else if (t.typeID == FourCC("ELEV"))
    {
        edit.endC = {0.0, 0.0, -t.displacementZ};
    }
    else if (t.typeID == FourCC("MIRR"))
    {
        edit.begC = {t.origin.x, t.origin.y, 0.0};
        // Mirroring again across the same axis undoes a mirror: begC is the origin and endC lies
        // on the same line, one axis vector back.
        edit.endC = {t.origin.x - t.axisVector.x, t.origin.y - t.axisVector.y, 0.0};
    }
    else if (t.typeID == FourCC("ROTZ"))
    {
        edit.origC = {t.origin.x, t.origin.y, 0.0};
        edit.begC = {t.origin.x + 1.0, t.origin.y, 0.0};
        // begC is one unit along +x from the origin and endC sits at the negated angle. Example: a
        // 90 degree turn (cos 0, sin 1) puts endC at origin plus (0, -1), a turn back of 90
        // degrees.
        edit.endC = {t.origin.x + t.cosAngle, t.origin.y - t.sinAngle, 0.0};
    }
    else
    {
        return false;
    }
    return true;
}

bool IsWhiteSpace(char16_t c)
{
    // This is a fixed set of UTF-16 units that does not depend on the locale.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::int32_t FindParamIndex(const char* name, const std::vector<API_AddParType>* params)
{
    // The first name that matches wins, and -1 means a null argument or no match.
    if (name == nullptr || params == nullptr) return -1;
    for (std::size_t i = 0; i < params->size(); ++i)
        if (EqualIgnoringCase(name, (*params)[i].name)) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t FindMemoParamIndex(const char* name, const API_ElementMemo& memo) { return FindParamIndex(name, &memo.params); }

API_ElemTypeID NeigToElemType(std::int32_t neigID)
{
    API_ElemTypeID type = 0;
    // Returns 0 when the host refuses the conversion.
    return HostUtilityRequest(FourCC("NTOE"), &neigID, &type) == NoError ? type : 0;
}

std::int32_t ElemTypeToNeig(API_ElemTypeID type)
{
    // This is a linear search of the table. A type it does not list, such as 20, gives 0.
    for (const auto& [elemType, neig] : NeigOfType)
        if (elemType == type) return neig;
    return 0;
}

void SetIdentityTransformation(double (&transformation)[12])
{
    // The 12 values form three rows of four. Entries 0, 5 and 10 are the diagonal, and the
    // translation entries 3, 7 and 11 stay zero.
    std::fill(std::begin(transformation), std::end(transformation), 0.0);
    transformation[0] = transformation[5] = transformation[10] = 1.0;
}

double GetStoryLevel(std::int16_t storyIndex)
{
    auto info = ClearedRecord<API_StoryInfo>();
    if (HostEnvironmentRequest(FourCC("GSTO"), &info, nullptr) != NoError) return 0.0;
    // Both failure and an index outside the story range give 0.0, which callers cannot tell from a
    // level at zero.
    if (storyIndex < info.firstStory || storyIndex > info.lastStory) return 0.0;
    // Stories are stored from firstStory on. Example: with firstStory -1, story 2 is at position
    // 3.
    const std::size_t position = static_cast<std::size_t>(storyIndex - info.firstStory);
    return position < info.data.size() ? info.data[position].level : 0.0;
}

API_Coord GetLocationOffset()
{
    API_Coord offset;
    // offset is not initialised, so on failure a zeroed coordinate is returned instead.
    if (HostDatabaseRequest(FourCC("GOFS"), &offset, nullptr) != NoError) return API_Coord {};
    return offset;
}

API_ToolBoxItem CurrentToolboxItem()
{
    auto item = ClearedRecord<API_ToolBoxItem>();
    // On failure a cleared item is returned, not the partly filled one.
    if (HostEnvironmentRequest(FourCC("GTBX"), &item, nullptr) != NoError) return ClearedRecord<API_ToolBoxItem>();
    return item;
}

std::optional<GS::UniString> LibraryPartName(std::int32_t libIndex)
{
    auto part = ClearedRecord<API_LibPart>();
    part.index = libIndex;
    if (HostGetLibraryPart(&part) != NoError) return std::nullopt;
    return part.name;
}

GSErrCode ReadElementToolDefaults(const ToolKind& tool, API_Element& element, API_ElementMemo* memo, API_SubElement* subElement)
{
    // Clearing first means only the type, variation and, for shells, the shell class reach the
    // host. The host's error is passed on as it is.
    element = ClearedRecord<API_Element>();
    element.header.typeID = tool.type;
    element.header.variationID = tool.variation;
    if (tool.type == API_ShellID) element.shell.shellClass = tool.shellClass;
    // With a sub-element record, the defaults of exactly one sub-element are requested along with
    // the element's.
    if (subElement != nullptr) return HostGetElementDefaultsWithSubElements(&element, memo, 1, subElement);
    return HostGetElementDefaults(&element, memo);
}

std::optional<API_Element> ElementToolDefaults(const ToolKind& tool, API_ElementMemo* memo)
{
    auto element = ClearedRecord<API_Element>();
    if (ReadElementToolDefaults(tool, element, memo) != NoError) return std::nullopt;
    return element;
}

bool ForceChangeElement(API_Element* element, API_Element* mask, API_ElementMemo* memo)
{
    if (element == nullptr || mask == nullptr) return false;
    // Unlike the memo and delete variants, any refusal leads to the retry, not only a locked page.
    if (ChangeOnce(element, mask, memo) == NoError) return true;
    const API_Elem_Head header = element->header;
    // An element the host cannot tell about has no layer to clear.
    API_Elem_Head current = header;
    // The layer is read from the host's current header, not from the caller's element record.
    if (HostGetElementHeader(&current) != NoError) return false;
    ClearedLayer layer = ClearLayerFlags(current.layer, APILay_Hidden | APILay_Locked);
    const bool unlocked = UnlockElement(header);
    bool changed = false;
    // The retry happens only when clearing the layer or unlocking actually changed something;
    // otherwise the first refusal stands.
    if (layer.changed || unlocked) changed = ChangeOnce(element, mask, memo) == NoError;
    if (unlocked) LockElement(header);
    RestoreLayerFlags(layer);
    return changed;
}

bool ForceChangeElementMemo(const API_Guid& guid, API_ElementMemo* memo, std::uint64_t memoMask)
{
    // Parameters are always part of the memo change, whatever mask the caller gives.
    const std::uint64_t mask = memoMask | APIMemoMask_AddPars;
    const GSErrCode first = HostChangeElementMemo(&guid, mask, memo);
    if (first == NoError) return true;
    if (first != APIERR_PAGELOCKED) return false;
    auto element = ClearedRecord<API_Element>();
    element.header.guid = guid;
    if (HostGetElementHeader(&element.header) != NoError) return false;
    const API_Elem_Head header = element.header;
    // Only the lock flag is cleared here; a hidden layer stays hidden.
    ClearedLayer layer = ClearLayerFlags(header.layer, APILay_Locked);
    const bool unlocked = UnlockElement(header);
    const bool changed = HostChangeElementMemo(&guid, mask, memo) == NoError;
    if (unlocked) LockElement(header);
    RestoreLayerFlags(layer);
    return changed;
}

bool ForceDeleteElement(const API_Elem_Head& header)
{
    const GSErrCode first = HostDeleteElements(&header, 1);
    if (first == NoError) return true;
    if (first != APIERR_PAGELOCKED) return false;
    ClearedLayer layer = ClearLayerFlags(header.layer, APILay_Locked);
    const bool unlocked = UnlockElement(header);
    const bool deleted = HostDeleteElements(&header, 1) == NoError;
    // A deleted element can no longer be locked; one that stayed is locked again.
    if (unlocked && !deleted) LockElement(header);
    RestoreLayerFlags(layer);
    return deleted;
}

API_Guid RevertElementChange(const API_NotifyElementType& notification, const API_ActTranPars* transformation)
{
    const std::int32_t kind = notification.notifID;
    if (kind != APINotifyElement_Change && kind != APINotifyElement_Edit && kind != APINotifyElement_Delete)
        return notification.guid;
    auto former = ClearedRecord<API_Element>();
    former.header.guid = notification.guid;
    former.header.typeID = notification.typeID;
    ScopedElementMemo memo;
    auto userData = ClearedRecord<API_ElementUserData>();
    // The element's state before the user's action is read with its parameters and user data. If
    // it cannot be read, nothing is undone.
    if (HostGetNotifiedElementSource(&former, &*memo, APIMemoMask_AddPars, &userData) != NoError) return notification.guid;

    auto tran = ClearedRecord<API_ActTranPars>();
    if (kind == APINotifyElement_Edit)
    {
        if (transformation != nullptr)
            tran = *transformation;
        else if (HostGetEditTransformation(&tran) != NoError)
            return notification.guid;
    }
    API_Guid result = notification.guid;
    auto edit = ClearedRecord<API_EditPars>();
    if (kind == APINotifyElement_Delete)
    {
        // A null guid lets the host create the element under a new guid, which becomes the result.
        former.header.guid = APINULLGuid;
        if (HostCreateElement(&former, &*memo) == NoError)
        {
            // An element the host will not watch still stands; only later changes to it go unnoticed.
            IgnoreHostAnswer(HostAttachElementObserver(&former.header, 0));
            result = former.header.guid;
            // The element stands again either way; without its user data it is only not known as ours.
            IgnoreHostAnswer(HostSetElementUserData(&former.header, &userData));
        }
    }
    else if (kind == APINotifyElement_Edit && InverseEdit(tran, edit))
    {
        auto neig = ClearedRecord<API_Neig>();
        neig.neigID = APINeig_Symb;
        neig.guid = notification.guid;
        // An edit the host will not take back leaves the user's move standing; nothing else can undo it.
        IgnoreHostAnswer(HostEditElements(&neig, 1, &edit));
    }
    else if (kind == APINotifyElement_Change || tran.typeID == FourCC("STRE") || tran.typeID == FourCC("VSTR") ||
             tran.typeID == FourCC("GENE"))
    {
        // An element gone from the database has nothing to write back to.
        if (HostGetElementHeader(&former.header) != NoError) return result;
        API_Element mask;
        // Every byte of the mask is set to the marker, so every field of the former record is
        // written back.
        std::memset(static_cast<void*>(&mask), APIMaskMarker, sizeof mask);
        // A refusal even with the layer unlocked leaves the user's change standing; nothing else can undo it.
        IgnoreHostAnswer(ForceChangeElement(&former, &mask, &*memo));
        // The element's content is back; without its user data it is only not known as ours.
        IgnoreHostAnswer(HostSetElementUserData(&former.header, &userData));
    }
    // This is the guid that now carries the former state: a new one for a recreated element,
    // otherwise the notified one.
    return result;
}

// Any selection is cleared before these objects are selected.
void SelectAndZoomObjects(TypVektor<API_Guid> guids, bool zoom)
{
    if (guids.IsEmpty()) return;
    std::vector<API_Neig> neigs;
    for (std::uint32_t i = 0; i < guids.GetSize(); ++i)
    {
        auto neig = ClearedRecord<API_Neig>();
        neig.neigID = APINeig_Symb;
        neig.guid = guids[i];
        neigs.push_back(neig);
    }
    // Showing is a courtesy: the project is the same whether the host shows it or not.
    IgnoreHostAnswer(HostSelectElements(nullptr, 0, false));
    IgnoreHostAnswer(HostSelectElements(neigs.data(), static_cast<std::int32_t>(neigs.size()), true));
    if (!zoom) return;

    // Objects whose bounds the host cannot give are left out of the zoom box.
    API_Box box {};
    bool any = false;
    for (const API_Neig& neig : neigs)
    {
        API_Elem_Head header {};
        // Every guid is looked up as an object, so bounds are only read for elements the host
        // accepts under that type.
        header.typeID = API_ObjectID;
        header.guid = neig.guid;
        auto bounds = ClearedRecord<API_Box3D>();
        if (HostGetElementHeader(&header) != NoError || HostDatabaseRequest(FourCC("CABO"), &header, &bounds) != NoError)
            continue;
        if (!any)
        {
            box = {bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax};
            any = true;
            continue;
        }
        box.xMin = std::min(box.xMin, bounds.xMin), box.yMin = std::min(box.yMin, bounds.yMin);
        box.xMax = std::max(box.xMax, bounds.xMax), box.yMax = std::max(box.yMax, bounds.yMax);
    }
    if (!any) return;
    // A five percent margin is added on each side. Example: a box 10 wide and 4 high grows by 0.5
    // and 0.2 per side, while a zero-width box gets no margin.
    const double marginX = 0.05 * (box.xMax - box.xMin), marginY = 0.05 * (box.yMax - box.yMin);
    API_Box zoomBox {box.xMin - marginX, box.yMin - marginY, box.xMax + marginX, box.yMax + marginY};
    // Showing is a courtesy: the project is the same whether the host shows it or not.
    IgnoreHostAnswer(HostAutomationRequest(FourCC("ZOOM"), &zoomBox, nullptr));
}

int ParseDouble(const char* text, double* value)
{
    if (text == nullptr || value == nullptr) return 0;
    char buffer[50] {};
    std::size_t length = 0;
    // At most 49 characters are kept. Other characters are dropped and commas become points, so "1
    // 234,5 m" becomes "1234.5".
    for (const char* p = text; *p != '\0' && length < sizeof buffer - 1; ++p)
    {
        const char c = *p;
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+')
            buffer[length++] = c;
        else if (c == ',')
            buffer[length++] = '.';
    }
    double parsed = 0.0;
    // sscanf reads the leading number, so "12-3" gives 12. On failure *value is left unchanged.
    if (std::sscanf(buffer, "%lf", &parsed) != 1) return 0;
    *value = parsed;
    return 1;
}

void SplitAtWhiteSpace(const GS::UniString& text, TypVektor<GS::UniString>& words)
{
    const std::uint32_t length = text.GetLength();
    // Words are appended without clearing the vector first. Runs of white space give no empty
    // words, so " a  bc " adds "a" and "bc".
    std::uint32_t i = 0;
    while (i < length)
    {
        while (i < length && IsWhiteSpace(text[i])) ++i;
        const std::uint32_t start = i;
        while (i < length && !IsWhiteSpace(text[i])) ++i;
        if (i > start) words.Add(text.GetSubstring(start, i - start));
    }
}

std::int32_t FindTreeViewItemByUserData(short dialogId, short treeViewItem, std::int32_t parent, std::int32_t userData)
{
    for (std::int32_t child = DG::TreeViewGetItem(dialogId, treeViewItem, parent, DG::TreeFirstChild); child != DG::TreeItemNone;
         child = DG::TreeViewGetItem(dialogId, treeViewItem, child, DG::TreeNextSibling))
    {
        // The search is depth-first with children tested before their parent, so a match under an
        // earlier sibling wins over a later sibling itself.
        const std::int32_t below = FindTreeViewItemByUserData(dialogId, treeViewItem, child, userData);
        if (below != DG::TreeItemNone) return below;
        const auto lowWord = static_cast<std::uint32_t>(DG::TreeViewGetItemUserData(dialogId, treeViewItem, child));
        // The user data is compared after truncation to its low 32 bits.
        if (static_cast<std::int32_t>(lowWord) == userData) return child;
    }
    return DG::TreeItemNone;
}

double GetScreenPixelsPerMeter()
{
    const Win::HDC screen = Win::GetDC(nullptr);
    const int millimetres = Win::GetDeviceCaps(screen, Win::HORZSIZE);
    const int pixels = Win::GetDeviceCaps(screen, Win::HORZRES);
    // The device context is released before the checks, so every return leaves it released.
    Win::ReleaseDC(nullptr, screen);
    if (millimetres <= 0 || pixels <= 0) return 0.0;
    // The result is rounded to whole dots per inch. Example: 1920 pixels over 508 mm gives 95.996,
    // which rounds to 96, and 96 / 0.0254 is about 3779.5 pixels per metre.
    const double perInch = std::floor(25.399 * pixels / millimetres + 0.5);
    if (perInch > std::numeric_limits<std::int16_t>::max()) return 0.0;
    return static_cast<std::int16_t>(perInch) / 0.0254;
}

void GetElementLibPartId(const API_Elem_Head& header, char* text, std::size_t size)
{
    if (text == nullptr || size == 0) return;
    const FloorPlanDatabaseScope floorPlan;
    API_Elem_Head request = header;
    char uniqueId[API_UniIDLength] {};
    // The scope keeps the floor plan current during the request and restores the former database
    // when the function returns. On failure text is left untouched.
    if (HostUtilityRequest(FourCC("GELU"), &request, uniqueId) != NoError) return;
    uniqueId[API_UniIDLength - 1] = '\0';
    // The copy is cut to fit size and always ends with a terminator.
    std::snprintf(text, size, "%s", uniqueId);
}

void MemoPolygonToPolygon2DData(const API_ElementMemo& memo, Geometry::Polygon2DData& polygon)
{
    Geometry::InitPolygon2DData(&polygon);
    std::vector<Geometry::Point2<double>> vertices;
    vertices.reserve(memo.coords.size());
    for (const API_Coord& c : memo.coords) vertices.push_back({c.x, c.y});
    std::vector<Geometry::PolyArcRec> arcs;
    arcs.reserve(memo.parcs.size());
    for (const API_PolyArc& arc : memo.parcs) arcs.push_back({arc.begIndex, arc.endIndex, arc.arcAngle});
    // Coordinates and arcs are copied field by field; the contour ends are passed on unchanged.
    Geometry::ConvertToPolygon2DData(std::move(vertices), std::move(arcs), memo.pends, &polygon);
    // The record's status tells the caller what the validation reached.
    IgnoreHostAnswer(ValidatePolygon2DData(polygon));
}

GSErrCode ValidatePolygon2DData(Geometry::Polygon2DData& polygon)
{
    GSErrCode error = NoError;
    // Only steps whose status bit is missing run, so a second call on a valid polygon does
    // nothing.
    if ((polygon.status & Geometry::PolyStatus_BoundBox) == 0)
    {
        error = Geometry::GetPolygon2DDataBoundBox(polygon, &polygon.boundBox);
        if (error == NoError) polygon.status |= Geometry::PolyStatus_BoundBox;
    }
    // If the bounding box fails, orientation is not attempted, and the first error is returned.
    if (error == NoError && (polygon.status & Geometry::PolyStatus_Oriented) == 0)
    {
        error = Geometry::OrientPolygon2DData(&polygon);
        if (error == NoError) polygon.status |= Geometry::PolyStatus_Oriented;
    }
    return error;
}

bool IsSectionTypeWindow(std::int32_t windowType)
{
    return windowType == APIWind_SectionID || windowType == APIWind_ElevationID || windowType == APIWind_InteriorElevationID;
}

bool IsSectionViewToLeft(const API_Element& element, const API_ElementMemo& memo, const API_DatabaseInfo& database)
{
    // An interior elevation's segments share one list of main-line points.
    std::size_t first = 0;
    if (database.typeID == APIWind_InteriorElevationID)
    {
        const auto& segments = memo.sectionSegments;
        // Summing the main-point counts of the segments before segmentNumber finds where that
        // segment's points start. A negative count or a missing segment gives false.
        for (std::int32_t i = 0; i < element.cutPlane.segmentCount && i != database.segmentNumber; ++i)
        {
            const auto segment = static_cast<std::size_t>(i);
            if (segment >= segments.size() || segments[segment].mainCoordCount < 0) return false;
            first += static_cast<std::size_t>(segments[segment].mainCoordCount);
        }
    }
    const auto& main = memo.sectionMainCoords;
    const auto& distance = memo.sectionDistCoords;
    if (first + 1 >= main.size() || distance.size() < 2) return false;
    const API_Coord along {main[first + 1].x - main[first].x, main[first + 1].y - main[first].y};
    const API_Coord toDistance {distance[1].x - main[first].x, distance[1].y - main[first].y};
    // A positive cross product means the second distance point lies left of the first main-line
    // step. Example: along (1, 0) with toDistance (0, 1) gives 1, so the answer is true.
    return along.x * toDistance.y - along.y * toDistance.x > 0;
}
