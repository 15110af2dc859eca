// The JNI side of the bridge: the native entry the Java class calls, and the JVM hook-up.
#pragma once

#include <jni.h>

// Called by net.tarnworks.Quillmoor.AndroidNDKHelper.CPPNativeCallHandler(String) on whatever
// thread the Java side chooses. It copies the text and hands the whole message to the main
// thread, where it is parsed and passed to HandleMessage.
extern "C" JNIEXPORT void JNICALL
Java_net_tarnworks_Quillmoor_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass cls,
                                                                   jstring json);

// Outgoing messages go to AndroidNDKHelper.RecieveCppMessage(String) in `vm` from now on
// (JNI_OnLoad does this when the library is loaded by Java; a program that starts its own JVM
// calls it itself). Null goes back to the desktop stand-in.
void AttachJavaVM(JavaVM* vm);
