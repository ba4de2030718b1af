/*
 * Checks the host API helpers against a simulated host. It covers the Force* calls, which unlock a
 * locked layer and element for one retry of a change, memo write or deletion and then lock both
 * again. It covers RevertElementChange, which puts an edited object back or creates a deleted one
 * again, and the selecting and zooming of objects. It also covers the small lookups and parsers
 * for storey levels, selection ids, parameter names, numbers and words. The HostApiHelpers fixture
 * adds ForceMove and LayerFlags on top of HostApiTest's model and element access, and some tests
 * swap single host services for ones that refuse every call.
 */
#include <cmath>

#include "ElementServices.hpp"
#include "HostApiTestSupport.hpp"
#include "ReplacedServices.hpp"
#include "UndoableCommand.hpp"
#include "framework/HostApiHelpers.hpp"

namespace
{

// Layer index for the locked layers below; it differs from layer 1, whose flags one test expects
// to stay 0.
constexpr std::int16_t LockedLayer = 2;

// Host services that refuse every call with APIERR_GENERAL; REPLACE_HOST_SERVICE puts them in
// place of the header lookup and the edit transformation lookup in two tests.
GSErrCode HeaderRefused(HostToken, API_Elem_Head*) { return APIERR_GENERAL; }
GSErrCode TransformationRefused(HostToken, API_ActTranPars*) { return APIERR_GENERAL; }

class HostApiHelpers : public HostApiTest
{
protected:
    // Moves an object to (x, y) with a mask that marks only its position.
    bool ForceMove(const API_Guid& guid, double x, double y)
    {
        API_Element e = Get(guid);
        // A cleared mask with only the position marked, so the forced change writes no other field
        // of the fetched record.
        auto mask = ClearedRecord<API_Element>();
        e.object.position = {x, y};
        Mark(mask.object.position);
        bool changed = false;
        // The command body always reports NoError so the undo step closes either way; the helper's
        // own result comes back through changed.
        Undoable([&] {
            changed = ForceChangeElement(&e, &mask, nullptr);
            return NoError;
        });
        return changed;
    }

    // Flags are read from the model itself, so they show what the host ended with after the helper
    // relocked.
    std::int32_t LayerFlags(std::int16_t index) { return Model().content.layers.at(index).flags; }
};

TEST_F(HostApiHelpers, ForceChangeElementUnlocksLayerAndElementForOneRetryAndLocksThemAgain)
{
    // The layer is both locked and hidden, so the last check shows that all its flags come back,
    // not just the lock.
    AddLayer(LockedLayer, APILay_Locked | APILay_Hidden);
    const API_Guid guid = CreateObject(1, 1, 1, 1, LockedLayer);
    API_Elem_Head header = Get(guid).header;
    // Locking the element as well gives it a lockId, so the forced move has two locks to clear.
    ASSERT_EQ(Undoable([&] { return HostApplyElementTool(&header, 1, APITool_Lock); }), NoError);

    EXPECT_TRUE(ForceMove(guid, 5, 6));

    const API_Element after = Get(guid);
    EXPECT_DOUBLE_EQ(after.object.position.x, 5);
    EXPECT_DOUBLE_EQ(after.object.position.y, 6);
    // After its one retry the element is locked again and the layer holds exactly its first flags.
    EXPECT_GT(after.header.lockId, 0);
    EXPECT_EQ(LayerFlags(LockedLayer), APILay_Locked | APILay_Hidden);
}

TEST_F(HostApiHelpers, ForceChangeElementDoesNotRetryWhenNothingCanBeUnlocked)
{
    const API_Guid guid = CreateObject(1, 1, 1, 1);
    API_Element e = Get(guid);
    auto mask = ClearedRecord<API_Element>();
    e.header.floorInd = 7;  // no such storey: the host refuses
    Mark(mask.header.floorInd);
    // The undo step count is taken first to show that a refused change with nothing to unlock
    // leaves no step behind.
    const std::size_t steps = Model().undoSteps.size();

    // The refusal is not caused by a lock, so no retry follows and the storey index stays 0.
    EXPECT_FALSE(ForceChangeElement(&e, &mask, nullptr));
    EXPECT_EQ(Get(guid).header.floorInd, 0);
    EXPECT_EQ(LayerFlags(1), 0);
    EXPECT_EQ(Model().undoSteps.size(), steps);
}

TEST_F(HostApiHelpers, ForceChangeElementMemoWritesParametersThroughALockedLayer)
{
    AddLayer(LockedLayer, APILay_Locked);
    const API_Guid guid = CreateObject(1, 1, 1, 1, LockedLayer);
    API_ElementMemo memo;
    ASSERT_EQ(HostGetElementMemo(&guid, &memo, APIMemoMask_AddPars), NoError);
    memo.params[FindMemoParamIndex("bIsActual", memo)].value = 1.0;
    // The plain host call is refused with APIERR_PAGELOCKED on the locked layer; this is the
    // refusal the forced version must get past.
    ASSERT_EQ(InUndoableCommand([&] { return HostChangeElementMemo(&guid, APIMemoMask_AddPars, &memo); }), APIERR_PAGELOCKED);

    EXPECT_TRUE(InUndoableCommand([&] { return ForceChangeElementMemo(guid, &memo, 0); }));

    API_ElementMemo stored;
    EXPECT_EQ(HostGetElementMemo(&guid, &stored, APIMemoMask_AddPars), NoError);
    // The lower-case name still finds the parameter because the lookup ignores letter case.
    EXPECT_DOUBLE_EQ(stored.params[FindMemoParamIndex("bisactual", stored)].value, 1.0);
    EXPECT_EQ(LayerFlags(LockedLayer), APILay_Locked);
}

TEST_F(HostApiHelpers, ForceDeleteElementDeletesLockedElementsAndRelocksTheLayer)
{
    AddLayer(LockedLayer, APILay_Locked);
    const API_Guid guid = CreateObject(1, 1, 1, 1, LockedLayer);
    API_Elem_Head header = Get(guid).header;
    ASSERT_EQ(HostApplyElementTool(&header, 1, APITool_Lock), NoError);
    // The header is read again after locking, so the delete starts from the element's current
    // header.
    header = Get(guid).header;

    EXPECT_TRUE(InUndoableCommand([&] { return ForceDeleteElement(header); }));
    EXPECT_TRUE(Model().content.elements.empty());
    EXPECT_EQ(LayerFlags(LockedLayer), APILay_Locked);
    // The element is gone now; that error is not one that unlocking could help, so no retry is
    // made and the call fails.
    EXPECT_FALSE(InUndoableCommand([&] { return ForceDeleteElement(header); }));  // gone: no retry for another error
}

// Without the element's current header there is no layer to clear: the change is
// not retried, and the layer and the element stay locked as they were.
TEST_F(HostApiHelpers, ForceChangeElementGivesUpWhenTheHostCannotTellTheHeader)
{
    AddLayer(LockedLayer, APILay_Locked | APILay_Hidden);
    const API_Guid guid = CreateObject(1, 1, 1, 1, LockedLayer);
    API_Elem_Head header = Get(guid).header;
    ASSERT_EQ(Undoable([&] { return HostApplyElementTool(&header, 1, APITool_Lock); }), NoError);
    ReplacedServices replaced(host.host());
    // From here every header lookup fails, so neither forced change can learn the element's layer.
    REPLACE_HOST_SERVICE(replaced, HostGetElementHeader, HeaderRefused);

    EXPECT_FALSE(ForceMove(guid, 5, 6));
    EXPECT_FALSE(InUndoableCommand([&] {
        API_ElementMemo memo;
        // The memo is built from one parameter without a host read.
        memo.params = {Parameter("bIsActual", 1.0)};
        return ForceChangeElementMemo(guid, &memo, 0);
    }));

    const API_Element after = Get(guid);
    EXPECT_DOUBLE_EQ(after.object.position.x, 1);
    EXPECT_DOUBLE_EQ(after.object.position.y, 1);
    EXPECT_GT(after.header.lockId, 0);
    EXPECT_EQ(LayerFlags(LockedLayer), APILay_Locked | APILay_Hidden);
}

// One user edit for the parameterised revert test: the test's name and the transformation the
// simulated user applies.
struct UserEdit
{
    const char* name;
    API_ActTranPars transformation;
};

class RevertEdit : public HostApiHelpers, public ::testing::WithParamInterface<UserEdit>
{};

TEST_P(RevertEdit, PutsTheObjectBackWhereItWas)
{
    const API_Guid guid = CreateObject(2, 3, 1, 0.5);
    const API_Element before = Get(guid);
    // The edit must move the object by more than 1e-3, counted as the distance of the new position
    // from (2, 3) plus the absolute elevation; otherwise a revert that did nothing would pass.
    ASSERT_EQ(SimHost::UserEditElement(host.host(), guid, GetParam().transformation), NoError);
    ASSERT_GT(std::hypot(Get(guid).object.position.x - 2, Get(guid).object.position.y - 3) +
                  std::fabs(Get(guid).object.elevation),
              1e-3);

    auto notification = ClearedRecord<API_NotifyElementType>();
    notification.notifID = APINotifyElement_Edit;
    notification.guid = guid;
    notification.typeID = API_ObjectID;
    // RevertElementChange returns the guid of the element it leaves behind, here the same one.
    EXPECT_EQ(InUndoableCommand([&] { return RevertElementChange(notification, nullptr); }), guid);

    const API_Element after = Get(guid);
    EXPECT_NEAR(after.object.position.x, before.object.position.x, 1e-9);
    EXPECT_NEAR(after.object.position.y, before.object.position.y, 1e-9);
    EXPECT_NEAR(after.object.elevation, before.object.elevation, 1e-9);
    // std::remainder folds the angle difference into the range from -π to π, so an angle a whole
    // turn away still counts as back in place.
    EXPECT_NEAR(std::remainder(after.object.angle - before.object.angle, 2 * M_PI), 0.0, 1e-9);
    EXPECT_EQ(after.object.mirrored, before.object.mirrored);
}

// A drag by (4, -1) across and 0.5 up; from (2, 3) this lands at (6, 2).
API_ActTranPars Drag()
{
    auto t = ClearedRecord<API_ActTranPars>();
    t.typeID = FourCC("DRAG");
    t.displacement = {4, -1};
    t.displacementZ = 0.5;
    return t;
}

// A rotation about (10, 0) by 0.7 radians, given as cosine and sine.
API_ActTranPars Rotation()
{
    auto t = ClearedRecord<API_ActTranPars>();
    t.typeID = FourCC("ROTZ");
    t.origin = {10, 0};
    t.cosAngle = std::cos(0.7);
    t.sinAngle = std::sin(0.7);
    return t;
}

// A mirror across the line through (0, 10) along (1, 1).
API_ActTranPars Mirror()
{
    auto t = ClearedRecord<API_ActTranPars>();
    t.typeID = FourCC("MIRR");
    t.origin = {0, 10};
    t.axisVector = {1, 1};
    return t;
}

// Each edit runs as its own test, named by its name field.
INSTANTIATE_TEST_SUITE_P(Kinds, RevertEdit,
                         ::testing::Values(UserEdit {"drag", Drag()}, UserEdit {"rotation", Rotation()},
                                           UserEdit {"mirror", Mirror()}),
                         [](const auto& info) { return std::string(info.param.name); });

// An edit whose transformation neither the caller nor the host can tell is left
// as the user made it.
TEST_F(HostApiHelpers, RevertOfAnEditWithoutItsTransformationLeavesTheElement)
{
    const API_Guid guid = CreateObject(2, 3, 1, 0.5);
    ASSERT_EQ(SimHost::UserEditElement(host.host(), guid, Drag()), NoError);
    ReplacedServices replaced(host.host());
    REPLACE_HOST_SERVICE(replaced, HostGetEditTransformation, TransformationRefused);

    auto notification = ClearedRecord<API_NotifyElementType>();
    notification.notifID = APINotifyElement_Edit;
    notification.guid = guid;
    notification.typeID = API_ObjectID;
    // With the transformation lookup refused, the revert still returns the guid but nothing moves.
    EXPECT_EQ(InUndoableCommand([&] { return RevertElementChange(notification, nullptr); }), guid);

    // The object stays where the drag put it: (2, 3) plus (4, -1) is (6, 2).
    EXPECT_DOUBLE_EQ(Get(guid).object.position.x, 6);
    EXPECT_DOUBLE_EQ(Get(guid).object.position.y, 2);
}

TEST_F(HostApiHelpers, RevertOfADeletionCreatesTheElementAgainWithItsUserData)
{
    const API_Guid guid = CreateObject(2, 3, 1, 1);
    API_Elem_Head header = Get(guid).header;
    auto data = ClearedRecord<API_ElementUserData>();
    data.data = {1, 2, 3};
    // Three bytes of user data that the recreated element must carry again.
    ASSERT_EQ(HostSetElementUserData(&header, &data), NoError);
    ASSERT_EQ(SimHost::UserDeleteElement(host.host(), guid), NoError);

    auto notification = ClearedRecord<API_NotifyElementType>();
    notification.notifID = APINotifyElement_Delete;
    notification.guid = guid;
    notification.typeID = API_ObjectID;
    const API_Guid revived = InUndoableCommand([&] { return RevertElementChange(notification, nullptr); });

    // Creating the element again gives it a new guid, so the returned guid must differ from the
    // deleted one.
    ASSERT_NE(revived, guid);
    ASSERT_EQ(Model().content.elements.size(), 1u);
    const SimHost::StoredElement& element = Model().content.elements.front();
    EXPECT_EQ(element.record.header.guid, revived);
    EXPECT_DOUBLE_EQ(element.record.object.position.x, 2);
    EXPECT_EQ(element.userData.data, data.data);
    EXPECT_TRUE(element.observed);
}

TEST_F(HostApiHelpers, SelectAndZoomObjectsFramesTheObjectsWithAMargin)
{
    TypVektor<API_Guid> guids;
    guids.Add(CreateObject(0, 0, 10, 20));

    SelectAndZoomObjects(guids, true);

    // Taking the object's box as 0..10 by 0..20, the frame widens it by a twentieth of each extent
    // on each side: 0.5 across and 1 up and down.
    ASSERT_TRUE(Model().zoom.has_value());
    EXPECT_DOUBLE_EQ(Model().zoom->xMin, -0.5);
    EXPECT_DOUBLE_EQ(Model().zoom->yMin, -1.0);
    EXPECT_DOUBLE_EQ(Model().zoom->xMax, 10.5);
    EXPECT_DOUBLE_EQ(Model().zoom->yMax, 21.0);
    EXPECT_EQ(Model().selection.size(), 1u);
}

TEST_F(HostApiHelpers, SelectAndZoomObjectsLeavesOutObjectsWithoutBounds)
{
    TypVektor<API_Guid> guids;
    // A guid that no element has, so it has no bounds; it is left out of both the frame and the
    // selection.
    guids.Add(APIGuidFromString("{11111111-2222-3333-4444-555555555555}"));
    guids.Add(CreateObject(100, 100, 10, 20));

    SelectAndZoomObjects(guids, true);

    ASSERT_TRUE(Model().zoom.has_value());
    // Only the object at (100, 100) sets the frame, with the same margins of 0.5 and 1.
    EXPECT_DOUBLE_EQ(Model().zoom->xMin, 99.5);
    EXPECT_DOUBLE_EQ(Model().zoom->yMin, 99.0);
    EXPECT_EQ(Model().selection.size(), 1u);
}

TEST_F(HostApiHelpers, SelectAndZoomObjectsWithoutAnyBoundsDoesNotZoom)
{
    TypVektor<API_Guid> guids;
    guids.Add(APIGuidFromString("{11111111-2222-3333-4444-555555555555}"));
    SelectAndZoomObjects(guids, true);
    EXPECT_FALSE(Model().zoom.has_value());
}

TEST_F(HostApiHelpers, StoryLevelsInsideAndOutsideTheStoreys)
{
    // Storey index paired with its level.
    Model().content.storeyLevels = {{-1, -2.5}, {0, 0.0}, {1, 3.0}};
    EXPECT_DOUBLE_EQ(GetStoryLevel(-1), -2.5);
    EXPECT_DOUBLE_EQ(GetStoryLevel(1), 3.0);
    // Indices outside the table, above or below, give 0.
    EXPECT_DOUBLE_EQ(GetStoryLevel(2), 0.0);
    EXPECT_DOUBLE_EQ(GetStoryLevel(-2), 0.0);
}

TEST_F(HostApiHelpers, SelectionIdsOfElementTypes)
{
    // The mapping runs both ways; types without a selection id, negative and out-of-range ones
    // included, give 0, and an unknown id maps back to 0.
    EXPECT_EQ(ElemTypeToNeig(6), 13);
    EXPECT_EQ(ElemTypeToNeig(27), 54);
    for (const API_ElemTypeID none : {0, 20, 28, -1, 1000}) EXPECT_EQ(ElemTypeToNeig(none), 0) << none;
    EXPECT_EQ(NeigToElemType(13), 6);
    EXPECT_EQ(NeigToElemType(999), 0);
}

TEST(ParameterLookup, IgnoresLetterCaseAndReportsAbsence)
{
    API_ElementMemo memo;
    // An empty memo gives -1.
    EXPECT_EQ(FindMemoParamIndex("bIsActual", memo), -1);
    memo.params.resize(3);
    std::strcpy(memo.params[0].name, "zzyzx");
    std::strcpy(memo.params[1].name, "bIsActual");
    std::strcpy(memo.params[2].name, "BISACTUAL");
    // Letter case is ignored and the first match wins: index 1, not the upper-case copy at 2; a
    // shorter prefix does not match.
    EXPECT_EQ(FindMemoParamIndex("bisactual", memo), 1);
    EXPECT_EQ(FindMemoParamIndex("bIsActua", memo), -1);
    EXPECT_EQ(FindParamIndex("zzyzx", nullptr), -1);
}

TEST(ParameterLookup, ANameFillingItsWholeFieldIsComparedWithinTheField)
{
    API_ElementMemo memo;
    memo.params.resize(1);
    // All 32 bytes of the name are filled, so the name ends at the field's end: a 32-character
    // query matches it and a 33-character one does not.
    std::memset(memo.params[0].name, 'a', sizeof memo.params[0].name);  // no terminator
    EXPECT_EQ(FindMemoParamIndex(std::string(32, 'A').c_str(), memo), 0);
    EXPECT_EQ(FindMemoParamIndex(std::string(33, 'a').c_str(), memo), -1);
}

TEST(ParseDouble, ReadsNumbersFromFilteredText)
{
    struct Case
    {
        const char* text;
        int result;
        double value;
    };
    // A comma counts as the decimal point, so "12,5 m" gives 12.5. "1.234,5" stops at its second
    // separator with 1.234, "x3y" skips the letters around 3, and a failure leaves the 99 in
    // place.
    const Case cases[] = {{"12,5 m", 1, 12.5}, {"1.234,5", 1, 1.234}, {"abc", 0, 99.0}, {"-.5", 1, -0.5},
                          {"", 0, 99.0},       {"x3y", 1, 3.0},       {"+7", 1, 7.0}};
    for (const Case& c : cases)
    {
        double value = 99.0;
        EXPECT_EQ(ParseDouble(c.text, &value), c.result) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(ParseDouble, KeepsAtMost49Characters)
{
    // Fifty-one digits; only the first 49 are read, so the trailing 99 is dropped.
    const std::string text = std::string(49, '1') + "99";
    double value = 0.0;
    ASSERT_EQ(ParseDouble(text.c_str(), &value), 1);
    EXPECT_DOUBLE_EQ(value, std::stod(std::string(49, '1')));
}

TEST(SplitAtWhiteSpace, AppendsWords)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"  a  b ", {"a", "b"}}, {"x", {"x"}}, {"", {}}, {"   ", {}}, {"eins\tzwei\r\ndrei", {"eins", "zwei", "drei"}}};
    for (const Case& c : cases)
    {
        TypVektor<GS::UniString> words;
        // A word already in the vector shows that the split appends and never clears.
        words.Add(GS::UniString("vorher"));
        SplitAtWhiteSpace(GS::UniString(c.text), words);
        ASSERT_EQ(words.GetSize(), c.words.size() + 1) << c.text;
        for (std::size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(words[i + 1].ToUtf8(), c.words[i]) << c.text;
    }
}

// The whole tool reaches the host: a subtype gets its own defaults, the shell
// tool those of the class asked for.
TEST_F(HostApiHelpers, ElementToolDefaultsAskForTheVariationAndTheShellClass)
{
    constexpr std::int32_t Subtype = 0x50484F54;
    constexpr std::int32_t RuledClass = 2;
    // Each defaults record gets its own layer (3, 4 and 5), so the layer in the result shows which
    // record the host handed out.
    Model().DefaultsFor(API_ObjectID, 0).record.header.layer = 3;
    Model().DefaultsFor(API_ObjectID, Subtype).record.header.layer = 4;
    Model().DefaultsFor(API_ShellID, 0).record.header.layer = 5;
    struct Case
    {
        const char* name;
        ToolKind tool;
        std::int16_t layer;
        std::int32_t shellClass;
    };
    // ToolKind holds the type, then the variation and, for the shell, the class asked for.
    const Case cases[] = {
        {"object", {API_ObjectID}, 3, 0},
        {"object subtype", {API_ObjectID, Subtype}, 4, 0},
        {"ruled shell", {API_ShellID, 0, RuledClass}, 5, RuledClass},
    };
    for (const Case& c : cases)
    {
        const std::optional<API_Element> defaults = ElementToolDefaults(c.tool);
        ASSERT_TRUE(defaults) << c.name;
        EXPECT_EQ(defaults->header.typeID, c.tool.type) << c.name;
        EXPECT_EQ(defaults->header.variationID, c.tool.variation) << c.name;
        EXPECT_EQ(defaults->header.layer, c.layer) << c.name;
        if (c.tool.type == API_ShellID)
        {
            EXPECT_EQ(defaults->shell.shellClass, c.shellClass) << c.name;
        }
    }
}

TEST_F(HostApiHelpers, ReadElementToolDefaultsFillsAViewsMarkerAndLeavesNothingOldOnARefusal)
{
    auto section = ClearedRecord<API_Element>();
    auto marker = ClearedRecord<API_SubElement>();
    marker.subElem = ClearedRecord<API_Element>();
    marker.subType = APISubElement_MainMarker;
    // A section and its main marker are filled together; the marker gets the defaults of an
    // object.
    ASSERT_EQ(ReadElementToolDefaults(API_CutPlaneID, section, nullptr, &marker), NoError);
    EXPECT_EQ(section.header.typeID, API_CutPlaneID);
    EXPECT_EQ(marker.subElem.header.typeID, API_ObjectID);

    // A copy of a filled record, reused for a refused type: the call returns APIERR_BADPARS and
    // clears it, so the section's layer is gone.
    auto reused = section;
    EXPECT_EQ(ReadElementToolDefaults(API_ZombieElemID, reused), APIERR_BADPARS);
    EXPECT_EQ(reused.header.layer, 0) << "the section's layer is gone";
    EXPECT_FALSE(ElementToolDefaults(API_ZombieElemID));
}

}  // namespace
