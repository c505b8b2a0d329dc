#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One track of a CUE sheet, as the sheet reader builds it. Plain data: not locked, owned by the
// sheet that holds it.
struct CueTrack {
    std::int16_t number = -1;    // the TRACK number; -1 when reset
    std::int16_t total = -1;     // the highest TRACK number of the sheet; -1 when reset
    std::uint32_t index00Ms = 0; // INDEX 00; 0 when absent
    std::uint32_t index01Ms = 0; // INDEX 01; 0 when absent
    std::u16string performer;
    std::u16string title;
    std::u16string file;        // the FILE in force at its INDEX 01 (at its TRACK line when it
                                // has none), as the sheet spells it
    std::int32_t startMs = -1;  // -1 when reset
    std::int32_t endMs = -1;    // -1: to the end of the file

    void Reset() { *this = CueTrack(); }

    // The audio file of the track for a sheet on disk. Only when the track has a file and the
    // sheet path ends in ".cue" (any case): the file ("\" read as "/") taken as it stands when it
    // is absolute ("/..." or a drive letter "X:"), else joined to the sheet's folder; that path
    // when the engine knows its extension and it exists; otherwise the first file of the sheet's
    // folder, in sorted order, named <file title of the track's file>.<anything> with a known
    // audio extension (so a sheet naming a missing WAV finds the FLAC beside it). False, with
    // `out` empty, when nothing fits. Any thread; touches the file system.
    bool ResolveFile(std::u16string_view sheetPath, std::u16string& out) const;

    // The same inside an archive: `sheetMember` is the sheet's member name, `members` the names of
    // the archive's members. The file joined to the sheet member's folder is taken when it has a
    // known audio extension and some member equals it without regard to case; otherwise the first
    // member, in sorted order, that begins with <folder><file title>. (case-insensitive, the dot
    // included, so "CD1." never matches "CD10.flac") and has a known audio extension. `out` gets
    // the member's own spelling. False, with `out` empty, when nothing fits. Pure; any thread.
    bool ResolveMember(std::u16string_view sheetMember, std::u16string& out,
                       const std::vector<std::u16string>& members) const;
};
