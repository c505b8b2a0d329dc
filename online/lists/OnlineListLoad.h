#pragma once

#include <string_view>

#include "library/lists/OnlineList.h"

// The fixed lists of the user, named by their file in the local folder; they are never fetched.
inline constexpr std::u16string_view kAuditionListId = u"audition.playlist";
inline constexpr std::u16string_view kFavoriteListId = u"favorite.playlist";
inline constexpr std::u16string_view kBannedListId = u"banned.playlist";
bool IsFixedOnlineListId(std::u16string_view id);

// OnlineList::Load. A fixed list reads local folder + its name and is loaded afterwards even when
// the file is missing or broken (then empty): true. An album or playlist reads cache folder + its
// id: true when the file was read, else its fetch is queued: false. An empty id, or one that is
// neither a fixed list's nor of the service's form (it never reaches a path or an address), gives
// an empty loaded list: false. No data folder: false, nothing read. Any thread.
bool LoadOnlineList(OnlineList& list);
