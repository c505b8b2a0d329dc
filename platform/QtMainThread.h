#pragma once

namespace platform {

// Qt takes the first thread that touches it for the program's main thread, and what it loads on
// that thread's account (the image plugins among it) stays tied to that thread's data until the
// program exits. A picture read or written first on a worker that then ends would leave them
// holding freed data, which corrupts the heap at exit. Wherever this is linked, the main thread
// touches Qt before main() runs; code that may be the first to use Qt on a worker calls it, which
// is also what brings it into the link.
bool QtMainThreadIsKnown();

}  // namespace platform
