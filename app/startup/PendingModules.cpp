#include "app/startup/PendingModules.h"

#include "core/text/TextConvert.h"
#include "core/util/Log.h"

namespace pending {

void ResetWindowLayouts() {}
void SetWindowsTopmost(bool) {}
void ApplyWindowLayout(bool) {}
void RemoveKeyboardHook() {}
void RemoveMouseHook() {}

}  // namespace pending
