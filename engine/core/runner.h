// The scene runner: design resolution, the frame loop, scene changes with fades.
//
// - Design resolution 960 x 640 with the exact-fit policy: each axis is scaled on its own to
//   the window; nothing is cropped. The visible size is the design size.
// - Each frame: run queued main-thread tasks, deliver input, advance actions by exactly one
//   frame time, run scheduled updates, advance the fade, draw when a picture is wanted.
//   An action first advances on the frame after the one it was started on.
// - replaceScene(scene, d): the new scene is built by the caller, enters the stage at once
//   (its actions start), the picture fades through black over d (the old scene to black in
//   the first half, the new one from black in the second), the old scene leaves and is
//   destroyed at the end, then the new scene's onEnterTransitionDidFinish runs. The GPU
//   copies and pixels of the pictures only the old scene has are let go early, so that the
//   two screens' pictures are not held together: those it does not show (hidden sprites) as
//   the fade starts, the rest from the second half on (it is not drawn again); one it shows
//   again meanwhile is decoded anew. Touches are not delivered during a fade. A change asked
//   for during a fade finishes the running fade first. d = 0 swaps at once.
// - The first scene (runWithScene) enters without a fade; its onEnterTransitionDidFinish runs
//   on its first frame.
// - stopAnimation() (background) stops the frame loop: no actions advance; startAnimation()
//   resumes it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace qm {

class DrawList;

class SceneRunner {
public:
    static constexpr float kDesignWidth = 960, kDesignHeight = 640;

    void setDesignResolution(Size design) { design_ = design; }
    Size getDesignResolution() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setWindowSize(int w, int h) {
        windowW_ = w;
        windowH_ = h;
    }
    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }
    // Pixels per design point on each axis.
    float getScaleX() const { return windowW_ / design_.width; }
    float getScaleY() const { return windowH_ / design_.height; }
    // Window pixels (origin top-left, y down) to design points (origin bottom-left, y up).
    Vec2 windowToDesign(float px, float py) const;

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }

    void runWithScene(ScenePtr scene);
    void replaceScene(ScenePtr scene, float fadeSeconds);
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return fade_.active; }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame of the loop; returns false when the loop is stopped (nothing advanced).
    // Game time still passes while stopped, so scripts can wait in the background.
    bool frame();
    // frame() in two halves, for callers that deliver input in between: beginFrame runs
    // queued tasks (and the first scene's entry-finished), endFrame advances everything.
    void beginFrame();
    void endFrame();
    // Game time since launch: frames run times the frame interval.
    double gameTime() const { return frames_ * interval_; }
    uint64_t frameCount() const { return frames_; }
    // The frame being run, or the last one run when called between frames.
    uint64_t currentFrame() const { return inFrame_ || frames_ == 0 ? frames_ : frames_ - 1; }

    // Tasks from other threads, run at the start of the next frame on the main thread.
    void postToMainThread(std::function<void()> task);
    // Tasks from the main thread that must wait for the end of the current frame (captures).
    void afterDraw(std::function<void()> task) { afterDraw_.push_back(std::move(task)); }
    std::vector<std::function<void()>> takeAfterDraw();

    // Fills `list` with the running scene (and the fade overlay) for drawing.
    void render(DrawList& list);

    void reset();  // drop every scene (tests, shutdown)

    // The screen of the last scene change asked for (runWithScene, replaceScene) since the
    // last call, or "" when none was; the frame-time log marks frames with it.
    std::string takeSceneChangeAsked();

private:
    void finishFade();
    // The GPU copies and pixels of the leaving screen's pictures that the new one did not ask
    // for: all of them, or only those it does not show at the moment.
    void letGoOfOutgoingPictures(bool hiddenOnly);

    Size design_{kDesignWidth, kDesignHeight};
    int windowW_ = 960, windowH_ = 640;
    double interval_ = 1.0 / 60;
    bool stats_ = false;
    bool animating_ = true;
    uint64_t frames_ = 0;
    bool inFrame_ = false;
    ScenePtr running_;
    bool firstFramePending_ = false;
    struct Fade {
        bool active = false;
        ScenePtr outgoing;
        float duration = 0;
        double elapsed = 0;
        uint64_t startFrame = 0;     // the fade advances from the frame after it began
        bool outgoingLetGo = false;  // its pictures left the GPU once it was no longer shown
    } fade_;
    std::string sceneChangeAsked_;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> afterDraw_;
};

// The frame-time log: one line per frame of the loop, tab-separated, after a header line
// that starts with '#':
//
//     frame  game_s  wall_ms  update_ms  draw_ms  present_ms  scene
//
// The frame's number and the game time at its start as the runner counts them; the wall time
// from the program's start to the end of the frame; the wall times the frame spent updating
// (tasks, input, script, actions), drawing (the draw list, the back-end, captures) and
// presenting; and the screen of a scene change asked for during the frame (or before the
// first one), or "-".
class FrameTimeLog {
public:
    FrameTimeLog() = default;
    ~FrameTimeLog() { close(); }
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    // A regular file only (Files::openForWriting), the reason in `why` otherwise.
    bool open(const std::string& path, std::string* why = nullptr);
    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    void write(uint64_t frame, double gameSeconds, double wallMs, double updateMs, double drawMs,
               double presentMs, const std::string& sceneAsked);
    // Flushes and closes; false when a line could not be written.
    bool close();

private:
    FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace qm
