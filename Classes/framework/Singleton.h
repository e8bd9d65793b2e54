#pragma once

#include <type_traits>

#include "marmot/cocoa/MMObject.h"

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

    // Gives up the instance; the next getInstance() makes a fresh one. An
    // engine object is released (whoever else still holds it keeps it until
    // they let go), anything else deleted.
    static void release()
    {
        if constexpr (std::is_base_of_v<marmot::MMObject, T>) {
            if (s_instance != nullptr) s_instance->marmot::MMObject::release();
        } else {
            delete s_instance;
        }
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};
