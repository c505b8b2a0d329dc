#pragma once

// The messenger's now-playing line: built from the playing track and the sharing options and sent
// to the messenger's endpoint when one exists; clear sends the empty line. UI thread.
void UpdateMsnNowPlaying(bool clear);
