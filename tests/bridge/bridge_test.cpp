// The bridge as the game uses it: the wire format both ways, the hand-over of incoming calls
// to the main thread, the banner-height path, selector groups and targets that are gone.
#include "engine/bridge/bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <thread>

#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "promo/BridgeMessages.h"
#include "promo/NDKHelper.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

// Plays the Java side of the bridge and watches both directions. Text given to deliverFromJava
// waits until frames() runs the main thread; the first frame traces, parses and looks up the call,
// and the callback then runs as an action on its target one frame later, which is why many tests
// run two frames. Outgoing messages land in the fixture's sent list, and Calls records what a
// callback received. Selectors and sinks are shared by the whole process, so the fixture clears
// them before and after each test.
struct Calls {
    int count = 0;
    std::vector<Dict> params;
    // Kept for comparing addresses; a recorded node may be gone by the time a test looks.
    std::vector<Node*> targets;
    std::vector<std::thread::id> threads;
    // The returned function holds a pointer to this object, so the Calls has to outlive each run
    // of it.
    SelectorCallback callback() {
        return [this](Node* target, const Dict& p) {
            ++count;
            params.push_back(p);
            targets.push_back(target);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

class BridgeTest : public test::EngineTest {
protected:
    // The base fixture comes first, then selectors and sinks are set from scratch, so that nothing
    // registered earlier can answer a call.
    void SetUp() override {
        EngineTest::SetUp();
        bridge::clearSelectors();
        bridge::setJvmSink(nullptr);
        bridge::setJavaSink([this](const std::string& json) { sent.push_back(json); });
    }
    // The sink captures this fixture, so it is unhooked before anything is torn down.
    void TearDown() override {
        bridge::setJavaSink(nullptr);
        bridge::clearSelectors();
        EngineTest::TearDown();
    }

    // A node in the running scene, standing in for a screen.
    NodePtr screen() {
        // The node has two owners afterwards, the stage and the returned pointer. A test that
        // wants it gone must drop both.
        auto n = Layer::create();
        stage()->addChild(n);
        return n;
    }

    // The trace holds a message as a quoted string inside its own JSON line, so the text is quoted
    // again before searching: a message of { is looked for as "json":"{".
    static std::string jsonField(const std::string& json) {
        return "\"json\":" + Trace::quote(json);
    }
    bool traced(const std::string& ev, const std::string& json) const {
        for (const auto& l : events(ev))
            if (l.find(jsonField(json)) != std::string::npos) return true;
        return false;
    }
    // Position of the first trace line containing `needle`, or -1.
    long lineOf(const std::string& needle) const {
        // Searches events of all kinds and returns the first match, so comparing two results gives
        // their order. Lines from an earlier step would match too, hence the clearTrace calls
        // before the messages whose lines are looked for.
        for (size_t i = 0; i < lines().size(); ++i)
            if (lines()[i].find(needle) != std::string::npos) return long(i);
        return -1;
    }

    // Whether a `log` event holds `part`.
    bool logged(const std::string& part) const {
        for (const auto& l : events("log"))
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Outgoing messages in the order they were sent. Tests that count them per case clear the list
    // themselves.
    std::vector<std::string> sent;
};

TEST_F(BridgeTest, OutgoingMessagesAreExactText) {
    struct Case {
        const char* what;
        std::string name;
        // No value selects the overload without parameters, which leaves the key out; an empty
        // Dict keeps the key with {}. The two must stay different on the wire.
        std::optional<Dict> params;
        std::string expected;
    };
    // The emoji shows how a character above U+FFFF is split: U+1F600 less 0x10000 is 0xF600, whose
    // upper ten bits give 0xD800 + 0x3D = D83D and lower ten 0xDC00 + 0x200 = DE00.
    const std::vector<Case> cases = {
        {"no parameters: no params key at all", "hideAd", std::nullopt,
         R"({"calling_method_name":"hideAd"})"},
        {"the banner request", "loadAdMobBanner", Dict{{"bundleid", "loadADMob"}},
         R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"},
        {"an empty dictionary passed on purpose", "showAd", Dict{},
         R"({"calling_method_name":"showAd","calling_method_params":{}})"},
        {"parameters in the order they were set", "m", Dict{{"z", "1"}, {"a", "2"}, {"m", "3"}},
         R"({"calling_method_name":"m","calling_method_params":{"z":"1","a":"2","m":"3"}})"},
        {"non-ASCII as escapes (jansson writes upper-case hex), astral as a surrogate pair", "m",
         Dict{{"t", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"}},
         R"({"calling_method_name":"m","calling_method_params":{"t":"caf\u00E9 \u2713 \uD83D\uDE00"}})"},
        {"non-ASCII in the name and a key", "na\xC3\xAFve", Dict{{"cl\xC3\xA9", "v"}},
         R"({"calling_method_name":"na\u00EFve","calling_method_params":{"cl\u00E9":"v"}})"},
        {"quotes, backslashes and control characters", "m", Dict{{"q", "a\"b\\c\n\t\x01/"}},
         R"({"calling_method_name":"m","calling_method_params":{"q":"a\"b\\c\n\t\u0001/"}})"},
        {"nested dictionaries and arrays", "m",
         Dict{{"d", Dict{{"k", "v"}}}, {"a", DictArray{"1", Dict{{"x", "y"}}, DictArray{}}}},
         R"({"calling_method_name":"m","calling_method_params":{"d":{"k":"v"},"a":["1",{"x":"y"},[]]}})"},
        {"a byte that is not UTF-8 becomes U+FFFD", "m", Dict{{"b", std::string("\xFFok")}},
         R"({"calling_method_name":"m","calling_method_params":{"b":"\uFFFDok"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records start empty for each case, so a size of one proves that a single call sends
        // and traces exactly once.
        sent.clear();
        clearTrace();
        if (c.params)
            SendMessageWithParams(c.name, *c.params);
        else
            SendMessageWithParams(c.name);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.expected);
        ASSERT_EQ(events("bridge-out").size(), 1u);
        EXPECT_TRUE(traced("bridge-out", c.expected)) << events("bridge-out")[0];
    }

    sent.clear();
    clearTrace();
    // A message without a name is dropped before the sink and before the trace.
    SendMessageWithParams("", Dict{{"a", "b"}});
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(events("bridge-out").empty());
}

TEST_F(BridgeTest, IncomingParametersBecomeDictionariesArraysAndStrings) {
    auto target = screen();
    Calls calls;
    AddSelector("g", "probe", calls.callback(), target.get());
    // Scalars arrive as text whatever their JSON type, null as an empty string, while objects and
    // arrays keep their nesting. The escapes in "s" must come out as UTF-8 bytes.
    bridge::deliverFromJava(
        R"({"calling_method_name":"probe","calling_method_params":{"n":42,"neg":-7,"r":2.5,)"
        R"("t":true,"f":false,"nul":null,"s":"\u00e9\ud83d\ude00","o":{"k":"v","n":1},)"
        R"("a":[1,"x",{"y":"z"},[false]]}})");
    // Missing parameters, or parameters that are not an object, do not stop the call: the callback
    // runs with an empty dictionary.
    bridge::deliverFromJava(R"({"calling_method_name":"probe"})");
    bridge::deliverFromJava(
        R"({"calling_method_name":"probe","calling_method_params":"not an object"})");
    // Two frames: one to take the three messages, one to run the actions they became.
    frames(2);
    ASSERT_EQ(calls.count, 3);
    const Dict expected{
        {"n", "42"},
        {"neg", "-7"},
        {"r", "2.5"},
        {"t", "true"},
        {"f", "false"},
        {"nul", ""},
        {"s", "\xC3\xA9\xF0\x9F\x98\x80"},
        {"o", Dict{{"k", "v"}, {"n", "1"}}},
        {"a", DictArray{"1", "x", Dict{{"y", "z"}}, DictArray{"false"}}},
    };
    EXPECT_EQ(calls.params[0], expected);
    EXPECT_TRUE(calls.params[1].empty());
    EXPECT_TRUE(calls.params[2].empty());
    EXPECT_EQ(calls.targets[0], target.get());
}

// A call with many keys arrives whole and in order, up to the size cap; one over the cap is
// refused with a log line before it is traced or parsed.
TEST_F(BridgeTest, ManyKeysArriveInOrderAndAnOversizedMessageIsRefused) {
    auto target = screen();
    Calls calls;
    AddSelector("g", "probe", calls.callback(), target.get());
    // Builds a valid call with the keys k0, k1 and so on, a comma going before each but the first.
    // The std::string in the middle makes the pluses join text instead of adding pointers.
    auto message = [](int keys) {
        std::string m = R"({"calling_method_name":"probe","calling_method_params":{)";
        for (int i = 0; i < keys; ++i)
            m += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":\"v\"";
        return m + "}}";
    };
    // About 47,000 bytes. The assertion below keeps a lowered cap from being mistaken for a
    // parsing failure.
    const std::string fits = message(4000);
    ASSERT_LT(fits.size(), bridge::kMaxIncomingBytes);
    bridge::deliverFromJava(fits);
    frames(2);
    ASSERT_EQ(calls.count, 1);
    ASSERT_EQ(calls.params[0].size(), 4000u);
    int i = 0;
    // Checks the order of arrival: sorted keys would put k10 straight after k1 and fail at the
    // third.
    for (const auto& [key, value] : calls.params[0]) EXPECT_EQ(key, "k" + std::to_string(i++));
    EXPECT_EQ(calls.params[0].getString("k3999"), "v");

    // About 1.29 million bytes. The cap has to lie between the two messages, so raising it beyond
    // this size calls for more keys here.
    const std::string huge = message(100000);
    // The accepted message left a bridge-in line, which would spoil the check that the refused one
    // leaves none.
    clearTrace();
    bridge::deliverFromJava(huge);
    frames(2);
    EXPECT_EQ(calls.count, 1);
    EXPECT_TRUE(events("bridge-in").empty());
    EXPECT_TRUE(logged("bridge: a message of " + std::to_string(huge.size()) +
                       " bytes from the Java side was refused"));
}

TEST_F(BridgeTest, ANulInsideAStringIsKept) {
    auto target = screen();
    Calls calls;
    AddSelector("g", "probe", calls.callback(), target.get());
    bridge::deliverFromJava(
        R"({"calling_method_name":"probe","calling_method_params":{"s":"a\u0000b","t":"ok"}})");
    frames(2);
    ASSERT_EQ(calls.count, 1);
    // The explicit length matters: built from the literal alone, the expected string would end at
    // the NUL and be just "a". The field after it shows that parsing went on.
    EXPECT_EQ(calls.params[0].getString("s"), std::string("a\0b", 3));
    EXPECT_EQ(calls.params[0].getString("t"), "ok");
}

TEST_F(BridgeTest, MalformedJsonWritesTheErrorLineAndDispatchesNothing) {
    auto target = screen();
    Calls calls;
    // The name used in several broken messages is registered, so a dispatch by mistake would show
    // in the count.
    AddSelector(BridgeGroup::AdSelectors, BridgeSelector::returnFromAD, calls.callback(),
                target.get());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "error: on line 1: string or '}' expected near end of file\n"},
        {"not json", "error: on line 1: '[' or '{' expected near 'not'\n"},
        {"", "error: on line 1: '[' or '{' expected near end of file\n"},
        {"{\"calling_method_name\":\"returnFromAD\",\n\"calling_method_params\":{\"a\":}\n}",
         "error: on line 2: unexpected token near '}'\n"},
        {R"({"calling_method_name":"returnFromAD"} {"calling_method_name":"returnFromAD"})",
         "error: on line 1: end of file expected near '{'\n"},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        clearTrace();
        bridge::deliverFromJava(text);
        // Capturing can start after the delivery because parsing waits for the next frame.
        testing::internal::CaptureStderr();
        frames(3);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
        // The text is traced before it is parsed, so even a broken message can be found in the
        // trace.
        EXPECT_TRUE(traced("bridge-in", text));
    }
    // JSON that is no call is dropped without a word.
    testing::internal::CaptureStderr();
    // Both are valid JSON, but one is not an object and the other's name is not a string, so
    // neither names a method to call.
    bridge::deliverFromJava(R"(["calling_method_name","returnFromAD"])");
    bridge::deliverFromJava(R"({"calling_method_name":7})");
    frames(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(calls.count, 0);
}

TEST_F(BridgeTest, BannerHeightIsStoredAndHideAdSentWithoutCallingTheCallback) {
    auto target = screen();
    Calls calls;
    AddSelector(BridgeGroup::bannerSel, BridgeSelector::returnFromBanner, calls.callback(),
                target.get());
    struct Case {
        const char* json;  // the value of "bundleid" as it stands in the message
        // The number read from the value, for refused cases too, since the refusal line quotes it.
        int adData;
        bool taken;  // false: outside 0 .. a quarter of the 640-pixel window, refused
    };
    // Text is read as a whole number from its start: leading space and one sign are allowed, and
    // reading stops at the first other character, so "12abc" gives 12 and "+-5" gives 0. Text
    // without digits, and objects or arrays, give 0, which is accepted. The limits are inclusive:
    // 640 / 4 = 160 is taken and 161 is refused.
    const std::vector<Case> cases = {
        {R"("64")", 64, true},
        {"64", 64, true},
        {R"("abc")", 0, true},
        {R"("12abc")", 12, true},
        {R"(" 7")", 7, true},
        {R"("-5")", -5, false},
        {R"("+8")", 8, true},
        {R"("+-5")", 0, true},
        {R"("")", 0, true},
        {"2.5", 2, true},
        {"100.0", 100, true},  // a whole real is its digits, not "1e+02"
        {"1e2", 100, true},
        {"true", 0, true},
        {"null", 0, true},
        {R"({"h":"64"})", 0, true},
        {R"(["64"])", 0, true},
        {R"("99999999999999999999")", 0, true},  // out of range: no overflow, no guess
        {R"("160")", 160, true},
        {R"("161")", 161, false},
        {R"("640")", 640, false},
        {R"("1000")", 1000, false},
        {R"("-500")", -500, false},
        {R"("2147483647")", 2147483647, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        clearTrace();
        sent.clear();
        // Start values that no accepted reply writes: a taken height is at least 0 and sets scaleY
        // to true. If they are still there afterwards, nothing was stored.
        settings().setIntegerForKey("adData", -1);
        settings().setBoolForKey("scaleY", false);
        // Storing the two start values writes trace lines of its own, so the trace is emptied
        // again before the message.
        clearTrace();
        bridge::deliverFromJava(
            std::string(
                R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":)") +
            c.json + "}}");
        // One frame is enough to store the height. The second gives a wrongly queued callback the
        // chance to run and be counted.
        frames(2);
        // A refused height must leave no half-done work: neither setting is changed, no hideAd
        // goes out, and the log names the value and the range.
        if (!c.taken) {
            EXPECT_EQ(settings().getIntegerForKey("adData"), -1);
            EXPECT_FALSE(settings().getBoolForKey("scaleY"));
            EXPECT_TRUE(sent.empty());
            EXPECT_GE(lineOf("banner height " + std::to_string(c.adData) +
                             " from the Java side refused (0 to 160)"),
                      0);
            continue;
        }
        EXPECT_EQ(settings().getIntegerForKey("adData"), c.adData);
        EXPECT_TRUE(settings().getBoolForKey("scaleY"));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], R"({"calling_method_name":"hideAd"})");
        char adLine[64];
        // %f prints six decimals, so 64 is looked for as 64.000000.
        std::snprintf(adLine, sizeof adLine, "ad size form java %f", double(c.adData));
        EXPECT_GE(lineOf(adLine), 0);
    }
    EXPECT_EQ(calls.count, 0);

    // The order of what happens, and the logged scale, at 960 x 640.
    clearTrace();
    bridge::deliverFromJava(
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"64"}})");
    // A single frame, because the banner path does its work while the message is taken, not in an
    // action afterwards.
    frames(1);
    const long set1 = lineOf(R"("key":"adData","value":64)");
    const long set2 = lineOf(R"("key":"scaleY","value":true)");
    const long l1 = lineOf(R"("text":"ad size form java 64.000000")");
    const long l2 = lineOf(R"("text":"device scene height 640")");
    // The banner takes 64 of 640 pixels, leaving 576, and 576 / 640 is 0.9.
    const long l3 = lineOf(R"("text":"scale of scene 0.900000")");
    const long out = lineOf(R"("ev":"bridge-out")");
    // Checking the first position against 0 covers the others: a line that was not found is -1 and
    // breaks the rising chain.
    EXPECT_TRUE(set1 >= 0 && set1 < set2 && set2 < l1 && l1 < l2 && l2 < l3 && l3 < out)
        << set1 << " " << set2 << " " << l1 << " " << l2 << " " << l3 << " " << out;

    // A 16:9 window: the device height is the window's height in pixels.
    runner().setWindowSize(1280, 720);
    clearTrace();
    // 72 is a tenth of 720, so the scale stays 0.9. Had the height still been 640, it would be 568
    // / 640 = 0.8875 and the last check would fail.
    bridge::deliverFromJava(
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"72"}})");
    frames(1);
    EXPECT_GE(lineOf(R"("text":"device scene height 720")"), 0);
    EXPECT_GE(lineOf(R"("text":"scale of scene 0.900000")"), 0);
    EXPECT_EQ(calls.count, 0);
}

// The bundleid key is what makes a reply a height. Without it the message is an ordinary call,
// dispatched with its parameters and writing no setting.
TEST_F(BridgeTest, BannerReplyWithoutBundleidReachesTheCallbackAndChangesNothing) {
    auto target = screen();
    Calls calls;
    AddSelector(BridgeGroup::bannerSel, BridgeSelector::returnFromBanner, calls.callback(),
                target.get());
    bridge::deliverFromJava(
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"other":"64"}})");
    frames(2);
    ASSERT_EQ(calls.count, 1);
    EXPECT_EQ(calls.params[0], (Dict{{"other", "64"}}));
    EXPECT_TRUE(events("set").empty());
    EXPECT_TRUE(sent.empty());

    // No selector of the name: not even a banner height is taken.
    bridge::clearSelectors();
    // The selector is looked up before the banner path is entered, so with none registered even a
    // valid height is dropped.
    bridge::deliverFromJava(
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"64"}})");
    frames(2);
    EXPECT_FALSE(settings().hasKey("adData"));
    EXPECT_TRUE(sent.empty());
}

// Supplies a member function as callback, so that the AddSelector form taking a method pointer is
// tested beside the one taking a function object.
class Screen : public Layer {
public:
    static std::shared_ptr<Screen> create() { return std::make_shared<Screen>(); }
    void onCloseReturn(Node* node, const Dict&) { closedBy.push_back(node); }
    // The node passed with each call, which should be the target given at registration.
    std::vector<Node*> closedBy;
};

TEST_F(BridgeTest, RegisteringInAGroupReplacesItsEntryAndTheFirstEntryOfANameWins) {
    auto screenNode = Screen::create();
    stage()->addChild(screenNode);
    Calls fromAD, banner, later;
    RemoveSelectorsInGroup(BridgeGroup::AdSelectors);
    AddSelector(BridgeGroup::AdSelectors, BridgeSelector::returnFromAD, fromAD.callback(),
                screenNode.get());
    AddSelector(BridgeGroup::bannerSel, BridgeSelector::returnFromBanner, banner.callback(),
                screenNode.get());
    // The show request of the loading overlay.
    RemoveSelectorsInGroup(BridgeGroup::AdSelectors);
    // The removal just before dropped returnFromAD, which shared this group, so the later call of
    // that name finds nothing to run.
    AddSelector(BridgeGroup::AdSelectors, BridgeSelector::onCloseReturn, &Screen::onCloseReturn,
                screenNode.get());
    // A second entry of a name that is already registered is never reached.
    AddSelector("other", BridgeSelector::onCloseReturn, later.callback(), screenNode.get());

    bridge::deliverFromJava(R"({"calling_method_name":"returnFromAD"})");
    bridge::deliverFromJava(R"({"calling_method_name":"onCloseReturn"})");
    // Sent without a bundleid, so that it goes to the callback instead of being used up as a
    // banner height.
    bridge::deliverFromJava(R"({"calling_method_name":"returnFromBanner"})");
    bridge::deliverFromJava(R"({"calling_method_name":"notRegistered"})");
    frames(2);
    EXPECT_EQ(fromAD.count, 0);
    EXPECT_EQ(screenNode->closedBy, std::vector<Node*>{screenNode.get()});
    EXPECT_EQ(banner.count, 1);  // other groups are untouched
    EXPECT_EQ(later.count, 0);
    const auto& all = bridge::selectors();
    // Counts the entries left in the group: removing before adding must replace the old one, not
    // pile up beside it.
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const Selector& s) { return s.group == BridgeGroup::AdSelectors; }),
              1);
}

TEST_F(BridgeTest, CallbackRunsAsAnActionOnALaterFrameAndIsSkippedWhenTheTargetIsGone) {
    // Alive: handed over at the start of the next frame, run by that frame's successor.
    auto alive = screen();
    Calls calls;
    AddSelector(BridgeGroup::AdSelectors, BridgeSelector::returnFromAD, calls.callback(),
                alive.get());
    bridge::deliverFromJava(R"({"calling_method_name":"returnFromAD"})");
    // The first frame turns the message into an action on the target, which the count of running
    // actions shows, but does not run it yet.
    frames(1);
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(alive->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(calls.count, 1);

    // Gone before the call arrives.
    {
        auto gone = screen();
        // The entry for the living node has to go first. It would win the name, and the call would
        // reach that node instead of the one that is gone.
        RemoveSelectorsInGroup(BridgeGroup::AdSelectors);
        AddSelector(BridgeGroup::AdSelectors, BridgeSelector::returnFromAD, calls.callback(),
                    gone.get());
        // The tree lets go here and the local pointer at the end of the block, so the node is
        // destroyed before the message is sent.
        gone->removeFromParent();
    }
    bridge::deliverFromJava(R"({"calling_method_name":"returnFromAD"})");
    frames(3);
    EXPECT_EQ(calls.count, 1);

    // Gone after the call was handed over, while its action waits for the next frame.
    auto leaving = screen();
    RemoveSelectorsInGroup(BridgeGroup::AdSelectors);
    AddSelector(BridgeGroup::AdSelectors, BridgeSelector::returnFromAD, calls.callback(),
                leaving.get());
    bridge::deliverFromJava(R"({"calling_method_name":"returnFromAD"})");
    frames(1);
    ASSERT_EQ(leaving->getNumberOfRunningActions(), 1u);
    // With the tree and the local pointer both dropped, the node dies while its action is waiting.
    // The frames after that must neither run the callback nor touch the node.
    leaving->removeFromParent();
    leaving.reset();
    frames(3);
    EXPECT_EQ(calls.count, 1);

    // A node never owned by the tree cannot be held weakly: treated as gone.
    Layer unowned;
    // This node is a local variable with no shared owner, so no weak reference to it can be made.
    // A null target is handled the same way: the call is dropped.
    AddSelector("g", "unowned", calls.callback(), &unowned);
    AddSelector("g", "none", calls.callback(), nullptr);
    bridge::deliverFromJava(R"({"calling_method_name":"unowned"})");
    bridge::deliverFromJava(R"({"calling_method_name":"none"})");
    frames(3);
    EXPECT_EQ(calls.count, 1);
}

// The banner call matters most here, since its work is to write settings and send a message: done
// on the calling thread, it would show before the first frame.
TEST_F(BridgeTest, ACallFromAnotherThreadTouchesNothingUntilTheMainThreadTakesIt) {
    auto target = screen();
    Calls calls, banner;
    AddSelector(BridgeGroup::AdSelectors, BridgeSelector::returnFromAD, calls.callback(),
                target.get());
    AddSelector(BridgeGroup::bannerSel, BridgeSelector::returnFromBanner, banner.callback(),
                target.get());
    std::thread java([] {
        bridge::deliverFromJava(
            R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"64"}})");
        bridge::deliverFromJava(
            R"({"calling_method_name":"returnFromAD","calling_method_params":{"k":"v"}})");
    });
    // After the join both deliveries have returned, so the checks that follow prove that they left
    // everything waiting and not merely that they were slow.
    java.join();
    EXPECT_FALSE(settings().hasKey("adData"));
    EXPECT_TRUE(events("bridge-in").empty());
    EXPECT_TRUE(sent.empty());
    // One frame takes both messages. The banner reply is finished within it, while returnFromAD
    // becomes an action for the next.
    frames(1);
    EXPECT_EQ(settings().getIntegerForKey("adData"), 64);
    EXPECT_EQ(events("bridge-in").size(), 2u);
    EXPECT_EQ(sent.size(), 1u);
    frames(1);
    ASSERT_EQ(calls.count, 1);
    EXPECT_EQ(calls.threads[0], std::this_thread::get_id());
}

// Run under ThreadSanitizer (the tsan preset) this is the check that the hand-over is the only
// thing shared between the calling threads and the main thread.
TEST_F(BridgeTest, ConcurrentCallsFromManyThreadsAllArriveOnTheMainThread) {
    auto target = screen();
    Calls calls;
    AddSelector("g", "count", calls.callback(), target.get());
    AddSelector(BridgeGroup::bannerSel, BridgeSelector::returnFromBanner, Calls().callback(),
                target.get());
    // 8 threads with 40 calls each make 320 counted calls. Each thread also sends a banner reply
    // at k = 0, 10, 20 and 30, which adds 32 for 352 messages in total.
    constexpr int kThreads = 8, kEach = 40;
    std::atomic<int> ready{0};
    // Holds the threads back until each has started, so that their deliveries overlap instead of
    // running one after another.
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (!go) std::this_thread::yield();
            for (int k = 0; k < kEach; ++k) {
                // Unique for each call, such as "3-17", so a lost or doubled message can be told
                // from a correct total.
                const std::string id = std::to_string(t) + "-" + std::to_string(k);
                bridge::deliverFromJava(
                    R"({"calling_method_name":"count","calling_method_params":{"id":")" + id +
                    "\"}}");
                // The heights sent are 0 to 30, inside the accepted range, so each of these
                // replies leads to one hideAd.
                if (k % 10 == 0)  // banner replies write settings and send on the main thread
                    bridge::deliverFromJava(
                        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":")" +
                        std::to_string(k) + "\"}}");
            }
            ++finished;
        });
    while (ready < kThreads) std::this_thread::yield();
    go = true;
    // Frames run while the threads are still delivering, so that taking and adding really meet.
    // The guard ends the loop after 100,000 frames if a thread does not finish.
    int guard = 0;
    while (finished < kThreads && guard++ < 100000) frames(1);
    for (auto& th : threads) th.join();
    // Messages that came in after the last frame of the loop still need one frame to be taken and
    // one to run.
    frames(3);

    ASSERT_EQ(calls.count, kThreads * kEach);
    std::set<std::string> ids;
    for (const auto& p : calls.params) ids.insert(p.getString("id"));
    // The set drops repeats, so reaching 320 means that each id arrived and none came twice.
    EXPECT_EQ(ids.size(), size_t(kThreads * kEach));
    for (const auto& id : calls.threads) EXPECT_EQ(id, std::this_thread::get_id());
    // 8 * (40 / 10) = 32, one hideAd for each banner reply.
    EXPECT_EQ(sent.size(), size_t(kThreads * (kEach / 10)));
    EXPECT_EQ(events("bridge-in").size(), size_t(kThreads * (kEach + kEach / 10)));
}

}  // namespace
