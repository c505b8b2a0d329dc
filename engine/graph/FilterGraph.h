#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Thread.h"

class AudioRenderer;
class DecoderSource;

// The program's own small graph: one source, one renderer, and a streaming thread that pulls
// samples from the source and renders them until the source ends, the renderer's range ends, or
// the graph is stopped. It owns neither end.
//
// Run, Stop and the seeking calls run on the player thread; Stop is synchronous (the streaming
// thread has ended when it returns) and may also be called from the thread that owns the graph
// at its destruction. PollEvent may be called from any thread.
class FilterGraph {
public:
    // Graph events, as PollEvent reports them.
    static constexpr int kEventNone = 0;
    static constexpr int kEventComplete = 1;    // the renderer's range ended
    static constexpr int kEventErrorAbort = 3;  // the source delivered nothing more

    FilterGraph() = default;
    ~FilterGraph() { Stop(); }
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // Connects the two ends (the graph must be stopped). Null ends make Run do nothing.
    void Connect(DecoderSource* source, AudioRenderer* renderer);

    // Starts the streaming thread when it is not running. False when it cannot start.
    bool Run();
    // Asks the streaming thread to end after its current sample and waits for it. The renderer
    // must have been made idle first (AudioRenderer::WaitIdle) so that a full ring does not hold
    // the thread.
    void Stop();
    // Asks the streaming thread to end, without waiting: what the source then delivers short or
    // not at all is taken as the stop, not as the end of the track. Stop still waits.
    void RequestStop() { stopRequested_.store(true, std::memory_order_release); }
    bool IsRunning() const { return thread_.IsRunning(); }

    // The source's position becomes `position100ns` (graph stopped). False when it could not move.
    bool SetPosition(std::int64_t position100ns);
    // The source's stop position in 100-ns units; 0 without a source.
    std::int64_t GetStopPosition() const;

    // The last event since the last poll (then kEventNone).
    int PollEvent() { return event_.exchange(kEventNone); }

private:
    void Stream();

    DecoderSource* source_ = nullptr;
    AudioRenderer* renderer_ = nullptr;
    platform::Thread thread_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<int> event_{kEventNone};
};
