#pragma once

#include <cstdint>
#include <string_view>

#include "library/collections/ListRef.h"
#include "library/lists/FocusableList.h"

// Which of the eight process-wide collections a ListCollection is; it decides what a change of
// the selection opens and announces.
enum class CollectionRole {
    Tabs,
    Albums,
    ArtistRadios,
    ElementRadios,
    KoddrelLists,
    LocalLists,
    Playlists,
    FeaturedRadios,
    Other,  // a collection of no role (tests, tools): announces nothing
};

// A list of ListRefs. Each member takes the collection's lock as ItemList says.
class ListCollection : public FocusableList<ListRef> {
public:
    explicit ListCollection(CollectionRole role = CollectionRole::Other) : role_(role) {}

    CollectionRole Role() const { return role_; }

    // Add with the unique test, then Select of the resulting index (so an equal entry already
    // there is only selected). Gives the index.
    int AddAndSelect(const ListRef& ref);
    // The first index of that kind, -1 when none. Locked.
    int FindKind(std::uint8_t kind) const;
    // The first index whose sub is LIST_SUB_DEFAULT, -1 when none. Locked.
    int FindDefault() const;
    // Selects the first entry of that kind when there is one (switches tabs on gTabs).
    void SelectKind(std::uint8_t kind);
    // The kind of the first selected entry, LIST_KIND_NONE when none. Locked.
    std::uint8_t GetSelectedKind() const;
    // A copy of the first selected entry; an empty ref when none. Locked.
    ListRef GetSelectedEntry() const;
    // Every entry equal to `ref` gets the name; the collection is marked modified. Locked.
    void RenameEqual(const ListRef& ref, std::u16string_view name);

protected:
    // Opens the list the new selection names and posts the matching notification (see the .cpp).
    void OnSelectionChanged() override;

private:
    CollectionRole role_;
};
