// The sanitizer runtime's defaults for every program of the sanitizer build
// (the engine carries this file there; ASAN_OPTIONS in the environment still
// wins).
//
// intercept_tls_get_addr=0: the runtime notes the thread-local block of a
// loaded module when a thread first uses it, and sizes the block by the
// layout of an older C library: a block that starts 16 bytes into a page is
// taken to follow a header holding its start and size. With this C library
// those 16 bytes are the runtime's own heap header, so the noted range is
// garbage, and the leak check at exit crashes scanning it ("Tracer caught
// signal 11") after a program that passed; whether a block lands there
// depends on the order of the program's allocations. The blocks are ordinary
// heap blocks here, held by the thread's table of blocks, so the leak check
// still reaches what they hold without the notes.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Leaks of libraries outside the project, each with its reason.
//
// libdbus: SDL's X11 video connects to the session bus as it starts (input
// methods, the screensaver); without a session bus libdbus tries to launch
// one and leaves the buffer it read the attempt's answer into (1032 bytes,
// allocated under SDL_InitSubSystem). The project itself speaks D-Bus through
// GIO, never libdbus.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
