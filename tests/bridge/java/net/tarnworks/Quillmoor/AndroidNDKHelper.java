package net.tarnworks.Quillmoor;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;

/**
 * The bridge tests' Java side: the class the native code sends to, and Java threads that call
 * the native entry the way the ad service's callbacks would.
 */
public class AndroidNDKHelper {
    static native void CPPNativeCallHandler(String json);

    private static final List<String> received = new ArrayList<>();
    private static final List<Thread> callers = new ArrayList<>();

    /** Every message the native side sends; the tests read them back. */
    static void RecieveCppMessage(String json) {
        synchronized (received) {
            received.add(json);
        }
    }

    static String[] takeReceived() {
        synchronized (received) {
            String[] out = received.toArray(new String[0]);
            received.clear();
            return out;
        }
    }

    /**
     * Starts `threads` Java threads that share out `messages` (thread i calls messages i,
     * i + threads, ...), released together; returns without waiting for them.
     */
    static void startCalls(String[] messages, int threads) {
        final CountDownLatch go = new CountDownLatch(1);
        synchronized (callers) {
            for (int i = 0; i < threads; ++i) {
                final int first = i;
                Thread t = new Thread(() -> {
                    try {
                        go.await();
                    } catch (InterruptedException e) {
                        return;
                    }
                    for (int k = first; k < messages.length; k += threads) CPPNativeCallHandler(messages[k]);
                }, "java-caller-" + i);
                callers.add(t);
                t.start();
            }
        }
        go.countDown();
    }

    /** Waits for every thread startCalls started; true when all of them have ended. */
    static boolean joinCalls() throws InterruptedException {
        synchronized (callers) {
            for (Thread t : callers) t.join(10000);
            boolean done = true;
            for (Thread t : callers) done &= !t.isAlive();
            callers.clear();
            return done;
        }
    }
}
