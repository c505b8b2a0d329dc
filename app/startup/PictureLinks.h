#pragma once

// The picture modules' part of the service start and stop. UI thread.

// The player's track-open link gets the now-playing picture slots, and the bitmap caches the
// skin's default picture for their placeholders.
void InstallPictureLinks();
// Once the services flag is clear: waits for the now-playing picture worker, then for the picture
// fetch worker it may have started, and joins both.
void JoinPictureWorkers();
