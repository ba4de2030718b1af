#pragma once
#include <cstddef>

#include "API/Types.hpp"
#include "Geometry/Transformation.hpp"

// A scan's pose as twelve numbers; a local copy in a loop cannot be changed by its
// stores. Each product is added in the same order everywhere, so that every loop
// gives every point the same bits.
class PoseMatrix
{
public:
    explicit PoseMatrix(const TRANMAT& pose)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) m_[row][column] = pose.matrix.Get(row, column);
    }

    double At(int row, int column) const { return m_[row][column]; }

    double Row(int row, double x, double y, double z) const
    {
        return m_[row][0] * x + m_[row][1] * y + m_[row][2] * z + m_[row][3];
    }

    API_Coord3D Transformed(double x, double y, double z) const { return {Row(0, x, y, z), Row(1, x, y, z), Row(2, x, y, z)}; }

    // Transforms count points where they lie, each as Transformed does: the numbers
    // in locals, so that the loop can take several points at a time. Always inlined,
    // so that a caller built for a wider processor takes more at a time.
    __attribute__((always_inline)) void TransformInPlace(double* xs, double* ys, double* zs, std::size_t count) const
    {
        const double a0 = m_[0][0], a1 = m_[0][1], a2 = m_[0][2], a3 = m_[0][3];
        const double b0 = m_[1][0], b1 = m_[1][1], b2 = m_[1][2], b3 = m_[1][3];
        const double c0 = m_[2][0], c1 = m_[2][1], c2 = m_[2][2], c3 = m_[2][3];
        for (std::size_t i = 0; i < count; ++i)
        {
            const double x = xs[i], y = ys[i], z = zs[i];
            xs[i] = a0 * x + a1 * y + a2 * z + a3;
            ys[i] = b0 * x + b1 * y + b2 * z + b3;
            zs[i] = c0 * x + c1 * y + c2 * z + c3;
        }
    }

private:
    double m_[3][4];
};
