// Scripts that play the game instead of a finger: one command a line, parsed whole before
// the first frame so that a typo ends the run before anything happens.
//
//   wait S | tap P | down P | move P | up P | drag P Q S | jiggle P N | key back | shot NAME
//   bridge JSON | background | foreground | until screen CLASS S | probe P | quit
//
// A position P is "X Y" in design space or a node reference "@name" / "@a/b/name".
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace qm::automation {

struct Position {
    std::string ref;  // node reference without '@'; empty for a plain point
    Vec2 point;
    bool isNode() const { return !ref.empty(); }
};

enum class Op {
    Wait,
    Tap,
    Down,
    Move,
    Up,
    Drag,
    Jiggle,
    KeyBack,
    Shot,
    Bridge,
    Background,
    Foreground,
    UntilScreen,
    Probe,
    Quit
};

struct Command {
    Op op = Op::Wait;
    int line = 0;
    Position p, q;
    double seconds = 0;
    long count = 0;
    std::string text;  // shot name, bridge JSON, screen class
};

struct Script {
    std::string source;  // file name for messages ("-" reads as "stdin")
    std::vector<Command> commands;
};

// Parses a whole script. On the first bad line returns false with `error` naming the source
// and the line ("demo.txt:3: unknown command \"jump\"").
bool parseScript(const std::string& text, const std::string& source, Script& out,
                 std::string& error);

// A shot name must stay inside the shots folder: letters, digits, '-', '_' and '.', not
// starting with '.'.
bool isSafeShotName(const std::string& name);

}  // namespace qm::automation
