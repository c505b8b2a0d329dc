#include "app/lists/ListViews.h"

// Every member of each view, so that a fault in one shows at build time and not in the first
// window that uses it.
template class SelectableListView<LocalList>;
template class SelectableListView<ListCollection>;
template class SelectableListView<OnlineList>;
