#pragma once

#include <string>
#include <string_view>

// Finding the files around a CUE sheet on disk. Any thread; these touch the file system.

// The sheet that goes with an audio file: <audio path>.cue when it exists, otherwise <folder of
// the audio><file title>.cue when it exists. The extension ".cue" is matched exactly first, then
// without regard to case. False, with `out` empty, when there is none.
bool FindCompanionCue(std::u16string& out, std::u16string_view audioPath);

// `pattern` is <folder>/<title>.*: replaced by the first file of that folder, in sorted order,
// whose name is <title>.<anything> (without regard to case), has an extension the engine knows as
// audio and is a regular file. False, with `pattern` unchanged, when none is found.
bool FindAudioByPattern(std::u16string& pattern);
