#pragma once

// Where the equaliser plugs into the modules around it: the "eq" settings group, the player's
// apply command and the output thread's equaliser hooks.

// Sets the three links. Runs once before main (from this module's own registration); calling it
// again changes nothing.
void InstallEqualizerLinks();

// A host application's run plays without the equaliser: clears the enable switch just read from
// the settings (the apply command that follows turns the filters off). UI thread.
void SwitchEqualizerOff();
