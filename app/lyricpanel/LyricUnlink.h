#pragma once

class LocalList;
class LocalTrack;

// 取消歌词关联 of the lyric panel's and the mini lyric bar's menus, for the playing list's current
// entry. UI thread.

// Whether the entry has a lyric to unlink: a lyric path of its own, or, while it plays, lyrics
// shown for it that the lookup found (beside the file, in the lyric folder, in its tags).
bool HasLyricToUnlink(const LocalTrack& entry);

// The entry's lyric path is emptied and the entry marked unlinked (LocalList::UnlinkLyric), so
// that the next play neither finds the same lyric by its name nor downloads it again; when it is
// the playing entry, its lyrics go at once.
void UnlinkEntryLyric(LocalList& list, const LocalTrack& entry);
