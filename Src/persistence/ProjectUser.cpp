/*
 * Finds the user who works in the project through two host requests. Current returns an empty
 * user, with the null GUID and no name, when the project is not teamwork, a request fails or the
 * project's user id is not in the sharing list.
 */
#include "persistence/ProjectUser.hpp"

#include <algorithm>
#include <iterator>

#include "API/AddOnInterface.hpp"

namespace
{

// The login name ends at its terminator or at the end of its field.
GS::UniString LoginNameOf(const API_UserInfo& user)
{
    const char16_t* begin = std::begin(user.loginName);
    // The field is a fixed array, so a name without a terminator takes the whole array; "abc"
    // followed by a terminator gives three units.
    const char16_t* end = std::find(begin, std::end(user.loginName), u'\0');
    return GS::UniString::FromUtf16(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

ProjectUser ProjectUser::Current()
{
    ProjectUser current;
    auto project = ClearedRecord<API_ProjectInfo>();
    if (HostEnvironmentRequest(FourCC("PROJ"), &project, nullptr) != NoError || !project.teamwork) return current;
    auto sharing = ClearedRecord<API_SharingInfo>();
    if (HostEnvironmentRequest(FourCC("SHAR"), &sharing, nullptr) != NoError) return current;
    // The user count is clamped between zero and the array size: a negative nUsers lists none, and
    // a count larger than the array lists the whole array.
    const std::size_t listed = std::min(sharing.users.size(), static_cast<std::size_t>(std::max(sharing.nUsers, 0)));
    for (std::size_t i = 0; i < listed; ++i)
    {
        const API_UserInfo& user = sharing.users[i];
        // There is no break, so if several entries carry the same id, the last one wins.
        if (user.userId != project.userId) continue;
        current.guid = APIGuid2GSGuid(user.guid);
        current.name = LoginNameOf(user);
    }
    return current;
}

bool ProjectUser::InTeamworkProject()
{
    auto project = ClearedRecord<API_ProjectInfo>();
    return HostEnvironmentRequest(FourCC("PROJ"), &project, nullptr) == NoError && project.teamwork;
}
