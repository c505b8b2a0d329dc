#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/associations/MimeAppsList.h"
#include "app/associations/SystemMimeTypes.h"

// Which application the desktop opens a MIME type with, found as the desktop's own lookup finds it.
// The desktop reads its handler lists from every configuration and applications folder, most
// important first: in each folder the lists of the current desktop ("gnome-mimeapps.list") and
// then "mimeapps.list", and in an applications folder its mimeinfo.cache after them. For the type
// and then each type it is a sub-class of, nearest first: the default handlers of every list, then
// the applications that the lists add and the caches name, less those a list removes (which holds
// for the less important lists and the types after as well); the first of them that is installed
// opens it.

// One file of handlers, in the desktop's order.
struct HandlerLayer {
    HandlerIndex index;     // not used for the user's own list, which the caller passes
    std::string path;       // where it was read
    bool usersList = false;  // the place of the user's own list, $XDG_CONFIG_HOME/mimeapps.list
    bool cache = false;      // an applications folder's mimeinfo.cache
};

struct HandlerSources {
    MimeTypeTree tree;
    std::vector<HandlerLayer> layers;
    std::function<bool(std::string_view desktopId)> installed;
};

// The desktop id that opens the type with the user's list `list` in its place among the sources;
// `passOver` is never taken (what the type opens with without that application). Nothing when no
// application opens it. Pure.
std::optional<std::string> OpeningHandler(const HandlerIndex& list, const HandlerSources& sources,
                                          std::string_view type, std::string_view passOver = {});

// The list more important than the user's own that names default handlers for the type (a list of
// the current desktop in the user's configuration folder): the path of the first such; empty when
// the user's own list decides. Pure.
std::string OverridingList(const HandlerSources& sources, std::string_view type);

// The sources from the user's and the system's folders; an application counts as installed when
// its desktop file is in one of the applications folders, and `alwaysInstalled` (the program's
// own, which is written along with the list) always does. UI thread.
HandlerSources ReadHandlerSources(std::string_view alwaysInstalled);
