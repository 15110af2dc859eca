/*
 * Plays a parsed script against the running scene, one step() per frame. step() hands the current
 * command to run(), whose outcome says whether the command goes on next frame, ends with this
 * frame, or ends at once so that the next one runs in the same frame. Commands lasting several
 * frames keep their place in a frame counter and their positions in two stored points. Touches and
 * keys go in through the event dispatcher, screenshots are written on the side, and the first
 * failure ends the run with the source and line in its message.
 */
#include "engine/automation/script_player.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/trace.h"
#include "engine/input/events.h"

namespace qm::automation {

namespace {
BridgeHook g_bridge;

// Gives a JSON array as text, which is why callers wrap it in TraceValue::raw.
std::string pair(double a, double b) {
    return "[" + Trace::number(a) + "," + Trace::number(b) + "]";
}
}  // namespace

void setBridgeHook(BridgeHook hook) { g_bridge = std::move(hook); }
const BridgeHook& bridgeHook() { return g_bridge; }

// Searched anew on each call; callers use the pointer at once and don't keep it, since the scene
// may be replaced between frames.
Node* findNodeRef(const std::string& ref) {
    Scene* scene = runner().getRunningScene();
    return scene ? scene->findNode(ref) : nullptr;
}

ScriptPlayer::ScriptPlayer(Script script, std::string shotsDir, Hooks hooks)
    : script_(std::move(script)), shotsDir_(std::move(shotsDir)), hooks_(std::move(hooks)) {
    // The writer's thread starts before the first shot loads the OpenGL driver: a thread made
    // after that made LeakSanitizer's exit check crash on the main thread.
    for (const Command& c : script_.commands)
        if (c.op == Op::Shot) {
            writer_.start();
            break;
        }
}

// Rounds to the nearest frame: at 1/60 s, 0.5 s gives 30 frames and 0.005 s gives 0, so callers
// must cope with zero. An interval that isn't positive counts as 1/60 s.
long ScriptPlayer::framesFor(double seconds) const {
    const double interval = runner().getAnimationInterval();
    return long(std::llround(seconds / (interval > 0 ? interval : 1.0 / 60)));
}

// Returns false so that a bool method can fail and return in one statement.
bool ScriptPlayer::fail(const Command& c, const std::string& why) {
    status_ = Status::Failed;
    error_ = script_.source + ":" + std::to_string(c.line) + ": " + why;
    return false;
}

// A node stands for the centre of its world box at this moment. Tap, drag and jiggle store the
// result on their first frame, so a node that moves afterwards doesn't pull the touch along.
bool ScriptPlayer::resolve(const Position& p, Vec2& out) {
    if (!p.isNode()) {
        out = p.point;
        return true;
    }
    Node* n = findNodeRef(p.ref);
    if (!n) return false;
    out = n->getWorldBoundingBox().center();
    return true;
}

// The writer reports failures by the command index given to write(), which leads back to the
// script line and shot name. The first failure is the one reported, and an error already set is
// kept.
bool ScriptPlayer::checkShots() {
    const std::vector<long> failed = writer_.takeFailures();
    if (failed.empty() || status_ == Status::Failed) return status_ != Status::Failed;
    const Command& c = script_.commands[size_t(failed.front())];
    return fail(c, "could not write \"" + shotsDir_ + "/" + c.text + ".png\"");
}

bool ScriptPlayer::finishShots() {
    writer_.finish();
    return checkShots();
}

ScriptPlayer::Status ScriptPlayer::step() {
    // Picks up write failures from earlier frames before any further command runs.
    checkShots();
    while (status_ == Status::Running) {
        if (!active_) {
            if (next_ >= script_.commands.size()) {
                // Set before finishShots(), so that a late write failure can still turn Finished
                // into Failed.
                status_ = Status::Finished;
                finishShots();
                break;
            }
            // Reset when a command begins, not on each step: it counts the frames the current
            // command has already used.
            sub_ = 0;
        }
        const Command& c = script_.commands[next_];
        const Outcome o = run(c);
        if (o == Outcome::Fail) break;
        if (o == Outcome::Frame) {
            active_ = true;
            ++sub_;
            break;
        }
        active_ = false;
        ++next_;
        if (o == Outcome::FrameAndDone) break;
    }
    return status_;
}

ScriptPlayer::Outcome ScriptPlayer::run(const Command& c) {
    EventDispatcher& d = dispatcher();
    auto missing = [&](const Position& p) {
        fail(c, "no node \"@" + p.ref + "\" in the running scene");
        return Outcome::Fail;
    };
    switch (c.op) {
        case Op::Wait: {
            const long n = framesFor(c.seconds);
            if (n == 0) return Outcome::Instant;
            // With n = 3, sub_ runs 0, 1, 2 and the third step ends the wait, so exactly three
            // frames pass.
            return sub_ + 1 >= n ? Outcome::FrameAndDone : Outcome::Frame;
        }
        case Op::Tap:
            // Press and release fall on successive frames at the same stored point, giving the
            // scene a frame in between to react.
            if (sub_ == 0) {
                if (!resolve(c.p, a_)) return missing(c.p);
                traceTouch(c, a_);
                d.touchBegan(a_);
                return Outcome::Frame;
            }
            d.touchEnded(a_);
            return Outcome::FrameAndDone;
        case Op::Down:
        case Op::Move:
        case Op::Up: {
            Vec2 p;
            if (!resolve(c.p, p)) return missing(c.p);
            if (c.op == Op::Down) {
                traceTouch(c, p);
                d.touchBegan(p);
            } else if (c.op == Op::Move) {
                d.touchMoved(p);
            } else {
                d.touchEnded(p);
            }
            return Outcome::FrameAndDone;
        }
        case Op::Drag: {
            // Frame 0: down at P; frames 1..n: moves along the line, the last one at Q;
            // frame n + 1: up at Q.
            const long n = framesFor(c.seconds);
            if (sub_ == 0) {
                if (!resolve(c.p, a_)) return missing(c.p);
                if (!resolve(c.q, b_)) return missing(c.q);
                traceTouch(c, a_);
                d.touchBegan(a_);
                return Outcome::Frame;
            }
            // With n = 6 the moves go to 1/6, 2/6 and so on up to 6/6 of the way. With n = 0 this
            // branch is skipped, so nothing is divided by zero and the release at Q follows the
            // press directly.
            if (sub_ <= n) {
                const float f = float(sub_) / float(n);
                d.touchMoved(a_ + (b_ - a_) * f);
                return Outcome::Frame;
            }
            d.touchEnded(b_);
            return Outcome::FrameAndDone;
        }
        case Op::Jiggle: {
            if (c.count == 0) return Outcome::Instant;
            if (sub_ == 0 && !resolve(c.p, a_)) return missing(c.p);
            // Swings around the stored point: a count of 3 moves to x - 6, x + 6, x - 6. No press
            // or release is sent, so the script has to surround this with down and up.
            const float dx = sub_ % 2 == 0 ? -6.0f : 6.0f;
            d.touchMoved(Vec2(a_.x + dx, a_.y));
            return sub_ + 1 >= c.count ? Outcome::FrameAndDone : Outcome::Frame;
        }
        case Op::KeyBack:
            d.keyPressed(KeyCode::Back);
            d.keyReleased(KeyCode::Back);
            return Outcome::FrameAndDone;
        case Op::Shot: {
            if (!shotsReady_) {
                if (!Files::makeDirs(shotsDir_)) {
                    fail(c, "cannot create the shots folder \"" + shotsDir_ + "\"");
                    return Outcome::Fail;
                }
                shotsReady_ = true;
            }
            const std::string path = shotsDir_ + "/" + c.text + ".png";
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            // Rendered on the spot, so the picture shows the effect of the commands before it,
            // even those run in this same frame.
            if (!renderFrame(rgba, w, h)) {
                fail(c, "could not render \"" + path + "\"");
                return Outcome::Fail;
            }
            // Nothing in the run reads a shot: it is written on the side, and checked by the
            // end of the script at the latest.
            writer_.write(path, std::move(rgba), w, h, long(next_));
            return Outcome::Instant;
        }
        case Op::Bridge:
            if (!g_bridge) {
                fail(c, "no bridge is connected to take \"bridge\"");
                return Outcome::Fail;
            }
            g_bridge(c.text);
            return Outcome::Instant;
        case Op::Background:
            if (hooks_.background)
                hooks_.background();
            else
                runner().stopAnimation();
            return Outcome::Instant;
        case Op::Foreground:
            if (hooks_.foreground)
                hooks_.foreground();
            else
                runner().startAnimation();
            return Outcome::Instant;
        case Op::UntilScreen: {
            Scene* s = runner().getRunningScene();
            const std::string now = s ? s->screenName() : "";
            // Tested before the time limit, so a screen that arrives on the very last frame still
            // counts. For 2 s at 60 frames a second, the check fails when sub_ reaches 120.
            if (now == c.text) return Outcome::Instant;
            if (sub_ >= framesFor(c.seconds)) {
                fail(c, "screen " + c.text + " did not come within " + Trace::number(c.seconds) +
                            " s (the running screen is " + (now.empty() ? "none" : now) + ")");
                return Outcome::Fail;
            }
            return Outcome::Frame;
        }
        case Op::Probe:
            // Checked here so that a missing node gets the same message as in the touch commands;
            // the message in probe() speaks of a point.
            if (c.p.isNode() && !findNodeRef(c.p.ref)) return missing(c.p);
            probe(c);
            return status_ == Status::Failed ? Outcome::Fail : Outcome::Instant;
        case Op::Quit:
            // Ends the loop in step() although the outcome is Instant, and the commands after it
            // never run.
            status_ = Status::Finished;
            return finishShots() ? Outcome::Instant : Outcome::Fail;
    }
    return Outcome::Instant;
}

namespace {
// The top-most visible node whose box holds the point (reverse drawing order). Full-screen
// containers (scenes, layers, menus: the nodes placed by their corner) hold everything, so
// only what is inside them is a hit.
Node* nodeAt(Node* n, Vec2 p) {
    // A hidden node takes its whole subtree out of the search.
    if (!n->isVisible()) return nullptr;
    // Children are asked before the node itself and without testing its box first, so a child
    // reaching outside its parent is still found.
    auto kids = n->sortedChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Node* hit = nodeAt(*it, p)) return hit;
    const Size s = n->getContentSize();
    if (!n->isIgnoreAnchorPointForPosition() && s.width > 0 && s.height > 0 &&
        n->getWorldBoundingBox().containsPoint(p))
        return n;
    return nullptr;
}
// "menu/play/Sprite": the names on the way down, an unnamed hit shown by its class.
std::string hitLabel(Node* n) {
    std::string label = n->getName().empty() ? n->className() : n->getName();
    // Stops below the root, whose name is left out; unnamed nodes on the way are skipped.
    for (Node* p = n->getParent(); p && p->getParent(); p = p->getParent())
        if (!p->getName().empty()) label = p->getName() + "/" + label;
    return label;
}
}  // namespace

void ScriptPlayer::traceTouch(const Command& c, Vec2 at) {
    const char* cmd = c.op == Op::Tap ? "tap" : c.op == Op::Drag ? "drag" : "down";
    trace().emit("touch",
                 {{"cmd", cmd}, {"ref", c.p.ref}, {"pos", TraceValue::raw(pair(at.x, at.y))}});
}

void ScriptPlayer::probe(const Command& c) {
    Node* n = nullptr;
    std::string label = c.p.ref;
    if (c.p.isNode()) {
        n = findNodeRef(c.p.ref);
    } else if (Scene* s = runner().getRunningScene()) {
        n = nodeAt(s, c.p.point);
        if (n) label = hitLabel(n);
    }
    if (!n) {
        fail(c, "no node at " + Trace::number(c.p.point.x) + " " + Trace::number(c.p.point.y));
        return;
    }
    // The box is in world space, while the position traced below is the node's own value.
    const Rect box = n->getWorldBoundingBox();
    trace().emit(
        "probe",
        {{"node", label},
         {"visible", n->isVisible()},
         {"opacity", int(n->getOpacity())},
         {"pos", TraceValue::raw(pair(n->getPositionX(), n->getPositionY()))},
         {"box", TraceValue::raw("[" + Trace::number(box.origin.x) + "," +
                                 Trace::number(box.origin.y) + "," + Trace::number(box.size.width) +
                                 "," + Trace::number(box.size.height) + "]")},
         {"scale", TraceValue::raw(pair(n->getScaleX(), n->getScaleY()))}});
}

}  // namespace qm::automation
