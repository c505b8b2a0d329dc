#pragma once

#include "gui/lists/SelectableListView.h"
#include "library/collections/ListCollection.h"
#include "library/lists/LocalList.h"
#include "library/lists/OnlineList.h"

// The list views of the program's list types, compiled once (ListViews.cpp) and only named here.
extern template class SelectableListView<LocalList>;
extern template class SelectableListView<ListCollection>;
extern template class SelectableListView<OnlineList>;

using LocalListView = SelectableListView<LocalList>;
using CollectionListView = SelectableListView<ListCollection>;
using OnlineListView = SelectableListView<OnlineList>;
