#pragma once
#include "API/AddOnInterface.hpp"

// Marks a host call whose answer is not needed: the call is made for its effect
// alone, and a refusal leaves nothing for the caller to do differently. The same
// holds for our own calls that hand on the host's answer as a success flag.
inline void IgnoreHostAnswer(GSErrCode) {}
inline void IgnoreHostAnswer(bool) {}
// Anything else is no host answer.
template <class T>
void IgnoreHostAnswer(T) = delete;
