#include "engine/graph/GraphPlayer.h"

#include <algorithm>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "engine/decoders/CodecType.h"
#include "engine/graph/AudioRenderer.h"
#include "engine/graph/DecoderSource.h"
#include "engine/input/MediaInput.h"
#include "engine/mixer/Mixer.h"
#include "engine/player/Player.h"
#include "platform/Clock.h"

namespace {

// How far a stream's download may run ahead of the decoders while the track opens.
constexpr std::int64_t kOpenReadAheadBytes = 4 << 20;

// The prebuffer counts the bytes of the track's input.
class MediaPrebufferInput final : public PrebufferInput {
public:
    explicit MediaPrebufferInput(MediaInput* input) : input_(input) {}
    bool IsLoading() override { return input_->IsLoading(); }
    std::int64_t BytesAvailable() override { return input_->BytesAvailable(); }

private:
    MediaInput* input_;
};

}  // namespace

GraphPlayer::GraphPlayer(Player* owner) : owner_(owner) {}

GraphPlayer::~GraphPlayer() { Close(); }

bool GraphPlayer::Open(const PlayRequest& request) {
    if (!(IsOpen() && request_.IsSame(request))) {
        Close();
        if (!Build(request.path, request.package)) {
            const std::string why = openError_;
            Close();
            openError_ = why;
            return false;
        }
    }
    request_ = request;
    openError_.clear();
    Restart(0);
    return true;
}

void GraphPlayer::Close() {
    // A read waiting for a download or an extraction returns at once.
    if (input_) input_->Abort();
    Stop();
    Release();
    request_ = PlayRequest{};
}

bool GraphPlayer::Build(const std::u16string& path, const std::u16string& package) {
    Release();
    if (path.empty()) {
        openError_ = "no path";
        return false;
    }
    renderer_ = std::make_unique<AudioRenderer>();
    renderer_->SetOwner(this);
    if (owner_) renderer_->SetEndedFlag(owner_->PlayedOutFlag());
    if (!BuildSource(path, package)) {
        Release();
        return false;
    }
    return true;
}

bool GraphPlayer::BuildSource(const std::u16string& path, const std::u16string& package) {
    // 1.
    const CodecType type = CodecTypeFromExtension(path);
    // 2. The program's own decoder over the input.
    input_ = std::make_unique<MediaInput>();
    // While the decoders decide whether a stream is audio at all, its download stays a little
    // ahead of what they read: one that is refused has not been fetched much further.
    input_->LimitReadAhead(kOpenReadAheadBytes);
    if (!input_->Open(path, package)) {
        openError_ = input_->OpenError().empty() ? "the file does not open" : input_->OpenError();
        return false;
    }
    streamInfo_ = StreamInfo{};
    source_ = DecoderSource::CreateOwn(input_.get(), &streamInfo_, type);
    // 3. What no own decoder takes goes to the system source, which reads the same input behind
    // any leading tags (no temporary copy is made).
    if (!source_) source_ = DecoderSource::CreateSystem(*input_, streamInfo_);
    if (!source_) {
        openError_ = AreMediaReadsAborted() ? "the program stops" : "no decoder takes the file";
        return false;
    }
    input_->LimitReadAhead(-1);
    // The renderer refuses layouts the mixer cannot make stereo, so such a track fails to open.
    const PcmFormat format = source_->GetFormat();
    if (!renderer_->SetMediaType(format)) {
        openError_ = "audio of " + std::to_string(format.channels) + " channels, " + std::to_string(format.bits) +
                     " bits at " + std::to_string(format.rate) + " Hz cannot be played";
        source_.reset();
        return false;
    }
    graph_.Connect(source_.get(), renderer_.get());
    prebufferInput_ = std::make_unique<MediaPrebufferInput>(input_.get());
    prebuffer_.SetInput(prebufferInput_.get());
    prebuffer_.SetStream(input_->GetSize(), GetStopPositionMs());
    return true;
}

void GraphPlayer::Release() {
    DetachFromMixer();
    if (renderer_) renderer_->WaitIdle();
    graph_.Stop();
    graph_.Connect(nullptr, nullptr);
    SetRendererBuffering(false);
    prebuffer_.SetInput(nullptr);
    prebufferInput_.reset();
    source_.reset();
    renderer_.reset();
    if (input_) input_->Close();
    input_.reset();
}

void GraphPlayer::Run() {
    if (!renderer_) return;
    renderer_->Resume();
    prebuffer_.PostponeRetry(platform::NowMs());
    graph_.Run();
}

void GraphPlayer::Stop() {
    if (renderer_) renderer_->WaitIdle();
    // A read waiting for a stalled download would hold the stop until the download restarts: it
    // returns at once, after the graph knows that it stops. The seek or restart that follows every
    // stop puts the decoder back on its feet.
    graph_.RequestStop();
    if (input_) input_->InterruptReads(true);
    graph_.Stop();
    if (input_) input_->InterruptReads(false);
}

bool GraphPlayer::IsIdle() {
    if (graph_.PollEvent() == FilterGraph::kEventErrorAbort && renderer_) renderer_->EndOfStream();
    return !renderer_ || !graph_.IsRunning();
}

void GraphPlayer::SetPosition(std::int64_t ms) {
    // A failing seek is ignored: the track goes on from where the decoder stands.
    graph_.SetPosition(std::max<std::int64_t>(ms, 0) * 10000);
    SetRendererBuffering(false);
    // The next underrun after a seek waits 2 s worth again.
    prebuffer_.ResetLength();
}

std::int64_t GraphPlayer::GetStopPositionMs() const { return graph_.GetStopPosition() / 10000; }

std::int32_t GraphPlayer::GetDuration() const {
    std::int64_t stop = GetStopPositionMs();
    if (request_.end > 0 && stop >= request_.end) stop = request_.end;
    const std::int64_t duration = request_.begin < stop ? stop - request_.begin : 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(duration, INT32_MAX));
}

void GraphPlayer::SeekInSegment(std::int64_t ms) {
    ms = std::clamp<std::int64_t>(ms, 0, GetDuration());
    const std::int64_t at = request_.begin + ms;
    if (renderer_) renderer_->SetRange(static_cast<std::int32_t>(std::min<std::int64_t>(at, INT32_MAX)), request_.end);
    SetPosition(at);
}

void GraphPlayer::Restart(std::int64_t ms) {
    if (renderer_) {
        renderer_->Reset();
        renderer_->SetRange(request_.begin, request_.end);
        renderer_->ClearEndOfStream();
    }
    SeekInSegment(ms);
}

void GraphPlayer::AttachToMixer() {
    if (renderer_) AttachRenderer(renderer_.get());
}

void GraphPlayer::DetachFromMixer() {
    if (renderer_) DetachRenderer(renderer_.get());
}

void GraphPlayer::CheckPrebuffer(std::uint64_t nowMs) {
    AudioRenderer* renderer = renderer_.get();
    // An idle graph: no renderer, or a renderer that refuses samples (stopped).
    const bool idle = !renderer || !renderer->IsAccepting();
    const bool buffering = renderer && renderer->IsBuffering();
    const bool atEnd = renderer && renderer->IsAtEnd();
    const bool buffer = prebuffer_.Check(nowMs, idle, buffering, atEnd);
    if (renderer) SetRendererBuffering(buffer);
}

void GraphPlayer::SetRendererBuffering(bool on) {
    if (renderer_) {
        if (on) {
            renderer_->SetBuffering();
        } else {
            renderer_->ClearBuffering();
        }
    }
    prebuffer_.SetBuffering(on && renderer_);
}

// Read by the windows' paint on the UI thread while the player thread may be releasing the
// renderer: only the prebuffer's own atomics are read.
int GraphPlayer::GetBufferingPercent() const { return prebuffer_.CurrentPercent(); }
