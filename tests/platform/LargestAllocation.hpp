#pragma once
#include <cstddef>

// The largest single request to operator new between Start and Stop: a reader that
// asks for a picture's memory before its data proves the picture shows here.
namespace LargestAllocation
{

// Forgets the largest request so far and starts watching.
void Start();
// Stops watching; the largest request seen since Start.
std::size_t Stop();

}  // namespace LargestAllocation
