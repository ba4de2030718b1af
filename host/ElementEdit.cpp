/*
 * Records one command's change to a stored element so that it can be undone and redone. Between
 * compares each part of the element before and after the command and keeps a copy of only the
 * parts that differ. Apply swaps each kept part with the element's current one. After one Apply
 * the edit holds the later state, so a second Apply restores it. Parts held through unique_ptr are
 * deep-copied when an edit is copied.
 */
#include <cstring>

#include "ProjectModel.hpp"

namespace SimHost
{

namespace
{

bool SameUserData(const API_ElementUserData& a, const API_ElementUserData& b)
{
    // User data counts as the same only when its version, platform sign and data all match.
    return a.dataVersion == b.dataVersion && a.platformSign == b.platformSign && a.data == b.data;
}

bool SameView(const std::optional<API_DatabaseInfo>& a, const std::optional<API_DatabaseInfo>& b)
{
    // Two empty optionals are equal, and one empty with one full is not.
    if (!a || !b) return !a && !b;
    return a->typeID == b->typeID && a->index == b->index && a->elementGuid == b->elementGuid &&
           a->segmentNumber == b->segmentNumber && a->databaseUnId == b->databaseUnId && a->name == b->name && a->ref == b->ref;
}

bool SameLinks(const std::vector<ElementLink>& a, const std::vector<ElementLink>& b)
{
    // The sizes are checked first because the three-iterator std::equal reads b only as far as a's
    // length.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const ElementLink& x, const ElementLink& y) {
               return x.to == y.to && x.flags == y.flags;
           });
}

bool SameShellPolygons(const std::vector<ShellPolygon>& a, const std::vector<ShellPolygon>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const ShellPolygon& x, const ShellPolygon& y) {
               // The plane array is compared byte by byte with memcmp.
               return SameBytes(x.coords, y.coords) && x.ends == y.ends && SameBytes(x.arcs, y.arcs) &&
                      x.bodyFlags == y.bodyFlags && std::memcmp(x.plane, y.plane, sizeof x.plane) == 0;
           });
}

bool SameShell(const ShellGeometry& a, const ShellGeometry& b)
{
    return SameShellPolygons(a.shapes, b.shapes) && SameShellPolygons(a.contours, b.contours);
}

// Keeps the part as it was when the command changed it; true when it did.
template <typename Part, typename Same>
bool KeepChanged(std::unique_ptr<Part>& kept, Part& before, const Part& after, Same same)
{
    // before is moved only when it differs. Between owns it by value, so leaving it moved-from
    // does no harm.
    if (same(before, after)) return false;
    kept = std::make_unique<Part>(std::move(before));
    return true;
}

template <typename Part>
bool KeepChanged(std::optional<Part>& kept, const Part& before, const Part& after)
{
    // This overload, for optional parts, compares with operator== and keeps a copy instead of a
    // move.
    if (before == after) return false;
    kept = before;
    return true;
}

template <typename Part>
std::unique_ptr<Part> CopyOf(const std::unique_ptr<Part>& part)
{
    // A part that was not kept stays null in the copy.
    return part != nullptr ? std::make_unique<Part>(*part) : nullptr;
}

template <typename Part>
void Exchange(std::unique_ptr<Part>& kept, Part& current)
{
    // A null part was unchanged by the command, so the element's current value is left alone.
    if (kept != nullptr) std::swap(*kept, current);
}

template <typename Part>
void Exchange(std::optional<Part>& kept, Part& current)
{
    if (kept) std::swap(*kept, current);
}

}  // namespace

ElementEdit::ElementEdit(const ElementEdit& other)
    : at(other.at), guid(other.guid), record_(CopyOf(other.record_)), memo_(CopyOf(other.memo_)),
      parameters_(CopyOf(other.parameters_)), userData_(CopyOf(other.userData_)), view_(CopyOf(other.view_)),
      links_(CopyOf(other.links_)), shell_(CopyOf(other.shell_)), observed_(other.observed_),
      parameterScriptRuns_(other.parameterScriptRuns_)
{}

ElementEdit& ElementEdit::operator=(const ElementEdit& other)
{
    // Assigning an edit to itself leaves it as it is.
    if (this != &other) *this = ElementEdit(other);
    return *this;
}

// before is taken by value so that its changed parts can be moved into the edit without copying.
// The guid comes from the after state.
std::optional<ElementEdit> ElementEdit::Between(StoredElement before, const StoredElement& after, std::size_t at)
{
    ElementEdit edit;
    edit.at = at;
    edit.guid = after.record.header.guid;
    bool changed = KeepChanged(edit.record_, before.record, after.record, SameRecord);
    // KeepChanged is written before || changed so that it runs for every part. With the operands
    // the other way round, short-circuiting would skip parts once one had changed.
    changed = KeepChanged(edit.memo_, before.memo, after.memo, SameMemo) || changed;
    changed = KeepChanged(edit.parameters_, before.parameters, after.parameters,
                          [](const StoredParameters& a, const StoredParameters& b) { return a.SameAs(b); }) ||
              changed;
    changed = KeepChanged(edit.userData_, before.userData, after.userData, SameUserData) || changed;
    changed = KeepChanged(edit.view_, before.view, after.view, SameView) || changed;
    changed = KeepChanged(edit.links_, before.links, after.links, SameLinks) || changed;
    changed = KeepChanged(edit.shell_, before.shell, after.shell, SameShell) || changed;
    changed = KeepChanged(edit.observed_, before.observed, after.observed) || changed;
    changed = KeepChanged(edit.parameterScriptRuns_, before.parameterScriptRuns, after.parameterScriptRuns) || changed;
    // nullopt means the command changed nothing, so there is no edit to record.
    if (!changed) return std::nullopt;
    return edit;
}

void ElementEdit::Apply(StoredElement& element)
{
    Exchange(record_, element.record);
    Exchange(memo_, element.memo);
    Exchange(parameters_, element.parameters);
    Exchange(userData_, element.userData);
    Exchange(view_, element.view);
    Exchange(links_, element.links);
    Exchange(shell_, element.shell);
    Exchange(observed_, element.observed);
    Exchange(parameterScriptRuns_, element.parameterScriptRuns);
    // The guid is read again from the record that is now in the element, since the swap may have
    // replaced it.
    guid = element.record.header.guid;
}

}  // namespace SimHost
