#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Thread.h"

class LocalList;
class LocalTrack;

// The list-filling requests of the UI: one worker thread per kind (path, drop, add files, add
// folder), at idle priority, while the UI thread waits in a loop that keeps the windows alive
// (pump the messages, tick the toolkit, sleep 1 ms) and then saves the target list. A request
// of a kind whose worker runs is not queued. Pickers open on the UI thread before the worker
// starts. The UI thread never holds a list lock while it waits; the workers change the list
// under its lock, so the views repaint with the new entries as they come.
//
// Every function here is for the UI thread unless it says otherwise.

// Selects the local tab and the default local list (which displays it) and adds the path to the
// displayed list. Nothing when there is no default list.
void AddPathToDefaultList(std::u16string_view path);
// The path worker: a folder is counted and added (archives as "folder_scan_package" says),
// anything else goes to AddPathToList with playlists allowed; then the list plays from the first
// entry added, unless a path was added less than a second before (so of several paths arriving
// at once only the first plays). Returns at once, dropping the path, when a path worker runs.
void AddPathInWorker(std::u16string_view path, std::shared_ptr<LocalList> list);
// Forgets when the path worker last added a path, so that the next one plays. For tests, which
// each start their clock again in one process.
void ResetPathAutoplayForTesting();
// The same for several paths at once, as one run of the path worker (each path as if it came
// alone), without saving: whoever hands over a run of paths saves once they are all in. Gives the
// list they went to; null, with nothing added, when there is no default list or a path worker runs.
// `taken`, if given, gets how many of the paths (the empty ones left out) the worker got to before
// the program stopped filling; 0 when it gives null.
std::shared_ptr<LocalList> AddPathsToDefaultList(std::vector<std::u16string> paths,
                                                 std::size_t* taken = nullptr);
// The same on the calling thread, without the path worker and without playing: for the end of a
// run, when paths already answered as taken must still reach the list. Saves nothing; the list
// they went to, null when there is no default list.
std::shared_ptr<LocalList> AddPathsToDefaultListNow(const std::vector<std::u16string>& paths);

// Dropped paths (folders and files). The default-list form selects the default list first; the
// displayed-list form does nothing without a displayed local list. Every folder is counted, then
// in drop order folders are added and files go to AddPathToList with playlists allowed; the list
// plays from the first entry added. A drop that comes while another is being added is dropped,
// but the wait still happens.
void AddDropToDefaultList(const std::vector<std::u16string>& paths);
void AddDropToDisplayedList(const std::vector<std::u16string>& paths);
void AddHdropDrop(std::shared_ptr<LocalList> list, const std::vector<std::u16string>& paths);

// The add-files and add-folder pickers for the displayed local list (titled "添加文件" and
// "添加文件夹"); what was picked is added by a worker, and the first entry added is selected
// (nothing plays). Nothing without a displayed local list or a picker.
void ShowAddFilesDialog(std::uintptr_t owner);
void ShowAddFolderDialog(std::uintptr_t owner);
void RunAddFilesDialog(std::uintptr_t owner, std::shared_ptr<LocalList> list);
void RunAddFolderDialog(std::uintptr_t owner, std::shared_ptr<LocalList> list);

// SaveIfModified of the displayed local list.
void SaveDisplayedLocalList();

// A file dropped on an entry (the lyric and picture panels): the first ".lrc" becomes the entry's
// lyric (loaded at once when the entry plays), or else the first picture (".bmp", ".gif", ".png",
// ".jpg", ".jpeg") its album picture, with the artist picture cleared (when the entry plays the
// now-playing pictures become this file and NOTIFY_NOW_PLAYING_CHANGED is posted with 1). Other
// files are passed over. Returns the number of dropped files. Any thread.
int AttachDroppedFileToTrack(LocalList& list, const LocalTrack& entry, const std::vector<std::u16string>& paths);

// The background duration refresh: an entry painted without a duration is queued once (the
// caller's entry gets TRACK_INFO_DURATION_QUEUED; an equal entry already queued is not queued
// again) and an idle thread opens each queued entry like the player and writes the duration (and
// only that, clearing the queued mark) back into the playing and the displayed local list. The
// thread ends when the queue is empty or the services stop. UI thread (painting).
void QueueDurationRefresh(LocalTrack& entry);

// True while any list-filling worker or the duration refresh runs (the service stop waits for
// them); the second form asks for the four request workers alone. Any thread. The request workers
// are joined by the UI wait that follows each start; the first form joins a duration refresh that
// has ended, so a finished thread is never left for the process's exit (or a forked child) to join.
bool AreFillingWorkersRunning();
bool AreUiFillingWorkersRunning();

// The priority of the workers (the duration refresh too) started from now on (idle unless changed). Tools and tests that
// must not wait for an idle machine set Normal.
void SetFillingWorkerPriority(platform::ThreadPriority priority);
platform::ThreadPriority GetFillingWorkerPriority();

// The worker steps without a thread, for the command line and tools: a folder counted and added
// (archives as "folder_scan_package" says), anything else through AddPathToList with playlists
// allowed. Any thread; the index of the first entry added or found, -1 when none.
int AddPathOrFolderToList(LocalList& list, std::u16string_view path);
