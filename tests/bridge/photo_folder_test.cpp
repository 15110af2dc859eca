// Where the desktop saves photos: the environment first, then the pictures folder of the
// desktop's user-dirs.dirs (only the forms that file is written in, nothing expanded or run),
// then ~/Pictures; each time in a temporary home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/files.h"
#include "engine/platform/desktop/gallery.h"
#include "tests/support/test_support.h"

using namespace qm;
using namespace std::string_literals;

namespace {

// Sets an environment variable for one test and puts the old value back after it.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~EnvVar() { set(old_ ? old_->c_str() : nullptr); }
    void set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class PhotoFolderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        forTests.set(nullptr);  // the base sets it for every test
        home_ = tempDir();
    }
    void writeUserDirs(const std::string& dir, const std::string& text) {
        ASSERT_TRUE(Files::makeDirs(dir));
        std::ofstream(dir + "/user-dirs.dirs", std::ios::binary) << text;
    }
    std::string home_;
    EnvVar home{"HOME", nullptr}, config{"XDG_CONFIG_HOME", nullptr};
    EnvVar pictures{"XDG_PICTURES_DIR", nullptr}, forTests{"QM_PICTURES_DIR", nullptr};
};

// As xdg-user-dirs-update writes it, with the other folders around.
const char* kWritten =
    "# This file is written by xdg-user-dirs-update\n"
    "# If you want to change or add directories, just edit the line you're\n"
    "# interested in. All local changes will be retained on the next run.\n"
    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
    "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
    "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
    "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";

TEST_F(PhotoFolderTest, TheUserDirsFileNamesThePicturesFolderInItsOwnFormsOnly) {
    struct Case {
        std::optional<std::string> text;  // none: no file
        std::string folder;  // under the home unless it starts with '/'; "." the home itself;
                             // "" ~/Pictures
    } cases[] = {
        {kWritten, "Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/family photos\"\n", "/srv/family photos"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "."},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "."},
        {"  XDG_PICTURES_DIR =\t\"$HOME/My Pictures//\"  \n", "My Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\$c \\`d\\` \\\\e\"\n", "a \"b\" $c `d` \\e"},
        {"XDG_PICTURES_DIR=\"$HOME/Windows\"\r\n", "Windows"},
        {"XDG_PICTURES_DIR=\"$HOME/first\"\nXDG_PICTURES_DIR=\"$HOME/second\"", "second"},
        // A line in another form is passed over; the last accepted one counts.
        {"XDG_PICTURES_DIR=\"$HOME/kept\"\nXDG_PICTURES_DIR=\"$OTHER/x\"\n", "kept"},
        // Missing, empty, or in no form that file uses: ~/Pictures.
        {std::nullopt, ""},
        {"", ""},
        {"# XDG_PICTURES_DIR=\"$HOME/comment\"\n", ""},
        {"XDG_PICTURES_DIR=\"$OTHER/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"${HOME}/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"~/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", ""},
        {"XDG_PICTURES_DIR='$HOME/single'\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/$(touch $HOME/ran)\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/`touch $HOME/ran`\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/x\"; touch $HOME/ran\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/open\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/x\\\n", ""},
        {"export XDG_PICTURES_DIR=\"$HOME/e\"\n", ""},
        {"XDG_PICTURES_DIRS=\"$HOME/z\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/nul\0byte\"\n"s, ""},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? *c.text : "(no file)");
        home_ = tempDir();
        home.set(home_.c_str());
        if (c.text) writeUserDirs(home_ + "/.config", *c.text);
        const std::string& folder = c.folder;
        const std::string want = folder.empty()     ? home_ + "/Pictures"
                                 : folder == "."    ? home_
                                 : folder[0] == '/' ? folder
                                                    : home_ + "/" + folder;
        EXPECT_EQ(desktop::photoFolder(), want + "/Quillmoor");
        EXPECT_NE(access((home_ + "/ran").c_str(), F_OK), 0) << "a command in the file was run";
    }
}

// $XDG_CONFIG_HOME is where the file is when it is set (and absolute); the environment's own
// $XDG_PICTURES_DIR comes before the file.
TEST_F(PhotoFolderTest, TheConfigHomeIsHonouredAndTheEnvironmentComesFirst) {
    home.set(home_.c_str());
    const std::string other = tempDir();
    writeUserDirs(home_ + "/.config", "XDG_PICTURES_DIR=\"$HOME/dot-config\"\n");
    writeUserDirs(other, "XDG_PICTURES_DIR=\"$HOME/config-home\"\n");
    EXPECT_EQ(desktop::photoFolder(), home_ + "/dot-config/Quillmoor");
    config.set(other.c_str());
    EXPECT_EQ(desktop::photoFolder(), home_ + "/config-home/Quillmoor");
    config.set("relative/config");
    EXPECT_EQ(desktop::photoFolder(), home_ + "/dot-config/Quillmoor");
    config.set("");
    EXPECT_EQ(desktop::photoFolder(), home_ + "/dot-config/Quillmoor");
    pictures.set("/from/the/environment");
    EXPECT_EQ(desktop::photoFolder(), "/from/the/environment/Quillmoor");
    forTests.set("/chosen/by/a/test");
    EXPECT_EQ(desktop::photoFolder(), "/chosen/by/a/test/Quillmoor");
}

// A user-dirs.dirs that is not a plain file (a folder, a pipe nobody writes to) is passed over
// at once; the game does not wait on it.
TEST_F(PhotoFolderTest, AUserDirsThatIsNoPlainFileIsPassedOver) {
    home.set(home_.c_str());
    ASSERT_TRUE(Files::makeDirs(home_ + "/.config/user-dirs.dirs"));
    EXPECT_EQ(desktop::photoFolder(), home_ + "/Pictures/Quillmoor");
    const std::string other = tempDir();
    ASSERT_EQ(mkfifo((other + "/user-dirs.dirs").c_str(), 0600), 0);
    config.set(other.c_str());
    EXPECT_EQ(desktop::photoFolder(), home_ + "/Pictures/Quillmoor");
}

}  // namespace
