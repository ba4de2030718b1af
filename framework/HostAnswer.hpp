#pragma once
#include "API/AddOnInterface.hpp"

// Marks a host call whose answer is not needed: the call is made for its effect
// alone, and a refusal leaves nothing for the caller to do differently.
inline void IgnoreHostAnswer(GSErrCode) {}
