/*
 * Defines the wheel hook's release as a call without effect.
 */
#include "app/hotkeys/MouseWheelHook.h"

void RemoveMouseHook() {}
