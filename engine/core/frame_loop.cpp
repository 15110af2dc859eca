/*
 * Runs a single frame in a fixed order: script end check, events, script step, update, drawing,
 * after-draw tasks, presenting and timing. Each early exit goes through stop, which records the
 * reason in end_, and later calls then return false at once.
 */
#include "engine/core/frame_loop.h"

#include "engine/automation/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/runner.h"

namespace qm {

bool FrameLoop::step() {
    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    if (end_ != End::Running) return false;
    if (player_ && player_->atEnd()) {
        // Shots still pending are finished before the script counts as done; if that fails, the
        // script has failed.
        if (player_->finishShots()) return stop(End::ScriptFinished);
        error_ = player_->error();
        return stop(End::ScriptFailed);
    }
    // Read before the frame begins, so the log line carries the values the frame started with.
    const uint64_t frameNumber = runner().frameCount();
    const double frameGameTime = runner().gameTime();
    const auto frameStart = Clock::now();
    runner().beginFrame();
    if (host_.pumpEvents && !host_.pumpEvents()) return stop(End::Closed);
    if (player_) {
        const auto s = player_->step();
        if (s == automation::ScriptPlayer::Status::Failed) {
            error_ = player_->error();
            return stop(End::ScriptFailed);
        }
        if (s == automation::ScriptPlayer::Status::Finished) return stop(End::ScriptFinished);
    }
    runner().endFrame();
    // A quit asked for during the frame lets the update complete, but skips drawing, after-draw
    // tasks and presenting.
    if (quitAsked_) return stop(End::Quit);
    const auto updated = Clock::now();
    RenderBackend* shown = host_.shown ? host_.shown() : nullptr;
    bool drew = false;
    if (shown && runner().isAnimating()) {
        runner().render(list_);
        if (host_.pixelsLost && host_.pixelsLost()) changes_.invalidate();
        // The tracker is asked first, so it sees the list even when drawEveryFrame forces the
        // drawing.
        if (changes_.changed(list_) || host_.drawEveryFrame) {
            shown->drawFrame(list_);
            drew = true;
        }
    } else {
        changes_.invalidate();  // hidden or stopped: show it anew when it comes back
    }
    if (host_.afterDraw && !host_.afterDraw(error_)) return stop(End::HostFailed);
    // These run even when nothing was drawn, and before presenting.
    for (auto& task : runner().takeAfterDraw()) task();
    const auto drawn = Clock::now();
    // Presenting an undrawn frame would show whatever the back buffer holds.
    if (shown && drew) shown->present();
    if (times_ && times_->isOpen()) {
        const auto presented = Clock::now();
        // With the frame starting at 0 ms, updated at 3, drawn at 8 and presented at 9, the last
        // three times are 3, 5 and 1. Host and after-draw work counts as drawing.
        times_->write(frameNumber, frameGameTime, msSince(started_, presented),
                      msSince(frameStart, updated), msSince(updated, drawn),
                      msSince(drawn, presented), runner().takeSceneChangeAsked());
    }
    return true;
}

}  // namespace qm
