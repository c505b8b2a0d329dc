#pragma once

#include <jack/jack.h>

namespace platform {

// libjack's entry points that the JACK output calls, loaded when the program first asks for JACK
// rather than at every start: the library links Berkeley DB, and each client it opens sets up the
// server's metadata database, which the first window needs none of.
struct JackCalls {
    jack_client_t* (*client_open)(const char*, jack_options_t, jack_status_t*, ...);
    int (*client_close)(jack_client_t*);
    void (*set_error_function)(void (*)(const char*));
    void (*set_info_function)(void (*)(const char*));
    jack_nframes_t (*get_sample_rate)(jack_client_t*);
    jack_port_t* (*port_register)(jack_client_t*, const char*, const char*, unsigned long, unsigned long);
    int (*set_process_callback)(jack_client_t*, JackProcessCallback, void*);
    void (*on_shutdown)(jack_client_t*, JackShutdownCallback, void*);
    int (*activate)(jack_client_t*);
    int (*deactivate)(jack_client_t*);
    const char** (*get_ports)(jack_client_t*, const char*, const char*, unsigned long);
    int (*connect)(jack_client_t*, const char*, const char*);
    const char* (*port_name)(const jack_port_t*);
    void* (*port_get_buffer)(jack_port_t*, jack_nframes_t);
    void (*free)(void*);
};

// The calls, loaded by the first caller (the others wait for it) and kept for the life of the
// process; null when libjack cannot be loaded or lacks one of them (there is then no JACK device).
// Any thread.
const JackCalls* Jack();

}  // namespace platform
