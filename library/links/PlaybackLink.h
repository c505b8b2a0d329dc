#pragma once

class ListRef;

// The library's way to the player (the engine lies above the library): what the library operations
// ask of it. Filled in once at start with plain functions; until then each call does nothing and
// IsLastPlayedList is false. Called on the UI thread (the library operations) and the player thread.
struct PlaybackLink {
    // Start the playing local list, album or playlist at the index (-1: its current entry).
    void (*playLocalListAt)(int index) = nullptr;
    void (*playAlbumAt)(int index) = nullptr;
    void (*playPlaylistAt)(int index) = nullptr;
    // Start the list the ref names at the index (-1: its current entry).
    void (*playListRef)(const ListRef& ref, int index) = nullptr;
    void (*requestPlay)() = nullptr;
    void (*requestStop)() = nullptr;
    // Whether the ref names the list that plays or played last.
    bool (*isLastPlayedList)(const ListRef& ref) = nullptr;
};

void SetPlaybackLink(const PlaybackLink& link);

void PlaybackPlayLocalListAt(int index);
void PlaybackPlayAlbumAt(int index);
void PlaybackPlayPlaylistAt(int index);
void PlaybackPlayListRef(const ListRef& ref, int index);
void PlaybackRequestPlay();
void PlaybackRequestStop();
bool PlaybackIsLastPlayedList(const ListRef& ref);
