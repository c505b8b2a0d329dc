/*
 * Keeps the engine's functions in one global and forwards calls to them, answering false or null
 * while a pointer is unset.
 */
#include "library/cue/CueMediaLink.h"

#include "core/io/InputStream.h"

namespace {

// Plain function pointers (constant-initialised, nothing to destroy).
CueMediaLink gLink;

}  // namespace

// A plain copy without a lock, so it has to happen before other threads read the link.
void SetCueMediaLink(const CueMediaLink& link) { gLink = link; }

bool CueIsAudioPath(std::u16string_view path) { return gLink.isAudioPath && gLink.isAudioPath(path); }

std::unique_ptr<InputStream> CueOpenMember(std::u16string_view package, std::u16string_view member) {
    if (!gLink.openMember) return nullptr;
    return gLink.openMember(package, member);
}

bool CueProbeDurationMs(std::u16string_view file, std::u16string_view package,
                        std::int64_t& durationMs) {
    // Cleared first so that the caller gets 0 when no probe is set.
    durationMs = 0;
    return gLink.probeDurationMs && gLink.probeDurationMs(file, package, durationMs);
}
