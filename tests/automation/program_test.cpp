// The `quillmoor` program as other tools use it: options, a headless scripted run with its
// trace and shot, and the errors that end a run with a message and a non-zero status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/files.h"
#include "tests/automation/fixture.h"

namespace qm::test {
namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qmprogXXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override {
        if (std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) {
        }
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name) << text;
    }
    static std::string slurp(const std::string& path) {
        std::string s;
        Files::readWholeFile(path, s);
        return s;
    }
    // Runs the program with `args` (already quoted as needed), standard input from `input`.
    Outcome run(const std::string& args, const std::string& input = "",
                const std::string& dataDir = "data") {
        write("stdin.txt", input);
        // QM_PROGRAM points the tests at another build of the program.
        const char* exe = std::getenv("QM_PROGRAM");
        const std::string program = exe && *exe ? exe : QM_BUILD_DIR "/quillmoor";
        const std::string cmd = "cd '" + dir_ + "' && '" + program + "' " + args + " --data-dir " +
                                dataDir + " < stdin.txt > out.txt 2> err.txt";
        const int rc = std::system(cmd.c_str());
        Outcome r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(dir_ + "/out.txt");
        r.err = slurp(dir_ + "/err.txt");
        return r;
    }
    // As run(), with every file the program writes cut at `kb` kilobytes (a disk about to be
    // full: writes beyond fail with EFBIG). The trace, if any, goes to `out` through a pipe,
    // which the limit does not touch.
    Outcome runOnAFullDisk(const std::string& args, int kb) {
        const char* exe = std::getenv("QM_PROGRAM");
        const std::string program = exe && *exe ? exe : QM_BUILD_DIR "/quillmoor";
        const std::string cmd = "cd '" + dir_ + "' && (ulimit -f " + std::to_string(kb * 2) +
                                "; trap '' XFSZ; '" + program + "' " + args +
                                " --data-dir data < /dev/null 2> err.txt; echo $? > rc.txt) | cat "
                                "> out.txt";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
        Outcome r;
        r.status = std::atoi(slurp(dir_ + "/rc.txt").c_str());
        r.out = slurp(dir_ + "/out.txt");
        r.err = slurp(dir_ + "/err.txt");
        return r;
    }
    static std::vector<std::string> lines(const std::string& s) {
        std::vector<std::string> out;
        std::istringstream in(s);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::string dir_;
};

TEST_F(ProgramTest, HelpListsTheOptions) {
    const Outcome r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--headless", "--script", "--trace", "--shots", "--seed", "--data-dir", "--content",
          "--window", "--realtime", "--fullscreen", "--verbose", "--ads", "--frame-times"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(ProgramTest, ScriptedHeadlessRunWritesTraceAndShot) {
    write("s.txt", "wait 0.1\nshot first\nwait 0.05\n");
    const Outcome r =
        run("--headless --script s.txt --trace - --shots pics --seed 3 --window 480x320");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto trace = lines(r.out);
    ASSERT_FALSE(trace.empty());
    // The application launched its first scene at the start.
    EXPECT_NE(r.out.find("{\"t\":0.000,\"ev\":\"scene\""), std::string::npos) << r.out;
    EXPECT_EQ(trace.back(), "{\"t\":0.150,\"ev\":\"exit\",\"code\":0}");
    Picture p;
    ASSERT_TRUE(p.load(dir_ + "/pics/first.png"));
    EXPECT_EQ(p.w, 480);
    EXPECT_EQ(p.h, 320);

    // The same seed, script and stored settings (none here) give the same trace, line for
    // line.
    const Outcome again =
        run("--headless --script - --trace - --shots pics --seed 3 --window 480x320",
            "wait 0.1\nshot first\nwait 0.05\n", "fresh");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, r.out);
}

TEST_F(ProgramTest, FrameTimesGiveOneLinePerFrameAndMarkSceneChanges) {
    write("s.txt", "wait 0.5\nshot first\nwait 0.1\n");
    const Outcome r =
        run("--headless --script s.txt --trace - --shots pics --seed 3 --frame-times ft.tsv");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto log = lines(slurp(dir_ + "/ft.tsv"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "# frame\tgame_s\twall_ms\tupdate_ms\tdraw_ms\tpresent_ms\tscene");
    // The frames asked for by the trace's scene events, by their times.
    std::vector<long> sceneFrames;
    for (const std::string& l : lines(r.out))
        if (l.find("\"ev\":\"scene\"") != std::string::npos)
            sceneFrames.push_back(std::lround(std::stod(l.substr(5)) * 60));
    ASSERT_GE(sceneFrames.size(), 2u) << r.out;  // the first screen and the one after it

    std::vector<long> marked;
    double lastWall = 0;
    for (size_t i = 1; i < log.size(); ++i) {
        std::istringstream in(log[i]);
        long frame = -1;
        double game = -1, wall = -1, update = -1, draw = -1, present = -1;
        std::string scene;
        in >> frame >> game >> wall >> update >> draw >> present >> scene;
        ASSERT_FALSE(in.fail()) << log[i];
        EXPECT_EQ(frame, long(i - 1)) << log[i];
        EXPECT_NEAR(game, frame / 60.0, 1e-4) << log[i];
        EXPECT_GE(wall, lastWall) << log[i];
        lastWall = wall;
        EXPECT_TRUE(update >= 0 && draw >= 0 && present >= 0) << log[i];
        if (scene != "-") marked.push_back(frame);
    }
    EXPECT_EQ(marked, sceneFrames);
    // Every frame run is there: 0.6 s of script are frames 0 to 35, and the run ends at 0.6 s.
    EXPECT_EQ(log.size(), 1u + 36u);
}

TEST_F(ProgramTest, BadOptionsAndScriptsEndWithAMessage) {
    write("unknown.txt", "wait 0.1\nfly away\n");
    write("number.txt", "wait 0.1\ntap 10 ten\n");
    write("node.txt", "wait 0.05\ntap @noSuchNodeAnywhere\nwait 5\n");
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--headless --bogus", 2, "--bogus"},
        {"--headless --window 12x", 2, "--window"},
        {"--headless --window 0x100", 2, "--window"},
        {"--headless --seed abc", 2, "--seed"},
        {"--headless --ads maybe", 2, "--ads"},
        {"--headless stray", 2, "stray"},
        {"--headless --script missing.txt", 3, "cannot read the script missing.txt"},
        {"--headless --script .", 3, "cannot read the script .: is a folder, not a file"},
        {"--headless --script /dev/zero", 3, "/dev/zero: is not a regular file"},
        {"--headless --content /nonexistent-content", 2,
         "the content folder /nonexistent-content is not a folder"},
        {"--headless --content .", 2, "the content folder . holds no game content"},
        {"--headless --frame-times /", 2, "cannot write the frame times to /"},
        {"--headless --script unknown.txt --trace -", 3, "unknown.txt:2: unknown command \"fly\""},
        {"--headless --script number.txt --trace -", 3, "number.txt:2: bad number \"ten\""},
        {"--headless --script node.txt --trace -", 3,
         "node.txt:2: no node \"@noSuchNodeAnywhere\" in the running scene"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\nstderr: " << r.err;
    }
    // A script that does not parse ends before the first frame: nothing ran, nothing launched.
    const Outcome bad = run("--headless --script number.txt --trace -");
    EXPECT_EQ(lines(bad.out),
              (std::vector<std::string>{"{\"t\":0.000,\"ev\":\"exit\",\"code\":3}"}));
    // A missing node ends the run on the frame that needs it, after the frames before it.
    const Outcome missing = run("--headless --script node.txt --trace -");
    ASSERT_FALSE(lines(missing.out).empty());
    EXPECT_EQ(lines(missing.out).back(), "{\"t\":0.050,\"ev\":\"exit\",\"code\":3}");
}

// What a probe of odd values found: each is refused at once with a message (none hangs, none
// aborts, none writes where it should not).
TEST_F(ProgramTest, HostileOptionValuesAreRefused) {
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir_ + "/full").c_str(), 0755), 0);
    write("full/notes.txt", "mine");
    struct Case {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"--headless --parental-gate=abc", 2, "parental-gate"},
        {"--headless --no-parental-gate=99999999999999999999", 2, "no-parental-gate"},
        {"--headless --trace fifo", 2, "cannot write the trace to fifo: is not a regular file"},
        {"--headless --frame-times fifo", 2, "cannot write the frame times to fifo"},
        {"--headless --trace /dev/full", 2, "cannot write the trace to /dev/full"},
        {"--headless --frame-times /dev/full", 2, "cannot write the frame times to /dev/full"},
        {"--headless --script ''", 2, "--script: an empty value"},
        {"--headless --seed ''", 2, "--seed: an empty value"},
        {"--headless --trace ''", 2, "--trace: an empty value"},
        {"--headless --shots ''", 2, "--shots: an empty value"},
        {"--headless --record ''", 2, "--record: an empty value"},
        {"--headless --record full", 1, "the recording folder full is not empty"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(std::string("--script - ") + c.args, "wait 0.1\n");
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\nstderr: " << r.err;
    }
    EXPECT_EQ(lines(slurp(dir_ + "/full/notes.txt")), std::vector<std::string>{"mine"});
    struct stat st;
    EXPECT_NE(stat((dir_ + "/full/000000.png").c_str(), &st), 0) << "a frame in a full folder";
}

// A windowed run where no display can be reached would run unseen at full speed: it says how to
// play without a window instead, and ends with status 2.
TEST_F(ProgramTest, WithoutADisplayTheGameSaysHowToPlayHeadless) {
    write("s.txt", "wait 3\n");
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name)) kept.emplace_back(name, v);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    const Outcome r = run("--script s.txt");
    for (const auto& [name, value] : kept) setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless --script FILE"), std::string::npos) << r.err;
}

// The disk fills up under a run: a trace that cannot be written ends it with status 2; a setting
// that cannot be stored is said once on standard error and the run does not report success.
TEST_F(ProgramTest, AFullDiskIsSaidAndNotTakenForSuccess) {
    write("s.txt", "wait 2\n");
    // Settings kept in memory only (their path is a folder), so only the trace meets the limit.
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/data/settings.json'").c_str()), 0);
    const Outcome traced = runOnAFullDisk("--headless --script s.txt --trace t.jsonl", 1);
    EXPECT_EQ(traced.status, 2) << traced.err;
    EXPECT_NE(traced.err.find("the trace could not be written whole"), std::string::npos)
        << traced.err;

    // A stored store larger than the disk allows: its next save cannot be written.
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "/data' && mkdir '" + dir_ + "/data'").c_str()), 0);
    write("data/settings.json",
          "{\"parentalGate\": true, \"pad\": \"" + std::string(8000, 'x') + "\"}\n");
    const Outcome gate =
        runOnAFullDisk("--headless --script s.txt --no-parental-gate --trace -", 4);
    EXPECT_EQ(gate.status, 1) << gate.err;
    size_t said = 0;
    for (size_t at = gate.err.find("the settings were not saved"); at != std::string::npos;
         at = gate.err.find("the settings were not saved", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << gate.err;
    EXPECT_NE(gate.out.find("\"ev\":\"save-failed\",\"what\":\"settings\""), std::string::npos);
    EXPECT_NE(slurp(dir_ + "/data/settings.json").find("\"parentalGate\": true"), std::string::npos)
        << "the old file stays whole";
}

}  // namespace
}  // namespace qm::test
