// The bridge's native entry as the Java side calls it: the input, read as UTF-16 code units
// (little-endian pairs of bytes), is the Java string handed to the entry. No JVM is needed:
// the entry only asks the JNI environment for the string's length and units, which a small
// table below answers. What the entry makes of any string, lone surrogates included, must be
// UTF-8; it then goes the whole way to the game's handler on the main thread.
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/bridge/bridge.h"
#include "engine/bridge/jni_link.h"
#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/utf8.h"
#include "promo/NDKHelper.h"
#include "promo/NDKHelperJni.h"
#include "tests/fuzz/fuzz_support.h"

using namespace qm;

namespace {

struct FakeString {
    std::vector<jchar> units;
};

FakeString* unwrap(jstring s) { return reinterpret_cast<FakeString*>(s); }

jsize stringLength(JNIEnv*, jstring s) { return jsize(unwrap(s)->units.size()); }

void stringRegion(JNIEnv*, jstring s, jsize start, jsize len, jchar* buf) {
    const auto& u = unwrap(s)->units;
    if (start < 0 || len < 0 || size_t(start) + size_t(len) > u.size()) std::abort();
    std::memcpy(buf, u.data() + start, size_t(len) * sizeof(jchar));
}

JNIEnv* fakeEnv() {
    static JNINativeInterface_ table = [] {
        JNINativeInterface_ t;
        std::memset(&t, 0, sizeof t);  // any other call crashes at once, which is what we want
        t.GetStringLength = stringLength;
        t.GetStringRegion = stringRegion;
        return t;
    }();
    static JNIEnv env{&table};
    return &env;
}

}  // namespace

QM_FUZZ_TARGET(bridge_jni) {
    fuzz::resetStage();
    FakeString s;
    for (size_t i = 0; i + 1 < size; i += 2) s.units.push_back(jchar(data[i] | (data[i + 1] << 8)));
    jstring js = reinterpret_cast<jstring>(&s);

    const std::string text = jni::stringFromJava(fakeEnv(), js);
    if (!isUtf8(text) || text.size() > 3 * s.units.size()) {
        std::fprintf(stderr, "bridge_jni: %zu units gave %zu bytes that are not UTF-8\n",
                     s.units.size(), text.size());
        std::abort();
    }
    bridge::setIncomingHandler(HandleMessage);
    bridge::setJavaSink([](const std::string&) {});
    Java_net_tarnworks_Quillmoor_AndroidNDKHelper_CPPNativeCallHandler(fakeEnv(), nullptr, js);
    fuzz::framesAndDraw(2);
    bridge::setJavaSink(nullptr);
    return 0;
}
