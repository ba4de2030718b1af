/*
 * Helpers for tests that use the add-on's own library objects: loading its library folder into a
 * simulated host, finding placed elements by their library part's unique id, and building and
 * reading parameters. Reading a missing parameter records a nonfatal failure and gives 0 or an
 * empty text, so the test can go on.
 */
#include "MarkerSupport.hpp"

#include <gtest/gtest.h>
#include <strings.h>

#include <cstring>

#include "LibraryServices.hpp"

std::string OwnLibraryFolder() { return SURVANTO_LIBRARY_PATH; }

void LoadOwnLibrary(SimHost::Host& host)
{
    std::string error;
    EXPECT_TRUE(SimHost::LoadLibraryFolder(host, OwnLibraryFolder(), error)) << error;
}

std::vector<const SimHost::StoredElement*> PlacedObjectsOf(const SimHost::ProjectModel& model, const char* uniqueId)
{
    std::vector<const SimHost::StoredElement*> placed;
    for (const SimHost::StoredElement& element : model.content.elements)
    {
        // Elements without a library part are skipped.
        const SimHost::LibraryPartEntry* part = model.LibraryPartOf(element.record);
        if (part != nullptr && part->uniqueId == uniqueId) placed.push_back(&element);
    }
    // The pointers point into the model's element list.
    return placed;
}

API_AddParType MakeParameter(const char* name, std::int32_t type, double value)
{
    auto parameter = ClearedRecord<API_AddParType>();
    // Zeroing the record first and copying one byte fewer than the field keeps the name
    // terminated.
    std::strncpy(parameter.name, name, sizeof parameter.name - 1);
    parameter.typeID = type;
    parameter.value = value;
    return parameter;
}

namespace
{

const API_AddParType* Parameter(const SimHost::StoredElement& element, const char* name)
{
    const API_AddParType* p = element.FindParameter(name);
    if (p == nullptr) ADD_FAILURE() << "no parameter " << name;
    return p;
}

}  // namespace

double NumberParameter(const SimHost::StoredElement& element, const char* name)
{
    const API_AddParType* p = Parameter(element, name);
    return p == nullptr ? 0.0 : p->value;
}

std::string TextParameter(const SimHost::StoredElement& element, const char* name)
{
    const API_AddParType* p = Parameter(element, name);
    return p == nullptr ? std::string() : p->text.ToUtf8();
}
