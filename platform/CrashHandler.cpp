/*
 * Turns a fatal signal or a call of std::terminate into a report by running the program again in
 * the same process. OnFatalSignal and OnTerminate lead to ReExecute, which hands the crash's data
 * and the context texts to execve as arguments. The new image reads them with ParseCrashArguments
 * and ends through FinishCrash. InstallCrashHandler prepares its own thread; other threads call
 * PrepareThreadForCrashes themselves. SetCrashContext stores its texts beforehand, because a
 * signal handler must not allocate or lock.
 */
#include "platform/CrashHandler.h"

#include <signal.h>
#include <sys/ucontext.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

extern char** environ;

namespace platform {
namespace {

// Each slot has two buffers; writers fill the idle one and then publish it, so the handler
// always reads a whole text. Writers are serialised by a mutex the handler never takes.
constexpr std::size_t kSlotBytes = 1024;
struct ContextSlot {
    char text[2][kSlotBytes];
    std::atomic<int> active{0};
};
ContextSlot gSlots[kCrashSlotCount];
std::mutex gSlotWriters;

// Has to come from the same monotonic clock as MonotonicMs, or the elapsed time means nothing.
std::uint64_t gStartMs = 0;
// Set by the first crash to arrive, so that only one caller enters ReExecute, whose buffers are
// static.
std::atomic<bool> gHandling{false};

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The codes the report uses, as the service knows them.
constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kInPageError = 0xC0000006;
constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kFloatInvalid = 0xC0000090;
constexpr std::uint32_t kIntDivideByZero = 0xC0000094;
constexpr std::uint32_t kIntOverflow = 0xC0000095;
constexpr std::uint32_t kFatalAppExit = 0x40000015;
constexpr std::uint32_t kProgramException = 0xE06D7363;

// Only SIGFPE is split further, by si_code; SIGABRT takes the default.
std::uint32_t CodeOf(int sig, const siginfo_t* info) {
    switch (sig) {
        case SIGSEGV: return kAccessViolation;
        case SIGBUS: return kInPageError;
        case SIGILL: return kIllegalInstruction;
        case SIGFPE:
            if (info && info->si_code == FPE_INTDIV) return kIntDivideByZero;
            if (info && info->si_code == FPE_INTOVF) return kIntOverflow;
            return kFloatInvalid;
        default: return kFatalAppExit;
    }
}

// Async-signal-safe formatting into fixed buffers.
void FormatHex(char* out, std::uint64_t value) {
    char digits[17];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value && n < 16);
    int i = 0;
    out[i++] = '0';
    out[i++] = 'x';
    while (n > 0) out[i++] = digits[--n];
    out[i] = 0;
}

// Works like FormatHex: 305 is collected as 5, 0, 3 and written as "305". A 64-bit value has at
// most 20 digits, so out needs 21 bytes.
void FormatDecimal(char* out, std::uint64_t value) {
    char digits[21];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < 20);
    int i = 0;
    while (n > 0) out[i++] = digits[--n];
    out[i] = 0;
}

// Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
std::uint64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

// Base 0 lets the prefix decide, so it reads both formats written above: "0x2A" gives 42 and "305"
// gives 305. A null text gives 0.
std::uint64_t ParseNumber(const char* text) {
    if (!text) return 0;
    return std::strtoull(text, nullptr, 0);
}

// Re-executes the program for the report. Only async-signal-safe calls from here on.
[[noreturn]] void ReExecute(bool thrown, std::uint32_t code, std::uint64_t address, int sig) {
    static char codeText[24], addressText[24], elapsedText[24], signalText[24];
    FormatHex(codeText, code);
    FormatHex(addressText, address);
    const std::uint64_t now = MonotonicMs();
    // A start time later than now gives 0 instead of wrapping to a huge number.
    FormatDecimal(elapsedText, now >= gStartMs ? now - gStartMs : 0);
    FormatDecimal(signalText, static_cast<std::uint64_t>(sig));

    static char exe[] = "/proc/self/exe";
    static char flag[] = KELVARO_CRASH_REPORT_FLAG;
    static char kindFault[] = "fault";
    static char kindThrown[] = "thrown";
    // Seven fixed arguments, one per slot and the closing null. ParseCrashArguments relies on this
    // order, with slot 0 at index 7.
    static char* argv[7 + kCrashSlotCount + 1];
    int n = 0;
    argv[n++] = exe;
    argv[n++] = flag;
    argv[n++] = thrown ? kindThrown : kindFault;
    argv[n++] = codeText;
    argv[n++] = addressText;
    argv[n++] = elapsedText;
    argv[n++] = signalText;
    for (int s = 0; s < kCrashSlotCount; ++s) {
        // The acquire pairs with the release in SetCrashContext, so the chosen buffer's text is
        // complete.
        argv[n++] = gSlots[s].text[gSlots[s].active.load(std::memory_order_acquire)];
    }
    argv[n] = nullptr;

    // The new image must not start with the fatal signal blocked.
    sigset_t all;
    sigfillset(&all);
    // The signal mask survives execve, and the kernel blocks a signal while its handler runs.
    sigprocmask(SIG_UNBLOCK, &all, nullptr);
    execve(exe, argv, environ);
    // Reached only when execve failed. The status follows the shell's custom: SIGSEGV, 11, gives
    // 139.
    _exit(128 + (sig > 0 ? sig : SIGABRT));
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    if (gHandling.exchange(true)) {
        // A second fault while handling the first: let the system end the process.
        signal(sig, SIG_DFL);
        raise(sig);
        _exit(128 + sig);
    }
    std::uint64_t address = info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
#if defined(__x86_64__)
    // The report wants the instruction that was running; for a bad memory access si_addr is the
    // data address, so it serves only where no program counter can be read.
    if (context) address = static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context) address = static_cast<ucontext_t*>(context)->uc_mcontext.pc;
#endif
    ReExecute(false, CodeOf(sig, info), address, sig);
}

// A terminate without a current exception is passed on as a fault, but with the same code.
[[noreturn]] void OnTerminate() {
    if (gHandling.exchange(true)) _exit(128 + SIGABRT);
    const auto address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    // An exception that nobody caught is reported without the apology box.
    ReExecute(std::current_exception() != nullptr, kProgramException, address, SIGABRT);
}

}  // namespace

void SetCrashContext(CrashSlot slot, std::string_view text) {
    if (slot < 0 || slot >= kCrashSlotCount) return;
    // One byte stays free for the closing null, so at most 1023 are kept. If a three-byte
    // character starts at byte 1022, the cut at 1023 falls on a continuation byte and moves back
    // to 1022, which leaves the whole character out.
    std::size_t n = text.size() < kSlotBytes - 1 ? text.size() : kSlotBytes - 1;
    // Do not cut a UTF-8 sequence in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::lock_guard<std::mutex> lock(gSlotWriters);
    ContextSlot& s = gSlots[slot];
    // Relaxed is enough here, as only writers change active and they hold the mutex.
    const int idle = 1 - s.active.load(std::memory_order_relaxed);
    std::memcpy(s.text[idle], text.data(), n);
    s.text[idle][n] = 0;
    // Comes last: a handler that interrupts the copy still finds the old text whole.
    s.active.store(idle, std::memory_order_release);
}

// After a stack overflow the normal stack has no room for a handler, so it needs one of its own.
// The system keeps this setting per thread, so each thread has to call this; further calls on the
// same thread change nothing.
void PrepareThreadForCrashes() {
    // One alternate stack per thread, kept until the thread ends (and then freed with it).
    struct AltStack {
        stack_t stack{};
        AltStack() {
            const std::size_t size = 64 * 1024;
            stack.ss_sp = std::malloc(size);
            stack.ss_size = size;
            stack.ss_flags = 0;
            // If the allocation failed, the thread goes on without an alternate stack and its
            // handlers run on the normal one.
            if (stack.ss_sp) sigaltstack(&stack, nullptr);
        }
        ~AltStack() {
            if (!stack.ss_sp) return;
            // Switched off before the memory is freed, or a late signal would run on freed memory.
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
            std::free(stack.ss_sp);
        }
    };
    thread_local AltStack altStack;
    (void)altStack;
}

void InstallCrashHandler(std::uint64_t startMs) {
    // Stored before the handlers are installed, since they may need it at once.
    gStartMs = startMs;
    PrepareThreadForCrashes();
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO brings the info and context arguments; SA_ONSTACK makes the handler use the
    // alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // With an empty mask, a different fatal signal during the handling still reaches OnFatalSignal
    // and its second-fault branch.
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
    std::set_terminate(OnTerminate);
}

std::optional<CrashInfo> ParseCrashArguments(int argc, char** argv) {
    // The seven fixed arguments must be there; context texts may be missing, and the loop below
    // stops at the last one given.
    if (argc < 7 || std::strcmp(argv[1], kCrashReportFlag) != 0) return std::nullopt;
    CrashInfo info;
    info.thrown = std::strcmp(argv[2], "thrown") == 0;
    info.code = static_cast<std::uint32_t>(ParseNumber(argv[3]));
    info.address = ParseNumber(argv[4]);
    info.elapsedMs = ParseNumber(argv[5]);
    info.signal = static_cast<int>(ParseNumber(argv[6]));
    for (int s = 0; s < kCrashSlotCount && 7 + s < argc; ++s) info.context[s] = argv[7 + s];
    return info;
}

void FinishCrash(const CrashInfo& info) {
    if (info.thrown) {
        // The default action is restored first, so that abort ends the process by SIGABRT itself
        // and not through a handler.
        signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    // Same status as ReExecute's fallback; a signal of 0 or less counts as SIGABRT, 6, and gives
    // 134.
    _exit(128 + (info.signal > 0 ? info.signal : SIGABRT));
}

}  // namespace platform
