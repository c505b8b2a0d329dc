#pragma once

#include <string>

#include "gui/elements/GuiWidget.h"

class BitmapCache;

// The page's picture in the browser's left column, 140 px wide with a fading reflection below it.
// A member of the browser window; UI thread only.
class InfoPictureColumn : public GuiWidget {
public:
    static constexpr std::int32_t kWidth = 200;
    static constexpr std::int32_t kPicture = 140;
    static constexpr std::int32_t kReflection = 60;

    void SetSource(BitmapCache* cache, std::u16string_view id);
    void Paint() override;

private:
    BitmapCache* cache_ = nullptr;
    std::u16string id_;
};
