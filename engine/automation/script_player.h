// Plays a parsed script on the running game, one frame at a time.
//
// The frame loop calls step() once per frame, between the runner's beginFrame() and
// endFrame(). Each touch phase, each `key back` and each frame of a `wait`/`drag`/`jiggle`/
// `until` takes one frame; `shot`, `probe`, `bridge`, `background` and `foreground` take
// none, so they see the state left by the frames before them. A command that follows one
// that used frames starts on the next frame.
//
// Node references are looked up when their command runs: the first node, depth-first in
// drawing order over the running scene, bearing the last name below nodes bearing the
// earlier names in order; the point is the centre of its bounding box in design space.
// `probe X Y` probes the top-most visible node under the point, looking inside full-screen
// containers (scenes, layers, menus) rather than at them.
#pragma once

#include <functional>
#include <string>

#include "engine/automation/script.h"
#include "engine/core/picture_writer.h"

namespace qm {
class Node;
}

namespace qm::automation {

// The Java side's call into the native entry (`bridge JSON`), set by the bridge module.
using BridgeHook = std::function<void(const std::string& json)>;
void setBridgeHook(BridgeHook hook);
const BridgeHook& bridgeHook();

// Finds a node reference ("a/b/name") in the running scene; null when it is not there.
Node* findNodeRef(const std::string& ref);

class ScriptPlayer {
public:
    enum class Status { Running, Finished, Failed };
    struct Hooks {
        std::function<void()> background, foreground;  // the application's own
    };

    explicit ScriptPlayer(Script script, std::string shotsDir = "shots", Hooks hooks = {});

    // Runs this frame's part of the script.
    Status step();
    // Finished also once the last command is done, before step() has noticed.
    Status status() const {
        return status_ == Status::Running && atEnd() ? Status::Finished : status_;
    }
    // True when nothing is left to play (the loop can stop before starting another frame).
    bool atEnd() const {
        return status_ != Status::Running || (!active_ && next_ >= script_.commands.size());
    }
    // Waits for the shots still being written; false (and Failed) when one could not be.
    // Finishing the script in step() does it too.
    bool finishShots();
    // "<source>:<line>: <what went wrong>" once Failed.
    const std::string& error() const { return error_; }
    const Script& script() const { return script_; }

private:
    enum class Outcome { Instant, Frame, FrameAndDone, Fail };
    Outcome run(const Command& c);
    bool resolve(const Position& p, Vec2& out);
    bool fail(const Command& c, const std::string& why);
    void probe(const Command& c);
    // The `touch` event: where a scripted finger comes down, and on which node reference.
    static void traceTouch(const Command& c, Vec2 at);
    long framesFor(double seconds) const;
    bool checkShots();  // fails the script on a shot that could not be written

    Script script_;
    std::string shotsDir_;
    Hooks hooks_;
    size_t next_ = 0;
    bool active_ = false;  // the current command has used frames and goes on
    long sub_ = 0;         // frames of the current command so far
    Vec2 a_, b_;           // resolved positions of the current command
    Status status_ = Status::Running;
    std::string error_;
    bool shotsReady_ = false;
    PictureWriter writer_;  // last: waits for its pictures before the rest goes
};

}  // namespace qm::automation
