#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/decoders/StreamInfo.h"
#include "engine/graph/FilterGraph.h"
#include "engine/graph/PlayRequest.h"
#include "engine/output/NetworkPrebuffer.h"

class AudioRenderer;
class DecoderSource;
class MediaInput;
class Player;

// One open file: its input, the source that decodes it (the program's own decoder, else the
// system source), the renderer with its ring, and the graph that streams between them. The
// player's graph has the player as owner; a standalone one (a duration probe) has none.
//
// Threads: everything runs on the thread that opened it (the player thread for the player's
// graph), except that the renderer and source run on the graph's streaming thread. The graph
// counts as open while it has a renderer.
class GraphPlayer {
public:
    explicit GraphPlayer(Player* owner = nullptr);
    ~GraphPlayer();
    GraphPlayer(const GraphPlayer&) = delete;
    GraphPlayer& operator=(const GraphPlayer&) = delete;

    // Keeps an open graph of the same file (only the segment changes), else builds one; then
    // takes the request's segment and restarts at its beginning. False (and closed) when the file
    // cannot be opened or decoded, or its audio is of a layout the mixer cannot play.
    bool Open(const PlayRequest& request);
    // Aborts the input (a blocked read returns), stops, releases everything, clears the request.
    void Close();

    // Lets the renderer take samples again and starts streaming.
    void Run();
    // The renderer refuses samples from now on; then the streaming thread ends.
    void Stop();
    // Polls the graph's event (an error abort marks the renderer at its end); idle when there is
    // no renderer or the graph does not stream.
    bool IsIdle();

    // Moves the source to max(ms, 0) within the file; the renderer stops buffering.
    void SetPosition(std::int64_t ms);
    std::int64_t GetStopPositionMs() const;
    // The segment's length in ms: the stop position (or the segment's end when it lies before),
    // minus the segment's beginning; 0 when that is not positive.
    std::int32_t GetDuration() const;
    // Clamps ms to 0..duration, lets the renderer through from begin + ms to the segment's end,
    // and moves the source there.
    void SeekInSegment(std::int64_t ms);
    // Empties the renderer (waiting until idle), sets its range to the segment and clears its end,
    // then SeekInSegment.
    void Restart(std::int64_t ms);

    void AttachToMixer();
    void DetachFromMixer();

    // Output thread, under the mixer lock, when a block came short while this graph's renderer is
    // attached: starts, keeps or ends the network prebuffer (the renderer's buffering flag). Reads
    // only the renderer's flags and the input's any-thread counts, never the graph.
    void CheckPrebuffer(std::uint64_t nowMs);
    // The prebuffer's progress 0..100 while the renderer buffers, else 0. Any thread: it reads
    // what the prebuffer keeps, never the renderer, which the player thread may be releasing.
    int GetBufferingPercent() const;
    // The renderer's buffering flag as this graph last set it. Any thread, as the percentage.
    bool IsBuffering() const { return prebuffer_.IsBuffering(); }

    bool IsOpen() const { return renderer_ != nullptr; }
    AudioRenderer* Renderer() const { return renderer_.get(); }
    Player* Owner() const { return owner_; }
    const PlayRequest& Request() const { return request_; }
    const StreamInfo& Info() const { return streamInfo_; }
    // Why the last Open failed (for the log); empty after a successful one.
    const std::string& OpenError() const { return openError_; }

private:
    bool Build(const std::u16string& path, const std::u16string& package);
    bool BuildSource(const std::u16string& path, const std::u16string& package);
    void Release();
    // Sets or clears the renderer's buffering flag and the prebuffer's copy of it together.
    void SetRendererBuffering(bool on);

    Player* owner_;
    std::unique_ptr<MediaInput> input_;
    std::unique_ptr<PrebufferInput> prebufferInput_;  // over input_
    NetworkPrebuffer prebuffer_;
    StreamInfo streamInfo_;
    std::unique_ptr<DecoderSource> source_;
    std::unique_ptr<AudioRenderer> renderer_;
    FilterGraph graph_;
    PlayRequest request_;
    std::string openError_;
};
