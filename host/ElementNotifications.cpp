// Element notifications in batches, and the undo scope that element changes need.
#include "ElementNotifications.hpp"

#include <algorithm>

#include "ServiceTable.hpp"

namespace SimHost
{

namespace
{

// The services these wrappers stand in front of. FillElementNotificationServices reads them from
// the table before it puts the wrappers in their slots. Each wrapper forwards to one of them and
// sends notices only after it returns NoError.
HostServiceSignature::HostCreateElement innerCreate = nullptr;
HostServiceSignature::HostChangeElement innerChange = nullptr;
HostServiceSignature::HostDeleteElements innerDelete = nullptr;
HostServiceSignature::HostChangeElementMemo innerChangeMemo = nullptr;
HostServiceSignature::HostEditElements innerEdit = nullptr;

// Sent as notifID to each handler of a batch, once before and once after its notices. The guid is
// null and the type is 0.
constexpr std::int32_t BatchBegins = -1;
constexpr std::int32_t BatchEnds = -2;

// A New notice goes to the first handler registered for the element's type in newElementCatches_,
// or to none. Every other kind goes to the single element observer, which may also be null.
APIElementEventHandlerProc HandlerOf(const Host& host, const ElementNotice& notice)
{
    if (notice.kind == APINotifyElement_New)
    {
        for (const auto& [type, handler] : host.newElementCatches_)
            if (type == notice.typeID) return handler;
        return nullptr;
    }
    return host.elementObserver_;
}

// The record is cleared first, so any field not set here reaches the handler as zero. Batch
// markers leave guid and type at their null defaults.
void Tell(APIElementEventHandlerProc handler, std::int32_t kind, const API_Guid& guid = APINULLGuid, API_ElemTypeID type = 0)
{
    auto notification = ClearedRecord<API_NotifyElementType>();
    notification.notifID = kind;
    notification.guid = guid;
    notification.typeID = type;
    handler(&notification);
}

// The element at the end of the list, which a creation or copy just appended.
void NoticeNew(Host& host, std::size_t countBefore, std::vector<ElementNotice>& notices)
{
    // Every element from countBefore to the end gets a New notice, so an inner call that appends
    // several elements produces several. With countBefore 10 and 12 elements after the call,
    // elements 10 and 11 are reported; if nothing was appended, nothing is.
    const auto& elements = host.model_.content.elements;
    for (std::size_t i = countBefore; i < elements.size(); ++i)
        if (auto notice = NoticeOf(host, elements[i], APINotifyElement_New)) notices.push_back(*notice);
}

void NoticeChanged(Host& host, const API_Guid& guid, std::int32_t kind, std::vector<ElementNotice>& notices)
{
    // A guid that is no longer found yields no notice rather than an error, since the inner call
    // has already done its work.
    const StoredElement* element = host.model_.Find(guid);
    if (element == nullptr) return;
    if (auto notice = NoticeOf(host, *element, kind)) notices.push_back(*notice);
}

// Refuses before the inner call unless the model allows changes, so nothing is created outside an
// undo scope. The element count is taken first because NoticeNew reports only what is appended
// after it.
GSErrCode CreateElement(HostToken token, API_Element* element, API_ElementMemo* memo)
{
    Host& host = Host::From(token);
    if (!host.model_.ChangesAllowed()) return APIERR_NEEDSUNDOSCOPE;
    const std::size_t before = host.model_.content.elements.size();
    const GSErrCode result = innerCreate(token, element, memo);
    // A failed inner call returns its own code and no notices are sent.
    if (result != NoError) return result;
    std::vector<ElementNotice> notices;
    NoticeNew(host, before, notices);
    NotifyBatch(host, notices);
    return NoError;
}

GSErrCode ChangeElement(HostToken token, API_Element* element, const API_Element* mask, const API_ElementMemo* memo,
                        std::uint64_t memoMask, bool withDelete)
{
    Host& host = Host::From(token);
    if (!host.model_.ChangesAllowed()) return APIERR_NEEDSUNDOSCOPE;
    const std::size_t before = host.model_.content.elements.size();
    const GSErrCode result = innerChange(token, element, mask, memo, memoMask, withDelete);
    if (result != NoError) return result;
    std::vector<ElementNotice> notices;
    // With withDelete the element is changed in place and keeps its guid, so it gets a Change
    // notice. Otherwise the change was made on an appended copy, which gets a New notice.
    if (withDelete)
        NoticeChanged(host, element->header.guid, APINotifyElement_Change, notices);
    else
        NoticeNew(host, before, notices);
    NotifyBatch(host, notices);
    return NoError;
}

GSErrCode DeleteElements(HostToken token, const API_Elem_Head* headers, std::int32_t count)
{
    Host& host = Host::From(token);
    if (!host.model_.ChangesAllowed()) return APIERR_NEEDSUNDOSCOPE;
    // Notices are gathered before deleting, because Find no longer sees the elements afterwards.
    // They are sent only if the deletion succeeds; null headers gather none.
    std::vector<ElementNotice> notices;
    for (std::int32_t i = 0; headers != nullptr && i < count; ++i)
        NoticeChanged(host, headers[i].guid, APINotifyElement_Delete, notices);
    const GSErrCode result = innerDelete(token, headers, count);
    if (result != NoError) return result;
    NotifyBatch(host, notices);
    return NoError;
}

GSErrCode ChangeElementMemo(HostToken token, const API_Guid* guid, std::uint64_t memoMask, const API_ElementMemo* memo)
{
    Host& host = Host::From(token);
    if (!host.model_.ChangesAllowed()) return APIERR_NEEDSUNDOSCOPE;
    const GSErrCode result = innerChangeMemo(token, guid, memoMask, memo);
    if (result != NoError) return result;
    std::vector<ElementNotice> notices;
    // The memo is changed in place, so the element keeps its guid and gets a Change notice.
    NoticeChanged(host, *guid, APINotifyElement_Change, notices);
    NotifyBatch(host, notices);
    return NoError;
}

GSErrCode EditElements(HostToken token, const API_Neig* neigs, std::int32_t count, const API_EditPars* pars)
{
    Host& host = Host::From(token);
    if (!host.model_.ChangesAllowed()) return APIERR_NEEDSUNDOSCOPE;
    const std::size_t before = host.model_.content.elements.size();
    const GSErrCode result = innerEdit(token, neigs, count, pars);
    if (result != NoError) return result;
    std::vector<ElementNotice> notices;
    // Edited in place, every listed guid gets an Edit notice. Edited as copies, the appended
    // elements get New notices instead.
    if (pars->withDelete)
    {
        for (std::int32_t i = 0; i < count; ++i) NoticeChanged(host, neigs[i].guid, APINotifyElement_Edit, notices);
    }
    else
    {
        NoticeNew(host, before, notices);
    }
    NotifyBatch(host, notices);
    return NoError;
}

}  // namespace

// A New notice is kept for any element; other kinds only for an element whose observed flag is
// set. Any notice is kept only when a handler would receive it.
std::optional<ElementNotice> NoticeOf(const Host& host, const StoredElement& element, std::int32_t kind)
{
    const ElementNotice notice {element.record.header.guid, element.record.header.typeID, kind};
    if (kind != APINotifyElement_New && !element.observed) return std::nullopt;
    if (HandlerOf(host, notice) == nullptr) return std::nullopt;
    return notice;
}

void NotifyBatch(Host& host, const std::vector<ElementNotice>& notices)
{
    // An empty batch sends nothing, not even the batch markers, and does not enter the
    // notification state.
    if (notices.empty()) return;
    // Each handler is listed once, in the order its first notice appears, so it gets exactly one
    // begin and one end around the batch.
    std::vector<APIElementEventHandlerProc> handlers;
    for (const ElementNotice& notice : notices)
    {
        const APIElementEventHandlerProc handler = HandlerOf(host, notice);
        if (handler != nullptr && std::find(handlers.begin(), handlers.end(), handler) == handlers.end())
            handlers.push_back(handler);
    }
    // For three notices handled by A, B and A in that order, the calls are: A begin, B begin, A
    // notice, B notice, A notice, A end, B end.
    host.model_.EnterNotification();
    for (const APIElementEventHandlerProc handler : handlers) Tell(handler, BatchBegins);
    for (const ElementNotice& notice : notices)
        if (const APIElementEventHandlerProc handler = HandlerOf(host, notice))
            Tell(handler, notice.kind, notice.guid, notice.typeID);
    for (const APIElementEventHandlerProc handler : handlers) Tell(handler, BatchEnds);
    host.model_.LeaveNotification();
}

// Reads the slots' current entries as the inner services before overwriting them. It must
// therefore run once, after those slots hold the services being wrapped. A second run would take
// its own wrappers as the inner services.
void FillElementNotificationServices(HostServiceTable& table)
{
    const auto slot = [&table](HostSlot s) { return table[static_cast<std::size_t>(s)]; };
    innerCreate = reinterpret_cast<HostServiceSignature::HostCreateElement>(slot(HostSlot::HostCreateElement));
    innerChange = reinterpret_cast<HostServiceSignature::HostChangeElement>(slot(HostSlot::HostChangeElement));
    innerDelete = reinterpret_cast<HostServiceSignature::HostDeleteElements>(slot(HostSlot::HostDeleteElements));
    innerChangeMemo = reinterpret_cast<HostServiceSignature::HostChangeElementMemo>(slot(HostSlot::HostChangeElementMemo));
    innerEdit = reinterpret_cast<HostServiceSignature::HostEditElements>(slot(HostSlot::HostEditElements));
    SIMHOST_SET_SERVICE(table, HostCreateElement, CreateElement);
    SIMHOST_SET_SERVICE(table, HostChangeElement, ChangeElement);
    SIMHOST_SET_SERVICE(table, HostDeleteElements, DeleteElements);
    SIMHOST_SET_SERVICE(table, HostChangeElementMemo, ChangeElementMemo);
    SIMHOST_SET_SERVICE(table, HostEditElements, EditElements);
}

}  // namespace SimHost
