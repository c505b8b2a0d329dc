#pragma once

// Starts reading the default local list's file where the data folders will be set up, so that the
// largest file of the start is parsed on another core while the windowing system comes up; the
// services' start takes it when it opens that list (or drops it). UI thread, before the services
// start.
void ReadDefaultListAhead();
