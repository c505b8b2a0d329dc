#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/associations/MimeAppsList.h"
#include "app/associations/SystemMimeTypes.h"

// Which application the desktop opens a MIME type with, found as the desktop's own lookup finds it:
// for the type and then each type it is a sub-class of, nearest first, the user's default
// handlers, then the applications that list the type (the user's added associations and the
// applications folders' mimeinfo.cache, less the user's removed associations, which hold for the
// types after as well); the first of them that is installed opens it.

struct HandlerSources {
    MimeTypeTree tree;
    std::vector<HandlerIndex> caches;  // the applications folders' mimeinfo.cache, the user's first
    std::function<bool(std::string_view desktopId)> installed;
};

// The desktop id that opens the type with the user's list `list`; `passOver` is never taken (what
// the type opens with without that application). Nothing when no application opens it. Pure.
std::optional<std::string> OpeningHandler(const HandlerIndex& list, const HandlerSources& sources,
                                          std::string_view type, std::string_view passOver = {});

// The sources from the user's and the system's data folders; an application counts as installed
// when its desktop file is in one of their applications folders, and `alwaysInstalled` (the
// program's own, which is written along with the list) always does. UI thread.
HandlerSources ReadHandlerSources(std::string_view alwaysInstalled);
