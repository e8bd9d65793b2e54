#pragma once

// The process-wide instance of T, made with T's default constructor on the
// first call. Main thread only, no lock.
template <typename T>
class Singleton {
public:
    static T* getInstance()
    {
        if (s_instance == nullptr) s_instance = new T();
        return s_instance;
    }

    // Deletes the instance; the next getInstance() makes a fresh one.
    static void release()
    {
        delete s_instance;
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};
