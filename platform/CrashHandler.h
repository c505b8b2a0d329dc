#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the crash report tells about the moment of the crash, kept where a signal handler can
// read it without locks or allocation.
enum CrashSlot : int {
    kCrashArtist,
    kCrashTitle,
    kCrashTrackId,
    kCrashPackage,
    kCrashFileName,
    kCrashLastUrl,
    kCrashLastRequestMs,  // milliseconds from the start to the last HTTP transfer, as decimal text
    kCrashSlotCount
};

// Stores a context text (UTF-8, cut at a character boundary to 1023 bytes). Any thread.
void SetCrashContext(CrashSlot slot, std::string_view text);

// The first argument with which the crash handler re-executes the program.
#define KELVARO_CRASH_REPORT_FLAG "--crash-report"
inline constexpr const char* kCrashReportFlag = KELVARO_CRASH_REPORT_FLAG;

// Installs the handlers of the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) on an
// alternate stack, and a terminate handler for exceptions that nobody caught. Either records the
// signal, fault code and address and re-executes this program (/proc/self/exe) as
//   <exe> --crash-report <fault|thrown> <code> <address> <elapsed-ms> <signal> <context...>
// so that the new process, not the damaged one, shows the apology box and sends the report.
// startMs is the platform::NowMs value taken at entry. Call once, on the main thread, early.
void InstallCrashHandler(std::uint64_t startMs);

// Every thread the program starts calls this once so that a stack overflow there still
// reaches the handler (platform::Thread does it). The stack lives as long as the thread.
void PrepareThreadForCrashes();

struct CrashInfo {
    bool thrown = false;        // an exception of the program's own that nobody caught
    std::uint32_t code = 0;     // the fault code (0xC0000005 for an access violation)
    std::uint64_t address = 0;  // the instruction address of the fault
    std::uint64_t elapsedMs = 0;
    int signal = 0;
    std::array<std::string, kCrashSlotCount> context;
};

// The crash recorded in a re-executed process's arguments, or nothing when argv is not such a call.
std::optional<CrashInfo> ParseCrashArguments(int argc, char** argv);

// Ends the report process the way the crash would have ended the program: a fault ends it with
// status 128 + signal; a thrown exception takes the default course of an abort.
[[noreturn]] void FinishCrash(const CrashInfo& info);

}  // namespace platform
