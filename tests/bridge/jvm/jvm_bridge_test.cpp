// The bridge against a real JVM: Java threads calling the native entry, and the outgoing path
// calling AndroidNDKHelper.RecieveCppMessage.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <set>
#include <thread>

#include "engine/bridge/bridge.h"
#include "engine/bridge/jni_link.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "promo/BridgeMessages.h"
#include "promo/NDKHelper.h"
#include "promo/NDKHelperJni.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

// JNI builds this name from Java_, the package, the class and the method, with underscores between
// them. Renaming any of those on the Java side changes the symbol, and the lookup in SetUp then
// fails.
constexpr char kEntryName[] = "Java_net_tarnworks_Quillmoor_AndroidNDKHelper_CPPNativeCallHandler";
using EntryFn = void (*)(JNIEnv*, jclass, jstring);

// One JVM for the whole program: a process can create only one.
JavaVM* theVm() {
    // The initialiser runs once, on the first call, and its result is kept even when it is null. A
    // failed start is therefore not retried, and each later test stops at the null check in SetUp.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + QM_BRIDGE_JAVA_CLASSES;
        JavaVMOption options[2];
        // The option holds a pointer into classPath, not a copy, so the string has to live until
        // JNI_CreateJavaVM has returned.
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");  // the test keeps its own signals
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // With JNI_FALSE an option the JVM doesn't recognise makes creation fail instead of being
        // skipped.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // The thread that creates the JVM becomes attached to it. GetEnv in SetUp relies on this,
        // so the tests have to run on the thread that first called theVm().
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

// Connects one test at a time to the shared JVM. SetUp binds the native entry to the Java class,
// resolves the Java helper methods and attaches the bridge. The helpers then drive either
// direction: startJavaCalls and joinJavaCalls for incoming text, takeReceived for what reached
// Java. The JVM and the Java class outlive the fixture, so state left in them has to be cleared
// between tests.
class JvmBridgeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vm_ = theVm();
        ASSERT_NE(vm_, nullptr) << "no JVM";
        ASSERT_EQ(vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_8), JNI_OK);
        cls_ = env_->FindClass(JavaSide::className);
        ASSERT_NE(cls_, nullptr)
            << "AndroidNDKHelper.class not found under " QM_BRIDGE_JAVA_CLASSES;
        // The entry is found by its exported name, as the JVM of the application finds it.
        entry_ = reinterpret_cast<EntryFn>(dlsym(RTLD_DEFAULT, kEntryName));
        ASSERT_NE(entry_, nullptr) << kEntryName << " is not exported";
        // Registering the function explicitly binds the Java native method to the symbol found in
        // this process, so the Java class doesn't have to load a library for it.
        JNINativeMethod native{const_cast<char*>("CPPNativeCallHandler"),
                               const_cast<char*>("(Ljava/lang/String;)V"),
                               reinterpret_cast<void*>(entry_)};
        ASSERT_EQ(env_->RegisterNatives(cls_, &native, 1), JNI_OK);
        startCalls_ = env_->GetStaticMethodID(cls_, "startCalls", "([Ljava/lang/String;I)V");
        joinCalls_ = env_->GetStaticMethodID(cls_, "joinCalls", "()Z");
        takeReceived_ = env_->GetStaticMethodID(cls_, "takeReceived", "()[Ljava/lang/String;");
        ASSERT_TRUE(startCalls_ && joinCalls_ && takeReceived_);
        bridge::clearSelectors();
        // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
        bridge::setJavaSink([this](const std::string& json) { desktopSink_.push_back(json); });
        AttachJavaVM(vm_);
        // Discards messages the Java class still holds from an earlier test, which would otherwise
        // be counted in this one.
        takeReceived();
    }
    // GoogleTest runs this even when an assertion in SetUp has failed, so env_ may still be null
    // here.
    void TearDown() override {
        AttachJavaVM(nullptr);
        bridge::setJavaSink(nullptr);
        bridge::clearSelectors();
        if (env_) env_->DeleteLocalRef(cls_);
        EngineTest::TearDown();
    }

    // NewString takes a length in UTF-16 units, so a character outside the BMP counts as two.
    // NewStringUTF would instead expect modified UTF-8, which encodes such characters differently.
    jstring javaString(const std::u16string& s) {
        return env_->NewString(reinterpret_cast<const jchar*>(s.data()), jsize(s.size()));
    }
    // Starts Java threads calling the native entry with these messages; returns at once.
    void startJavaCalls(const std::vector<std::u16string>& messages, int threads) {
        jclass stringClass = env_->FindClass("java/lang/String");
        jobjectArray array = env_->NewObjectArray(jsize(messages.size()), stringClass, nullptr);
        for (size_t i = 0; i < messages.size(); ++i) {
            jstring s = javaString(messages[i]);
            env_->SetObjectArrayElement(array, jsize(i), s);
            // This thread doesn't return to Java between messages, so local references aren't
            // released by themselves. Deleting each one keeps the number held constant however
            // long the list is.
            env_->DeleteLocalRef(s);
        }
        env_->CallStaticVoidMethod(cls_, startCalls_, array, jint(threads));
        ASSERT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(array);
        env_->DeleteLocalRef(stringClass);
    }
    bool joinJavaCalls() {
        // An exception thrown by joinCalls counts as a failed join, just as a false result does.
        const bool done = env_->CallStaticBooleanMethod(cls_, joinCalls_);
        return done && !env_->ExceptionCheck();
    }
    std::vector<std::string> takeReceived() {
        std::vector<std::string> out;
        auto array = static_cast<jobjectArray>(env_->CallStaticObjectMethod(cls_, takeReceived_));
        // A null array is reported as no messages.
        if (!array) return out;
        for (jsize i = 0; i < env_->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env_->GetObjectArrayElement(array, i));
            out.push_back(jni::stringFromJava(env_, s));
            env_->DeleteLocalRef(s);
        }
        env_->DeleteLocalRef(array);
        return out;
    }
    // Looks for the message as a quoted field value, because the quotes and backslashes inside it
    // are escaped once more in the trace line.
    bool traced(const std::string& ev, const std::string& json) const {
        const std::string field = "\"json\":" + Trace::quote(json);
        for (const auto& l : events(ev))
            if (l.find(field) != std::string::npos) return true;
        return false;
    }
    NodePtr screen() {
        auto n = Layer::create();
        stage()->addChild(n);
        return n;
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    jclass cls_ = nullptr;
    EntryFn entry_ = nullptr;
    jmethodID startCalls_ = nullptr, joinCalls_ = nullptr, takeReceived_ = nullptr;
    // Collects what the bridge hands to the desktop sink. It should stay empty while a JVM is
    // attached.
    std::vector<std::string> desktopSink_;
};

TEST_F(JvmBridgeTest, CallFromAJavaThreadRunsTheSelectorOnTheMainThread) {
    auto target = screen();
    std::vector<std::thread::id> threads;
    std::vector<Dict> params;
    AddSelector(
        BridgeGroup::AdSelectors, BridgeSelector::returnFromAD,
        [&](Node*, const Dict& p) {
            threads.push_back(std::this_thread::get_id());
            params.push_back(p);
        },
        target.get());
    // Characters outside ASCII and outside the BMP, as a Java string holds them.
    const std::u16string message =
        u"{\"calling_method_name\":\"returnFromAD\",\"calling_method_params\":{\"text\":"
        u"\"\u00e9\U0001F600\"}}";
    startJavaCalls({message}, 1);
    // Joining first makes the next two checks meaningful: the native entry has certainly returned,
    // so an empty list means the message is waiting for a frame, not that the thread is late.
    ASSERT_TRUE(joinJavaCalls());
    // The Java thread has returned; nothing has happened yet on this side.
    EXPECT_TRUE(threads.empty());
    EXPECT_TRUE(events("bridge-in").empty());
    frames(2);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    // U+00E9 becomes the two bytes C3 A9. U+1F600 arrives from Java as the surrogates D83D DE00
    // and has to be joined into the four bytes F0 9F 98 80, not converted as two separate
    // characters.
    EXPECT_EQ(params[0], (Dict{{"text", "\xC3\xA9\xF0\x9F\x98\x80"}}));
    EXPECT_TRUE(traced("bridge-in",
                       "{\"calling_method_name\":\"returnFromAD\",\"calling_method_params\":{"
                       "\"text\":\"\xC3\xA9\xF0\x9F\x98\x80\"}}"));
}

TEST_F(JvmBridgeTest, OutgoingMessagesReachRecieveCppMessageAsExactText) {
    SendMessageWithParams(BridgeMessage::loadAdMobBanner, Dict{{"bundleid", "loadADMob"}});
    // Without parameters the message has no calling_method_params key at all, rather than an empty
    // object.
    SendMessageWithParams(BridgeMessage::hideAd);
    SendMessageWithParams(BridgeMessage::savePhoto, Dict{{"t", "\xC3\xA9\xF0\x9F\x98\x80"}});
    const std::vector<std::string> expected = {
        R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})",
        R"({"calling_method_name":"hideAd"})",
        R"({"calling_method_name":"savePhoto","calling_method_params":{"t":"\u00E9\uD83D\uDE00"}})",
    };
    EXPECT_EQ(takeReceived(), expected);
    for (const auto& e : expected) EXPECT_TRUE(traced("bridge-out", e)) << e;
    EXPECT_TRUE(desktopSink_.empty());  // the JVM, when there is one, is the Java side

    // Back to the stand-in once the JVM is gone.
    AttachJavaVM(nullptr);
    SendMessageWithParams(BridgeMessage::showAd);
    // The earlier takeReceived call already emptied the Java list, so anything found here could
    // only be showAd.
    EXPECT_TRUE(takeReceived().empty());
    EXPECT_EQ(desktopSink_, std::vector<std::string>{R"({"calling_method_name":"showAd"})"});
}

TEST_F(JvmBridgeTest, BannerReplyFromJavaIsAnsweredWithHideAdInJava) {
    auto target = screen();
    int called = 0;
    AddSelector(
        BridgeGroup::bannerSel, BridgeSelector::returnFromBanner,
        [&](Node*, const Dict&) { ++called; }, target.get());
    startJavaCalls({u"{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{"
                    u"\"bundleid\":64}}"},
                   1);
    ASSERT_TRUE(joinJavaCalls());
    EXPECT_FALSE(settings().hasKey("adData"));
    // Neither the setting nor the hideAd answer may appear before a frame has run, even though the
    // Java call is complete.
    EXPECT_TRUE(takeReceived().empty());
    frames(1);
    EXPECT_EQ(settings().getIntegerForKey("adData"), 64);
    EXPECT_TRUE(settings().getBoolForKey("scaleY"));
    EXPECT_EQ(takeReceived(), std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
    // Further frames give a late dispatch the chance to show itself. The bridge consumes this
    // reply itself, so the registered selector must stay uncalled.
    frames(2);
    EXPECT_EQ(called, 0);
}

TEST_F(JvmBridgeTest, MalformedTextFromJavaWritesTheErrorLine) {
    auto target = screen();
    int called = 0;
    AddSelector(
        BridgeGroup::AdSelectors, BridgeSelector::returnFromAD,
        [&](Node*, const Dict&) { ++called; }, target.get());
    startJavaCalls({u"{\"calling_method_name\":\"returnFromAD\""}, 1);
    ASSERT_TRUE(joinJavaCalls());
    // Capture starts after the join and before the first frame, because the text is parsed while
    // frames run. The exact comparison over three frames also shows that the bad message is
    // reported once and not tried again.
    testing::internal::CaptureStderr();
    frames(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: on line 1: '}' expected near end of file\n");
    EXPECT_EQ(called, 0);
}

TEST_F(JvmBridgeTest, JavaThreadsAndAttachedNativeThreadsAtOnceWhileFramesRun) {
    auto target = screen();
    std::set<std::string> ids;
    int offMain = 0;
    const auto mainId = std::this_thread::get_id();
    AddSelector(
        "g", "count",
        [&](Node*, const Dict& p) {
            // These variables have no lock because the selector is expected to run on the main
            // thread only; offMain counts any call that breaks this.
            ids.insert(p.getString("id"));
            if (std::this_thread::get_id() != mainId) ++offMain;
        },
        target.get());
    constexpr int kJavaThreads = 4, kJavaMessages = 100, kNativeThreads = 4, kNativeEach = 25;
    std::vector<std::u16string> messages;
    for (int i = 0; i < kJavaMessages; ++i) {
        // The prefixes keep the two sources apart: message 7 from Java has the id j7, while
        // message 13 of native thread 2 has n2-13.
        const std::string m = R"({"calling_method_name":"count","calling_method_params":{"id":"j)" +
                              std::to_string(i) + "\"}}";
        // Copying char by char into UTF-16 is correct only because the text is pure ASCII.
        messages.emplace_back(m.begin(), m.end());
    }
    startJavaCalls(messages, kJavaThreads);
    std::atomic<int> nativeDone{0};
    std::vector<std::thread> natives;
    for (int t = 0; t < kNativeThreads; ++t)
        natives.emplace_back([&, t] {
            JNIEnv* env = nullptr;
            // A JNIEnv belongs to one thread, so each native thread attaches to get its own and
            // can't borrow env_.
            if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
            jclass cls = env->FindClass("java/lang/String");
            for (int k = 0; k < kNativeEach; ++k) {
                const std::string m =
                    R"({"calling_method_name":"count","calling_method_params":{"id":"n)" +
                    std::to_string(t) + "-" + std::to_string(k) + "\"}}";
                jstring s = env->NewStringUTF(m.c_str());
                // This is a plain C++ call with no Java frame around it, so nothing frees the
                // string reference on return and the loop deletes it.
                entry_(env, cls, s);
                env->DeleteLocalRef(s);
            }
            env->DeleteLocalRef(cls);
            // An attached native thread has to detach before it exits. The counter rises only
            // after that, so a thread that failed to attach shows up as a nativeDone below 4.
            vm_->DetachCurrentThread();
            ++nativeDone;
        });
    const size_t total = kJavaMessages + kNativeThreads * kNativeEach;
    // The total is 100 + 4 * 25 = 200 distinct ids. The loop ends once all have arrived, or after
    // 20000 rounds of at least 100 microseconds, about two seconds or more, so a lost message
    // fails the test instead of hanging it.
    for (int guard = 0; guard < 20000 && ids.size() < total; ++guard) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (auto& n : natives) n.join();
    ASSERT_TRUE(joinJavaCalls());
    frames(2);
    EXPECT_EQ(nativeDone, kNativeThreads);
    EXPECT_EQ(ids.size(), total);
    EXPECT_EQ(offMain, 0);
}

TEST_F(JvmBridgeTest, AMissingJavaClassDropsTheMessage) {
    // The first message meets a class that can't be found, the second a real class without the
    // named method. Both are still traced as sent, but neither reaches Java nor falls back to the
    // desktop sink.
    jni::attachJavaVM(vm_, "net/tarnworks/Quillmoor/NoSuchClass", JavaSide::receiveMethod,
                      JavaSide::receiveSignature);
    SendMessageWithParams(BridgeMessage::hideAd);
    jni::attachJavaVM(vm_, JavaSide::className, "NoSuchMethod", JavaSide::receiveSignature);
    SendMessageWithParams(BridgeMessage::hideAd);
    // A failed class or method lookup leaves a Java exception pending, and most JNI calls are not
    // allowed in that state. The bridge has to clear it before returning.
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_TRUE(takeReceived().empty());
    EXPECT_EQ(events("bridge-out").size(), 2u);
    EXPECT_TRUE(desktopSink_.empty());
}

}  // namespace
