#include "creation/SphereFit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// A survey gives a point to a few millimetres at best, and typed coordinates are
// rounded to the millimetre. Four points that all lie within this distance of
// one plane may as well lie in it: their sphere is an artefact of the rounding,
// kilometres across, or pivots freely about a circle through them.
constexpr double FlatTolerance = 0.003;

using Vector = std::array<double, 3>;

Vector Difference(const Vector& a, const Vector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double CrossLength(const Vector& a, const Vector& b)
{
    return std::hypot(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

// The width of four points with the determinant of the rows (x, y, z, 1), six
// times their tetrahedron's volume: the least distance between two parallel
// planes that hold them, reached at a face and the opposite point or at two
// opposite edges. Each such distance is that volume over a cross product's length.
double Width(const Vector p[4], double determinant)
{
    const Vector ab = Difference(p[1], p[0]), ac = Difference(p[2], p[0]), ad = Difference(p[3], p[0]);
    const Vector bc = Difference(p[2], p[1]), bd = Difference(p[3], p[1]), cd = Difference(p[3], p[2]);
    const double longest = std::max({CrossLength(ab, ac), CrossLength(ab, ad), CrossLength(ac, ad), CrossLength(bc, bd),
                                     CrossLength(ab, cd), CrossLength(ac, bd), CrossLength(ad, bc)});
    return longest > 0.0 ? std::fabs(determinant) / longest : 0.0;
}

}  // namespace

double DeterminantByCofactors(const double matrix[4][4], std::int16_t n)
{
    if (n <= 2) return matrix[0][0] * matrix[1][1] - matrix[1][0] * matrix[0][1];
    double determinant = 0.0;
    for (std::int16_t i = 0; i < n; ++i)
    {
        double minor[4][4] {};
        for (std::int16_t row = 1; row < n; ++row)
        {
            std::int16_t column = 0;
            for (std::int16_t j = 0; j < n; ++j)
                if (j != i) minor[row - 1][column++] = matrix[row][j];
        }
        determinant += std::pow(-1.0, i + 2) * matrix[0][i] * DeterminantByCofactors(minor, static_cast<std::int16_t>(n - 1));
    }
    return determinant;
}

// Far from the origin the squared coordinates swamp the determinants' digits, so
// the fit works on the points less their mean. Points within the flatness
// tolerance of one plane, the middle one of their width, have no sphere.
void SphereThroughFourPoints(TypVektor<API_Coord3D> points, double& radius, API_Coord3D& centre)
{
    if (points.GetSize() != 4)
    {
        radius = 0.0;
        return;
    }
    API_Coord3D mean {};
    for (const API_Coord3D& p : points) mean = {mean.x + p.x / 4.0, mean.y + p.y / 4.0, mean.z + p.z / 4.0};
    Vector relative[4];
    double x[4], y[4], z[4], s[4];
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        x[i] = points[i].x - mean.x;
        y[i] = points[i].y - mean.y;
        z[i] = points[i].z - mean.z;
        s[i] = x[i] * x[i] + y[i] * y[i] + z[i] * z[i];
        relative[i] = {x[i], y[i], z[i]};
    }
    const auto determinant = [](const double* a, const double* b, const double* c, const double* d) {
        double m[4][4];
        for (int i = 0; i < 4; ++i)
        {
            m[i][0] = a[i];
            m[i][1] = b[i];
            m[i][2] = c[i];
            m[i][3] = d != nullptr ? d[i] : 1.0;
        }
        return DeterminantByCofactors(m, 4);
    };
    const double m11 = determinant(x, y, z, nullptr);
    if (!(Width(relative, m11) / 2.0 > FlatTolerance))
    {
        radius = 0.0;
        return;
    }
    const double m12 = determinant(s, y, z, nullptr);
    const double m13 = determinant(s, x, z, nullptr);
    const double m14 = determinant(s, x, y, nullptr);
    const double m15 = determinant(s, x, y, z);
    const double cx = 0.5 * m12 / m11;
    const double cy = -0.5 * m13 / m11;
    const double cz = 0.5 * m14 / m11;
    radius = std::sqrt(cx * cx + cy * cy + cz * cz - m15 / m11);
    centre = {cx + mean.x, cy + mean.y, cz + mean.z};
}
