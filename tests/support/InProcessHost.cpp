/*
 * Starts a simulated host with the add-on's entry points linked statically into the test, and
 * shuts it down when the object goes.
 */
#include "InProcessHost.hpp"

#include "API/AddOnInterface.hpp"

extern "C" GSErrCode GetExportedFuncAddrs(std::int32_t, API_ExportedFuncs*);
extern "C" GSErrCode SetImportedFuncAddrs(std::int32_t, const HostServiceTable*);

InProcessHost::InProcessHost(SimHost::Host::Options options)
{
    host_ = std::make_unique<SimHost::Host>(std::move(options));
    host_->LoadStatic({GetExportedFuncAddrs, SetImportedFuncAddrs});
    host_->Start();
}

InProcessHost::~InProcessHost() { host_->Shutdown(); }
