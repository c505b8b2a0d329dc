#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/collections/ListRef.h"
#include "library/tracks/IdName.h"
#include "library/tracks/OnlineTrack.h"

// How the windows change the library: adding service objects, deleting and renaming lists,
// creating local lists and element radios. UI thread (the background playback protocol also adds
// and plays tracks through them on the UI thread).

// Adds the service object the track names (its id, name and owner): a track goes to the end of the
// audition list (moved there when it is in it already) and is selected; an artist, album, playlist
// or featured radio is added to its collection (or only selected when it is there) and its tab is
// selected. Other ids do nothing.
void AddOnlineItem(const OnlineTrack& item);
// The same, then plays it: a track from the audition list, a list from its current entry (only
// resumed when it is the list that plays or played last).
void AddOnlineItemAndPlay(const OnlineTrack& item);

// Removes the list from its collection, deleting its file in the local folder for playlists,
// element radios, local lists and koddrel lists, and stops the player first when it plays that list.
// When nothing is selected afterwards, the neighbour is selected. Refused (false, nothing changes)
// for built-in lists and separators, for lists in no collection, and for data that is neither a
// service id of the service's form (service lists) nor a plain file name of the list's own type
// (".locallist", ".radio").
bool DeleteList(const ListRef& ref);
// Every equal entry of the ref's collection gets the name (saved later with the stores). Nothing
// for an empty name or a ref in no collection.
void RenameList(const ListRef& ref, std::u16string_view name);

// Creates an empty "%lu.locallist" file (the Unix time, or the next of the following 29 seconds'
// numbers that is free), adds it to the local lists, selects it and the local tab and saves
// LOCAL.DAT. False when there is no local folder, all 30 names exist, or the file cannot be made.
bool CreateLocalList(std::u16string_view name);
bool CreateLocalList(std::u16string_view name, std::uint32_t unixTime);
// CreateLocalList named after the first dropped path whose file title is not empty.
bool CreateLocalListFromDrop(const std::vector<std::u16string>& paths);

// Writes a new "%lu.radio" member file (members unique by id, the station name left empty),
// adds the radio to the element radios, selects it and its tab, saves ELEMENT.DAT and plays it.
// False when there is no local folder, all 30 names exist, or the file cannot be written.
bool CreateElementRadio(std::u16string_view name, const std::vector<IdName>& members);
bool CreateElementRadio(std::u16string_view name, const std::vector<IdName>& members, std::uint32_t unixTime);
// Renames the radio and rewrites its member file with the new name and members; the current radio
// is reset first when it is this one, so that it reloads its members. False when the file cannot
// be written (or the ref's data is no plain ".radio" file name).
bool UpdateElementRadio(const ListRef& ref, std::u16string_view name, const std::vector<IdName>& members);
