#pragma once

#include <cstdint>

class Surface;

// Without a compositing manager the desktop shows a translucent window's colours as they are,
// over black. Windows that must stay readable then flatten their picture: every pixel that is
// not fully transparent is composed over the backdrop colour and made opaque, so the window looks
// the way it would over a plain desktop of that colour. Works on the clip area, before
// premultiplying. UI thread.
void FlattenOverBackdrop(Surface& surface, std::uint32_t backdrop);
