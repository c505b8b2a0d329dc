#pragma once

#include "platform/SecretKeyFile.h"

namespace platform {

enum class SecretServiceResult {
    Ok,
    NotStored,    // the service answered but holds no key (and none was to be made)
    Unavailable,  // no session bus, no service, or no answer within the time-out
};

// The data key kept by the desktop's Secret Service (item with the attribute purpose=data-key of
// the program's schema), fetched over the session bus. With `create`, a missing key is made and
// stored in the default collection. Each call to the service is cancelled after timeoutMs, so a
// service that does not answer (or waits for the user to unlock it) costs at most that long.
// Without a session bus address nothing is attempted (no bus is started). Any thread; blocks.
SecretServiceResult FetchSecretServiceKey(bool create, unsigned timeoutMs, SecretKey& key);

}  // namespace platform
