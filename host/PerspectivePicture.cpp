/*
 * Renders coloured 3D points into a PNG as the camera sees them in perspective. AxesOf turns the
 * camera's direction and roll into the picture's right and up axes, and WritePerspectivePicture
 * projects each point with them. Each point becomes a small square whose side shrinks with depth,
 * and a depth buffer lets the nearest point own each pixel. The PNG writer's error text is handed
 * back through the caller's string.
 */
#include "PerspectivePicture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Graphics/NativeImage.hpp"
#include "Graphics/PngWriter.hpp"
#include "HostAngles.hpp"

namespace SimHost
{

namespace
{

using Vector = Geometry::Vector3<double>;

// Points nearer than this along the view direction, or behind the camera, are skipped; this also
// keeps the later division by depth away from zero.
constexpr double NearestDepth = 1e-6;
// A point shows as a square of 1.2 cm seen at its depth, from 1 to 4 pixels wide,
// so that near points read as surfaces and far ones stay fine.
constexpr double PointSize = 0.012;
constexpr double MostPixels = 4.0;

Vector Minus(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector Cross(const Vector& a, const Vector& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector Combined(const Vector& a, double ka, const Vector& b, double kb)
{
    return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}

// The picture's right and up directions; a view straight up or down has north up.
struct PictureAxes
{
    Vector forward;
    Vector right;
    Vector up;
};

PictureAxes AxesOf(const Modeler::Camera& camera)
{
    const Vector forward = camera.GetPerspectiveData().direction;
    // Right is the view direction crossed with world up. Looking straight up or down makes this
    // product nearly vanish, so world x is used instead.
    Vector right = Cross(forward, {0.0, 0.0, 1.0});
    right = right.GetLength() < 1e-9 ? Vector {1.0, 0.0, 0.0} : right.UnitVector();
    const Vector up = Cross(right, forward);
    const double roll = camera.GetRoll() / DegreesPerRadian;
    // Roll turns right and up together by the same angle within their plane.
    return {forward, Combined(right, std::cos(roll), up, std::sin(roll)), Combined(up, std::cos(roll), right, -std::sin(roll))};
}

}  // namespace

bool WritePerspectivePicture(const Modeler::Camera& camera, const std::vector<ColouredPoint>& points, std::uint32_t width,
                             std::uint32_t height, const std::string& path, std::string& error)
{
    const PictureAxes axes = AxesOf(camera);
    const double halfCone = camera.GetPerspectiveData().viewCone / 2.0 / DegreesPerRadian;
    // The half cone spans half the width: a 90 degree cone on 800 pixels gives tan 45° = 1 and a
    // focal length of 400 pixels.
    const double focal = width / 2.0 / std::tan(halfCone);
    NewDisplay::NativeImage image(width, height);
    std::vector<double> depths(static_cast<std::size_t>(width) * height, std::numeric_limits<double>::infinity());
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) image.BlendPixel(std::int32_t(x), std::int32_t(y), Gfx::Color(32, 32, 32));
    for (const ColouredPoint& point : points)
    {
        const Vector seen = Minus(point.position, camera.GetViewPoint());
        const double depth = Dot(seen, axes.forward);
        if (depth < NearestDepth) continue;
        const double px = std::floor(width / 2.0 + focal * Dot(seen, axes.right) / depth);
        // The image's y grows downward, so the up component is subtracted.
        const double py = std::floor(height / 2.0 - focal * Dot(seen, axes.up) / depth);
        // With focal 400, a point 2 m away gets floor(400 × 0.012 / 2) = 2 pixels and one 1 m away
        // gets floor(4.8) = 4. One 10 m away gets 0.48, which the clamp raises to 1.
        const double side = std::clamp(std::floor(focal * PointSize / depth), 1.0, MostPixels);
        for (double y = py; y < py + side; ++y)
            for (double x = px; x < px + side; ++x)
            {
                if (x < 0.0 || y < 0.0 || x >= width || y >= height) continue;
                double& nearest = depths[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
                // On a tie the point drawn first keeps the pixel; only a strictly nearer point
                // replaces it.
                if (depth >= nearest) continue;
                nearest = depth;
                image.BlendPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), point.color);
            }
    }
    return NewDisplay::WritePngFile(image, path, &error);
}

}  // namespace SimHost
