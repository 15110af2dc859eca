// One frame of the game as every host runs it: the platform's events, the script's step, the
// update, drawing, presenting, the frame-time line and the tasks that wait for a drawn frame.
// The desktop calls step() from its own loop with a pacer; the browser from its frame callback.
// A frame whose picture is the one already shown is neither drawn nor presented.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/render/draw_list.h"

namespace qm {

namespace automation {
class ScriptPlayer;
}
class FrameTimeLog;

class FrameLoop {
public:
    struct Host {
        // Hands the platform's events to the engine; false when the window was closed.
        std::function<bool()> pumpEvents;
        // Where this frame is drawn and presented; null when nothing is shown (headless, or a
        // window in the background).
        std::function<RenderBackend*()> shown;
        // After drawing, before the after-draw tasks (a recording); false ends the loop with
        // the reason in `error`.
        std::function<bool(std::string& error)> afterDraw;
        // Whether the shown surface lost its pixels since the last call (exposed, resized):
        // then the frame is drawn even if nothing in it changed.
        std::function<bool()> pixelsLost;
        // Every frame is drawn, changed or not (a recording reads each one).
        bool drawEveryFrame = false;
    };
    enum class End { Running, Closed, ScriptFinished, ScriptFailed, Quit, HostFailed };

    explicit FrameLoop(Host host) : host_(std::move(host)) {}

    void setScript(automation::ScriptPlayer* player) { player_ = player; }
    // Frame times are counted from `started` (the program's start).
    void setFrameTimes(FrameTimeLog* log, std::chrono::steady_clock::time_point started) {
        times_ = log;
        started_ = started;
    }
    // Ends the loop at the end of the running frame ("yes" in the exit dialog).
    void quit() { quitAsked_ = true; }

    // Runs one frame; false once the loop has ended (then nothing more runs).
    bool step();
    End end() const { return end_; }
    // Why the loop ended on ScriptFailed or HostFailed.
    const std::string& error() const { return error_; }

private:
    bool stop(End why) {
        end_ = why;
        return false;
    }

    Host host_;
    automation::ScriptPlayer* player_ = nullptr;
    FrameTimeLog* times_ = nullptr;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    bool quitAsked_ = false;
    End end_ = End::Running;
    std::string error_;
    DrawList list_;
    // A frame that would show what the screen already shows is neither drawn nor presented.
    FrameChangeTracker changes_;
};

}  // namespace qm
