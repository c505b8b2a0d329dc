#pragma once

// The Qt application of a test that draws text or asks for fonts without a desktop of its own: made
// on the offscreen platform whatever the environment says (no display at all, or the user's), so
// that the test needs nothing set up around it and draws the same everywhere. Does nothing when
// the process has its application already. True when a GUI application exists on this thread.
bool EnsureOffscreenGuiApplication();
