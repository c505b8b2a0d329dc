#pragma once

#include <cstddef>
#include <cstdint>

class GuiWindow;

// The windows that want the desktop blurred behind their translucent parts (every docking window
// and the caption bar of every framed window), and the blur requests made for them. The list is
// used on the UI thread; its ByteLock only keeps other threads out while it is walked.
namespace BlurList {

// Nothing unless the window's blurEnabled is set; appends it unless present.
void Add(GuiWindow* window);
// Removes it when present.
void Remove(GuiWindow* window);
bool Contains(const GuiWindow* window);
std::size_t Count();

}  // namespace BlurList

namespace Aero {

// Nothing without a native window, with blurEnabled clear or without composition. With the
// theme's vista_aero on, asks for the blur over the window's region (the whole window without
// one); with it off, asks for no blur. UI thread.
void ApplyBlurBehind(GuiWindow& window);
// ApplyBlurBehind for every listed docking-capable window (after vista_aero was toggled).
void ApplyToAll();

// Whether the translucent windows have glass behind them: the desktop blurs behind the windows
// that ask and the theme's vista_aero is on. UI thread.
bool IsGlassOn();
// The border colour the translucent windows paint their body, caption and glows with: the
// theme's while glass is on, else Theme::BorderColorWithoutGlass. UI thread.
std::uint32_t PaintedBorderColor();

}  // namespace Aero
