#pragma once

#include <memory>
#include <mutex>

// A class's process-wide instance, made on first use and dropped on request,
// both under a lock of the class.
template <class Type>
class DQSharedInstance {
public:
    static Type* sharedInstance()
    {
        std::lock_guard<std::mutex> lock(s_lock);
        if (!s_instance) s_instance.reset(new Type());
        return s_instance.get();
    }
    static void distroyInstance()
    {
        std::lock_guard<std::mutex> lock(s_lock);
        s_instance.reset();
    }

private:
    static inline std::mutex s_lock;
    static inline std::unique_ptr<Type> s_instance;
};
