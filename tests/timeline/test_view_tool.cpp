// quillmoor-view as a program: --list, drawing to PNG, and its errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "engine/core/texture.h"
#include "tests/timeline/scene_fixtures.h"

namespace qm {
namespace {

using test::ContentTest;

// What run() brings back from one call of the tool. The status is the shell's, which passes on the
// tool's exit code; -1 means that the shell itself did not exit normally.
struct ToolRun {
    int status = -1;
    std::string out;  // standard output and error together
};

class ViewToolTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        tool_ = std::string(QM_BUILD_DIR) + "/quillmoor-view";
        // GTEST_SKIP returns from SetUp and the test body is then not run, so a build without the
        // tool skips these tests instead of failing them.
        if (!Files::isFile(tool_)) GTEST_SKIP() << tool_ << " is not built";
        // Wave stands before Blink, out of alphabetical order, so the tests can see that the
        // file's order is kept. The hat node pulls in Hat.csb, whose children are listed straight
        // below it, as hat/brim.
        write("scenes/Kid.csb", R"({"format": "quillmoor-scene", "version": 1,
          "root": {"name": "Kid", "children": [
            {"name": "Main", "children": [{"name": "faceBone", "children": [{"name": "len"}]}]},
            {"name": "hat", "type": "file", "file": "Hat.csb"}]},
          "timeline": {"animations": {"Wave": [10, 40], "Blink": [0, 5]}}})");
        write("scenes/Hat.csb", R"({"format": "quillmoor-scene", "version": 1,
          "root": {"children": [{"name": "brim"}]}})");
    }
    ToolRun run(const std::string& args) {
        ToolRun r;
        // The shell splits args, so callers must quote any path in it themselves. popen reads
        // standard output only, hence the 2>&1.
        const std::string cmd = "'" + tool_ + "' --content '" + root_ + "' " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        // Called only after reading to the end, so the tool can't stall on a full pipe. It returns
        // a wait status, not the exit code, which WEXITSTATUS extracts.
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    std::string tool_;
};

TEST_F(ViewToolTest, ListsNodesAndAnimations) {
    ToolRun r = run("--list Kid.csb");
    EXPECT_EQ(r.status, 0) << r.out;
    // The whole output is compared, so a stray warning on standard error fails this too.
    EXPECT_EQ(
        r.out,
        R"({"file":"Kid.csb","nodes":["Main","Main/faceBone","Main/faceBone/len","hat","hat/brim"],)"
        R"("animations":{"Wave":[10,40],"Blink":[0,5]}})"
        "\n");
}

TEST_F(ViewToolTest, DrawsTheFramesAsked) {
    const std::string out = root_ + "/shots";
    ToolRun r = run("Kid.csb --anim Wave --frame 0 --frame 30 --out '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    // Frames count from the animation's start: Wave is [10, 40], so 0 and 30 are its first and
    // last frames.
    for (const char* f : {"/Kid.csb-Wave-0.png", "/Kid.csb-Wave-30.png"}) {
        int w = 0, h = 0;
        EXPECT_TRUE(Texture::readPngSize(out + f, w, h)) << f << "\n" << r.out;
        EXPECT_EQ(w, 960);
        EXPECT_EQ(h, 640);
    }
    r = run("Kid.csb --out '" + out + "'");  // default: frame 0 of the whole timeline
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Files::isFile(out + "/Kid.csb-timeline-0.png"));
    r = run("--frame 3 Kid.csb --out '" + out + "'");  // one number per --frame: FILE may follow
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Files::isFile(out + "/Kid.csb-timeline-3.png"));
}

TEST_F(ViewToolTest, ErrorsAreClearAndFail) {
    write("scenes/Broken.csb",
          R"({"format": "quillmoor-scene", "version": 1, "root": {"pos": [1]}})");
    struct Case {
        std::string args, says;
        int status;  // 1 failed, 2 bad options
    };
    // Blink is [0, 5] with its end included, so 6 is the first frame refused.
    for (const Case& c :
         {Case{"--list Gone.csb", "scene file \"Gone.csb\": not found", 1},
          Case{"--list Broken.csb", "scene file \"Broken.csb\": root.pos: expected [x, y]", 1},
          Case{"Kid.csb --anim Run --out x", "has no animation \"Run\" (it has: Wave, Blink)", 1},
          Case{"Kid.csb --anim Blink --frame 6 --out x", "frame 6 is outside \"Blink\" (0 to 5)",
               1},
          Case{"Kid.csb", "--out DIR is needed", 2},
          Case{"Kid.csb --frame x --out x", "--frame", 2}, Case{"--bogus", "--bogus", 2}}) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ":\n" << r.out;
    }
}

}  // namespace
}  // namespace qm
