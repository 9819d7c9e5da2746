// A library with thread-local data: once loaded with dlopen, each thread's
// block of it is allocated at its first use (through __tls_get_addr).
thread_local long LeakProbeCounter;

extern "C" long* LeakProbeTouch()
{
    return &LeakProbeCounter;
}
