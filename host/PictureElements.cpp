/*
 * Handles picture elements that carry BMP data: checks whether one can be placed, describes it,
 * counts them by view as a fact, and renders every picture of a floor plan storey or a named view
 * into one PNG. WriteViewPng decodes each matching picture into a pixmap and gathers the plan
 * bounds of its turned rectangle. It sizes the image from those bounds and the pixels-per-metre
 * scale, then samples each pixel's centre against all pictures on a white ground. The write-view
 * verb parses the view choice and calls it.
 */
#include "PictureElements.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "GX/ImageBase.hpp"
#include "Graphics/NativeImage.hpp"
#include "Graphics/PngWriter.hpp"
#include "NumberText.hpp"
#include "ProjectFile.hpp"
#include "ViewDatabases.hpp"

namespace SimHost
{

namespace
{

constexpr std::size_t BmpHeaderBytes = 54;
constexpr double LargestSide = 8192.0;

// Reads a little-endian signed 32-bit value; the caller must ensure four bytes exist from at.
std::int32_t ReadInt32(const std::vector<std::uint8_t>& data, std::size_t at)
{
    return static_cast<std::int32_t>(std::uint32_t(data[at]) | (std::uint32_t(data[at + 1]) << 8) |
                                     (std::uint32_t(data[at + 2]) << 16) | (std::uint32_t(data[at + 3]) << 24));
}

// Only the BM signature and room for the 54-byte header are checked, not the rest of the file.
bool IsBmp(const std::vector<std::uint8_t>& data) { return data.size() >= BmpHeaderBytes && data[0] == 'B' && data[1] == 'M'; }

// NaN or infinite coordinates, and empty or inverted boxes, fail.
bool HasSize(const API_Box& box)
{
    return std::isfinite(box.xMin) && std::isfinite(box.yMin) && std::isfinite(box.xMax) && std::isfinite(box.yMax) &&
           box.xMax > box.xMin && box.yMax > box.yMin;
}

struct Corner
{
    double x;
    double y;
};

struct Bounds
{
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    void Add(const Corner& c)
    {
        // The first corner sets all four limits; later ones only widen them.
        minX = any ? std::min(minX, c.x) : c.x;
        minY = any ? std::min(minY, c.y) : c.y;
        maxX = any ? std::max(maxX, c.x) : c.x;
        maxY = any ? std::max(maxY, c.y) : c.y;
        any = true;
    }
};

// The rectangle's corners in plan: lower left, lower right, upper right, upper left.
std::array<Corner, 4> PlanCorners(const API_PictureType& picture)
{
    const API_Box& box = picture.destBox;
    // The rectangle turns by rotAngle about destBox's lower left corner. With w = 2, h = 1 and a
    // quarter turn (c = 0, s = 1), the corners lie at offsets (0,0), (0,2), (-1,2) and (-1,0) from
    // it.
    const double c = std::cos(picture.rotAngle), s = std::sin(picture.rotAngle);
    const double w = box.xMax - box.xMin, h = box.yMax - box.yMin;
    std::array<Corner, 4> corners {};
    const Corner local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i)
        corners[static_cast<std::size_t>(i)] = {box.xMin + local[i].x * c - local[i].y * s,
                                                box.yMin + local[i].x * s + local[i].y * c};
    return corners;
}

bool LiesInView(const ProjectModel& model, const StoredElement& element, const ViewChoice& view)
{
    // In a floor plan, only elements that are not drawn in a view and lie on the chosen storey
    // count. Otherwise the element's view database is completed, then looked up and matched by
    // name.
    if (view.floorPlan) return !element.view && element.record.header.floorInd == view.storey;
    if (!element.view) return false;
    API_DatabaseInfo database = *element.view;
    CompleteDatabase(model, database);
    const ViewDatabase* shown = FindView(model, database.databaseUnId);
    return shown != nullptr && shown->name == view.viewName;
}

struct PixMapDeleter
{
    void operator()(GSPixMap* pixMap) const { GXDeleteGSPixMap(pixMap); }
};
using PixMap = std::unique_ptr<GSPixMap, PixMapDeleter>;

struct Placed
{
    // Points into the model's element, so placed pictures must not outlive the model.
    const API_PictureType* picture;
    PixMap image;
};

// The colour of the picture at the plan point, when the point lies on it.
bool ColourAt(const Placed& placed, double x, double y, Gfx::Color& colour)
{
    const API_PictureType& p = *placed.picture;
    const double c = std::cos(p.rotAngle), s = std::sin(p.rotAngle);
    const double dx = x - p.destBox.xMin, dy = y - p.destBox.yMin;
    // The plan point is turned back by rotAngle into the picture's own axes, with u along its
    // width and v along its height from its lower left corner.
    const double u = dx * c + dy * s, v = -dx * s + dy * c;
    const double w = p.destBox.xMax - p.destBox.xMin, h = p.destBox.yMax - p.destBox.yMin;
    if (u < 0.0 || v < 0.0 || u >= w || v >= h) return false;
    const std::int32_t width = GXGetGSPixMapWidth(placed.image.get());
    const std::int32_t height = GXGetGSPixMapHeight(placed.image.get());
    // Pixmap rows run top down, so v is flipped. The min keeps a point just under the far edge
    // from indexing past the last pixel. For a picture 100 pixels high, v at a quarter of h gives
    // row (1 − 0.25) × 100 = 75.
    const auto column = std::min(width - 1, static_cast<std::int32_t>(u / w * width));
    const auto row = std::min(height - 1, static_cast<std::int32_t>((1.0 - v / h) * height));
    const std::uint8_t* bgra =
        GXGetGSPixMapBaseAddr(placed.image.get()) +
        (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)) * 4;
    // The four bytes of a pixel are read as blue, green, red and a fourth that is ignored; the
    // result is always opaque.
    colour = {bgra[2], bgra[1], bgra[0], 255};
    return true;
}

}  // namespace

bool IsPlaceablePicture(const API_Element& element, const API_ElementMemo* memo)
{
    const API_PictureType& picture = element.picture;
    // Requires a memo with BMP bytes, both boxes with a size, and a finite angle.
    return memo != nullptr && IsBmp(memo->pictureData) && HasSize(picture.destBox) && HasSize(picture.origBox) &&
           std::isfinite(picture.rotAngle);
}

std::string DescribePicture(const StoredElement& element)
{
    const API_PictureType& p = element.record.picture;
    std::string text = "(" + NumberText(p.destBox.xMin, 6) + "," + NumberText(p.destBox.yMin, 6) + ")-(" +
                       NumberText(p.destBox.xMax, 6) + "," + NumberText(p.destBox.yMax, 6) + ") angle " +
                       NumberText(p.rotAngle, 6);
    const std::vector<std::uint8_t>& data = element.memo.pictureData;
    // Prints the BMP header's width at byte 18 and its height at byte 22. The height is shown
    // positive, since BMP marks top-down rows with a negative height.
    if (IsBmp(data)) text += " bmp " + std::to_string(ReadInt32(data, 18)) + "x" + std::to_string(std::abs(ReadInt32(data, 22)));
    return text;
}

bool WriteViewPng(const ProjectModel& model, const ViewChoice& view, double pixelsPerMetre, const std::string& path,
                  std::string& error)
{
    std::vector<Placed> placed;
    Bounds bounds;
    for (const StoredElement& element : model.content.elements)
    {
        if (element.record.header.typeID != API_PictureID || !LiesInView(model, element, view)) continue;
        GSPixMapHandle image = nullptr;
        // Pictures whose data GX cannot read are skipped and add nothing to the bounds.
        if (!GX::ImageBase::ReadData(element.memo.pictureData, image, GSPixMapPixelType32)) continue;
        for (const Corner& corner : PlanCorners(element.record.picture)) bounds.Add(corner);
        // The unique pointer takes over the pixmap, so it is freed together with placed.
        placed.push_back({&element.record.picture, PixMap(image)});
    }
    if (placed.empty())
    {
        error = "no pictures in that view";
        return false;
    }
    const double minX = bounds.minX, maxY = bounds.maxY;
    // Rounding noise of the turned corners adds no pixel.
    const double width = std::ceil((bounds.maxX - minX) * pixelsPerMetre - 1e-6);
    const double height = std::ceil((maxY - bounds.minY) * pixelsPerMetre - 1e-6);
    // A negative, zero or NaN scale fails here. At 100 pixels per metre, a 2 m by 1 m extent makes
    // 200 x 100 pixels; any side beyond 8192 is refused.
    if (!(pixelsPerMetre > 0.0) || width < 1.0 || height < 1.0 || width > LargestSide || height > LargestSide)
    {
        error = "the view would be " + NumberText(width, 6) + " x " + NumberText(height, 6) + " pixels";
        return false;
    }
    NewDisplay::NativeImage png(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    for (std::uint32_t py = 0; py < png.GetHeight(); ++py)
    {
        for (std::uint32_t px = 0; px < png.GetWidth(); ++px)
        {
            // Each pixel is sampled at its centre. The image's y goes down while plan y goes up,
            // so row 0 lies just under maxY.
            const double x = minX + (px + 0.5) / pixelsPerMetre, y = maxY - (py + 0.5) / pixelsPerMetre;
            Gfx::Color colour {255, 255, 255, 255};
            // Every picture is tried in model order, and each one covering the point overwrites
            // the colour, so later pictures lie on top.
            for (const Placed& picture : placed) ColourAt(picture, x, y, colour);
            png.BlendPixel(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py), colour);
        }
    }
    return NewDisplay::WritePngFile(png, path, &error);
}

void AddPictureFacts(const Host& host, Facts& facts)
{
    const ProjectModel& model = host.model_;
    std::map<std::string, int> counts;
    for (const StoredElement& element : model.content.elements)
    {
        if (element.record.header.typeID != API_PictureID) continue;
        const std::string where = ViewText(model, element);
        // Floor plan pictures are grouped by storey, and view pictures by ViewText with its first
        // four characters dropped. The map keeps the groups sorted by that text.
        ++counts[where.empty() ? "floorplan storey " + std::to_string(element.record.header.floorInd) : where.substr(4)];
    }
    std::string text;
    for (const auto& [where, count] : counts) text += (text.empty() ? "" : ", ") + where + ": " + std::to_string(count);
    facts["pictures"] = text.empty() ? "none" : text;
}

void AddPictureVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("write-view <file> <pixels per metre> floorplan <storey> | view <view name>",
              [](Scenario& s, std::istringstream& args) {
                  Host* host = s.GetHost();
                  if (host == nullptr) return s.Fail("this action needs a started host");
                  std::string file, kind;
                  double pixelsPerMetre = 0.0;
                  ViewChoice view;
                  if (!(args >> file >> pixelsPerMetre >> kind)) return s.FailUsage();
                  if (kind == "floorplan")
                  {
                      int storey = 0;
                      if (!(args >> storey)) return s.FailUsage();
                      view.storey = static_cast<std::int16_t>(storey);
                  }
                  else if (kind == "view")
                  {
                      view.floorPlan = false;
                      // The view name is the rest of the line, so it may contain spaces.
                      view.viewName = Scenario::Rest(args);
                  }
                  else
                  {
                      return s.FailUsage();
                  }
                  std::string error;
                  return WriteViewPng(host->model_, view, pixelsPerMetre, WorkPath(*host, file), error) || s.Fail(error);
              });
}

}  // namespace SimHost
