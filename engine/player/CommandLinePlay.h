#pragma once

#include <string_view>

// A path given on the command line or handed over by a second start, played at once: it is added
// to the default local list as list filling adds a path (a folder, archive, CUE sheet or playlist
// gives its entries; an equal entry already there is reused) and that list starts at the first.
// Until the music list window exists this is what the start-up calls for it; with
// `quitWhenListEnds` the program closes its main window once the list has played to its end, so
// that `kelvaro FILE` with no window plays the file and exits. UI thread; false when the default
// local list does not exist (the library was not built).
bool PlayCommandLinePath(std::u16string_view path, bool quitWhenListEnds);
