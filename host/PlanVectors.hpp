/*
 * Vector arithmetic on plan coordinates: sum, difference, scaling by a factor, the dot product,
 * and the 2D cross product, which is positive when b turns counter-clockwise from a.
 */
#pragma once
#include "API/Types.hpp"

// Plan points taken as vectors.
namespace SimHost
{

inline API_Coord Plus(const API_Coord& a, const API_Coord& b) { return {a.x + b.x, a.y + b.y}; }
inline API_Coord Minus(const API_Coord& a, const API_Coord& b) { return {a.x - b.x, a.y - b.y}; }
inline API_Coord Times(const API_Coord& a, double k) { return {a.x * k, a.y * k}; }
inline double Dot(const API_Coord& a, const API_Coord& b) { return a.x * b.x + a.y * b.y; }
inline double Cross(const API_Coord& a, const API_Coord& b) { return a.x * b.y - a.y * b.x; }

}  // namespace SimHost
