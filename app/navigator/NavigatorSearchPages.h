#pragma once

#include <array>

#include "app/navigator/SearchResultView.h"
#include "gui/elements/GuiContainer.h"
#include "online/search/SearchKinds.h"

// A result page of the navigator: the left button plays the result, the right one adds it to the
// library, a click on the text opens its information page and a double click plays it.
class NavigatorResultList : public SearchResultView {
public:
    void ActivateItem(int row, int button) override;
    bool DoubleClickItem(int row) override;
};

// The navigator's six result pages, one per search kind (the tab bar shows the first three), each
// as large as the container. UI thread only.
class NavigatorSearchPages : public GuiContainer {
public:
    // Every page made in the container, the container added to the parent and the tick.
    void Create(GuiContainer* parent);
    void Destroy();

    // The page's first results are asked for when it has none; it shows and the others hide.
    void ShowPage(int tab);
    // Every page back to its top (a new search text).
    void ResetScroll();

    NavigatorResultList& Page(int kind) { return pages_[static_cast<std::size_t>(kind)]; }
    // The page that shows, or -1.
    int ShownPage() const;

    void OnSize() override;

private:
    std::array<NavigatorResultList, kSearchKindCount> pages_;
};
