/*
 * Keeps the decoded bitmaps in one static struct and fills it on demand: an accessor that finds
 * its bitmap empty loads the whole set, then returns whatever is there. The small loading strip is
 * derived from the full one and cached beside it.
 */
#include "gui/skin/Skin.h"

#include "gui/image/ImageLoad.h"
#include "gui/surface/Surface.h"

namespace Skin {
namespace {

struct Bitmaps {
    Surface gui10, gui15, gui25, loading, loadingSmall;
};

// Process-wide, kept until the process ends; UI thread only.
Bitmaps& All() {
    static Bitmaps bitmaps;
    return bitmaps;
}

Surface& Loaded(Surface& surface) {
    if (surface.IsEmpty()) LoadAll();
    return surface;
}

}  // namespace

void LoadAll() {
    LoadSurfaceFromResource(All().gui10, "GUI10", u"GUI10.RLE");
    LoadSurfaceFromResource(All().gui15, "GUI15", u"GUI15.RLE");
    LoadSurfaceFromResource(All().gui25, "GUI25", u"GUI25.RLE");
    LoadSurfaceFromResource(All().loading, "LOADING", u"LOADING.RLE");
}

Surface& Gui10() { return Loaded(All().gui10); }
Surface& Gui15() { return Loaded(All().gui15); }
Surface& Gui25() { return Loaded(All().gui25); }
Surface& Loading() { return Loaded(All().loading); }

Surface& LoadingSmall() {
    Surface& small = All().loadingSmall;
    if (small.IsEmpty()) {
        Surface& loading = Loading();
        if (loading.IsEmpty()) return small;
        // Selecting a cell through an ImageRef leaves the clip on that cell, so it is widened for
        // the copy to take the whole strip.
        loading.SetClipRect(0, 0, loading.Width(), loading.Height());
        loading.CopyTo(small);
        small.HalveSize();
    }
    return small;
}

}  // namespace Skin
