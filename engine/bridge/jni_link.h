// The bridge's link to a running JVM: outgoing messages become calls of a static Java method
// taking the message text, and Java strings handed to the native entry become UTF-8.
//
// Header-only because it needs the JDK's jni.h, which only the code that talks to Java (the
// game's native entry, its tests) is built with; the rest of the engine never sees it.
//
// - attachJavaVM() resolves the class and method at once and keeps a global reference to the
//   class: on Android only threads started by Java can find the app's classes by name, and the
//   attach runs on one (JNI_OnLoad). A class or method that cannot be found drops every
//   message, as does a JVM that cannot be reached from the sending thread.
// - A sending thread that is not attached to the JVM is attached for the call and detached
//   after it.
// - Everything here runs on the main thread, like the rest of the outgoing bridge.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "engine/bridge/bridge.h"

namespace qm::jni {

struct JavaLink {
    JavaVM* vm = nullptr;
    std::string className, methodName, signature;
    jclass cls = nullptr;  // global reference
    jmethodID method = nullptr;
};

inline JavaLink& javaLink() {
    static JavaLink link;
    return link;
}

// This thread's JNIEnv; `attachedHere` says the thread was attached for the caller, who
// detaches it when done.
inline JNIEnv* envForThisThread(JavaVM* vm, bool& attachedHere) {
    attachedHere = false;
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    attachedHere = true;
    return static_cast<JNIEnv*>(env);
}

inline bool resolveJavaMethod(JNIEnv* env) {
    JavaLink& l = javaLink();
    if (l.cls && l.method) return true;
    if (!l.cls) {
        jclass local = env->FindClass(l.className.c_str());
        if (!local) {
            env->ExceptionClear();
            return false;
        }
        l.cls = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    l.method = env->GetStaticMethodID(l.cls, l.methodName.c_str(), l.signature.c_str());
    if (!l.method) env->ExceptionClear();
    return l.method != nullptr;
}

// The JVM sink: calls the static method with the message text.
inline void callJava(const std::string& json) {
    JavaLink& l = javaLink();
    bool attachedHere = false;
    JNIEnv* env = envForThisThread(l.vm, attachedHere);
    if (!env) return;
    if (resolveJavaMethod(env)) {
        // The text is ASCII (the wire format escapes everything else), so JNI's modified
        // UTF-8 and plain UTF-8 agree on it.
        jstring text = env->NewStringUTF(json.c_str());
        if (text) {
            env->CallStaticVoidMethod(l.cls, l.method, text);
            env->DeleteLocalRef(text);
        }
        if (env->ExceptionCheck()) env->ExceptionClear();  // the Java side's failure stays there
    }
    if (attachedHere) l.vm->DetachCurrentThread();
}

inline void detachJavaVM() {
    JavaLink& l = javaLink();
    bridge::setJvmSink(nullptr);
    bool attachedHere = false;
    if (JNIEnv* env = envForThisThread(l.vm, attachedHere); env && l.cls)
        env->DeleteGlobalRef(l.cls);
    if (attachedHere) l.vm->DetachCurrentThread();
    l = JavaLink();
}

// From now on outgoing messages go to `className`.`methodName` (a static method taking one
// String) in `vm`.
inline void attachJavaVM(JavaVM* vm, const char* className, const char* methodName,
                         const char* signature) {
    if (javaLink().vm) detachJavaVM();
    if (!vm) return;
    JavaLink& l = javaLink();
    l.vm = vm;
    l.className = className;
    l.methodName = methodName;
    l.signature = signature;
    bool attachedHere = false;
    if (JNIEnv* env = envForThisThread(vm, attachedHere)) resolveJavaMethod(env);
    if (attachedHere) vm->DetachCurrentThread();
    bridge::setJvmSink(callJava);
}

// A Java string as UTF-8. JNI's own GetStringUTFChars gives modified UTF-8 (two 3-byte halves
// for a character outside the BMP, C0 80 for NUL), which a JSON parser rightly rejects; this
// converts from UTF-16 instead, an unpaired surrogate becoming U+FFFD.
inline std::string stringFromJava(JNIEnv* env, jstring s) {
    std::string out;
    if (!env || !s) return out;
    const jsize n = env->GetStringLength(s);
    std::vector<jchar> units(static_cast<size_t>(n));
    if (n > 0) env->GetStringRegion(s, 0, n, units.data());
    out.reserve(units.size());
    auto put = [&out](unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    };
    for (size_t i = 0; i < units.size(); ++i) {
        const unsigned u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

}  // namespace qm::jni
