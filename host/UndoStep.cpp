/*
 * Records what one command changed in the project's tables, so that applying the step swaps the
 * tables between their before and after states. MapChange diffs two key-sorted maps in a merge
 * walk. It keeps the old values of changed or removed entries and an empty marker for added ones,
 * and Apply exchanges these with the live map, so each further Apply reverses the last.
 * TablesChange holds one MapChange per keyed table plus the optional views and location offset.
 * UndoStep pairs it with the element change, drops it when nothing in the tables changed, and
 * deep-copies it when copied. Apply works on elements first, then tables.
 */
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

#include "ProjectModel.hpp"

namespace SimHost
{

namespace
{

bool SameViews(const std::vector<ViewDatabase>& a, const std::vector<ViewDatabase>& b)
{
    // Order matters: the same views listed in another order count as a change.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const ViewDatabase& x, const ViewDatabase& y) {
               return x.type == y.type && x.unId == y.unId && x.owner == y.owner && x.name == y.name && x.ref == y.ref;
           });
}

// Equal records with the same running numbers, which a reader of the drawing sees.
bool SameDrawing(const VectorImage& a, const VectorImage& b)
{
    const auto sequence = [](const VectorImage::Item& item) {
        return std::visit(
            [](const auto& record) {
                // A hatch item keeps its header one level deeper, so the visitor picks the path by
                // type.
                if constexpr (std::is_same_v<std::decay_t<decltype(record)>, VectorImage::HatchItem>)
                    return record.record.head.sequence;
                else
                    return record.head.sequence;
            },
            item);
    };
    // The equality check runs first, so the sequence walk only runs over images already found
    // equal.
    return a == b && std::equal(a.Items().begin(), a.Items().end(), b.Items().begin(),
                                [&](const auto& x, const auto& y) { return sequence(x) == sequence(y); });
}

// The entries of a map that a command changed, as they were: none for an entry
// it added. Applying it exchanges them with the map's, so that it then holds them
// as they were after the command.
template <typename Key, typename Value>
class MapChange
{
public:
    // For example, before {1:A, 2:B} and after {2:B', 3:C} give (1,A), (2,B) if B differs from B',
    // and (3,none). Applying that to the after map restores the before map and leaves the after
    // values stored.
    template <typename Same>
    MapChange(std::map<Key, Value>& before, const std::map<Key, Value>& after, Same same)
    {
        auto was = before.begin();
        auto is = after.begin();
        while (was != before.end() || is != after.end())
        {
            if (is == after.end() || (was != before.end() && was->first < is->first))
            {
                // Old values are moved out of before, so the caller must not use before as the old
                // state afterwards.
                entries_.emplace_back(was->first, std::move(was->second));
                ++was;
            }
            else if (was == before.end() || is->first < was->first)
            {
                entries_.emplace_back(is->first, std::nullopt);
                ++is;
            }
            else
            {
                if (!same(was->second, is->second)) entries_.emplace_back(was->first, std::move(was->second));
                ++was;
                ++is;
            }
        }
        // Steps are kept for a long time, so spare capacity is released.
        entries_.shrink_to_fit();
    }

    bool Empty() const { return entries_.empty(); }

    void Apply(std::map<Key, Value>& map)
    {
        for (auto& [key, value] : entries_)
        {
            // The map's current value, or none, is put back into the entry, so the entry always
            // holds the other state.
            std::optional<Value> now;
            if (const auto found = map.find(key); found != map.end())
            {
                now = std::move(found->second);
                map.erase(found);
            }
            // A stored none removes the key, which undoes an addition.
            if (value) map.emplace(key, std::move(*value));
            value = std::move(now);
        }
    }

private:
    std::vector<std::pair<Key, std::optional<Value>>> entries_;
};

}  // namespace

class UndoStep::TablesChange
{
public:
    TablesChange(ProjectTables& before, const ProjectTables& after)
        : defaults_(before.defaults, after.defaults,
                    [](const ToolDefaults& a, const ToolDefaults& b) {
                        return SameRecord(a.record, b.record) && SameMemo(a.memo, b.memo);
                    }),
          layers_(before.layers, after.layers,
                  [](const LayerEntry& a, const LayerEntry& b) { return a.name == b.name && a.flags == b.flags; }),
          attributes_(
              before.attributes, after.attributes,
              [](const API_Attribute& a, const API_Attribute& b) { return std::memcmp(&a, &b, sizeof(API_Attribute)) == 0; }),
          drawings_(before.profileDrawings, after.profileDrawings, SameDrawing),
          levels_(before.storeyLevels, after.storeyLevels,
                  [](double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }),
          names_(before.storeyNames, after.storeyNames, std::equal_to<std::string>())
    {
        // The byte comparison of attributes covers every byte, padding included, and the assertion
        // stops the build for a type that is not trivially copyable.
        static_assert(std::is_trivially_copyable_v<API_Attribute>);
        // Views are kept whole when any of them differs.
        if (!SameViews(before.views, after.views)) views_ = std::move(before.views);
        if (std::memcmp(&before.locationOffset, &after.locationOffset, sizeof(API_Coord)) != 0)
            locationOffset_ = before.locationOffset;
    }

    bool Empty() const
    {
        return !views_ && defaults_.Empty() && layers_.Empty() && attributes_.Empty() && drawings_.Empty() && levels_.Empty() &&
               names_.Empty() && !locationOffset_;
    }

    // Every part exchanges rather than overwrites, so applying the step twice returns the tables
    // to where they started.
    void Apply(ProjectTables& tables)
    {
        if (views_) std::swap(*views_, tables.views);
        defaults_.Apply(tables.defaults);
        layers_.Apply(tables.layers);
        attributes_.Apply(tables.attributes);
        drawings_.Apply(tables.profileDrawings);
        levels_.Apply(tables.storeyLevels);
        names_.Apply(tables.storeyNames);
        if (locationOffset_) std::swap(*locationOffset_, tables.locationOffset);
    }

private:
    std::optional<std::vector<ViewDatabase>> views_;
    MapChange<std::pair<API_ElemTypeID, std::int32_t>, ToolDefaults> defaults_;
    MapChange<std::int16_t, LayerEntry> layers_;
    MapChange<std::pair<std::int32_t, std::int16_t>, API_Attribute> attributes_;
    MapChange<std::int16_t, VectorImage> drawings_;
    MapChange<std::int16_t, double> levels_;
    MapChange<std::int16_t, std::string> names_;
    std::optional<API_Coord> locationOffset_;
};

// The before state is taken by value so its maps can be moved out without touching the caller's
// tables.
UndoStep::UndoStep(ElementListChange elements, ProjectTables before, const ProjectTables& after)
    : elements_(std::move(elements)), tables_(std::make_unique<TablesChange>(before, after))
{
    // A step that changed only elements keeps no table change.
    if (tables_->Empty()) tables_.reset();
}

UndoStep::UndoStep(const UndoStep& other)
    : elements_(other.elements_), tables_(other.tables_ != nullptr ? std::make_unique<TablesChange>(*other.tables_) : nullptr)
{}

UndoStep& UndoStep::operator=(const UndoStep& other)
{
    // Copy first, then move-assign, so a throwing copy leaves this step unchanged.
    if (this != &other) *this = UndoStep(other);
    return *this;
}

UndoStep::UndoStep(UndoStep&& other) noexcept = default;
UndoStep& UndoStep::operator=(UndoStep&& other) noexcept = default;
UndoStep::~UndoStep() = default;

bool UndoStep::Apply(ProjectContent& content)
{
    // When the element change fails, the tables are left untouched and false is returned.
    if (!content.elements.Apply(elements_)) return false;
    if (tables_ != nullptr) tables_->Apply(content);
    return true;
}

}  // namespace SimHost
