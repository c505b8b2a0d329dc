#pragma once

#include <memory>
#include <string_view>

#include "platform/TextRenderer.h"

// The fixed-advance fake behind UseFakeTextForTesting; for TextRenderer.cpp only.
namespace platform {

bool IsFakeTextOn();
bool FakeHasFamily(std::string_view family);
std::unique_ptr<Font> CreateFakeFont(std::string_view family, float pixelSize, bool bold);

}  // namespace platform
