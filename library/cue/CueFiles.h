#pragma once

#include <string>
#include <string_view>
#include <vector>

// Finding the files around a CUE sheet on disk. Any thread; these touch the file system.

// The sheet that goes with an audio file: <audio path>.cue when it exists, otherwise <folder of
// the audio><file title>.cue when it exists. The extension ".cue" is matched exactly first, then
// without regard to case. False, with `out` empty, when there is none.
bool FindCompanionCue(std::u16string& out, std::u16string_view audioPath);

// The names of the folder's CUE sheets (".cue" in any case), sorted as the look-ups here take them
// (A-Z as a-z, then exactly). False, with `names` empty, when the folder cannot be listed.
bool ListSheetNames(std::u16string_view folder, std::vector<std::u16string>& names);

// FindCompanionCue with the folder's sheets already listed (`sheetNames`, from ListSheetNames): the
// same choice without listing the folder again; nothing is looked for when the folder has none.
bool FindCompanionCueAmong(std::u16string& out, std::u16string_view audioPath,
                           const std::vector<std::u16string>& sheetNames);

// `pattern` is <folder>/<title>.*: replaced by the first file of that folder, in sorted order,
// whose name is <title>.<anything> (without regard to case), has an extension the engine knows as
// audio and is a regular file. False, with `pattern` unchanged, when none is found.
bool FindAudioByPattern(std::u16string& pattern);
