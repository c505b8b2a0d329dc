#include "engine/graph/FilterGraph.h"

#include <vector>

#include "engine/graph/AudioRenderer.h"
#include "engine/graph/DecoderSource.h"

void FilterGraph::Connect(DecoderSource* source, AudioRenderer* renderer) {
    Stop();
    source_ = source;
    renderer_ = renderer;
}

bool FilterGraph::Run() {
    if (!source_ || !renderer_) return false;
    if (thread_.IsRunning()) return true;
    thread_.Join();
    stopRequested_.store(false, std::memory_order_release);
    return thread_.Start([this] { Stream(); }, platform::ThreadPriority::Normal);
}

void FilterGraph::Stop() {
    stopRequested_.store(true, std::memory_order_release);
    thread_.Join();
}

bool FilterGraph::SetPosition(std::int64_t position100ns) { return source_ && source_->ChangeStart(position100ns); }

std::int64_t FilterGraph::GetStopPosition() const { return source_ ? source_->GetStopTime() : 0; }

void FilterGraph::Stream() {
    std::vector<std::uint8_t> sample(DecoderSource::kSampleBytes);
    source_->OnThreadStartPlay();
    while (!stopRequested_.load(std::memory_order_acquire)) {
        bool discontinuity = false;
        // Straight into the renderer's ring where it has the room in one piece (most samples but
        // the one that meets a full ring and the one at its wrap): no copy on the way.
        std::uint8_t* room = renderer_->SampleRoom(DecoderSource::kSampleBytes);
        const std::uint32_t n =
            source_->FillBuffer(room ? room : sample.data(), DecoderSource::kSampleBytes, discontinuity);
        if (n == 0) {
            // The source's end, or its failure: the renderer ends, so the track ends at once.
            if (!stopRequested_.load(std::memory_order_acquire)) {
                renderer_->EndOfStream();
                event_.store(kEventErrorAbort);
            }
            return;
        }
        if (room) {
            renderer_->DoRenderSampleInPlace(room, n);
        } else {
            renderer_->DoRenderSample(sample.data(), n);
        }
        if (renderer_->Remaining() <= 0) {
            event_.store(kEventComplete);
            return;
        }
    }
}
