/*
 * Keeps one running scene and, during a fade, the one it replaced. A scene change puts the new
 * scene on stage first and parks the old one in the fade record; endFrame moves the fade's clock,
 * render turns that clock into a picture, and finishFade retires the old scene and gives touches
 * back. Callers pair beginFrame with endFrame, since the frame number that delays a fresh fade
 * depends on both. The frame-time log at the end keeps its own state and only writes what it is
 * given.
 */
#include "engine/core/runner.h"

#include <unordered_set>

#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/core/trace.h"
#include "engine/input/events.h"
#include "engine/render/draw_list.h"

namespace qm {

// In a 1920 x 1280 window both factors are 0.5, so pixel (480, 320) becomes (240, 640 - 160) =
// (240, 480). A window side of 0 gives a factor of 1 instead of a division by zero.
Vec2 SceneRunner::windowToDesign(float px, float py) const {
    const float sx = windowW_ > 0 ? design_.width / windowW_ : 1;
    const float sy = windowH_ > 0 ? design_.height / windowH_ : 1;
    return {px * sx, design_.height - py * sy};
}

void SceneRunner::runWithScene(ScenePtr scene) {
    if (!scene) return;
    if (running_) return replaceScene(std::move(scene), 0);
    trace().emit("scene", {{"screen", scene->screenName()}, {"fade", 0}});
    sceneChangeAsked_ = scene->screenName();
    running_ = std::move(scene);
    running_->onEnter();
    firstFramePending_ = true;
}

void SceneRunner::replaceScene(ScenePtr scene, float fadeSeconds) {
    if (!scene) return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    // The fade record holds a single outgoing scene, so the earlier one must get its onExit before
    // the record is filled again.
    if (fade_.active) finishFade();
    // A first scene replaced before its first frame still hears that it has arrived before it
    // hears that it is leaving.
    if (firstFramePending_) {
        firstFramePending_ = false;
        running_->onEnterTransitionDidFinish();
    }
    trace().emit("scene", {{"screen", scene->screenName()}, {"fade", double(fadeSeconds)}});
    sceneChangeAsked_ = scene->screenName();
    ScenePtr old = std::move(running_);
    running_ = std::move(scene);
    running_->onEnter();
    old->onExitTransitionDidStart();
    fade_.active = true;
    fade_.outgoing = std::move(old);
    fade_.duration = fadeSeconds > 0 ? fadeSeconds : 0;
    fade_.elapsed = 0;
    fade_.startFrame = currentFrame();
    dispatcher().setEnabled(false);
    if (fade_.duration == 0) {
        finishFade();
        return;
    }
    // What the old screen does not show now it will hardly show while it fades out: its GPU
    // copies go at once, not with the rest at the middle of the fade, so that they are not held
    // beside the new screen's pictures arriving in the meantime.
    letGoOfOutgoingPictures(true);
}

void SceneRunner::finishFade() {
    ScenePtr old = std::move(fade_.outgoing);
    // The record is cleared before any scene is called, so code run from onExit already finds no
    // transition in progress.
    fade_ = Fade{};
    if (old) {
        old->onExit();
        old.reset();  // the old screen is destroyed here, before the new one hears it has arrived
        returnFreedMemory();
    }
    dispatcher().setEnabled(true);
    if (running_) {
        running_->onEnterTransitionDidFinish();
        trace().emit("entered", {{"screen", running_->screenName()}});
    }
}

namespace {
void picturesOfSprites(const Node& node, std::vector<Texture*>& out) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node))
        if (sprite->getTexture()) out.push_back(sprite->getTexture().get());
    for (const auto& child : node.getChildren()) picturesOfSprites(*child, out);
}
}  // namespace

// Visiting the old scene into a scratch list shows which textures it draws. With hiddenOnly those
// are spared; otherwise they join the sprites' textures, which also catches pictures drawn by
// nodes that are not sprites. The flag is set even without a back-end, so render asks for this
// once per fade.
void SceneRunner::letGoOfOutgoingPictures(bool hiddenOnly) {
    if (!hiddenOnly) fade_.outgoingLetGo = true;
    RenderBackend* backend = engine().renderer;
    if (!backend || !fade_.outgoing) return;
    DrawList shown;
    fade_.outgoing->visit(shown, Affine::identity(), 255);
    // Its hidden sprites' pictures too: later steps of a level, sent to the GPU ahead.
    std::vector<Texture*> pictures;
    picturesOfSprites(*fade_.outgoing, pictures);
    std::unordered_set<const Texture*> drawn;
    for (const Batch& b : shown.batches) {
        if (!b.texture) continue;
        if (hiddenOnly)
            drawn.insert(b.texture);
        else
            pictures.push_back(const_cast<Texture*>(b.texture));
    }
    for (Texture* tex : pictures) {
        // A picture the new screen asked for is in the cache, and stays.
        if (textures().holds(tex) || drawn.count(tex)) continue;
        backend->forgetTexture(tex);
        tex->releasePixels();
    }
    returnFreedMemory();
}

void SceneRunner::postToMainThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(task));
}

std::vector<std::function<void()>> SceneRunner::takeAfterDraw() {
    std::vector<std::function<void()>> out;
    out.swap(afterDraw_);
    return out;
}

void SceneRunner::beginFrame() {
    inFrame_ = true;
    actionManager().setFrame(frames_);
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The queue is emptied under the lock but run outside it: a task may post another without
        // deadlock, and that one waits for the next frame.
        tasks.swap(queue_);
    }
    for (auto& t : tasks) t();
    if (animating_ && firstFramePending_ && running_) {
        firstFramePending_ = false;
        running_->onEnterTransitionDidFinish();
        trace().emit("entered", {{"screen", running_->screenName()}});
    }
}

void SceneRunner::endFrame() {
    if (animating_) {
        actionManager().update(interval_);
        // With 1/60 s frames, a 0.5 s fade begun in frame 10 first advances in frame 11 and ends
        // with frame 40. The small tolerance keeps rounding in the summed intervals from adding a
        // frame.
        if (fade_.active && frames_ > fade_.startFrame) {
            fade_.elapsed += interval_;
            if (fade_.elapsed >= fade_.duration - 1e-6) finishFade();
        }
    }
    ++frames_;
    inFrame_ = false;
}

bool SceneRunner::frame() {
    const bool advanced = animating_;
    beginFrame();
    endFrame();
    return advanced;
}

// For a 1 s fade, 0.25 s in shows the old scene under black 0.5 (alpha 128), and 0.75 s in shows
// the new one under the same black.
void SceneRunner::render(DrawList& list) {
    list.clear();
    Scene* shown = running_.get();
    float black = 0;
    if (fade_.active && fade_.duration > 0) {
        const double half = fade_.duration / 2;
        if (fade_.elapsed < half) {
            shown = fade_.outgoing.get();
            black = float(fade_.elapsed / half);
        } else {
            black = float(1 - (fade_.elapsed - half) / half);
            if (!fade_.outgoingLetGo) letGoOfOutgoingPictures(false);
        }
    }
    if (shown) shown->visit(list, Affine::identity(), 255);
    if (black > 0) {
        const auto a = static_cast<uint8_t>(std::min(255.0f, black * 255 + 0.5f));
        list.rect(Affine::identity(), design_, 0, 0, 0, a);
    }
}

// Swapping empties the name, so a change is reported once; of several changes between two calls,
// the last one wins.
std::string SceneRunner::takeSceneChangeAsked() {
    std::string out;
    out.swap(sceneChangeAsked_);
    return out;
}

// A header that cannot be written still leaves the log open; the failure shows in failed() and in
// the result of close().
bool FrameTimeLog::open(const std::string& path, std::string* why) {
    close();
    file_ = Files::openForWriting(path, why);
    failed_ = false;
    if (!file_) return false;
    if (std::fputs("# frame\tgame_s\twall_ms\tupdate_ms\tdraw_ms\tpresent_ms\tscene\n", file_) < 0)
        failed_ = true;
    return true;
}

void FrameTimeLog::write(uint64_t frame, double gameSeconds, double wallMs, double updateMs,
                         double drawMs, double presentMs, const std::string& sceneAsked) {
    if (!file_) return;
    // A screen name is one word; anything else is kept out of the columns.
    std::string scene = sceneAsked.empty() ? "-" : sceneAsked;
    for (char& c : scene)
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ') c = '_';
    if (std::fprintf(file_, "%llu\t%.4f\t%.1f\t%.3f\t%.3f\t%.3f\t%s\n", (unsigned long long)frame,
                     gameSeconds, wallMs, updateMs, drawMs, presentMs, scene.c_str()) < 0)
        failed_ = true;
}

bool FrameTimeLog::close() {
    if (!file_) return !failed_;
    // Buffered lines may reach the disk only here, so a write error can first appear at this
    // point.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

// Tasks still waiting are dropped without being run. The frame count stays, so game time does not
// start over.
void SceneRunner::reset() {
    fade_ = Fade{};
    if (running_ && running_->isRunning()) running_->onExit();
    running_.reset();
    firstFramePending_ = false;
    sceneChangeAsked_.clear();
    afterDraw_.clear();
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.clear();
}

}  // namespace qm
