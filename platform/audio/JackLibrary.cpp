/*
 * Binds the libjack functions at run time and hands them out as one table of pointers. Jack()
 * passes LoadJackCalls to the shared system-library loader, which has it fill the table; callers
 * reach libjack through the pointer they get back and must check it for null first.
 */
#include "platform/audio/JackLibrary.h"

#include "platform/SystemLibrary.h"

namespace platform {
namespace {

// Every entry point or none.
bool LoadJackCalls(JackCalls& c) {
    void* handle = OpenSystemLibrary("libjack.so.0");
    if (!handle) return false;
    // The chain stops at the first symbol that does not resolve, leaving the later entries
    // unfilled, so only a true result makes the table usable. A new member of JackCalls needs its
    // own line here.
    return ResolveSystemSymbol(handle, "jack_client_open", c.client_open) &&
           ResolveSystemSymbol(handle, "jack_client_close", c.client_close) &&
           ResolveSystemSymbol(handle, "jack_set_error_function", c.set_error_function) &&
           ResolveSystemSymbol(handle, "jack_set_info_function", c.set_info_function) &&
           ResolveSystemSymbol(handle, "jack_get_sample_rate", c.get_sample_rate) &&
           ResolveSystemSymbol(handle, "jack_port_register", c.port_register) &&
           ResolveSystemSymbol(handle, "jack_set_process_callback", c.set_process_callback) &&
           ResolveSystemSymbol(handle, "jack_on_shutdown", c.on_shutdown) &&
           ResolveSystemSymbol(handle, "jack_activate", c.activate) &&
           ResolveSystemSymbol(handle, "jack_deactivate", c.deactivate) &&
           ResolveSystemSymbol(handle, "jack_get_ports", c.get_ports) &&
           ResolveSystemSymbol(handle, "jack_connect", c.connect) &&
           ResolveSystemSymbol(handle, "jack_port_name", c.port_name) &&
           ResolveSystemSymbol(handle, "jack_port_get_buffer", c.port_get_buffer) &&
           ResolveSystemSymbol(handle, "jack_free", c.free);
}

}  // namespace

const JackCalls* Jack() { return LoadSystemCallsOnce<JackCalls, LoadJackCalls>(); }

}  // namespace platform
