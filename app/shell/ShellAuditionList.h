#pragma once

#include <memory>
#include <string_view>

class OnlineList;

// The background run's audition list: held in memory for the run only and never written, so that
// a host's tracks play without the user's lists (which the background run does not load) and
// without touching the user's own audition list. UI thread.

// Moves the track to the end of the list and plays it there. False when the list cannot be made.
bool PlayInShellAuditionList(std::u16string_view trackId);
// The list, or null before the first request.
std::shared_ptr<OnlineList> ShellAuditionList();
// Lets go of the list at the end of the run.
void ReleaseShellAuditionList();
