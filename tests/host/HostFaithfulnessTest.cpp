// The simulated host and the platform stand-ins behave as the real ones would, also
// where the add-on goes off the main road.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "DG/DG.hpp"
#include "GS/Guid.hpp"
#include "Geometry/Polygon2DData.hpp"
#include "HostApiTestSupport.hpp"
#include "RS/ResourceModule.hpp"
#include "Scenario.hpp"
#include "TestDialogs.hpp"
#include "UndoableCommand.hpp"

namespace
{

class HostFaithfulness : public HostApiTest
{
protected:
    // Gets the host's column defaults, creates the column inside its own undoable command, and
    // returns the guid the create call wrote back. Failures are only EXPECTed, so the caller still
    // gets the record's guid field when creation fails.
    API_Guid CreateColumn()
    {
        auto column = ClearedRecord<API_Element>();
        column.header.typeID = API_ColumnID;
        EXPECT_EQ(HostGetElementDefaults(&column, nullptr), NoError);
        EXPECT_EQ(InUndoableCommand([&] { return HostCreateElement(&column, nullptr); }), NoError);
        return column.header.guid;
    }
};

// An outer undoable command makes a column, then runs a nested undoable command that makes a
// second column and fails. Only the inner column may vanish. The outer column and its single undo
// step must stay, even though CreateColumn adds a third level of nesting inside each.
TEST_F(HostFaithfulness, AFailedNestedCommandChangesNothingWhileTheOuterStepKeepsItsOwnWork)
{
    API_Guid outer {}, inner {};
    ASSERT_EQ(Undoable([&] {
                  outer = CreateColumn();
                  EXPECT_EQ(Undoable([&] {
                                inner = CreateColumn();
                                // Returning an error from the inner body is what marks the nested
                                // command as failed and rolls back its column.
                                return APIERR_GENERAL;
                            }),
                            APIERR_GENERAL);
                  return NoError;
              }),
              NoError);
    ASSERT_EQ(Model().content.elements.size(), 1u);
    EXPECT_EQ(Model().content.elements.front().record.header.guid, outer);
    EXPECT_EQ(Model().Find(inner), nullptr);
    // The failed nested command and CreateColumn's own inner commands add no step of their own, so
    // the model holds just the outer one.
    EXPECT_EQ(Model().undoSteps.size(), 1u);
}

// Each case takes a type's defaults, spoils one coordinate with NaN or an infinity, and expects
// APIERR_BADPARS with nothing stored. The second half does the same for a change to an existing
// column.
TEST_F(HostFaithfulness, GeometryThatIsNoNumberIsRefusedAndNothingStored)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // name labels a failing case, and spoil writes the bad value into either the element record or
    // its memo.
    struct Case
    {
        const char* name;
        API_ElemTypeID type;
        std::function<void(API_Element&, API_ElementMemo&)> spoil;
    };
    const Case cases[] = {
        {"wall end", API_WallID, [&](API_Element& e, API_ElementMemo&) { e.wall.endC.x = nan; }},
        {"wall arc", API_WallID, [&](API_Element& e, API_ElementMemo&) { e.wall.arcAngle = nan; }},
        {"wall slant", API_WallID, [&](API_Element& e, API_ElementMemo&) { e.wall.slantAngle = inf; }},
        {"column origin", API_ColumnID, [&](API_Element& e, API_ElementMemo&) { e.column.origin.y = -inf; }},
        {"circle radius", API_CircleID, [&](API_Element& e, API_ElementMemo&) { e.arc.radius = inf; }},
        {"slab outline", API_SlabID,
         [&](API_Element&, API_ElementMemo& m) {
             // Only the middle vertex is bad, so the check must look at every memo coordinate, not
             // just the first.
             m.coords = {{0, 0}, {nan, 1}, {1, 1}};
         }},
    };
    // The cases share one model, so a refused create that left anything behind would also fail
    // every later case's emptiness check.
    for (const Case& c : cases)
    {
        auto element = ClearedRecord<API_Element>();
        element.header.typeID = c.type;
        ASSERT_EQ(HostGetElementDefaults(&element, nullptr), NoError) << c.name;
        API_ElementMemo memo;
        c.spoil(element, memo);
        EXPECT_EQ(InUndoableCommand([&] { return HostCreateElement(&element, &memo); }), APIERR_BADPARS) << c.name;
        EXPECT_TRUE(Model().content.elements.empty()) << c.name;
    }

    // The same rule holds for a change: a NaN origin offered through the mask is refused.
    const API_Guid column = CreateColumn();
    auto change = ClearedRecord<API_Element>();
    auto mask = ClearedRecord<API_Element>();
    change.header.guid = column;
    change.column.origin = {nan, 0};
    // Marking the origin in the mask is what offers that field to HostChangeElement, so the NaN
    // actually reaches the host's check.
    MarkToChange(mask.column.origin);
    EXPECT_EQ(InUndoableCommand([&] { return HostChangeElement(&change, &mask, nullptr, 0, true); }), APIERR_BADPARS);
    ASSERT_NE(Model().Find(column), nullptr);
    // The column was made from defaults, so its origin is still finite only if the refused change
    // wrote nothing through.
    EXPECT_TRUE(std::isfinite(Model().Find(column)->record.column.origin.x));
}

// An object selected beforehand must stay selected, while a column made and selected inside a
// failed command takes its selection entry with it when it is rolled back.
TEST_F(HostFaithfulness, AFailedCommandLeavesNoSelectionOfElementsItMade)
{
    const API_Guid kept = CreateObject(1, 1, 1, 1);
    auto keptNeig = ClearedRecord<API_Neig>();
    keptNeig.guid = kept;
    ASSERT_EQ(HostSelectElements(&keptNeig, 1, true), NoError);
    EXPECT_EQ(Undoable([&] {
                  auto neig = ClearedRecord<API_Neig>();
                  neig.guid = CreateColumn();
                  EXPECT_EQ(HostSelectElements(&neig, 1, true), NoError);
                  return APIERR_GENERAL;
              }),
              APIERR_GENERAL);
    // One entry, and it is the kept object, so the rollback removed only the failed command's
    // selection.
    ASSERT_EQ(Model().selection.size(), 1u);
    EXPECT_EQ(Model().selection.front().guid, kept);
}

// Elements are found by GUID through every way the list changes: made, deleted with
// others in between, taken back by an undo, a selection added twice.
TEST_F(HostFaithfulness, ElementsAreFoundThroughMakingDeletingAndUndo)
{
    const API_Guid a = CreateColumn(), b = CreateColumn(), c = CreateColumn();
    // For every present guid, Find must return a record that carries that same guid, so a lookup
    // that lands on a neighbour is caught. For every gone guid, Find must return null. An ASSERT
    // here leaves only the lambda.
    const auto expectFound = [this](const std::vector<API_Guid>& present, const std::vector<API_Guid>& gone) {
        for (const API_Guid& guid : present)
        {
            const SimHost::StoredElement* found = Model().Find(guid);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->record.header.guid, guid);
        }
        for (const API_Guid& guid : gone) EXPECT_EQ(Model().Find(guid), nullptr);
    };
    expectFound({a, b, c}, {});

    // Deleting the first two columns shifts c forward in the list, so lookups must not depend on
    // positions taken before the delete.
    API_Elem_Head going[2] {};
    going[0].guid = a;
    going[1].guid = b;
    ASSERT_EQ(InUndoableCommand([&] { return HostDeleteElements(going, 2); }), NoError);
    expectFound({c}, {a, b});
    const API_Guid d = CreateColumn();
    expectFound({c, d}, {a, b});

    // Undo takes back the latest step first: d's creation, then the two-column delete, which
    // brings a and b back while d stays gone.
    ASSERT_TRUE(Model().Undo());
    expectFound({c}, {a, b, d});
    ASSERT_TRUE(Model().Undo());
    expectFound({a, b, c}, {d});

    // c appears twice, so the selection must not store duplicates.
    API_Neig neigs[3];
    for (API_Neig& neig : neigs) neig = ClearedRecord<API_Neig>();
    neigs[0].guid = c;
    neigs[1].guid = a;
    neigs[2].guid = c;
    // Selecting c, a, c yields c then a. Selecting c and a again with true adds nothing, so the
    // size stays 2 in first-seen order.
    ASSERT_EQ(HostSelectElements(neigs, 3, true), NoError);
    ASSERT_EQ(HostSelectElements(neigs, 2, true), NoError);
    ASSERT_EQ(Model().selection.size(), 2u);
    EXPECT_EQ(Model().selection[0].guid, c);
    EXPECT_EQ(Model().selection[1].guid, a);
    // neigs[2] is c, and false takes it out, leaving a alone in the selection.
    ASSERT_EQ(HostSelectElements(&neigs[2], 1, false), NoError);
    ASSERT_EQ(Model().selection.size(), 1u);
    EXPECT_EQ(Model().selection[0].guid, a);
}

// Each of these request codes, given no record to fill, must be refused with APIERR_BADPARS.
// FourCCText names the failing code in the message.
TEST_F(HostFaithfulness, EnvironmentRequestsWithoutARecordAreRefused)
{
    for (const std::int32_t code : {FourCC("APPL"), FourCC("GSPF"), FourCC("GTBX"), FourCC("GSTO")})
        EXPECT_EQ(HostEnvironmentRequest(code, nullptr, nullptr), APIERR_BADPARS) << SimHost::FourCCText(code);
}

// A plain function pointer cannot capture, so the handler reports through these file-level values,
// which the test resets before posting.
bool silentModeSeen = false;
int postedRuns = 0;

// Stores the silent mode it was run with and counts the run.
GSErrCode RecordPostedRun(const void*, void*, bool silentMode)
{
    silentModeSeen = silentMode;
    ++postedRuns;
    return NoError;
}

// A posted command must not run during the post call. It runs only when the host drains its
// pending queue, and it gets the silent mode it was posted with.
TEST_F(HostFaithfulness, APostedCommandRunsFromTheEventLoopWithItsOwnSilentMode)
{
    const std::int32_t command = FourCC("TEST");
    // The handler is registered directly in the host's table under the command code that is posted
    // next.
    host->commandHandlers_[command] = RecordPostedRun;
    postedRuns = 0;
    // Starting from true means a false result can only come from the handler's run.
    silentModeSeen = true;
    auto own = ClearedRecord<API_ModulID>();
    // The final false is the silent mode the handler must later see.
    ASSERT_EQ(HostPostAddOnCommand(&own, command, 1, false), NoError);
    EXPECT_EQ(postedRuns, 0);
    // RunPendingCommands returns how many queued commands it ran; here that is the one posted.
    EXPECT_EQ(host->RunPendingCommands(), 1);
    EXPECT_EQ(postedRuns, 1);
    EXPECT_FALSE(silentModeSeen);
}

// Holds the notified project events in the order the host sent them.
std::vector<std::int32_t> projectEvents;

GSErrCode RecordProjectEvent(std::int32_t event, std::int32_t)
{
    projectEvents.push_back(event);
    return NoError;
}

// The first NewProject has nothing open, so it reports only New. The second reports Close before
// New, and OpenProject likewise reports Close before Open.
TEST_F(HostFaithfulness, ANewProjectClosesTheOpenOneFirst)
{
    host->projectEventHandler_ = RecordProjectEvent;
    // All three kinds are in the mask, so none of the expected events is filtered out.
    host->projectEventMask_ = APINotify_New | APINotify_Open | APINotify_Close;
    projectEvents.clear();
    host->NewProject();
    host->NewProject();
    host->OpenProject("Bestand");
    EXPECT_EQ(projectEvents,
              (std::vector<std::int32_t> {APINotify_New, APINotify_Close, APINotify_New, APINotify_Close, APINotify_Open}));
}

TEST(DialogStandIn, APaletteMayCloseItselfFromItsOwnCallback)
{
    constexpr short Palette = 30901;
    const RS::ResModule module = DialogModule(Palette, "DIALOG 30901 palette \"P\"\nitem 1 button \"Zu\"\n");
    ASSERT_NE(module, 0);
    const std::string owner(64, 'p');  // big enough to live outside the callback object
    std::string seen;
    ASSERT_EQ(DG::OpenPalette(module, Palette,
                              [owner, &seen](short message, short dialog, short, std::intptr_t) {
                                  if (message == DG::MsgClick)
                                  {
                                      DG::ClosePalette(dialog);
                                      // This read happens after ClosePalette, so it touches freed
                                      // memory if closing destroyed the callback mid-call.
                                      seen = owner;
                                  }
                                  return short(0);
                              }),
              Palette);
    // Item 1 is the button from the resource text, and clicking it sends the MsgClick the callback
    // waits for.
    DG::ClickItem(Palette, 1);
    EXPECT_EQ(seen, owner);
    EXPECT_FALSE(DG::IsOpen(Palette));
    DG::ForgetAllDialogs();
    RS::CloseResourceModule(module);
}

// A palette whose callback writes down each message it hears, with the
// refusals of the user's hand caught instead of failing the test.
class UserHandStandIn : public OwnDialogTest
{
protected:
    // Palette and item numbers match the DIALOG 30903 resource text given in the constructor.
    static constexpr short Palette = 30903;
    static constexpr short Button = 1, Check = 2, Slider = 3, List = 4, Popup = 5;

    UserHandStandIn()
        : OwnDialogTest(Palette, "DIALOG 30903 palette \"P\"\nitem 1 button \"Los\"\nitem 2 check \"An\"\n"
                                 "item 3 slider \"S\" min=0 max=10\nitem 4 list \"L\"\nitem 5 popup \"Q\" entries=a|b\n")
    {}
    // Installs a reporter that collects refusal texts, keeping the previous reporter for TearDown.
    // It then opens the palette with a callback that logs each message, and clears that log
    // afterwards, so messages sent while opening do not count.
    void SetUp() override
    {
        OwnDialogTest::SetUp();
        before_ = DG::SetRefusalReporter([this](const std::string& refusal) { refusals_.push_back(refusal); });
        ASSERT_EQ(DG::OpenPalette(module_, Palette,
                                  [this](short message, short, short item, std::intptr_t) {
                                      heard_.push_back(std::to_string(message) + "@" + std::to_string(item));
                                      return short(0);
                                  }),
                  Palette);
        heard_.clear();
    }
    // Restores the earlier reporter before the base teardown, so no later test reports into this
    // fixture's vectors once they are gone.
    void TearDown() override
    {
        DG::SetRefusalReporter(before_);
        OwnDialogTest::TearDown();
    }
    // What the palette shows of its items that the user's hand could change.
    static std::string Values()
    {
        // Joins the check's value, the slider's value and the pop-up's selected entry, so any
        // change an action makes shows up as a different string.
        return std::to_string(DG::GetItemValue(Palette, Check)) + " " + std::to_string(DG::GetItemValue(Palette, Slider)) + " " +
               std::to_string(DG::PopupGetSelected(Palette, Popup));
    }

    // Each entry reads message@item, for example "6@5" for message 6 from item 5.
    std::vector<std::string> heard_;
    std::vector<std::string> refusals_;

private:
    // The reporter in place before SetUp, put back by TearDown.
    DG::RefusalReporter before_;
};

// Every action is tried under every block. While blocked, nothing is heard, the values stay the
// same, and exactly one refusal with the expected text is reported. Once unblocked, the same
// action is heard and adds no refusal.
TEST_F(UserHandStandIn, NoActionReachesAHiddenOrDisabledItemOrPalette)
{
    // item is the target used to fill in the block's reason, and named is the action as its
    // refusal text begins.
    struct Action
    {
        short item;
        const char* named;
        std::function<void()> act;
    };
    const Action actions[] = {
        {Button, "click on item 1", [] { DG::ClickItem(Palette, Button); }},
        {Check, "click on item 2", [] { DG::ClickItem(Palette, Check); }},
        {Check, "change of item 2", [] { DG::ChangeItem(Palette, Check, 1.0); }},
        {Popup, "change of item 5", [] { DG::ChangeItem(Palette, Popup, 2.0); }},
        {Slider, "drag of item 3", [] { DG::DragSlider(Palette, Slider, 4.0); }},
        {List, "click on row 0 of list 4", [] { DG::ClickListRow(Palette, List, 0, 10); }},
        {List, "click on header item 1 of list 4", [] { DG::ClickListHeader(Palette, List, 1); }},
    };
    struct Block
    {
        const char* why;  // the reason, "%" standing for the item
        void (*block)(short item);
        void (*unblock)(short item);
    };
    // The two palette-level blocks ignore the item they are given.
    const Block blocks[] = {
        {"item % is disabled", [](short item) { DG::DisableItem(Palette, item); },
         [](short item) { DG::EnableItem(Palette, item); }},
        {"item % is hidden", [](short item) { DG::HideItem(Palette, item); }, [](short item) { DG::ShowItem(Palette, item); }},
        {"palette 30903 is disabled", [](short) { DG::DisablePalette(Palette); }, [](short) { DG::EnablePalette(Palette); }},
        {"palette 30903 is hidden", [](short) { DG::HidePalette(Palette); }, [](short) { DG::ShowPalette(Palette); }},
    };
    for (const Action& a : actions)
    {
        for (const Block& b : blocks)
        {
            // The label keeps the raw "%" reason; it only names the failing combination.
            const std::string label = std::string(a.named) + ", " + b.why;
            std::string why = b.why;
            // Replaces the "%" with the item number, so "item % is hidden" for the check becomes
            // "item 2 is hidden". The palette reasons have no "%" and stay as they are.
            if (const auto at = why.find('%'); at != std::string::npos) why.replace(at, 1, std::to_string(a.item));
            // Taken again for each pair, because the previous pair's unblocked action may have
            // changed the check, slider or pop-up.
            const std::string shown = Values();
            heard_.clear();
            refusals_.clear();
            b.block(a.item);
            a.act();
            EXPECT_TRUE(heard_.empty()) << label;
            EXPECT_EQ(Values(), shown) << label;
            // For example, clicking the check while it is disabled must report exactly "click on
            // item 2 of dialog 30903 refused: item 2 is disabled".
            EXPECT_EQ(refusals_, std::vector<std::string> {std::string(a.named) + " of dialog 30903 refused: " + why}) << label;
            b.unblock(a.item);
            a.act();
            // The refusal count staying at 1 shows that the reachable action is not refused again.
            EXPECT_FALSE(heard_.empty()) << label << ": the palette hears the action once reachable";
            EXPECT_EQ(refusals_.size(), 1u) << label;
        }
    }
}

// A pop-up's entry is the user's to choose only when the pop-up has it and it is enabled.
TEST_F(UserHandStandIn, APopUpTakesOnlyAnEnabledEntryItHas)
{
    // The resource gives the pop-up two entries, a and b. With entry 2 disabled, every one of the
    // four tries is refused: 2 is disabled, 3 is past the end, 1.5 is not a whole entry, and 0
    // comes before entry 1.
    DG::PopupEnableItem(Palette, Popup, 2, false);
    for (const double entry : {2.0, 3.0, 1.5, 0.0}) DG::ChangeItem(Palette, Popup, entry);
    EXPECT_TRUE(heard_.empty());
    // Entry 1 stays selected because every change was refused and none reached the callback.
    EXPECT_EQ(DG::PopupGetSelected(Palette, Popup), 1);
    const std::string change = "change of item 5 of dialog 30903 refused: ";
    EXPECT_EQ(refusals_, (std::vector<std::string> {change + "entry 2 of item 5 is disabled", change + "item 5 has no entry 3",
                                                    change + "item 5 has no entry 1.5", change + "item 5 has no entry 0"}));
    // With entry 2 enabled again, the same change is heard once as "6@5" and selects entry 2.
    DG::PopupEnableItem(Palette, Popup, 2, true);
    DG::ChangeItem(Palette, Popup, 2.0);
    EXPECT_EQ(heard_, std::vector<std::string> {"6@5"});
    EXPECT_EQ(DG::PopupGetSelected(Palette, Popup), 2);
}

// The host disables a palette for a while; opened again, it starts enabled.
TEST_F(UserHandStandIn, APaletteOpenedAgainIsEnabled)
{
    // Disabling does not survive a close: the reopened palette starts enabled, and its button has
    // no unreachable reason, which is the empty string.
    DG::DisablePalette(Palette);
    EXPECT_TRUE(DG::IsPaletteDisabled(Palette));
    DG::ClosePalette(Palette);
    DG::OpenPalette(module_, Palette, [](short, short, short, std::intptr_t) { return short(0); });
    EXPECT_FALSE(DG::IsPaletteDisabled(Palette));
    EXPECT_EQ(DG::WhyUnreachable(Palette, Button), "");
}

// "abc" is no number, so item 1 keeps value 0. Its group 99999999999 is beyond 32-bit range, so it
// keeps group 0. Item 2's well-formed numbers are taken as written.
TEST(DialogStandIn, MalformedNumbersInADialogResourceKeepTheDefaults)
{
    constexpr short Dialog = 30902;
    const RS::ResModule module = DialogModule(
        Dialog, "DIALOG 30902 modal \"M\"\nitem 1 real \"x\" value=abc group=99999999999\nitem 2 int \"y\" value=7 group=3\n");
    // GetDialog reads dialog 30902 from the module's resource text.
    DG::Dialog* dialog = DG::GetDialog(Dialog, module);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->items.size(), 2u);
    EXPECT_EQ(dialog->items[0].value, 0.0);
    EXPECT_EQ(dialog->items[0].group, 0);
    EXPECT_EQ(dialog->items[1].value, 7.0);
    EXPECT_EQ(dialog->items[1].group, 3);
    DG::ForgetAllDialogs();
    RS::CloseResourceModule(module);
}

// Text in braces is accepted and written back without braces. Then four texts are refused: dashes
// where the first two digits belong, dashes inside the last group, a dash as the last digit, and a
// digit where the first dash belongs.
TEST(GuidStandIn, DashesOnlyWhereTheTextFormHasThem)
{
    GS::Guid guid;
    EXPECT_TRUE(guid.FromText("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    EXPECT_EQ(guid.ToText(), "01234567-89AB-CDEF-0123-456789ABCDEF");
    for (const char* text : {"--234567-89AB-CDEF-0123-456789ABCDEF", "01234567-89AB-CDEF-0123-4567--ABCDEF",
                             "01234567-89AB-CDEF-0123-456789ABCDE-", "01234567089AB-CDEF-0123-456789ABCDEF"})
    {
        EXPECT_FALSE(guid.FromText(text)) << text;
        // The guid held the value parsed above before the first bad text, so a failed parse must
        // also clear it.
        EXPECT_TRUE(guid.IsNull()) << text;
    }
}

TEST(PolygonStandIn, ExtremeIndicesAreRefusedWithoutOverflow)
{
    // Six points, of which the first and last both lie at the origin; the cases differ only in
    // their contour ends and arcs.
    const std::vector<Geometry::Point2<double>> square {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const struct
    {
        std::vector<std::int32_t> contourEnds;
        std::vector<Geometry::PolyArcRec> arcs;
    } cases[] = {
        {{0, 3, INT_MIN, 5}, {}},
        {{0, 5}, {{INT_MAX, INT_MIN, 1.0}}},
    };
    // The first case has a contour end of INT_MIN, and the second an arc whose indices are INT_MAX
    // and INT_MIN. Both must be refused before any index arithmetic, such as adding one to
    // INT_MAX, overflows, and no vertices may be written.
    for (const auto& c : cases)
    {
        Geometry::Polygon2DData polygon;
        EXPECT_EQ(Geometry::ConvertToPolygon2DData(square, c.arcs, c.contourEnds, &polygon), APIERR_BADPARS);
        EXPECT_TRUE(polygon.vertices.empty());
    }
}

// Bad scenario lines end the scenario with their file and line, never with a crash.
TEST(ScenarioScript, BadLinesFailWithTheirLine)
{
    const struct
    {
        const char* text;
        int failingLine;
    } cases[] = {
        {"tool\n", 1},
        {"tool walls\n", 1},
        {"tool wall 1 2\n", 1},
        {"tool 1 x\n", 1},
        {"language\n", 1},
        {"# note\nsummon 3\n", 2},
        {"expect elements = none\n", 1},
        {"start\nconfig Late=1\n", 2},
        {"start\nlanguage ENG\n", 2},
        {"start\nstart\n", 2},
        {"start\nwait-newp soon\n", 2},
        {"start\nwait-newp 99999999999999\n", 2},
        {"start\nwait-newp 600001\n", 2},
        {"start\nwait-newp -1\n", 2},
        {"start\nwait-newp 10 20\n", 2},
        {"tool 1 99999999999999\n", 1},
        {"start\nmenu 32500 99999999999\n", 2},
        {"start\nannotation {a} 1 2 3\n", 2},
        {"start\nannotation {a} 1 2 3 4 5 6\n", 2},
        {"start\nannotation {a} 1 2 drei 4\n", 2},
        {"start\nannotation {a} 1 2 3 4 5 6 7 8 9\n", 2},
        {"start\nmenu 32500 first\n", 2},
        {"start\nuser-edit 7 drag 1 1 0\n", 2},
        {"start\nadd-storey 5 3.0\n", 2},
        {"start\nexpect elements\n", 2},
        {"start\nselect 1\n", 2},
        {"start\nnew-project\nadd-section section 0 0 1 0 left\nreserve 1 other\n", 4},
        {"start\nnew-project\nteamwork-user 1 anna\nreserve 1 other\n", 4},
        {"start\nadd-section elevation 0 0 1 left\n", 2},
        {"start\nadd-section elevation 0 0 1 0 up\n", 2},
        {"start\nadd-section ground 0 0 1 0 left\n", 2},
        {"start\nadd-section section 0 0 1 0 left\nfront-window elevation 1\n", 3},
        {"start\nadd-section interior-elevation 0 0 1 0 1 1 left\nfront-window interior-elevation 1 3\n", 3},
        {"start\nanswer-alert 4\n", 2},
        {"start\nwrite-view a.png 10 floorplan\n", 2},
        {"start\nnew-project\nwrite-view a.png 10 floorplan 0\n", 3},
        {"start\nwrite-view a.png 10 roof 0\n", 2},
        {"start\npick 1 2\n", 2},
        {"start\npick 1 2 nan\n", 2},
        {"start\nclick-row 32465 12 1\n", 2},
        {"start\nclick-header 32465 12 1\n", 2},
        {"start\nprint-list 1 1\n", 2},
        {"start\nresize-dialog 32465 0 0\n", 2},
        {"start\nanswer-folder\n", 2},
        {"start\nnew-project\nadd-view section Schnitt\n", 3},
        {"start\nnew-project\ndelete-view Nichts\n", 3},
        {"start\nview-rotation quer\n", 2},
        {"start\ntool-reference wall S-01\n", 2},
        {"start\nwrite-orthophoto-job jobs J sideways 1 1 1 8\n", 2},
        {"start\nwrite-orthophoto-job jobs J vertical 1 1 1 8 0 0\n", 2},
        {"start\nadd-library-part 2 {11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-AAAAAAAAAAAA} v2\n", 2},
        {"start\nprint no-such-fact\n", 2},
        {"start\nnew-project\nexpect elemnts = none\n", 3},
        {"start\nclick 32450 NoSuchItem\n", 2},
        // The add-on's library holds index 1: its measured-point marker part stays.
        {"start\nnew-project\nload-library\n"
         "add-library-part 1 {11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-AAAAAAAAAAAA}\n",
         4},
    };
    // Each case starts a fresh scenario with the add-on loaded and its output captured, so no case
    // sees state left by another.
    for (const auto& c : cases)
    {
        SimHost::Host::Options options;
        options.addOnPath = SURVANTO_APX_PATH;
        std::ostringstream out;
        {
            // The scenario ends with this block, so anything it writes while shutting down is
            // already in out when out is read.
            SimHost::Scenario scenario(options, out);
            EXPECT_FALSE(scenario.RunText(c.text, "case")) << c.text;
        }
        // rfind with position 0 is 0 only when out begins with the prefix. For "start\nstart\n",
        // out must begin with "case:2: ".
        EXPECT_EQ(out.str().rfind("case:" + std::to_string(c.failingLine) + ": ", 0), 0u) << c.text << out.str();
    }
}

// A script saved with CR LF line ends plays as it reads, and a point id with XML's
// own characters reaches the add-on as written.
TEST(ScenarioScript, CrLfLinesAndAnIdWithMarkupCharacters)
{
    // Every line ends in CR LF. The run succeeds only if the CR is dropped rather than kept in the
    // last word. The annotation id carries a quote, less-than, ampersand, apostrophe and
    // greater-than, and must reach the add-on unchanged.
    SimHost::Host::Options options;
    options.addOnPath = SURVANTO_APX_PATH;
    std::ostringstream out;
    SimHost::Scenario scenario(options, out);
    EXPECT_TRUE(scenario.RunText("start\r\nnew-project\r\nannotation {a\"<&'>} 2 3 4 0 0 0 0 0\r\nwait-newp\r\n"
                                 "expect exchange-annotations = 0\r\nfree\r\n",
                                 "case"))
        << out.str();
}

// The user drags only the edges a palette's grow type offers; a palette that
// does not grow keeps its size.
TEST(ScenarioScript, ResizingAPaletteFollowsItsGrowType)
{
    SimHost::Host::Options options;
    options.addOnPath = SURVANTO_APX_PATH;
    std::ostringstream out;
    SimHost::Scenario scenario(options, out);
    // The menu line opens palette 32450, which the cases then resize.
    ASSERT_TRUE(scenario.RunText("start\nnew-project\nmenu 32500\n", "open")) << out.str();
    const struct
    {
        short growType;
        short width, height;
    } cases[] = {{DG::NoGrow, 330, 470}, {DG::HGrow, 400, 470}, {DG::VGrow, 330, 560}, {DG::HVGrow, 400, 560}};
    for (const auto& c : cases)
    {
        // The size and grow type are reset on each round, so one case's resize cannot carry into
        // the next.
        DG::SetClientSize(32450, 330, 470);
        DG::SetDialogGrowType(32450, c.growType);
        EXPECT_TRUE(scenario.RunText("resize-dialog 32450 400 560\n", "resize")) << out.str();
        const DG::Size size = DG::GetClientSize(32450);
        EXPECT_EQ(size.width, c.width) << c.growType;
        EXPECT_EQ(size.height, c.height) << c.growType;
    }
    // free ends the scenario that the first RunText started.
    EXPECT_TRUE(scenario.RunText("free\n", "end")) << out.str();
}

}  // namespace
