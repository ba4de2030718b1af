#include <cstdint>
#include <string>

#include "IO/AsideFile.hpp"
#include "exchange/PointCabWatcher.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/Survanto.hpp"
#include "framework/BackgroundThreadList.hpp"

// The exchange-folder watcher starts and stops here; the main object's lifetime
// bounds it, so no watcher thread outlives the object that started it. One
// watcher at a time: a restart stops and joins the previous one first.
std::int32_t Survanto::RestartPointCabWatcher()
{
    StopPointCabWatcher();
    const std::string path = exchangeFile.ToUtf8();
    // A write-back a crash cut short left its aside file beside the exchange file.
    if (!path.empty() && path.front() == '/') IO::AsideFile::RemoveStale(path);
    PointCabWatch watch;
    watch.folder = PointCabWatchFolder(path);
    watch.ownModule = OwnModuleId();
    pointCabWatcherNumber = StartPointCabWatcher(watch);
    return pointCabWatcherNumber;
}

void Survanto::StopPointCabWatcher()
{
    if (pointCabWatcherNumber == 0) return;
    RemoveBackgroundThread(pointCabWatcherNumber);  // stops the thread and waits for it
    pointCabWatcherNumber = 0;
}
