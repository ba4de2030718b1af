/*
 * Keeps a project's elements as owned slots in list order, with a guid-to-position map, and
 * records commands so that they can be undone and redone. BeginCommand pushes a recording of the
 * list's order. Non-const Find and Changeable save an element's start state before it changes,
 * Adopt notes what a command adds, and Remove keeps what it takes out. A command then ends in
 * exactly one of RollBackCommand, EndNestedCommand, which folds it into the command below, or
 * EndCommand, which turns it into an ElementListChange. Apply is allowed only while no command is
 * open; it moves the list to the state a change describes and leaves the way back in the change.
 */
#include <algorithm>
#include <limits>

#include "ProjectModel.hpp"

namespace SimHost
{

namespace
{

constexpr std::size_t Nowhere = std::numeric_limits<std::size_t>::max();

// Consecutive positions join the last run: adding 3, 4, 5 and then 7 gives runs {from 3, count 3}
// and {from 7, count 1}. first keeps the guid at from, which Fits checks before the run is used.
void AddToRun(ElementListChange& change, std::size_t at, const API_Guid& guid)
{
    if (!change.pieces.empty())
    {
        ElementListChange::Piece& last = change.pieces.back();
        if (last.own == nullptr && last.from + last.count == at)
        {
            ++last.count;
            return;
        }
    }
    ElementListChange::Piece run;
    run.from = at;
    run.count = 1;
    run.first = guid;
    change.pieces.push_back(std::move(run));
}

void AddOwn(ElementListChange& change, std::unique_ptr<StoredElement> element)
{
    ElementListChange::Piece own;
    own.own = std::move(element);
    change.pieces.push_back(std::move(own));
}

}  // namespace

// Deep copy: an owned element is duplicated, so two pieces never share one.
ElementListChange::Piece::Piece(const Piece& other)
    : own(other.own != nullptr ? std::make_unique<StoredElement>(*other.own) : nullptr), from(other.from), count(other.count),
      first(other.first)
{}

ElementListChange::Piece& ElementListChange::Piece::operator=(const Piece& other)
{
    if (this != &other) *this = Piece(other);
    return *this;
}

// Only the elements are copied, into new slots; the copy starts with no open command, and its map
// is rebuilt from the new slots.
ElementList::ElementList(const ElementList& other)
{
    slots_.reserve(other.slots_.size());
    for (const std::unique_ptr<StoredElement>& slot : other.slots_) slots_.push_back(std::make_unique<StoredElement>(*slot));
    Reindex();
}

// Open recordings stay behind; other is left empty.
ElementList::ElementList(ElementList&& other) noexcept : slots_(std::move(other.slots_)), positions_(std::move(other.positions_))
{
    other.slots_.clear();
    other.positions_.clear();
}

ElementList& ElementList::operator=(const ElementList& other)
{
    if (this != &other) *this = ElementList(other);
    return *this;
}

ElementList& ElementList::operator=(ElementList&& other)
{
    if (this == &other) return *this;
    // Clearing and re-adopting go through the recording, so inside a command the old elements
    // count as removed and the new ones as added.
    clear();
    for (std::unique_ptr<StoredElement>& slot : other.slots_) Adopt(std::move(slot));
    other.slots_.clear();
    other.positions_.clear();
    return *this;
}

void ElementList::push_back(StoredElement element)
{
    // Parameters carried in the memo go to SetParameters, and the memo's list is emptied so that
    // one copy remains.
    if (!element.memo.params.empty()) element.SetParameters(std::move(element.memo.params));
    element.memo.params.clear();
    Adopt(std::make_unique<StoredElement>(std::move(element)));
}

void ElementList::Adopt(std::unique_ptr<StoredElement> element)
{
    // emplace keeps an existing entry, so for a duplicate guid the map keeps the earlier element.
    positions_.emplace(element->record.header.guid, slots_.size());
    if (!recordings_.empty()) recordings_.back().added.insert(element.get());
    slots_.push_back(std::move(element));
}

void ElementList::clear()
{
    EraseIf([](const StoredElement&) { return true; });
}

// An element the running command did not make is kept as it was at the command's start.
void ElementList::Remove(std::unique_ptr<StoredElement> element)
{
    // With no open command the element is destroyed on return.
    if (recordings_.empty()) return;
    Recording& recording = recordings_.back();
    // An element the command added has no start state, so it is simply dropped.
    if (recording.added.erase(element.get()) > 0) return;
    const auto saved = recording.saved.find(element.get());
    if (saved == recording.saved.end())
    {
        // Stored under its own address, the element is its own start state; a saved entry that
        // points to its key marks a removal everywhere below.
        const StoredElement* key = element.get();
        recording.saved.emplace(key, std::move(element));
        return;
    }
    *element = std::move(*saved->second);
    saved->second = std::move(element);
}

StoredElement& ElementList::Changeable(StoredElement& element)
{
    if (recordings_.empty()) return element;
    Recording& recording = recordings_.back();
    // The copy is taken once per command, before the first change, so later calls keep the
    // earliest state.
    if (recording.added.count(&element) == 0 && recording.saved.count(&element) == 0)
        recording.saved.emplace(&element, std::make_unique<StoredElement>(element));
    return element;
}

void ElementList::Reindex()
{
    positions_.clear();
    for (std::size_t i = 0; i < slots_.size(); ++i) positions_.emplace(slots_[i]->record.header.guid, i);
}

// Where a listed element is now; the guess, where the element before it was found
// next to it, is right unless the command moved elements.
std::size_t ElementList::PositionOf(const StoredElement& element, std::size_t guess) const
{
    if (guess < slots_.size() && slots_[guess].get() == &element) return guess;
    const auto found = positions_.find(element.record.header.guid);
    if (found != positions_.end() && slots_[found->second].get() == &element) return found->second;
    // Linear scan when the map is stale or points at another element with the same guid.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].get() == &element) return i;
    return Nowhere;
}

StoredElement* ElementList::Find(const API_Guid& guid)
{
    const auto found = positions_.find(guid);
    if (found == positions_.end()) return nullptr;
    // Every non-const lookup during a command saves a start copy, even when the caller only reads.
    return &Changeable(*slots_[found->second]);
}

const StoredElement* ElementList::Find(const API_Guid& guid) const
{
    const auto found = positions_.find(guid);
    return found != positions_.end() ? slots_[found->second].get() : nullptr;
}

void ElementList::BeginCommand()
{
    Recording recording;
    // The start order is kept by address; recordings stack, one per nested command.
    recording.order.reserve(slots_.size());
    for (const std::unique_ptr<StoredElement>& slot : slots_) recording.order.push_back(slot.get());
    recordings_.push_back(std::move(recording));
}

// Each element of the start goes back to its place and its state; the command's
// own elements go.
void ElementList::RollBackCommand()
{
    // Needs a matching BeginCommand; only the innermost recording is undone.
    Recording recording = std::move(recordings_.back());
    recordings_.pop_back();
    Slots restored;
    restored.reserve(recording.order.size());
    std::size_t next = 0;
    for (const StoredElement* element : recording.order)
    {
        const auto saved = recording.saved.find(element);
        // An entry that is the element itself marks a removal; the element goes back with its
        // start state.
        if (saved != recording.saved.end() && saved->second.get() == element)
        {
            restored.push_back(std::move(saved->second));
            continue;
        }
        // Searching from just after the previous element finds it at once when the order is
        // unchanged.
        const std::size_t at = PositionOf(*element, next);
        next = at + 1;
        // The start state moves into the same object, so its address stays valid.
        if (saved != recording.saved.end()) *slots_[at] = std::move(*saved->second);
        restored.push_back(std::move(slots_[at]));
    }
    // Slots that were never reached, the command's additions, are destroyed with the old vector.
    slots_ = std::move(restored);
    Reindex();
}

// What the inner command saved is the outer one's state too, unless the outer
// command made the element or saved it before.
void ElementList::EndNestedCommand()
{
    // Needs at least two open recordings.
    Recording inner = std::move(recordings_.back());
    recordings_.pop_back();
    Recording& outer = recordings_.back();
    for (auto& [element, state] : inner.saved)
    {
        const bool removed = state.get() == element;
        // The outer command has no start state for its own additions; one the inner command
        // removed leaves the added set and is destroyed with the inner recording.
        if (outer.added.count(element) != 0)
        {
            if (removed) outer.added.erase(element);
            continue;
        }
        const auto known = outer.saved.find(element);
        if (known == outer.saved.end())
        {
            // Unseen by the outer command: the inner start state, or the removed element itself,
            // becomes the outer one's.
            outer.saved.emplace(element, std::move(state));
        }
        else if (removed)
        {
            *state = std::move(*known->second);
            known->second = std::move(state);
        }
    }
    outer.added.insert(inner.added.begin(), inner.added.end());
}

// The list at the start as runs of the list now, each element removed whole, and
// what changed of each element left; an element that was only read is in a run.
ElementListChange ElementList::EndCommand()
{
    // Elements the command added appear in no piece, so applying the change drops them into the
    // reverse change.
    Recording recording = std::move(recordings_.back());
    recordings_.pop_back();
    ElementListChange change;
    change.listSize = slots_.size();
    std::size_t next = 0;
    for (const StoredElement* element : recording.order)
    {
        const auto saved = recording.saved.empty() ? recording.saved.end() : recording.saved.find(element);
        if (saved != recording.saved.end() && saved->second.get() == element)
        {
            // A removed element goes into the change whole, in its start state.
            AddOwn(change, std::move(saved->second));
            continue;
        }
        const std::size_t at = PositionOf(*element, next);
        next = at + 1;
        AddToRun(change, at, element->record.header.guid);
        if (saved == recording.saved.end()) continue;
        // A changed element also gets an edit between its start state and now, at its current
        // position, when Between returns one.
        if (std::optional<ElementEdit> edit = ElementEdit::Between(std::move(*saved->second), *element, at))
            change.edits.push_back(std::move(*edit));
    }
    return change;
}

bool ElementList::Fits(const ElementListChange& change) const
{
    // Refused while a command is open, or when the size differs from the one the change was built
    // for.
    if (!recordings_.empty() || change.listSize != slots_.size()) return false;
    const auto listed = [this](std::size_t at, const API_Guid& guid) {
        return at < slots_.size() && slots_[at]->record.header.guid == guid;
    };
    // Each run must be non-empty, fit inside the list and start at its recorded guid. The bound is
    // a subtraction so from + count cannot overflow: with 10 slots, a run of 3 from 8 fails
    // because 3 > 2.
    for (const ElementListChange::Piece& piece : change.pieces)
        if (piece.own == nullptr && (piece.count == 0 || piece.count > slots_.size() - std::min(piece.from, slots_.size()) ||
                                     !listed(piece.from, piece.first)))
            return false;
    return std::all_of(change.edits.begin(), change.edits.end(),
                       [&](const ElementEdit& edit) { return listed(edit.at, edit.guid); });
}

bool ElementList::Apply(ElementListChange& change)
{
    if (!Fits(change)) return false;
    // Edits come first, while their positions still refer to the current list.
    for (ElementEdit& edit : change.edits) edit.Apply(*slots_[edit.at]);
    Slots next;
    // Maps each old position to its new one; it stays Nowhere for slots that no run takes.
    std::vector<std::size_t> movedTo(slots_.size(), Nowhere);
    for (ElementListChange::Piece& piece : change.pieces)
    {
        if (piece.own != nullptr)
        {
            next.push_back(std::move(piece.own));
            continue;
        }
        for (std::size_t i = piece.from; i < piece.from + piece.count; ++i)
        {
            movedTo[i] = next.size();
            next.push_back(std::move(slots_[i]));
        }
    }
    ElementListChange back;
    back.listSize = next.size();
    // Walking the old list in order describes it as runs of the new one, with each slot left out
    // as an own piece, which gives the reverse change.
    for (std::size_t i = 0; i < slots_.size(); ++i)
    {
        if (movedTo[i] == Nowhere)
            AddOwn(back, std::move(slots_[i]));
        else
            AddToRun(back, movedTo[i], next[movedTo[i]]->record.header.guid);
    }
    for (ElementEdit& edit : change.edits)
    {
        // The edit's position is rewritten into the new list before it moves to the reverse
        // change.
        edit.at = movedTo[edit.at];
        back.edits.push_back(std::move(edit));
    }
    slots_ = std::move(next);
    Reindex();
    change = std::move(back);
    return true;
}

// The pointers stay owned by the change and are valid only while it keeps those pieces.
std::vector<const StoredElement*> ElementList::OwnElements(const ElementListChange& change)
{
    std::vector<const StoredElement*> own;
    for (const ElementListChange::Piece& piece : change.pieces)
        if (piece.own != nullptr) own.push_back(piece.own.get());
    return own;
}

}  // namespace SimHost
