/*
 * A gtest fixture holding an in-process host, with helpers that build parameters, write layers
 * straight into the model, and create and read elements through the same host functions the add-on
 * calls. Element creation runs inside an undoable command.
 */
#pragma once
#include <cstring>
#include <gtest/gtest.h>

#include "API/AddOnInterface.hpp"
#include "InProcessHost.hpp"

// An in-process host with a few ways to put elements into its project.
class HostApiTest : public ::testing::Test
{
protected:
    // A member, so each test gets a fresh host that is shut down when the test object goes.
    InProcessHost host;

    SimHost::ProjectModel& Model() { return host->model_; }

    // The record is zeroed first, and copying at most one byte fewer than the field keeps the name
    // terminated.
    static API_AddParType Parameter(const char* name, double value)
    {
        API_AddParType p = ClearedRecord<API_AddParType>();
        p.typeID = APIParT_Real;
        std::strncpy(p.name, name, sizeof p.name - 1);
        p.value = value;
        return p;
    }

    void AddLayer(std::int16_t index, std::int32_t flags)
    {
        // Writes the layer table directly, past the API.
        Model().content.layers[index] = SimHost::LayerEntry {"Ebene", flags};
    }

    static GSErrCode Undoable(const APIUndoableCommand& command) { return HostCallUndoableCommand(GS::UniString(), command); }

    API_Guid CreateObject(double x, double y, double sizeA, double sizeB, std::int16_t layer = 1)
    {
        auto e = ClearedRecord<API_Element>();
        e.header.typeID = API_ObjectID;
        // The type's defaults come first; the later assignments override only position, sizes and
        // layer.
        EXPECT_EQ(HostGetElementDefaults(&e, nullptr), NoError);
        e.header.layer = layer;
        e.object.position = {x, y};
        e.object.sizeA = sizeA;
        e.object.sizeB = sizeB;
        API_ElementMemo memo;
        memo.params = {Parameter("zzyzx", 0.3), Parameter("bIsActual", 0.0)};
        EXPECT_EQ(Undoable([&] { return HostCreateElement(&e, &memo); }), NoError);
        return e.header.guid;
    }

    API_Element Get(const API_Guid& guid)
    {
        auto e = ClearedRecord<API_Element>();
        e.header.guid = guid;
        EXPECT_EQ(HostGetElement(&e), NoError);
        return e;
    }

    template <typename Field>
    static void Mark(Field& maskField)
    {
        // Only the first byte of the mask field is set to the marker.
        reinterpret_cast<std::uint8_t*>(&maskField)[0] = APIMaskMarker;
    }
};
