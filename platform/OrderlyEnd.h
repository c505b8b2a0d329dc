#pragma once

namespace platform {

// The program's own end (save what it saves, stop every thread of its services), for an end it did
// not choose: a library that ends the process with exit() from under the running program, as Qt
// does when the connection to the X server breaks. Set once by the entry, on the UI thread; the
// function must be safe to run again after the program's own end has run.
void SetOrderlyEnd(void (*end)());
// Makes the next exit() of the process run the orderly end first, before every exit handler
// registered so far (static destructors included), and then end the process at once with status 0:
// no static state is destroyed under threads that may still run. The end runs on the UI thread
// only; an exit() from another thread, or from inside the end itself, ends the process at once.
// Takes effect once, however often it is called. Any thread.
void RunOrderlyEndAtExit();

}  // namespace platform
