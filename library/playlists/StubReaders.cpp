/*
 * Gives each playlist reader a body that reads nothing, leaves the output vector as it was and
 * answers NotThisFormat.
 */
#include "library/playlists/PlaylistReaders.h"

PlaylistReadStatus ReadAsxPaths(InputStream&, std::vector<std::u16string>&) { return PlaylistReadStatus::NotThisFormat; }
PlaylistReadStatus ReadM3uPaths(InputStream&, std::vector<std::u16string>&) { return PlaylistReadStatus::NotThisFormat; }
PlaylistReadStatus ReadPlsPaths(InputStream&, std::vector<std::u16string>&) { return PlaylistReadStatus::NotThisFormat; }
// The plain reader gives the same answer, so a caller that falls back to it gets no paths either.
PlaylistReadStatus ReadPlainPaths(InputStream&, std::vector<std::u16string>&) { return PlaylistReadStatus::NotThisFormat; }
PlaylistReadStatus ReadFplPaths(InputStream&, std::vector<std::u16string>&) { return PlaylistReadStatus::NotThisFormat; }
PlaylistReadStatus ReadBxblPaths(InputStream&, std::vector<std::u16string>&) { return PlaylistReadStatus::NotThisFormat; }
PlaylistReadStatus ReadWplPaths(std::string_view, std::vector<std::u16string>&) { return PlaylistReadStatus::NotThisFormat; }
PlaylistReadStatus ReadBxplPaths(std::string_view, std::vector<std::u16string>&) { return PlaylistReadStatus::NotThisFormat; }
// LocalTrack is just declared here; that is enough while the vector is passed by reference and not
// touched.
PlaylistReadStatus ReadAplTracks(std::string_view, std::vector<LocalTrack>&) { return PlaylistReadStatus::NotThisFormat; }
