// Scene files ("X.csb"): a node tree and a timeline of named animations, in the JSON format
// documented in content/README.md.
//
// - createNode(file) builds a fresh node tree each call: plain nodes, sprites, particle
//   emitters, buttons (Widget) and nested scene files. createTimeline(file) makes a fresh
//   timeline of the same file, to be run on any node whose subtree bears the names its tracks
//   address.
// - A file is read and checked once per name and kept (many screens load the same file); a
//   file changed on disk is read again.
// - Failures never throw and never crash: a missing file writes `missing` {what: "scene"}; a
//   broken one logs a message naming the file and the place ("line 3, column 7: ..." for bad
//   JSON, "root/children[2].pos: ..." for a wrong value) and also writes `missing`
//   {what: "scene"}, since the game cannot have what it asked for. Either way createNode gives
//   an empty node and createTimeline an empty timeline. A nested file that is missing or
//   broken leaves that one node empty and keeps the rest of the tree.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/timeline/timeline.h"

namespace qm {

struct SceneFileData;

class SceneFile {
public:
    // The most nodes one createNode builds, nested files included (the game's largest scene
    // has a few hundred); beyond it the rest of the file is left out, with a log line.
    static constexpr size_t kMaxNodes = 20000;
    static NodePtr createNode(const std::string& file);
    static TimelinePtr createTimeline(const std::string& file);

    // The parsed file (null when missing or broken); no event is written for a missing file
    // when `quiet` is set. Tools use this to tell a broken file from a good one.
    static std::shared_ptr<const SceneFileData> load(const std::string& file, bool quiet = false);
    // The message of the last failure to load, "" after a success.
    static const std::string& lastError();
    // Parses text as if it were the file `name` (tests, the content build's checks); the
    // message is left in `error` on failure.
    static std::shared_ptr<const SceneFileData> parse(const std::string& name,
                                                      const std::string& text, std::string& error);
    static void clearCache();

    // Reads and checks every scene file below `folder` on a thread of its own, so that a
    // screen's build finds its files ready instead of parsing them in its frame. A file a
    // screen needs before the thread has reached it is read there as before; what the thread
    // found broken is read again when asked for, so its messages are the same. A second call,
    // and clearCache(), stop the running thread and drop what it found.
    static void readAhead(const std::string& folder);
    // Waits until the read-ahead thread has been through its files (tests, benchmarks).
    static void finishReadAhead();
};

}  // namespace qm
