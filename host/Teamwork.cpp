/*
 * Holds the simulated teamwork state: whether the project is shared, the current user's id, the
 * known users and the reservations as guid-user pairs. SetCurrentUser is the only method shown
 * here that makes a project shared; it adds each id once, and later calls only rename the user.
 * Hold and Release keep at most one pair per guid, so HolderOf's linear search finds the element's
 * holder. FillProjectInfo and FillSharingInfo copy this state into API records, and SomeoneElse
 * picks an id other than the current user's.
 */
#include "Teamwork.hpp"

#include <algorithm>
#include <climits>
#include <iterator>

namespace SimHost
{

void Teamwork::SetCurrentUser(std::int16_t id, const std::string& name)
{
    shared_ = true;
    currentUser_ = id;
    // A known id is renamed in place and keeps its guid.
    const auto known = std::find_if(users_.begin(), users_.end(), [id](const TeamworkUser& u) { return u.id == id; });
    if (known != users_.end())
    {
        known->name = name;
        return;
    }
    users_.push_back({id, GuidOfUser(id), name});
}

void Teamwork::FillProjectInfo(API_ProjectInfo& info) const
{
    info.teamwork = shared_;
    info.userId = shared_ ? currentUser_ : 0;
}

GSErrCode Teamwork::FillSharingInfo(API_SharingInfo& info) const
{
    // The record is cleared before the solo check, so a solo project yields an empty record along
    // with APIERR_GENERAL.
    info = ClearedRecord<API_SharingInfo>();
    if (!shared_) return APIERR_GENERAL;
    for (const TeamworkUser& user : users_)
    {
        auto entry = ClearedRecord<API_UserInfo>();
        const std::u16string name = GS::Utf8ToUtf16(user.name);
        // Long names are cut so that the cleared entry keeps a terminating zero.
        const std::size_t units = std::min(name.size(), std::size(entry.loginName) - 1);
        std::copy_n(name.begin(), units, entry.loginName);
        entry.guid = user.guid;
        entry.userId = user.id;
        info.users.push_back(entry);
    }
    info.nUsers = static_cast<std::int32_t>(info.users.size());
    return NoError;
}

// Built from fixed parts with the id's two bytes placed last, so each id always maps to the same
// guid and distinct ids to distinct guids.
API_Guid Teamwork::GuidOfUser(std::int16_t id)
{
    GS::Guid::Parts parts;
    parts.data1 = 0x7EA30000;
    parts.data3 = 0x4000;
    parts.data4[0] = 0x80;
    parts.data4[6] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(id) >> 8);
    parts.data4[7] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(id) & 0xFF);
    return GSGuid2APIGuid(GS::Guid(parts));
}

std::optional<std::int16_t> Teamwork::HolderOf(const API_Guid& guid) const
{
    for (const auto& [held, user] : reservations_)
        if (held == guid) return user;
    return std::nullopt;
}

void Teamwork::Hold(const API_Guid& guid, std::int16_t user)
{
    // Releasing first keeps a single pair per guid. Holding an element again moves its pair to the
    // end.
    Release(guid);
    reservations_.emplace_back(guid, user);
}

void Teamwork::Release(const API_Guid& guid)
{
    reservations_.erase(
        std::remove_if(reservations_.begin(), reservations_.end(), [&guid](const auto& r) { return r.first == guid; }),
        reservations_.end());
}

std::int16_t Teamwork::SomeoneElse() const
{
    for (const TeamworkUser& user : users_)
        if (user.id != currentUser_) return user.id;
    // With no other user known, the id one above the current one is returned, wrapping 32767 to 0,
    // so it always differs. For example, user 5 alone gives 6.
    return static_cast<std::int16_t>(currentUser_ == SHRT_MAX ? 0 : currentUser_ + 1);
}

}  // namespace SimHost
