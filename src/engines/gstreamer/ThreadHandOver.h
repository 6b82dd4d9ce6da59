#pragma once

// Marks a hand-over of data to another thread that GStreamer makes under locks ThreadSanitizer
// cannot see: it calls our signal handlers and pad probes on its streaming threads, which it
// starts and wakes through GLib's futex-based locks. Without the mark, everything the handing
// thread set up before looks unsynchronised with the callback; with it, only the hand-over itself
// is taken as read, and every other access on either side is still checked. Outside a
// ThreadSanitizer build both calls are empty.
//
// `handOver` comes before GStreamer may first call back with `token`; `takeOver` opens every such
// callback.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

namespace ThreadHandOver {

inline void handOver([[maybe_unused]] const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(token));
#endif
}

inline void takeOver([[maybe_unused]] const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(token));
#endif
}

} // namespace ThreadHandOver
