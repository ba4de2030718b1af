#pragma once

// π for every angle of the stand-ins.
namespace Geometry
{

constexpr double Pi = 3.14159265358979323846;
constexpr double FullTurn = 2 * Pi;

}  // namespace Geometry
