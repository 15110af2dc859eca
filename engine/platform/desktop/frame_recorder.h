// `--record DIR`: the run's frames as pictures DIR/000000.png, 000001.png, ... at a chosen
// rate of game time, for turning into a video (tools/record_video.sh).
//
// - Frame k is the first game frame at or after k / rate seconds from the first recorded
//   one, so a rate of 30 keeps every second frame of the game's 60 and the pictures cover
//   the run's game time exactly. The rate is 1 to 60.
// - Windowed, the picture is the frame just drawn for the window; while nothing is drawn (the
//   game in the background) the last drawn frame is written again, so time keeps its pace.
//   Headless, each picture is rendered for the recording.
// - The folder is created if missing and must be empty: frames of an earlier, longer run would
//   run on past the end of this one, and a folder of other files is no place for thousands of
//   pictures.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

class RenderBackend;

class FrameRecorder {
public:
    FrameRecorder(std::string folder, int rate) : folder_(std::move(folder)), rate_(rate) {}

    // Makes the folder; false with a reason in error() when it cannot be used.
    bool start();
    // Called once per game frame after it has run, at game time `t`. `drawn`: the back-end
    // holds this frame already (a window); otherwise it is rendered here. False with a
    // reason in error() when a due picture could not be written.
    bool frame(double t, RenderBackend& backend, bool drawn);

    uint64_t written() const { return written_; }
    const std::string& error() const { return error_; }

    // The name of picture k, e.g. "000042.png".
    static std::string frameName(uint64_t k);

private:
    std::string folder_;
    int rate_;
    bool started_ = false;
    double first_ = 0;
    uint64_t written_ = 0;
    std::string error_;
};

}  // namespace qm
