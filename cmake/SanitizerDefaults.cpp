// The sanitizer runtime's defaults for every program of the sanitizer build
// (the engine carries this file there, and so does the web view's program
// "marmot-webview", built with MARMOT_WEB_VIEW_PROGRAM; ASAN_OPTIONS in the
// environment still wins).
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
//
// fast_unwind_on_malloc=0, the web view's program only: the system's GTK,
// GLib and web engine libraries are built without frame pointers, and the
// fast unwinder stops at their first frame. An allocation made through them
// would then be known by "g_malloc" alone, whoever asked for it: neither
// could the program's own leaks be told from the libraries' nor could the
// suppressions below name a library's function. The slower unwinder reads
// the whole stack; the web view's tests took as long either way (most of
// their time is the web engine's own processes). The engine's programs keep
// the fast one.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
#ifdef MARMOT_WEB_VIEW_PROGRAM
    return "intercept_tls_get_addr=0:fast_unwind_on_malloc=0";
#else
    return "intercept_tls_get_addr=0";
#endif
}

// Leaks of libraries outside the project, each with its reason. A leak is
// suppressed when a frame of its allocation's stack matches: a library is
// named by its module only where no code of ours calls into it.
//
// libdbus: SDL's X11 video connects to the session bus as it starts (input
// methods, the screensaver); without a session bus libdbus tries to launch
// one and leaves the buffer it read the attempt's answer into (1032 bytes,
// allocated under SDL_InitSubSystem). In the web view's program GTK's
// accessibility bridge does the same under atspi_get_a11y_bus. The project
// itself speaks D-Bus through GIO, never libdbus.
//
// The web view's program only (these libraries are GTK's and the web
// engine's, and the engine's programs call fontconfig themselves):
//
// atk_bridge_adaptor_init: GTK starts the accessibility bridge when it opens
// the display (gtk_init_check); the bridge keeps two strings of its own
// (g_strdup) that it never frees, and the libdbus buffer above.
//
// libfontconfig: Pango and cairo keep fontconfig's patterns (the
// configuration read at start, each font matched for the page and the
// window) in caches of their own that live until the process ends and are
// never freed; the leak check does not see them held. The program never
// calls fontconfig itself.
//
// JSC::JSGlobalObject::init: the web engine makes a script context in this
// process for the page's messages; setting it up adds the names of its
// built-in objects to the engine's table of unique strings, which is never
// freed (24 bytes each).
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
#ifdef MARMOT_WEB_VIEW_PROGRAM
           "leak:atk_bridge_adaptor_init\n"
           "leak:libfontconfig.so\n"
           "leak:JSC::JSGlobalObject::init\n"
#endif
        ;
}
