/*
 * Exercises the simulated host's project model through its host API calls: refusals on a locked
 * layer, change masks, undo and redo, lookup by GUID, rollback of failed commands, storey-based
 * boxes and elevation edits, and tool defaults per type and variation. Each test builds elements
 * with the HostApiTest fixture helpers and wraps calls in Undoable or InUndoableCommand. It then
 * inspects Model() directly: its element list, undo steps, Find, Undo and Redo.
 */
#include <functional>
#include <string>
#include <vector>

#include "HostApiTestSupport.hpp"
#include "HostFiles.hpp"
#include "NumberText.hpp"
#include "ProjectFile.hpp"
#include "TempFolder.hpp"
#include "UndoableCommand.hpp"

namespace
{

// Index passed both to AddLayer with the lock flag and to CreateObject, so the test object sits on
// the locked layer.
constexpr std::int16_t LockedLayer = 2;

// Adds nothing to HostApiTest; every helper and the model come from that fixture.
class SimulatedHost : public HostApiTest
{};

TEST_F(SimulatedHost, RefusesToChangeOrDeleteOnALockedLayerAndChangesNothing)
{
    AddLayer(LockedLayer, APILay_Locked);
    const API_Guid guid = CreateObject(1, 2, 1, 1, LockedLayer);
    // Taken after the object exists, so the final check shows that the three refused commands
    // recorded no undo step.
    const std::size_t steps = Model().undoSteps.size();

    API_Element e = Get(guid);
    // A cleared mask changes nothing until a field is marked; here only the position is marked, so
    // the refusal concerns a real change.
    auto mask = ClearedRecord<API_Element>();
    e.object.position = {9, 9};
    Mark(mask.object.position);
    EXPECT_EQ(Undoable([&] { return InUndoableCommand([&] { return HostChangeElement(&e, &mask, nullptr, 0, true); }); }),
              APIERR_PAGELOCKED);
    API_Elem_Head header = Get(guid).header;
    EXPECT_EQ(Undoable([&] { return InUndoableCommand([&] { return HostDeleteElements(&header, 1); }); }), APIERR_PAGELOCKED);
    auto neig = ClearedRecord<API_Neig>();
    neig.guid = guid;
    auto drag = ClearedRecord<API_EditPars>();
    // Editing through a neighbour record is a third way into the element, and it must be refused
    // just like the direct change and delete.
    drag.typeID = FourCC("DRAG");
    drag.withDelete = true;
    drag.endC = {1, 0, 0};
    EXPECT_EQ(InUndoableCommand([&] { return HostEditElements(&neig, 1, &drag); }), APIERR_PAGELOCKED);

    // The object was created at x 1, so x 1 here proves the refused change wrote nothing.
    EXPECT_DOUBLE_EQ(Get(guid).object.position.x, 1);
    EXPECT_EQ(Model().content.elements.size(), 1u);
    EXPECT_EQ(Model().undoSteps.size(), steps);
}

TEST_F(SimulatedHost, AChangeMaskChangesOnlyTheMarkedFields)
{
    const API_Guid guid = CreateObject(1, 2, 1, 1);
    API_Element e = Get(guid);
    auto mask = ClearedRecord<API_Element>();
    e.object.position = {7, 8};
    e.object.angle = 1.0;
    // Only the angle is marked, so the new position {7, 8} must be ignored while the angle is
    // taken.
    Mark(mask.object.angle);
    ASSERT_EQ(InUndoableCommand([&] { return HostChangeElement(&e, &mask, nullptr, 0, true); }), NoError);
    EXPECT_DOUBLE_EQ(e.object.position.x, 1);  // the host hands back the element as stored
    EXPECT_DOUBLE_EQ(Get(guid).object.angle, 1.0);
}

TEST_F(SimulatedHost, UndoRestoresTheProjectAsBeforeTheCommand)
{
    const API_Guid kept = CreateObject(1, 1, 1, 1);
    // Creating an object already records its own undo step, which is why one step exists before
    // the outer command.
    ASSERT_EQ(Model().undoSteps.size(), 1u);
    ASSERT_EQ(Undoable([&] {
                  API_Elem_Head header = Get(kept).header;
                  CreateObject(5, 5, 1, 1);
                  return InUndoableCommand([&] { return HostDeleteElements(&header, 1); });
              }),
              NoError);
    ASSERT_EQ(Model().undoSteps.size(), 2u);  // the nested command belongs to the outer step
    // One object created and one deleted in the same command leaves a single element, though not
    // the kept one.
    ASSERT_EQ(Model().content.elements.size(), 1u);

    // The first undo reverts the whole outer step: the new object goes and the deleted one comes
    // back, still under its original GUID.
    ASSERT_TRUE(Model().Undo());
    ASSERT_EQ(Model().content.elements.size(), 1u);
    EXPECT_EQ(Model().content.elements.front().record.header.guid, kept);
    ASSERT_TRUE(Model().Undo());
    EXPECT_TRUE(Model().content.elements.empty());
    // Both steps are used up, so a third undo has nothing to revert and returns false.
    EXPECT_FALSE(Model().Undo());
}

// Elements are found by their GUID through an index beside the list: each GUID
// must lead to its own element after deletions shift the list, after an undo puts
// back a copy of the project and after a failed command is rolled back.
TEST_F(SimulatedHost, FindsEachElementByItsGuidAfterDeletionsUndoAndRollBack)
{
    std::vector<API_Guid> guids;
    // Object k gets x = k, so any element found later can be checked against its GUID index by its
    // x.
    for (int x = 1; x <= 5; ++x) guids.push_back(CreateObject(x, 0, 1, 1));
    const auto expectFound = [&](const std::vector<int>& xs, const std::vector<int>& gone) {
        for (const int x : xs)
        {
            const SimHost::StoredElement* found = Model().Find(guids[x - 1]);
            ASSERT_NE(found, nullptr) << "x " << x;
            EXPECT_EQ(found->record.header.guid, guids[x - 1]);
            EXPECT_DOUBLE_EQ(found->record.object.position.x, x);
        }
        for (const int x : gone) EXPECT_EQ(Model().Find(guids[x - 1]), nullptr) << "x " << x;
    };

    // Deleting the second and fourth objects in one command shifts the rest of the list, which is
    // what the GUID index must survive.
    API_Elem_Head deleted[2];
    deleted[0].guid = guids[1];
    deleted[1].guid = guids[3];
    ASSERT_EQ(Undoable([&] { return HostDeleteElements(deleted, 2); }), NoError);
    expectFound({1, 3, 5}, {2, 4});
    guids.push_back(CreateObject(6, 0, 1, 1));
    expectFound({1, 3, 5, 6}, {2, 4});

    // The first undo drops object 6 and the second restores 2 and 4, so the index must follow two
    // list rebuilds.
    ASSERT_TRUE(Model().Undo());
    expectFound({1, 3, 5}, {2, 4, 6});
    ASSERT_TRUE(Model().Undo());
    expectFound({1, 2, 3, 4, 5}, {6});

    API_Elem_Head first;
    first.guid = guids[0];
    API_Guid madeInFailure = APINULLGuid;
    // The deletion inside succeeds, but the APIERR_GENERAL result rolls back both it and the
    // creation of object 7.
    ASSERT_EQ(Undoable([&] {
                  EXPECT_EQ(HostDeleteElements(&first, 1), NoError);
                  madeInFailure = CreateObject(7, 0, 1, 1);
                  return APIERR_GENERAL;
              }),
              APIERR_GENERAL);
    expectFound({1, 2, 3, 4, 5}, {6});
    EXPECT_EQ(Model().Find(madeInFailure), nullptr);
    auto removed = ClearedRecord<API_Element>();
    removed.header.guid = guids[1];
    // Deleting again after the rollback shows that the index still points at live entries: the
    // deleted GUID gives APIERR_BADID, and the last object still reads x 5.
    ASSERT_EQ(Undoable([&] { return HostDeleteElements(&removed.header, 1); }), NoError);
    EXPECT_EQ(HostGetElement(&removed), APIERR_BADID);
    EXPECT_DOUBLE_EQ(Get(guids[4]).object.position.x, 5);
}

TEST_F(SimulatedHost, AFailedCommandIsRolledBackAndACommandWithoutChangesRecordsNoStep)
{
    EXPECT_EQ(Undoable([&] {
                  auto e = ClearedRecord<API_Element>();
                  e.header.typeID = API_ColumnID;
                  EXPECT_EQ(HostGetElementDefaults(&e, nullptr), NoError);
                  // The column is created in a nested command, but the outer failure rolls it back
                  // too.
                  InUndoableCommand([&] { return HostCreateElement(&e, nullptr); });
                  return APIERR_GENERAL;
              }),
              APIERR_GENERAL);
    EXPECT_TRUE(Model().content.elements.empty());
    // A command that changes nothing succeeds yet adds no step, and the rolled-back one above left
    // none either, so the list stays empty.
    EXPECT_EQ(Undoable([] { return NoError; }), NoError);
    EXPECT_TRUE(Model().undoSteps.empty());
}

TEST_F(SimulatedHost, BoxesAndElevationEditsFollowTheStoreys)
{
    // Storey 1 lies at 3.0, so a column on floor 1 with bottom offset 0.5 starts at 3.5; the box
    // top of 6.5 then implies a default height of 3.
    Model().content.storeyLevels = {{0, 0.0}, {1, 3.0}};
    auto column = ClearedRecord<API_Element>();
    column.header.typeID = API_ColumnID;
    EXPECT_EQ(HostGetElementDefaults(&column, nullptr), NoError);
    column.header.floorInd = 1;
    column.column.origin = {2, 2};
    column.column.bottomOffset = 0.5;
    ASSERT_EQ(InUndoableCommand([&] { return HostCreateElement(&column, nullptr); }), NoError);

    auto box = ClearedRecord<API_Box3D>();
    ASSERT_EQ(HostDatabaseRequest(FourCC("CABO"), &column.header, &box), NoError);
    EXPECT_DOUBLE_EQ(box.zMin, 3.5);
    EXPECT_DOUBLE_EQ(box.zMax, 6.5);
    // With origin (2, 2), xMin 1.75 and yMax 2.25 put the box edges 0.25 either side of the
    // origin.
    EXPECT_DOUBLE_EQ(box.xMin, 1.75);
    EXPECT_DOUBLE_EQ(box.yMax, 2.25);

    auto neig = ClearedRecord<API_Neig>();
    neig.guid = column.header.guid;
    auto elevation = ClearedRecord<API_EditPars>();
    elevation.typeID = FourCC("ELEV");
    elevation.withDelete = true;
    // An elevation edit of -3 lowers the bottom offset from 0.5 to -2.5.
    elevation.endC = {0, 0, -3};
    ASSERT_EQ(InUndoableCommand([&] { return HostEditElements(&neig, 1, &elevation); }), NoError);
    EXPECT_DOUBLE_EQ(Get(column.header.guid).column.bottomOffset, -2.5);

    auto storeys = ClearedRecord<API_StoryInfo>();
    // Storey info is built from storeyLevels: indices 0 and 1 give the first and last storey and
    // two data entries.
    ASSERT_EQ(HostEnvironmentRequest(FourCC("GSTO"), &storeys, nullptr), NoError);
    EXPECT_EQ(storeys.firstStory, 0);
    EXPECT_EQ(storeys.lastStory, 1);
    ASSERT_EQ(storeys.data.size(), 2u);
    EXPECT_DOUBLE_EQ(storeys.data[1].level, 3.0);
}

TEST_F(SimulatedHost, ToolDefaultsPerTypeAndVariation)
{
    auto defaults = ClearedRecord<API_Element>();
    defaults.header.typeID = API_ObjectID;
    defaults.header.variationID = FourCC("SVPH");
    ASSERT_EQ(HostGetElementDefaults(&defaults, nullptr), NoError);
    // Layer 3 must exist before the object defaults can refer to it.
    AddLayer(3, 0);
    defaults.header.layer = 3;
    auto mask = ClearedRecord<API_Element>();
    Mark(mask.header.layer);
    // Only the layer is marked, and only the defaults for the SVPH variation change; plain objects
    // keep layer 1.
    ASSERT_EQ(HostChangeElementDefaults(&defaults, nullptr, &mask), NoError);

    auto plain = ClearedRecord<API_Element>();
    plain.header.typeID = API_ObjectID;
    EXPECT_EQ(HostGetElementDefaults(&plain, nullptr), NoError);
    EXPECT_EQ(plain.header.layer, 1);
    auto photo = ClearedRecord<API_Element>();
    photo.header.typeID = API_ObjectID;
    photo.header.variationID = FourCC("SVPH");
    EXPECT_EQ(HostGetElementDefaults(&photo, nullptr), NoError);
    EXPECT_EQ(photo.header.layer, 3);
}

// A day's commands on elements, their memos and user data, layers, storeys, views
// and the location, undone one by one and redone: after each, the project is
// byte for byte as it was after the same command before (its saved file, and
// what the file does not hold).
TEST_F(SimulatedHost, UndoAndRedoGiveBackTheProjectByteForByte)
{
    TempFolder folder;
    // Joins the saved file with the location offset, which the file does not hold, so a snapshot
    // covers both.
    const auto snapshot = [&] {
        const std::string path = folder.path() + "/project.json";
        std::string error, text;
        EXPECT_TRUE(SimHost::SaveProjectFile(Model(), path, error)) << error;
        EXPECT_TRUE(SimHost::ReadWholeFile(path, text));
        const API_Coord offset = Model().content.locationOffset;
        return text + SimHost::NumberText(offset.x, 12) + " " + SimHost::NumberText(offset.y, 12);
    };
    AddLayer(2, 0);
    Model().content.storeyLevels[1] = 3.0;
    // Set before the baseline snapshot, so this module data is part of every state the undo and
    // redo checks compare.
    Model().moduleData[GS::UniString("MAIN")] = SimHost::StoredModuleData {1, 0x5757, {1, 2, 3}};
    std::vector<API_Guid> objects;
    for (int x = 1; x <= 6; ++x) objects.push_back(CreateObject(x, 0, 1, 1));
    const auto change = [&](std::size_t n, double y) {
        API_Element e = Get(objects[n]);
        auto mask = ClearedRecord<API_Element>();
        e.object.position.y = y;
        Mark(mask.object.position);
        return HostChangeElement(&e, &mask, nullptr, 0, true);
    };
    const auto parameters = [&](std::size_t n, double value) {
        API_ElementMemo memo;
        memo.params = {Parameter("zzyzx", value), Parameter("bIsActual", 1.0)};
        return HostChangeElementMemo(&objects[n], APIMemoMask_AddPars, &memo);
    };
    const auto remove = [&](std::size_t n) {
        API_Elem_Head header = Get(objects[n]).header;
        return HostDeleteElements(&header, 1);
    };
    // Ten commands; each must change the snapshot, so an undo that restores too little shows up as
    // a mismatch.
    const std::vector<std::function<GSErrCode()>> commands {
        [&] { return CreateObject(9, 9, 2, 2, 2) != APINULLGuid ? NoError : APIERR_GENERAL; },
        [&] { return change(2, 4.5); },
        [&] { return parameters(3, 0.75); },
        [&] {
            auto data = ClearedRecord<API_ElementUserData>();
            data.dataVersion = 2;
            data.platformSign = 0x4D4D;
            data.data = {7, 0, 7};
            const API_Elem_Head header = Get(objects[1]).header;
            return HostSetElementUserData(&header, &data);
        },
        [&] { return remove(0) != NoError ? APIERR_GENERAL : remove(4); },
        [&] {
            auto layer = ClearedRecord<API_Attribute>();
            layer.header.typeID = API_LayerID;
            std::strcpy(layer.header.name, "Vermessung");
            return HostCreateAttribute(&layer);
        },
        [&] {
            Model().content.storeyLevels[1] = 3.25;
            Model().content.storeyNames[1] = "Obergeschoss";
            Model().content.storeyLevels[2] = 6.5;
            Model().content.views.push_back({APIWind_LayoutID, Model().NewGuid(), APINULLGuid, "Blatt 1", "A1"});
            Model().content.locationOffset = {1000.5, -20.25};
            // These edits go straight to the content rather than through host calls, and
            // MarkChanged flags them.
            Model().MarkChanged();
            return change(5, -1.0);
        },
        [&] {
            // A nested command that fails is rolled back, the outer one goes on.
            EXPECT_EQ(Undoable([&] {
                          EXPECT_EQ(remove(1), NoError);
                          EXPECT_EQ(parameters(2, 9.0), NoError);
                          CreateObject(7, 7, 1, 1);
                          return APIERR_GENERAL;
                      }),
                      APIERR_GENERAL);
            return parameters(2, 0.5) != NoError ? APIERR_GENERAL : change(3, 8.0);
        },
        [&] {
            API_Element e = Get(objects[5]);
            auto mask = ClearedRecord<API_Element>();
            e.object.angle = 0.5;
            Mark(mask.object.angle);
            return HostChangeElement(&e, &mask, nullptr, 0, false);
        },
        [&] { return remove(3) != NoError ? APIERR_GENERAL : change(1, 2.0); },
    };
    // states[0] is the baseline, and states[k] is the snapshot after command k.
    std::vector<std::string> states {snapshot()};
    for (const auto& command : commands)
    {
        ASSERT_EQ(Undoable(command), NoError) << states.size();
        states.push_back(snapshot());
        ASSERT_NE(states.back(), states[states.size() - 2]) << states.size() - 1;
    }
    const std::size_t steps = Model().undoSteps.size();
    // Undoing command k must give back states[k - 1]; after ten undos this reaches the baseline.
    for (std::size_t k = commands.size(); k > 0; --k)
    {
        ASSERT_TRUE(Model().Undo()) << k;
        EXPECT_EQ(snapshot(), states[k - 1]) << "undone " << k;
    }
    for (std::size_t k = 1; k <= commands.size(); ++k)
    {
        ASSERT_TRUE(Model().Redo()) << k;
        EXPECT_EQ(snapshot(), states[k]) << "redone " << k;
    }
    // Redo has replayed all ten steps, so there is nothing left, and undo and redo together leave
    // the step count as it was.
    EXPECT_FALSE(Model().Redo());
    EXPECT_EQ(Model().undoSteps.size(), steps);

    // A new command after an undo leaves nothing to redo.
    ASSERT_TRUE(Model().Undo());
    ASSERT_TRUE(Model().Undo());
    // After two undos the project is at states[8], and this new command replaces the two undone
    // steps.
    ASSERT_EQ(Undoable([&] { return change(2, 1.5); }), NoError);
    EXPECT_FALSE(Model().Redo());
    ASSERT_TRUE(Model().Undo());
    // Undoing the new command returns to states[8], where the two undos left the project.
    EXPECT_EQ(snapshot(), states[commands.size() - 2]);
}

}  // namespace
