/*
 * Serves the host's selection, reservation and element-filter calls, and adds the scenario verbs
 * and facts that set and report the same state. FillSelectionServices puts GetSelection,
 * ReserveElements and FilterElement into the service table. Each of them gets the host from its
 * token, then reads the model's selection and elements and the project's Teamwork reservations. An
 * element is editable only when the model's change check passes and the current user holds it. A
 * project that is not shared counts every element as held. The "select" and "reserve" verbs write
 * the selection and the reservations directly, and AddSelectionFacts reports reservations by
 * 1-based element number.
 */
#include "SelectionServices.hpp"

#include <sstream>

#include "ElementServices.hpp"
#include "ServiceTable.hpp"

namespace SimHost
{

namespace
{

// The only filter bits FilterElement understands; any other bit set makes it return APIERR_BADPARS
// before the element is looked up.
constexpr std::int32_t KnownFilterBits = APIFilt_IsEditable | APIFilt_HasAccessRight;

// In a solo project the user holds everything.
bool HeldByCurrentUser(const Host& host, const API_Guid& guid)
{
    const Teamwork& teamwork = host.project_.teamwork;
    if (!teamwork.IsShared()) return true;
    const std::optional<std::int16_t> holder = teamwork.HolderOf(guid);
    // In a shared project an element nobody holds is not held by the current user, so it is
    // neither editable nor passes the access-right filter.
    return holder && *holder == teamwork.CurrentUserId();
}

bool IsEditable(const Host& host, const StoredElement& element)
{
    // The model's change check runs first, and the element's holder is looked up only when that
    // check returns NoError.
    return host.model_.CheckChangeable(element) == NoError && HeldByCurrentUser(host, element.record.header.guid);
}

// Counts every selected element that is still in the model, whatever onlyEditable says.
// onlyEditable trims only the reported list. Either output may be null, and the trailing flag is
// ignored.
GSErrCode GetSelection(HostToken token, API_SelectionInfo* info, std::vector<API_Neig>* neigs, bool onlyEditable, bool)
{
    const Host& host = Host::From(token);
    auto counts = ClearedRecord<API_SelectionInfo>();
    std::vector<API_Neig> reported;
    for (const API_Neig& neig : host.model_.selection)
    {
        const StoredElement* element = host.model_.Find(neig.guid);
        // A selection entry whose element is no longer in the model is skipped: it is neither
        // counted nor reported.
        if (element == nullptr) continue;
        const bool editable = IsEditable(host, *element);
        // sel_nElem counts each element that was found, including those left out of the list when
        // onlyEditable is set.
        ++counts.sel_nElem;
        if (editable) ++counts.sel_nElemEdit;
        if (editable || !onlyEditable) reported.push_back(neig);
    }
    // Both outputs are written only after the walk. The counts start from a cleared record, so
    // fields other than the two counts stay zero.
    if (info != nullptr) *info = counts;
    if (neigs != nullptr) *neigs = std::move(reported);
    return NoError;
}

// Only a teamwork project has reservations; an element another user holds stays theirs.
GSErrCode ReserveElements(HostToken token, const std::vector<API_Guid>* guids, std::vector<API_Guid>* conflicts)
{
    Host& host = Host::From(token);
    if (guids == nullptr) return APIERR_BADPARS;
    host.Log("HostReserveElements " + std::to_string(guids->size()));
    Teamwork& teamwork = host.project_.teamwork;
    // The call is logged even when it is refused here for a solo project.
    if (!teamwork.IsShared()) return APIERR_REFUSEDCMD;
    // Every guid is checked before any reservation changes, so one unknown id leaves all
    // reservations and the caller's conflict list untouched.
    for (const API_Guid& guid : *guids)
        if (host.model_.Find(guid) == nullptr) return APIERR_BADID;
    if (conflicts != nullptr) conflicts->clear();
    for (const API_Guid& guid : *guids)
    {
        const std::optional<std::int16_t> holder = teamwork.HolderOf(guid);
        // A conflict does not stop the call, and it still returns NoError. A guid listed twice is
        // held by the current user after its first pass, so the second pass only holds it again.
        if (holder && *holder != teamwork.CurrentUserId())
        {
            if (conflicts != nullptr) conflicts->push_back(guid);
            continue;
        }
        // Free elements and elements the current user already holds both go through Hold, which
        // replaces any earlier pair for the guid.
        teamwork.Hold(guid, teamwork.CurrentUserId());
    }
    return NoError;
}

// The two unnamed parameters are ignored. The bits combine with AND, so filterBits of zero passes
// any element that exists.
GSErrCode FilterElement(HostToken token, const API_Guid* guid, std::int32_t filterBits, std::int32_t, const API_Guid*,
                        bool* passes)
{
    const Host& host = Host::From(token);
    if (guid == nullptr || passes == nullptr || (filterBits & ~KnownFilterBits) != 0) return APIERR_BADPARS;
    const StoredElement* element = host.model_.Find(*guid);
    if (element == nullptr) return APIERR_BADID;
    bool result = true;
    // IsEditable already requires the current user to hold the element, so adding
    // APIFilt_HasAccessRight to APIFilt_IsEditable narrows nothing further.
    if ((filterBits & APIFilt_IsEditable) != 0) result = result && IsEditable(host, *element);
    if ((filterBits & APIFilt_HasAccessRight) != 0) result = result && HeldByCurrentUser(host, *guid);
    *passes = result;
    return NoError;
}

// Reads a whole word as a 1-based position in the element list: "2" gives element index 1, while
// "0", "2x" or a number above the count gives null.
StoredElement* NumberedElement(ProjectModel& model, const std::string& word)
{
    std::istringstream in(word);
    std::size_t n = 0;
    // The eof test rejects words with trailing characters after the number.
    if (!(in >> n) || !in.eof() || n < 1 || n > model.content.elements.size()) return nullptr;
    return &model.content.elements[n - 1];
}

}  // namespace

void FillSelectionServices(HostServiceTable& table)
{
    SIMHOST_SET_SERVICE(table, HostGetSelection, GetSelection);
    SIMHOST_SET_SERVICE(table, HostReserveElements, ReserveElements);
    SIMHOST_SET_SERVICE(table, HostFilterElement, FilterElement);
}

void AddSelectionVerbs(ScenarioVerbs& verbs)
{
    // Every word is resolved before the selection changes, so a bad number fails and leaves the
    // selection as it was. With no numbers the selection is cleared.
    verbs.Add("select [n ...]", [](Scenario& s, std::istringstream& args) {
        Host* host = s.GetHost();
        if (host == nullptr) return s.Fail("this action needs a started host");
        std::vector<API_Neig> chosen;
        for (std::string word; args >> word;)
        {
            const StoredElement* element = NumberedElement(host->model_, word);
            if (element == nullptr) return s.Fail("no element " + word);
            auto neig = ClearedRecord<API_Neig>();
            neig.neigID = NeigOfElementType(element->record.header.typeID);
            neig.guid = element->record.header.guid;
            chosen.push_back(neig);
        }
        // The selection is copied rather than moved, because the handler below still needs chosen.
        host->model_.selection = chosen;
        // The handler gets a pointer into the local vector, or null for an empty selection, and
        // that pointer is valid only during the call.
        if (host->selectionHandler_ != nullptr) host->selectionHandler_(chosen.empty() ? nullptr : &chosen.front());
        return true;
    });
    // Sets a reservation without the conflict check the service makes. "other" gives the element
    // to SomeoneElse's id, and "free" removes its holder.
    verbs.Add("reserve <n> me|other|free", [](Scenario& s, std::istringstream& args) {
        Host* host = s.GetHost();
        if (host == nullptr || !host->project_.teamwork.IsShared()) return s.Fail("reserve needs a teamwork project");
        std::string number, who;
        args >> number >> who;
        const StoredElement* element = NumberedElement(host->model_, number);
        // A missing number, an unknown holder word or anything left over on the line is reported
        // as a usage failure.
        if (element == nullptr || (who != "me" && who != "other" && who != "free") || !Scenario::Rest(args).empty())
            return s.FailUsage();
        Teamwork& teamwork = host->project_.teamwork;
        const API_Guid guid = element->record.header.guid;
        if (who == "free")
            teamwork.Release(guid);
        else
            teamwork.Hold(guid, who == "me" ? teamwork.CurrentUserId() : teamwork.SomeoneElse());
        return true;
    });
}

// Lists "n:holder" pairs for each reserved element in element order, for example "1:3 4:7", or
// "none". Reservations for guids that are not in the element list are not shown.
void AddSelectionFacts(const Host& host, Facts& facts)
{
    std::string text;
    const auto& elements = host.model_.content.elements;
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        const std::optional<std::int16_t> holder = host.project_.teamwork.HolderOf(elements[i].record.header.guid);
        if (holder) text += (text.empty() ? "" : " ") + std::to_string(i + 1) + ":" + std::to_string(*holder);
    }
    facts["reservations"] = text.empty() ? "none" : text;
}

}  // namespace SimHost
