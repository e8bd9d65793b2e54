#pragma once

#include <pthread.h>

// A system mutex whose failures are raised as ThreadException.
class MutualExclusion {
public:
    enum MutExType { MutExNormal = 0, MutExRecursive = 1, MutExErrorCheck = 2 };

    explicit MutualExclusion(int type = MutExNormal);
    virtual ~MutualExclusion();

    MutualExclusion(const MutualExclusion&) = delete;
    MutualExclusion& operator=(const MutualExclusion&) = delete;

    void Lock();
    void Unlock();
    // True when taken, false when another thread holds it.
    bool TryLock();

private:
    pthread_mutex_t m_mutex;
};
