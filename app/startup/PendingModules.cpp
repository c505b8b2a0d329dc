#include "app/startup/PendingModules.h"

namespace pending {

void ResetWindowLayouts() {}
void SetWindowsTopmost(bool) {}
void ApplyWindowLayout(bool) {}

}  // namespace pending
