#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "DG/FileDialog.hpp"
#include "HostApiTestSupport.hpp"
#include "MarkerFixture.hpp"
#include "TempFolder.hpp"
#include "UndoableCommand.hpp"

namespace
{

using Parameters = std::vector<API_AddParType>;

// What the process holds allocated now, as its allocator counts it.
std::size_t AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

void ExpectSameParameters(const Parameters& got, const Parameters& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(std::memcmp(got[i].name, expected[i].name, sizeof got[i].name), 0);
        EXPECT_EQ(got[i].typeID, expected[i].typeID);
        EXPECT_EQ(std::memcmp(&got[i].value, &expected[i].value, sizeof got[i].value), 0);
        EXPECT_EQ(got[i].text, expected[i].text);
        EXPECT_EQ(got[i].description, expected[i].description);
        EXPECT_EQ(got[i].flags, expected[i].flags);
        EXPECT_EQ(got[i].arrayValues, expected[i].arrayValues);
        EXPECT_EQ(got[i].arrayTexts, expected[i].arrayTexts);
    }
}

Parameters MemoParameters(const API_Guid& guid)
{
    API_ElementMemo memo;
    EXPECT_EQ(HostGetElementMemo(&guid, &memo, APIMemoMask_AddPars), NoError);
    return memo.params;
}

class PlacedObjectParameters : public HostApiTest
{
protected:
    static constexpr std::int32_t PartIndex = 7;

    void SetUp() override
    {
        SimHost::LibraryPartEntry part;
        part.uniqueId = "{11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-AAAAAAAAAAAA}";
        part.params = {Described("A", 0.3, "Breite"), Described("penHotPoint", 36, "Stift der deutschen Ansicht"),
                       Described("idvisible", 1, "Punktnummer zeigen")};
        part.params.push_back(Described("strMeasuredfromStdID", 0, "Gemessen von Standort"));
        part.params.back().typeID = APIParT_String;
        part.params.back().text = GS::UniString("Standort 1");
        Model().libraryParts[PartIndex] = part;
    }

    static API_AddParType Described(const char* name, double value, const char* description)
    {
        API_AddParType p = Parameter(name, value);
        p.description = GS::UniString(description);
        return p;
    }

    const Parameters& PartParameters() { return Model().libraryParts[PartIndex].params; }

    API_Guid Place(const Parameters& params, std::int32_t partIndex = PartIndex)
    {
        auto e = ClearedRecord<API_Element>();
        e.header.typeID = API_ObjectID;
        EXPECT_EQ(HostGetElementDefaults(&e, nullptr), NoError);
        e.object.libraryPartIndex = partIndex;
        API_ElementMemo memo;
        memo.params = params;
        EXPECT_EQ(Undoable([&] { return HostCreateElement(&e, &memo); }), NoError);
        return e.header.guid;
    }
};

// Whatever list an object is placed with, the add-on reads back exactly that list,
// names, values, texts and descriptions, whether or not it matches its part's.
TEST_F(PlacedObjectParameters, ComeBackAsTheyWereGiven)
{
    struct Case
    {
        const char* label;
        std::function<void(Parameters&)> change;
        std::int32_t partIndex;
    };
    const Case cases[] = {
        {"the part's own", [](Parameters&) {}, PartIndex},
        {"a value changed", [](Parameters& p) { p[1].value = 31; }, PartIndex},
        {"a text changed", [](Parameters& p) { p[3].text = GS::UniString("Standort 2"); }, PartIndex},
        {"a description changed", [](Parameters& p) { p[0].description = GS::UniString("Weite"); }, PartIndex},
        {"no description", [](Parameters& p) { p[2].description.Clear(); }, PartIndex},
        {"negative zero", [](Parameters& p) { p[0].value = -0.0; }, PartIndex},
        {"bytes behind a name's end", [](Parameters& p) { p[2].name[30] = 'x'; }, PartIndex},
        {"one left out", [](Parameters& p) { p.pop_back(); }, PartIndex},
        {"two swapped", [](Parameters& p) { std::swap(p[0], p[1]); }, PartIndex},
        {"one more", [](Parameters& p) { p.push_back(Parameter("zzyzx", 2)); }, PartIndex},
        {"an unknown part", [](Parameters& p) { p[1].value = 5; }, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Parameters given = PartParameters();
        c.change(given);
        const API_Guid guid = Place(given, c.partIndex);
        ExpectSameParameters(MemoParameters(guid), given);
        ExpectSameParameters(Model().Find(guid)->Parameters(), given);
    }
}

// An object whose value is edited keeps it, the others placed from the same part
// keep theirs, and an undo brings the value before back.
TEST_F(PlacedObjectParameters, AnEditedValueStaysWithItsObject)
{
    const API_Guid first = Place(PartParameters());
    const API_Guid second = Place(PartParameters());
    Parameters edited = PartParameters();
    edited[2].value = 0;
    API_ElementMemo memo;
    memo.params = edited;
    ASSERT_EQ(Undoable([&] { return HostChangeElementMemo(&first, APIMemoMask_AddPars, &memo); }), NoError);

    ExpectSameParameters(MemoParameters(first), edited);
    ExpectSameParameters(MemoParameters(second), PartParameters());
    ASSERT_NE(Model().Find(first)->FindParameter("IDVISIBLE"), nullptr);
    EXPECT_EQ(Model().Find(first)->FindParameter("IDVISIBLE")->value, 0.0);
    ASSERT_TRUE(Model().Undo());
    ExpectSameParameters(MemoParameters(first), PartParameters());
}

// A part given other parameters later leaves the objects placed before as they were.
TEST_F(PlacedObjectParameters, StayWhenTheirPartChangesLater)
{
    const Parameters before = PartParameters();
    const API_Guid placed = Place(before);
    Model().libraryParts[PartIndex].params[0].description = GS::UniString("Länge");
    Model().libraryParts[PartIndex].params[1].value = 1;
    const API_Guid later = Place(PartParameters());

    ExpectSameParameters(MemoParameters(placed), before);
    ExpectSameParameters(MemoParameters(later), PartParameters());
}

class PointListMarkers : public MarkerFixture
{
protected:
    // The allocated bytes the import of a list of `lines` points adds, beside what
    // the host keeps of the calls it served and the selection the import made.
    std::size_t ImportedBytes(int lines)
    {
        Settle();
        const std::size_t before = AllocatedBytes();
        Import(lines);
        Settle();
        return AllocatedBytes() - before;
    }

    void Settle()
    {
        Host().ForgetCallLog();
        std::vector<API_Neig>().swap(Model().selection);
    }

    std::vector<const SimHost::StoredElement*> Import(int lines)
    {
        const std::string path = folder_.path() + "/points.xyz";
        std::ofstream list(path);
        for (int i = 0; i < lines; ++i) list << i + 0.5 << " 2.25 1\n";
        list.close();
        DG::QueueOpenAnswer(true, {IO::Location(path)});
        Main().ImportPointList();
        return PointMarkers();
    }

    TempFolder folder_;
};

// A marker keeps its record and what it changed of its part's nine parameters (its
// three pens), not a copy of the part's list.
TEST_F(PointListMarkers, EachMarkerKeepsLittleMoreThanItsRecord)
{
    constexpr int Lines = 200;
    const auto markers = Import(Lines);
    ASSERT_EQ(markers.size(), static_cast<std::size_t>(Lines));
    std::size_t bytes = 0;
    for (const SimHost::StoredElement* marker : markers) bytes += marker->StoredBytes();
    const std::size_t bound = sizeof(SimHost::StoredElement) + 9 * sizeof(API_AddParType) / 2;
    EXPECT_LE(bytes / markers.size(), bound);

    // What the add-on reads back is still the part's whole list, its pens set.
    const SimHost::LibraryPartEntry* part = Model().LibraryPartOf(markers.back()->record);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->params.size(), 9u);
    Parameters expected = part->params;
    for (API_AddParType& p : expected)
        if (std::strncmp(p.name, "penHotPoint", 11) == 0) p.value = FreeAreaPen;
    ExpectSameParameters(MemoParameters(markers.back()->record.header.guid), expected);
}

// A marker costs the host its element and the entries that list and find it; the
// three pens its kind changes of its part's parameters are kept once for all
// markers of that kind, not once for each.
TEST_F(PointListMarkers, AMarkerCostsLittleMoreThanItsElement)
{
    constexpr int Lines = 1000;
    const std::size_t bytes = ImportedBytes(Lines);
    ASSERT_EQ(PointMarkers().size(), static_cast<std::size_t>(Lines));
    // The element, its slot and its index entry with the allocator's overhead.
    EXPECT_LE(bytes / Lines, sizeof(SimHost::StoredElement) + 256);
}

// Moves, parameter and user-data edits, new and deleted markers and new layers on
// a project of a thousand markers: each undo step holds what its command changed,
// so that the host holds at most twice the project's memory after a thousand.
TEST_F(PointListMarkers, UndoStepsHoldWhatTheCommandsChanged)
{
    constexpr int Lines = 1000;
    constexpr int Commands = 1000;
    const std::size_t project = ImportedBytes(Lines);
    const std::size_t before = AllocatedBytes();
    const auto guidOf = [&](int n) {
        const SimHost::ElementList& elements = Model().content.elements;
        return elements[static_cast<std::size_t>(n) * 7919 % elements.size()].record.header.guid;
    };
    const auto get = [](const API_Guid& guid) {
        auto e = ClearedRecord<API_Element>();
        e.header.guid = guid;
        EXPECT_EQ(HostGetElement(&e), NoError);
        return e;
    };
    const std::function<GSErrCode(int)> commands[] = {
        [&](int n) {
            API_Element e = get(guidOf(n));
            auto mask = ClearedRecord<API_Element>();
            e.object.position.x += 0.5;
            reinterpret_cast<std::uint8_t*>(&mask.object.position)[0] = APIMaskMarker;
            return HostChangeElement(&e, &mask, nullptr, 0, true);
        },
        [&](int n) {
            const API_Guid guid = guidOf(n);
            API_ElementMemo memo;
            memo.params = MemoParameters(guid);
            memo.params.front().value += 1.0;
            return HostChangeElementMemo(&guid, APIMemoMask_AddPars, &memo);
        },
        [&](int n) {
            auto data = ClearedRecord<API_ElementUserData>();
            data.dataVersion = 1;
            data.platformSign = 0x5757;
            data.data.assign(24, static_cast<std::uint8_t>(n));
            const API_Elem_Head header = get(guidOf(n)).header;
            return HostSetElementUserData(&header, &data);
        },
        [&](int n) {
            const API_Guid guid = guidOf(n);
            API_Element e = get(guid);
            API_ElementMemo memo;
            memo.params = MemoParameters(guid);
            e.object.position.y += 1.0;
            return HostCreateElement(&e, &memo);
        },
        [&](int n) {
            API_Elem_Head header = get(guidOf(n)).header;
            return HostDeleteElements(&header, 1);
        },
        [&](int n) {
            auto layer = ClearedRecord<API_Attribute>();
            layer.header.typeID = API_LayerID;
            std::snprintf(layer.header.name, sizeof layer.header.name, "Ebene %d", n);
            return HostCreateAttribute(&layer);
        },
    };
    const std::size_t kinds = std::size(commands);
    for (int n = 0; n < Commands; ++n)
    {
        ASSERT_EQ(HostCallUndoableCommand(GS::UniString(), [&] { return commands[static_cast<std::size_t>(n) % kinds](n); }),
                  NoError)
            << n;
        if (n % 100 != 99) continue;
        Settle();
        ASSERT_LE(project + (AllocatedBytes() - before), 2 * project) << "after " << n + 1 << " commands";
    }
    EXPECT_EQ(Model().undoSteps.size(), static_cast<std::size_t>(Commands) + 1);
}

}  // namespace
