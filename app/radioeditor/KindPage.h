#pragma once

#include <cstdint>
#include <string>

#include "app/radioeditor/EditorResultList.h"
#include "app/radioeditor/TopHitsGrid.h"
#include "gui/controls/SearchBox.h"
#include "gui/elements/GuiContainer.h"

// One kind's side of the element-radio editor: a search box over either the kind's top hits or,
// while the box holds text, its search results. A member of the editor; UI thread only.
class KindPage : public GuiContainer {
public:
    void Create(std::int32_t kind, GuiContainer* parent);
    void Destroy();
    bool IsSearching() const { return searching_; }
    SearchBox& Box() { return box_; }
    EditorResultList& Results() { return results_; }
    TopHitsGrid& Grid() { return grid_; }

    void OnSize() override;
    // The box's text changed.
    void OnEditNotify(GuiWidget* child) override;

private:
    void Place();

    std::int32_t kind_ = 0;
    bool searching_ = false;
    bool created_ = false;
    // The search text, kept from one opening to the next.
    std::u16string keptText_;
    SearchBox box_;
    EditorResultList results_;
    TopHitsGrid grid_;
};
