#include "framework/FloorPlanDatabaseScope.hpp"

#include "API/AddOnInterface.hpp"
#include "framework/HostAnswer.hpp"

FloorPlanDatabaseScope::FloorPlanDatabaseScope()
{
    if (HostDatabaseRequest(FourCC("GDAT"), &kept_, nullptr) != NoError || kept_.typeID == APIWind_FloorPlanID) return;
    auto floorPlan = ClearedRecord<API_DatabaseInfo>();
    floorPlan.typeID = APIWind_FloorPlanID;
    switched_ = HostDatabaseRequest(FourCC("CDAT"), &floorPlan, nullptr) == NoError;
}

FloorPlanDatabaseScope::~FloorPlanDatabaseScope()
{
    // A database the host will not switch back leaves another one current; the next call makes its own current.
    if (switched_) IgnoreHostAnswer(HostDatabaseRequest(FourCC("CDAT"), &kept_, nullptr));
}
