#include "engine/platform/desktop/frame_recorder.h"

#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/texture.h"
#include "engine/render/draw_list.h"

namespace qm {

std::string FrameRecorder::frameName(uint64_t k) {
    char b[32];
    std::snprintf(b, sizeof b, "%06llu.png", static_cast<unsigned long long>(k));
    return b;
}

bool FrameRecorder::start() {
    if (rate_ < 1 || rate_ > 60) {
        error_ = "the recording rate must be 1 to 60 pictures a second";
        return false;
    }
    if (!Files::makeDirs(folder_)) {
        error_ = "cannot create the recording folder " + folder_;
        return false;
    }
    DIR* d = opendir(folder_.c_str());
    if (!d) {
        error_ = "cannot read the recording folder " + folder_;
        return false;
    }
    // Only an empty folder: frames must not mix with an earlier recording, nor pour into a
    // folder that holds anything else (`--record /`, `--record ~`).
    bool holdsFiles = false;
    while (const dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") holdsFiles = true;
    closedir(d);
    if (holdsFiles) {
        error_ = "the recording folder " + folder_ + " is not empty; give an empty or new one";
        return false;
    }
    return true;
}

// At rate 30 with the first frame at 10.0 s, picture 1 is due at 10.033: a call at 10.017 returns
// true and writes nothing. A call writes at most one picture.
bool FrameRecorder::frame(double t, RenderBackend& backend, bool drawn) {
    if (!started_) {
        started_ = true;
        first_ = t;
    }
    // A little slack: game time is a sum of 1/60 s steps and k / rate is not exact either.
    if (t - first_ + 1e-6 < double(written_) / rate_) return true;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool have = drawn && backend.readPixels(rgba, w, h);
    // Reached when the caller drew nothing or the read-back failed; the running scene is then
    // rendered and read once more.
    if (!have) {
        DrawList list;
        runner().render(list);
        backend.drawFrame(list);
        have = backend.readPixels(rgba, w, h);
    }
    const std::string path = folder_ + "/" + frameName(written_);
    if (!have || !encodePng(path, rgba, w, h)) {
        error_ = "cannot write the recorded frame " + path;
        return false;
    }
    // Advanced only after a successful write, as it sets both the next file's number and its due
    // time.
    ++written_;
    return true;
}

}  // namespace qm
