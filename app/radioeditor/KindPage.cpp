/*
 * Swaps one area between the top hits grid and the result list, depending on whether the box holds
 * non-blank text. Create makes that choice once from the kept text, and OnEditNotify makes it
 * again at an edit, also starting the search. searching_ records which of the two is showing.
 */
#include "app/radioeditor/KindPage.h"

#include "online/search/Search.h"
#include "online/service/ServiceIds.h"

void KindPage::Create(std::int32_t kind, GuiContainer* parent) {
    kind_ = kind;
    if (parent) parent->AddChild(this);
    box_.SetBounds(20, 10, 120, SearchBox::kHeight);
    box_.Create(this);
    std::u16string placeholder = u"搜索别的";
    placeholder += GetServiceKindLabel(kind);
    box_.SetPlaceholder(placeholder.c_str());
    box_.SetText(keptText_);
    results_.Create(kind, this);
    grid_.Create(kind, this);
    // Until this is set OnSize leaves the children alone, as a page gets its bounds before they
    // are created; the Place call below makes up for it.
    created_ = true;
    Place();
    // The search state outlives the dialog: a text kept in the box shows its results again.
    searching_ = box_.HasNonBlankText();
    if (searching_) {
        results_.Show();
        grid_.Hide();
    } else {
        results_.Hide();
        grid_.Show();
    }
}

void KindPage::Destroy() {
    keptText_ = box_.Text();
    box_.Destroy();
    results_.Destroy();
    grid_.Destroy();
    created_ = false;
    Detach();
}

void KindPage::Place() {
    results_.SetBounds(1, 36, w_ - 1, h_ - 41);
    grid_.SetBounds(0, 40, w_, h_ - 40);
}

void KindPage::OnSize() {
    if (created_) Place();
}

void KindPage::OnEditNotify(GuiWidget* child) {
    if (child != &box_) return;
    searching_ = box_.HasNonBlankText();
    if (searching_) {
        // A new text starts at the top, not at the scroll position of the search before.
        results_.Reset();
        results_.Show();
        grid_.Hide();
        SearchKind(kind_, box_.Text().c_str());
    } else {
        results_.Hide();
        grid_.Show();
    }
}
