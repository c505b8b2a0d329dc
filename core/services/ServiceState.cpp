#include "core/services/ServiceState.h"

#include <atomic>

namespace {

std::atomic<bool> gServicesRunning{false};
std::atomic<platform::WindowHandle> gMainWindow{platform::kNoWindow};

}  // namespace

bool AreServicesRunning() { return gServicesRunning.load(std::memory_order_acquire); }

void SetServicesRunning(bool running) { gServicesRunning.store(running, std::memory_order_release); }

void SetMainWindow(platform::WindowHandle window) { gMainWindow.store(window, std::memory_order_release); }

platform::WindowHandle GetMainWindow() { return gMainWindow.load(std::memory_order_acquire); }
