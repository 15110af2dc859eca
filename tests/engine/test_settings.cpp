#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "tests/support/test_support.h"

namespace qm {
namespace {

using test::EngineTest;

TEST_F(EngineTest, SettingsDefaultsAndTypes) {
    Settings s;
    s.open("");
    EXPECT_EQ(s.getBoolForKey("missing", true), true);
    EXPECT_EQ(s.getIntegerForKey("missing", 42), 42);
    EXPECT_EQ(s.getStringForKey("missing", "NULL"), "NULL");
    s.setIntegerForKey("adData", 50);
    EXPECT_EQ(s.getIntegerForKey("adData", 0), 50);    // visible at once
    EXPECT_EQ(s.getBoolForKey("adData", true), true);  // another type reads as the default
    s.setStringForKey("rulesMetaResponce", "");
    EXPECT_EQ(s.getStringForKey("rulesMetaResponce", "x"), "");
}

TEST_F(EngineTest, SettingsAreTracedAndSurviveARestart) {
    const std::string path = tempDir() + "/settings.json";
    {
        Settings& s = settings();
        s.open(path);
        s.setBoolForKey("soundState", false);
        s.setIntegerForKey("totalCoins", 20);
        s.setStringForKey("exitImagePath", "NULL \"quoted\" \xc3\xa9");
        s.close();
    }
    const auto sets = events("set");
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_NE(sets[0].find("\"key\":\"soundState\",\"value\":false"), std::string::npos);
    EXPECT_NE(sets[1].find("\"value\":20"), std::string::npos);
    Settings again;
    again.open(path);
    EXPECT_FALSE(again.getBoolForKey("soundState", true));
    EXPECT_EQ(again.getIntegerForKey("totalCoins", 0), 20);
    EXPECT_EQ(again.getStringForKey("exitImagePath", ""), "NULL \"quoted\" \xc3\xa9");
}

TEST_F(EngineTest, UnreadableSettingsFileStartsEmpty) {
    const std::string path = tempDir() + "/settings.json";
    ASSERT_TRUE(Settings::writeWhole(path, "{ not json"));
    Settings s;
    s.open(path);
    EXPECT_EQ(s.getIntegerForKey("totalCoins", 7), 7);
    s.setIntegerForKey("totalCoins", 8);
    s.flush();
    Settings t;
    t.open(path);
    EXPECT_EQ(t.getIntegerForKey("totalCoins", 0), 8);
}

// A process killed at a random moment while it keeps writing leaves a file that is one whole
// version: it parses, and the two keys written together agree.
TEST_F(EngineTest, CrashDuringSettingsWritesLeavesAWholeFile) {
    const std::string dir = tempDir();
    const std::string path = dir + "/settings.json";
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            trace().setSink(nullptr);  // the child's writes must not pile up in the parent's log
            Settings s;
            s.open(path);
            const std::string pad(20000, 'x');  // large enough that a write takes a while
            // Counting on from the last round's file, whose "n" the first save still holds.
            for (int i = s.getIntegerForKey("n", -1) + 1;; ++i) {
                s.setStringForKey("body", std::to_string(i) + pad);
                s.setIntegerForKey("n", i);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::string text;
        if (!Files::readWholeFile(path, text)) continue;  // killed before the first save
        std::map<std::string, Settings::Value> v;
        ASSERT_TRUE(Settings::parse(text, v)) << "round " << round << ": torn file";
        if (!v.count("n")) continue;
        const int n = std::get<int>(v["n"]);
        const std::string body = std::get<std::string>(v["body"]);
        // "n" is written just after "body", so a saved version has body == n or n + 1.
        const int b = std::stoi(body);
        EXPECT_TRUE(b == n || b == n + 1) << "round " << round << ": body " << b << " n " << n;
    }
}

// A string that is not UTF-8 cannot be written as JSON text; it used to make the writer save
// `{}` over every key. It is kept byte for byte, and the other keys with it.
TEST_F(EngineTest, AValueThatIsNotUtf8KeepsEveryKey) {
    const std::string path = tempDir() + "/settings.json";
    const std::string raw("ab\xff\xfe\x80z\0!", 8);
    {
        Settings s;
        s.open(path);
        s.setIntegerForKey("totalCoins", 20);
        s.setStringForKey("rulesMetaResponce", raw);
        s.setStringForKey("plain", "caf\xc3\xa9");
        EXPECT_TRUE(s.flush());
    }
    Settings t;
    t.open(path);
    EXPECT_EQ(t.getIntegerForKey("totalCoins", 0), 20);
    EXPECT_EQ(t.getStringForKey("rulesMetaResponce"), raw);
    EXPECT_EQ(t.getStringForKey("plain"), "caf\xc3\xa9");
}

// A save that cannot be made is reported and leaves the previous file as it was.
TEST_F(EngineTest, AFailedSaveIsReportedAndKeepsThePreviousFile) {
    const std::string dir = tempDir();
    const std::string path = dir + "/settings.json";
    Settings s;
    s.open(path);
    s.setIntegerForKey("n", 1);
    ASSERT_TRUE(s.flush());
    std::string before;
    ASSERT_TRUE(Files::readWholeFile(path, before));
    // The temporary file's place is taken by a folder: the next save cannot be made.
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0755), 0);
    s.setIntegerForKey("n", 2);
    EXPECT_FALSE(s.flush());
    std::string after;
    ASSERT_TRUE(Files::readWholeFile(path, after));
    EXPECT_EQ(after, before);
    frames(1);  // the writer's note reaches the main thread
    ASSERT_EQ(events("save-failed").size(), 1u);
    EXPECT_NE(events("save-failed")[0].find("\"what\":\"settings\""), std::string::npos);
    ::rmdir((path + ".tmp").c_str());
    s.setIntegerForKey("n", 3);
    EXPECT_TRUE(s.flush());
}

// A main file cut short (a full disk, a pulled battery) is read from the copy kept before the
// last replace, and stays out of the backup until a good file has replaced it.
TEST_F(EngineTest, ADamagedSettingsFileIsReadFromItsBackup) {
    const std::string path = tempDir() + "/settings.json";
    {
        Settings s;
        s.open(path);
        s.setBoolForKey("parentalGate", true);
        ASSERT_TRUE(s.flush());
        s.setIntegerForKey("totalCoins", 20);
        ASSERT_TRUE(s.flush());
    }
    std::string text;
    ASSERT_TRUE(Files::readWholeFile(path, text));
    ASSERT_TRUE(Settings::writeWhole(path, text.substr(0, text.size() - 5)));
    {
        Settings s;
        s.open(path);
        EXPECT_TRUE(s.getBoolForKey("parentalGate", false)) << "the gate survives";
        s.setIntegerForKey("currentLevel", 3);
        ASSERT_TRUE(s.flush());
    }
    // The first save after the damage replaced the main file but kept the good backup.
    for (const std::string& file : {path, path + ".bak"}) {
        std::map<std::string, Settings::Value> v;
        ASSERT_TRUE(Files::readWholeFile(file, text));
        ASSERT_TRUE(Settings::parse(text, v)) << file;
        EXPECT_EQ(std::get<bool>(v["parentalGate"]), true) << file;
    }
    Settings again;
    again.open(path);
    EXPECT_EQ(again.getIntegerForKey("currentLevel", 0), 3);
}

// Without a writer thread (the browser) writes wait for flush(), which saves them all in one
// go; the hook hears of each save, failed ones included, so the copy to IndexedDB follows each
// of them, and close() saves what is still waiting.
TEST_F(EngineTest, SavesOnFlushCoalesceAndAreReported) {
    const std::string path = tempDir() + "/settings.json";
    std::vector<bool> saves;
    auto readBack = [&path](const std::string& key) {
        Settings reader;
        reader.open(path);
        return reader.getIntegerForKey(key, -1);
    };
    {
        Settings s;
        s.setSaveOnFlush([&saves](bool ok) { saves.push_back(ok); });
        s.open(path);
        s.setIntegerForKey("a", 1);
        s.setIntegerForKey("b", 2);
        EXPECT_FALSE(Files::isFile(path));  // nothing written before the flush
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(saves, std::vector<bool>{true});
        EXPECT_EQ(readBack("a"), 1);
        EXPECT_EQ(readBack("b"), 2);
        EXPECT_TRUE(s.flush());  // nothing new: no save, no hook
        EXPECT_EQ(saves.size(), 1u);

        ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0755), 0);
        s.setIntegerForKey("n", 2);
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(readBack("n"), -1);
        ::rmdir((path + ".tmp").c_str());
        s.setIntegerForKey("n", 3);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(readBack("n"), 3);
        s.setIntegerForKey("last", 4);  // saved by the close at the end of the scope
    }
    EXPECT_EQ(readBack("last"), 4);
    EXPECT_EQ(saves, (std::vector<bool>{true, false, true, true}));
}

// Only a regular file within the cap is read: a folder, a device, a FIFO or a huge file neither
// stops nor hangs the start, is left alone, and the run keeps its settings in memory.
TEST_F(EngineTest, ASettingsPathThatIsNoSettingsFileIsLeftAlone) {
    const std::string dir = tempDir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string big = dir + "/big.json";
    {
        std::string text = "{\"k\": \"" + std::string(Settings::kMaxFileBytes, 'x') + "\"}";
        ASSERT_TRUE(Settings::writeWhole(big, text));
    }
    for (const std::string& path : {std::string("/dev/zero"), dir, fifo, big}) {
        SCOPED_TRACE(path);
        Settings s;
        s.open(path);
        s.setIntegerForKey("n", 5);
        EXPECT_EQ(s.getIntegerForKey("n", 0), 5);
        s.flush();
        EXPECT_FALSE(Files::isFile(path + ".tmp"));
    }
    std::string text;
    std::string why;
    EXPECT_FALSE(Files::readWholeFile(dir, text, Files::kMaxReadBytes, &why));
    EXPECT_EQ(why, "is a folder, not a file");
    EXPECT_FALSE(Files::readWholeFile(big, text, 100, &why));
    EXPECT_NE(why.find("more than 100"), std::string::npos);
}

}  // namespace
}  // namespace qm
