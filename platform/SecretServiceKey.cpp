#include "platform/SecretServiceKey.h"

#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/SystemLibrary.h"

namespace platform {
namespace {

// libsecret and the GLib calls made with it, loaded at the first look for the key rather than
// at every start: the library brings GIO, GObject and a few more that the first window needs none
// of. Resolved through libsecret's handle, which searches its own libraries too; kept for the
// life of the process (GLib's types are not made to be unloaded). Null members: it did not load.
struct SecretCalls {
    GMainContext* (*g_main_context_new)() = nullptr;
    void (*g_main_context_unref)(GMainContext*) = nullptr;
    void (*g_main_context_push_thread_default)(GMainContext*) = nullptr;
    void (*g_main_context_pop_thread_default)(GMainContext*) = nullptr;
    gboolean (*g_main_context_iteration)(GMainContext*, gboolean) = nullptr;
    GSource* (*g_timeout_source_new)(guint) = nullptr;
    void (*g_source_set_callback)(GSource*, GSourceFunc, gpointer, GDestroyNotify) = nullptr;
    guint (*g_source_attach)(GSource*, GMainContext*) = nullptr;
    void (*g_source_destroy)(GSource*) = nullptr;
    void (*g_source_unref)(GSource*) = nullptr;
    GCancellable* (*g_cancellable_new)() = nullptr;
    void (*g_cancellable_cancel)(GCancellable*) = nullptr;
    void (*g_object_unref)(gpointer) = nullptr;
    void (*g_error_free)(GError*) = nullptr;
    void (*secret_password_lookup)(const SecretSchema*, GCancellable*, GAsyncReadyCallback, gpointer,
                                   ...) = nullptr;
    gchar* (*secret_password_lookup_finish)(GAsyncResult*, GError**) = nullptr;
    void (*secret_password_store)(const SecretSchema*, const gchar*, const gchar*, const gchar*,
                                  GCancellable*, GAsyncReadyCallback, gpointer, ...) = nullptr;
    gboolean (*secret_password_store_finish)(GAsyncResult*, GError**) = nullptr;
    void (*secret_password_free)(gchar*) = nullptr;
};

SecretCalls LoadSecretCalls() {
    SecretCalls calls;
    void* handle = OpenSystemLibrary("libsecret-1.so.0");
    if (!handle) return calls;
    SecretCalls& c = calls;
    const bool all =
        ResolveSystemSymbol(handle, "g_main_context_new", c.g_main_context_new) &&
        ResolveSystemSymbol(handle, "g_main_context_unref", c.g_main_context_unref) &&
        ResolveSystemSymbol(handle, "g_main_context_push_thread_default",
                            c.g_main_context_push_thread_default) &&
        ResolveSystemSymbol(handle, "g_main_context_pop_thread_default",
                            c.g_main_context_pop_thread_default) &&
        ResolveSystemSymbol(handle, "g_main_context_iteration", c.g_main_context_iteration) &&
        ResolveSystemSymbol(handle, "g_timeout_source_new", c.g_timeout_source_new) &&
        ResolveSystemSymbol(handle, "g_source_set_callback", c.g_source_set_callback) &&
        ResolveSystemSymbol(handle, "g_source_attach", c.g_source_attach) &&
        ResolveSystemSymbol(handle, "g_source_destroy", c.g_source_destroy) &&
        ResolveSystemSymbol(handle, "g_source_unref", c.g_source_unref) &&
        ResolveSystemSymbol(handle, "g_cancellable_new", c.g_cancellable_new) &&
        ResolveSystemSymbol(handle, "g_cancellable_cancel", c.g_cancellable_cancel) &&
        ResolveSystemSymbol(handle, "g_object_unref", c.g_object_unref) &&
        ResolveSystemSymbol(handle, "g_error_free", c.g_error_free) &&
        ResolveSystemSymbol(handle, "secret_password_lookup", c.secret_password_lookup) &&
        ResolveSystemSymbol(handle, "secret_password_lookup_finish", c.secret_password_lookup_finish) &&
        ResolveSystemSymbol(handle, "secret_password_store", c.secret_password_store) &&
        ResolveSystemSymbol(handle, "secret_password_store_finish", c.secret_password_store_finish) &&
        ResolveSystemSymbol(handle, "secret_password_free", c.secret_password_free);
    return all ? calls : SecretCalls{};
}

// Loaded by the first caller; the others wait for it (a function's static).
const SecretCalls& Secret() {
    static const SecretCalls calls = LoadSecretCalls();
    return calls;
}

const SecretSchema* DataKeySchema() {
    static const SecretSchema schema = {
        "org.kelvaro.DataKey",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

constexpr const char* kPurpose = "data-key";

// Whether a session bus can be reached without starting one: GIO would otherwise try to launch a
// bus of its own when no address is known.
bool SessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

struct ContextUnref {
    void operator()(GMainContext* c) const { Secret().g_main_context_unref(c); }
};
struct ObjectUnref {
    void operator()(gpointer o) const { Secret().g_object_unref(o); }
};
struct SourceDestroy {
    void operator()(GSource* s) const {
        Secret().g_source_destroy(s);
        Secret().g_source_unref(s);
    }
};

// What one asynchronous call leaves. Shared between the waiting thread and the callback, so that a
// callback arriving after the waiter gave up finds its state still alive.
struct CallState {
    bool done = false;
    gchar* password = nullptr;  // lookup
    gboolean stored = FALSE;    // store
    GError* error = nullptr;
    ~CallState() {
        if (password) Secret().secret_password_free(password);
        if (error) Secret().g_error_free(error);
    }
};
using SharedState = std::shared_ptr<CallState>;

void OnLookupDone(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SharedState> holder(static_cast<SharedState*>(data));
    (*holder)->password = Secret().secret_password_lookup_finish(result, &(*holder)->error);
    (*holder)->done = true;
}

void OnStoreDone(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SharedState> holder(static_cast<SharedState*>(data));
    (*holder)->stored = Secret().secret_password_store_finish(result, &(*holder)->error);
    (*holder)->done = true;
}

gboolean OnTimeout(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

// Runs the context until the call is done or the time is up; then cancels and gives the call a
// moment to wind down. True when the call finished within the time.
bool WaitForCall(GMainContext* context, GCancellable* cancellable, const SharedState& state,
                 unsigned timeoutMs) {
    bool timedOut = false;
    std::unique_ptr<GSource, SourceDestroy> timer(Secret().g_timeout_source_new(timeoutMs));
    Secret().g_source_set_callback(timer.get(), OnTimeout, &timedOut, nullptr);
    Secret().g_source_attach(timer.get(), context);
    while (!state->done && !timedOut) Secret().g_main_context_iteration(context, TRUE);
    if (state->done) return true;
    Secret().g_cancellable_cancel(cancellable);
    bool graceOver = false;
    std::unique_ptr<GSource, SourceDestroy> grace(Secret().g_timeout_source_new(200));
    Secret().g_source_set_callback(grace.get(), OnTimeout, &graceOver, nullptr);
    Secret().g_source_attach(grace.get(), context);
    while (!state->done && !graceOver) Secret().g_main_context_iteration(context, TRUE);
    return false;
}

// A private context for the calls of this thread, pushed for the life of the object.
class CallContext {
public:
    CallContext() : context_(Secret().g_main_context_new()) {
        Secret().g_main_context_push_thread_default(context_.get());
    }
    ~CallContext() { Secret().g_main_context_pop_thread_default(context_.get()); }
    CallContext(const CallContext&) = delete;
    CallContext& operator=(const CallContext&) = delete;
    GMainContext* get() const { return context_.get(); }

private:
    std::unique_ptr<GMainContext, ContextUnref> context_;
};

SecretServiceResult Lookup(const CallContext& context, unsigned timeoutMs, SecretKey& key) {
    std::unique_ptr<GCancellable, ObjectUnref> cancellable(Secret().g_cancellable_new());
    auto state = std::make_shared<CallState>();
    Secret().secret_password_lookup(DataKeySchema(), cancellable.get(), OnLookupDone, new SharedState(state),
                                    "purpose", kPurpose, nullptr);
    if (!WaitForCall(context.get(), cancellable.get(), state, timeoutMs) || state->error) {
        return SecretServiceResult::Unavailable;
    }
    if (!state->password) return SecretServiceResult::NotStored;
    std::size_t length = 0;
    const std::string_view hex(state->password);
    if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
        length != key.size()) {
        return SecretServiceResult::NotStored;  // an item of ours that holds no key: treated as absent
    }
    return SecretServiceResult::Ok;
}

SecretServiceResult Store(const CallContext& context, unsigned timeoutMs, const SecretKey& key) {
    char hex[2 * 32 + 1];
    sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
    std::unique_ptr<GCancellable, ObjectUnref> cancellable(Secret().g_cancellable_new());
    auto state = std::make_shared<CallState>();
    Secret().secret_password_store(DataKeySchema(), SECRET_COLLECTION_DEFAULT, "KELVARO data key", hex,
                                   cancellable.get(), OnStoreDone, new SharedState(state), "purpose",
                                   kPurpose, nullptr);
    sodium_memzero(hex, sizeof hex);
    if (!WaitForCall(context.get(), cancellable.get(), state, timeoutMs) || state->error || !state->stored) {
        return SecretServiceResult::Unavailable;
    }
    return SecretServiceResult::Ok;
}

}  // namespace

SecretServiceResult FetchSecretServiceKey(bool create, unsigned timeoutMs, SecretKey& key) {
    if (!SessionBusKnown()) return SecretServiceResult::Unavailable;
    if (!Secret().secret_password_free) return SecretServiceResult::Unavailable;  // no libsecret
    CallContext context;
    const SecretServiceResult found = Lookup(context, timeoutMs, key);
    if (found != SecretServiceResult::NotStored || !create) return found;
    SecretKey fresh;
    randombytes_buf(fresh.data(), fresh.size());
    const SecretServiceResult stored = Store(context, timeoutMs, fresh);
    if (stored == SecretServiceResult::Ok) {
        // Read it back, so that of two processes storing at once both use the one that stayed.
        const SecretServiceResult again = Lookup(context, timeoutMs, key);
        sodium_memzero(fresh.data(), fresh.size());
        return again == SecretServiceResult::Ok ? again : SecretServiceResult::Unavailable;
    }
    sodium_memzero(fresh.data(), fresh.size());
    return stored;
}

}  // namespace platform
