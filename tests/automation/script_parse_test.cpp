// The script language: what each line becomes, and the errors that stop a run before its
// first frame.
#include <gtest/gtest.h>

#include "engine/automation/script.h"

using qm::automation::Op;
using qm::automation::parseScript;
using qm::automation::Script;

// Every command is checked by its place in the list and, at both ends, by its source line, so a
// parser that drops, merges or reorders commands fails here. The script mixes blanks, indentation,
// a CRLF ending and both kinds of target, a point and a node.
TEST(ScriptParse, CommandsAndTheirArguments) {
    const std::string text =
        "# a comment\n"
        "\n"
        "   wait 1.5\n"
        "tap 10 20\n"
        "down @girl/len\n"
        "move -5 700\r\n"
        "up @a\n"
        "drag @item3 480 320 0.75\n"
        "jiggle 100 200 12\n"
        "key back\n"
        "shot level-2_end.v1\n"
        "bridge {\"CPPFunctionToBeCalled\": \"returnFromAD\", \"x\": [1, 2]}\n"
        "background\n"
        "foreground\n"
        "until screen MainMenu 8\n"
        "probe @box\n"
        "probe 480 320\n"
        "quit\n";
    Script s;
    std::string error;
    ASSERT_TRUE(parseScript(text, "demo.txt", s, error)) << error;
    // The text has 18 lines; the comment and the blank line make no command, which leaves 16.
    ASSERT_EQ(s.commands.size(), 16u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].op, Op::Wait);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[1].op, Op::Tap);
    EXPECT_FALSE(c[1].p.isNode());
    EXPECT_EQ(c[1].p.point, qm::Vec2(10, 20));
    EXPECT_EQ(c[2].op, Op::Down);
    // The reference is kept without its leading "@", and the "/" stays in it for the lookup to
    // split later.
    EXPECT_EQ(c[2].p.ref, "girl/len");
    EXPECT_EQ(c[3].op, Op::Move);
    EXPECT_EQ(c[3].p.point, qm::Vec2(-5, 700));  // a CRLF line reads like an LF one
    EXPECT_EQ(c[4].op, Op::Up);
    EXPECT_EQ(c[5].op, Op::Drag);
    EXPECT_EQ(c[5].p.ref, "item3");
    EXPECT_EQ(c[5].q.point, qm::Vec2(480, 320));
    EXPECT_DOUBLE_EQ(c[5].seconds, 0.75);
    EXPECT_EQ(c[6].op, Op::Jiggle);
    EXPECT_EQ(c[6].count, 12);
    EXPECT_EQ(c[7].op, Op::KeyBack);
    EXPECT_EQ(c[8].op, Op::Shot);
    EXPECT_EQ(c[8].text, "level-2_end.v1");
    EXPECT_EQ(c[9].op, Op::Bridge);
    // The rest of the line is taken as it stands, with its inner spaces and quotes, and is not
    // split into words.
    EXPECT_EQ(c[9].text, "{\"CPPFunctionToBeCalled\": \"returnFromAD\", \"x\": [1, 2]}");
    EXPECT_EQ(c[10].op, Op::Background);
    EXPECT_EQ(c[11].op, Op::Foreground);
    EXPECT_EQ(c[12].op, Op::UntilScreen);
    EXPECT_EQ(c[12].text, "MainMenu");
    EXPECT_DOUBLE_EQ(c[12].seconds, 8);
    EXPECT_EQ(c[13].p.ref, "box");
    EXPECT_EQ(c[14].p.point, qm::Vec2(480, 320));
    EXPECT_EQ(c[15].op, Op::Quit);
    EXPECT_EQ(c[15].line, 18);
}

TEST(ScriptParse, ErrorsNameTheSourceAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Numbers must use up their whole word, so "1s" and "0x10" fail. Commands are case-sensitive,
    // so "Tap" is unknown. In "drag 1 2 3 4" the four numbers make the two points, and only then
    // are the seconds missing.
    const Case cases[] = {
        {"fly 1 2", "s.txt:1: unknown command \"fly\""},
        {"wait 1\nwait x", "s.txt:2: bad number \"x\""},
        {"wait 1s", "s.txt:1: bad number \"1s\""},
        {"wait -1", "s.txt:1: bad number \"-1\": a time cannot be negative"},
        {"wait nan", "s.txt:1: bad number \"nan\""},
        {"wait 1e300", "s.txt:1: bad number \"1e300\": longer than a day"},
        {"wait 0x10", "s.txt:1: bad number \"0x10\""},
        {"wait", "s.txt:1: missing seconds"},
        {"tap 10", "s.txt:1: missing position"},
        {"tap 10 20 30", "s.txt:1: unexpected \"30\""},
        {"tap @", "s.txt:1: bad node reference \"@\""},
        {"drag 1 2 3 4", "s.txt:1: missing seconds"},
        {"jiggle 1 2 2.5", "s.txt:1: bad number \"2.5\": a count is a whole number from 0"},
        {"key home", "s.txt:1: unknown key \"home\" (only \"back\")"},
        {"shot ../escape", "s.txt:1: bad picture name \"../escape\""},
        {"shot a/b", "s.txt:1: bad picture name \"a/b\""},
        {"bridge", "s.txt:1: missing JSON text"},
        {"until scene X 3", "s.txt:1: unknown condition \"scene\""},
        {"until screen X", "s.txt:1: missing seconds"},
        {"quit now", "s.txt:1: unexpected \"now\""},
        {"# fine\n\nTap 1 2", "s.txt:3: unknown command \"Tap\""},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "s.txt", s, error)) << c.text;
        // rfind from position 0 matches only at the start, so a message may go on after the
        // expected text but must open with the source and line.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "script: " << c.text << "\nerror: " << error;
    }
}

// A huge word is shown cut short, with its size, not echoed whole.
TEST(ScriptParse, ALongWordIsCutShortInTheMessage) {
    const std::string word(10 << 20, 'x');
    Script s;
    std::string error;
    EXPECT_FALSE(parseScript("fly" + word, "s.txt", s, error));
    EXPECT_LT(error.size(), 200u);
    // 40 characters of the word are kept, "fly" and 37 of the x's, while the size counts the whole
    // word: 10485760 + 3 = 10485763 bytes.
    EXPECT_EQ(error, "s.txt:1: unknown command \"fly" + std::string(37, 'x') + "...\" (" +
                         std::to_string(word.size() + 3) + " bytes)");
}

TEST(ScriptParse, StandardInputIsNamedInMessages) {
    Script s;
    std::string error;
    EXPECT_FALSE(parseScript("wait 1\n\nnope", "-", s, error));
    EXPECT_EQ(error, "stdin:3: unknown command \"nope\"");
}
