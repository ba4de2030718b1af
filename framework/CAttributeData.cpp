/*
 * Caches attribute records by type ID and 16-bit index. A lookup scans the records held so far,
 * and only on a miss asks the host through HostGetAttribute, then appends the fetched record. The
 * cache holds records until Clear or destruction.
 */
#include "framework/CAttributeData.hpp"

#include <limits>

#include "API/AddOnInterface.hpp"

CAttributeData::~CAttributeData() { Clear(); }

const CAttributeData::AttributeData* CAttributeData::GetAttribute(std::int32_t typeID, std::int32_t index)
{
    // An index outside the 16-bit range cannot match any stored header index, so it gives null
    // without asking the host.
    if (index < std::numeric_limits<std::int16_t>::min() || index > std::numeric_limits<std::int16_t>::max()) return nullptr;
    const auto shortIndex = static_cast<std::int16_t>(index);
    for (const AttributeData& record : records_)
        if (record.attribute.header.index == shortIndex && record.attribute.header.typeID == typeID) return &record;
    auto fetched = ClearedRecord<AttributeData>();
    fetched.attribute.header.typeID = typeID;
    fetched.attribute.header.index = shortIndex;
    if (HostGetAttribute(&fetched.attribute) != NoError) return nullptr;
    fetched.attribute.header.uniStringNamePtr = nullptr;
    if (!records_.Add(fetched)) return nullptr;
    return &records_[records_.GetSize() - 1];
}

void CAttributeData::Clear() { records_.Clear(); }
