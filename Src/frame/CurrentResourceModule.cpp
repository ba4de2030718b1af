/*
 * Keeps one resource module for later calls to read; it stays 0 until SetCurrentResourceModule
 * stores one.
 */
#include "frame/CurrentResourceModule.hpp"

namespace
{
GSResModule currentResourceModule = 0;
}  // namespace

GSResModule CurrentResourceModule() { return currentResourceModule; }
void SetCurrentResourceModule(GSResModule module) { currentResourceModule = module; }
