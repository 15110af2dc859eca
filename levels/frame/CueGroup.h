// Helpers for a level's cues. Several things armed at once (the kind buttons of a free
// dress-up or make-up): all of them bob and glow together, our hand and the spoken line go to
// the first only. And the level's own spoken lines (praise), so a cue's line waits for them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "levels/frame/LevelFrame.h"

class SpokenLines {
public:
    // The praise after a successful photo ("Beautiful! Tap the arrow for the next level!").
    static constexpr double kPhotoPraise = 3.2;

    // A line of about `seconds` starts now.
    void said(double seconds) { endsAt_ = std::max(endsAt_, now() + seconds); }
    // Seconds until the last of them has ended (0: none is being said).
    double wait() const { return std::max(0.0, endsAt_ - now()); }

private:
    static double now() { return qm::runner().gameTime(); }
    double endsAt_ = 0;
};

inline void cueTogether(LevelFrame& level, const std::vector<qm::Node*>& things, Gesture gesture,
                        const std::string& voice, CueOptions options = {}) {
    bool first = true;
    for (qm::Node* thing : things) {
        if (first)
            level.cue(thing, gesture, voice, options);
        else
            // Silent at every showing: the group's line is the first thing's, once a round.
            level.cue(thing, gesture, "", CueOptions(options).levelHand().thenSay(""));
        first = false;
    }
}

inline void withdrawTogether(LevelFrame& level, const std::vector<qm::Node*>& things) {
    for (qm::Node* thing : things) level.withdrawCue(thing);
}

// After the photo the next arrow is cued; when the child plays on instead, each new piece
// shows the arrow again at once (quietly: its repeats say the line).
inline void showNextAgain(LevelFrame& level) {
    qm::Node* next = level.nextButton();
    if (!level.photoTaken() || !level.cueOn(next)) return;
    level.cue(next, Gesture::Tap, "", CueOptions().thenSay("sounds/cues/next-level.mp3"));
}
