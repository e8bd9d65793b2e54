#ifndef CLASSES_FRAMEWORK_UTILS_LVUTILS_H
#define CLASSES_FRAMEWORK_UTILS_LVUTILS_H

// The one-time prompts of features that open at a player level. Each prompt
// is shown once per installation (remembered in the user defaults) and at
// most once per process. Main thread only.
class LvUtils {
public:
    // The prompt due at `level`: -2 the level-5 prompt, 0 temple, 1 arena,
    // 2 alchemy, 3 six-path tower, 4 demon lords, 5 debate; -1 none. A prompt
    // given is remembered at once.
    static int triggerNewFun(int level);
    // Forgets every remembered prompt (a new player); this process's flags stay.
    static void initLV();
    // The temple's opening level (9 until set).
    static void setTempleOpenLevel(int level);

    // Tests: a fresh process (flags cleared, temple level 9).
    static void resetForTests();
};

#endif
