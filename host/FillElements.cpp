/*
 * Adds drawn elements to the host's project model from scenario verbs. add-fill parses corners,
 * hole markers and arcs into an element memo, while add-hotspot reads one position. Both start
 * from the model's defaults for their type. AddDrawnElement then sets a new guid and the current
 * storey, and appends the element inside an undoable step that marks the model changed.
 */
#include "FillElements.hpp"

#include <sstream>
#include <string>
#include <vector>

#include "Host.hpp"

namespace SimHost
{

namespace
{

// Rings of at least three corners, each closed by repeating its first corner.
bool ReadFill(std::istringstream& args, API_ElementMemo& memo)
{
    // The first ring is the outline; numbers gathers coordinates until a hole marker or the end
    // turns them into corners, two at a time.
    std::vector<std::vector<API_Coord>> rings(1);
    std::vector<double> numbers;
    auto takeCorners = [&]() {
        // An odd count leaves an x without its y, so the whole fill is rejected.
        if (numbers.size() % 2 != 0) return false;
        for (std::size_t i = 0; i < numbers.size(); i += 2) rings.back().push_back({numbers[i], numbers[i + 1]});
        numbers.clear();
        return true;
    };
    std::vector<API_PolyArc> arcs;
    for (std::string word; args >> word;)
    {
        double value = 0.0;
        if (word == "hole")
        {
            if (!takeCorners()) return false;
            rings.emplace_back();
        }
        else if (word == "arc")
        {
            double vertex = 0.0, angle = 0.0;
            std::string v, a;
            if (!(args >> v >> a) || !ReadNumberWord(v, vertex) || !ReadNumberWord(a, angle)) return false;
            // An arc runs from the given vertex to the next; the vertex is truncated to an integer
            // and the angle is kept as given.
            arcs.push_back({static_cast<std::int32_t>(vertex), static_cast<std::int32_t>(vertex) + 1, angle});
        }
        else if (ReadNumberWord(word, value))
        {
            numbers.push_back(value);
        }
        else
        {
            return false;
        }
    }
    if (!takeCorners()) return false;
    // Index 0 holds an unused coordinate and pends starts at 0. Example: 0 0 4 0 4 3 gives coords
    // [unused, (0,0), (4,0), (4,3), (0,0)] and pends [0, 4], the index of each ring's closing
    // corner.
    memo.coords = {API_Coord {}};
    memo.pends = {0};
    for (const auto& ring : rings)
    {
        if (ring.size() < 3) return false;
        memo.coords.insert(memo.coords.end(), ring.begin(), ring.end());
        memo.coords.push_back(ring.front());
        memo.pends.push_back(static_cast<std::int32_t>(memo.coords.size() - 1));
    }
    // Arcs are checked only after all rings are placed, so an arc may name a vertex in any ring; a
    // start of 0 or an end past the last coordinate rejects the fill.
    for (const API_PolyArc& arc : arcs)
        if (arc.begIndex < 1 || arc.endIndex >= static_cast<std::int32_t>(memo.coords.size())) return false;
    memo.parcs = arcs;
    return true;
}

bool AddDrawnElement(Scenario& s, StoredElement element)
{
    ProjectModel& model = s.GetHost()->model_;
    // The guid and storey overwrite whatever the defaults held.
    element.record.header.guid = model.NewGuid();
    element.record.header.floorInd = model.currentStorey;
    const GSErrCode result = model.RunUndoable([&] {
        model.content.elements.push_back(element);
        model.MarkChanged();
        return NoError;
    });
    return result == NoError || s.Fail("the host refused the element");
}

}  // namespace

// Accepts a word only when it reads as one double with nothing but whitespace after it: "2.5"
// passes, while "2.5m" and an empty word fail.
bool ReadNumberWord(const std::string& word, double& value)
{
    std::istringstream in(word);
    return (in >> value) && (in >> std::ws).eof();
}

void AddFillVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("add-fill <x1> <y1> <x2> <y2> <x3> <y3> [...] [hole <x> <y> ...] [arc <vertex> <angle>]...",
              [](Scenario& s, std::istringstream& args) {
                  if (s.GetHost() == nullptr) return s.Fail("this action needs a started host");
                  StoredElement fill;
                  fill.record = s.GetHost()->model_.DefaultsFor(API_HatchID, 0).record;
                  if (!ReadFill(args, fill.memo)) return s.FailUsage();
                  fill.record.header.hasMemo = true;
                  // The counts leave out the unused coordinate and the leading pends entry; for
                  // the triangle above they are 4, 1 and 0.
                  fill.record.hatch.poly = {static_cast<std::int32_t>(fill.memo.coords.size() - 1),
                                            static_cast<std::int32_t>(fill.memo.pends.size() - 1),
                                            static_cast<std::int32_t>(fill.memo.parcs.size())};
                  return AddDrawnElement(s, std::move(fill));
              });
    verbs.Add("add-hotspot <x> <y>", [](Scenario& s, std::istringstream& args) {
        if (s.GetHost() == nullptr) return s.Fail("this action needs a started host");
        StoredElement hotspot;
        hotspot.record = s.GetHost()->model_.DefaultsFor(API_HotspotID, 0).record;
        // Both coordinates must read as numbers, and nothing may follow them.
        if (!(args >> hotspot.record.hotspot.position.x >> hotspot.record.hotspot.position.y) || !Scenario::Rest(args).empty())
            return s.FailUsage();
        return AddDrawnElement(s, std::move(hotspot));
    });
}

}  // namespace SimHost
