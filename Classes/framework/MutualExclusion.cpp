/*
 * Wraps a pthread mutex whose behaviour on relocking is fixed at construction. Lock and Unlock
 * turn the system's error codes into ThreadException, while TryLock reports a held mutex through
 * its result.
 */
#include "Classes/framework/MutualExclusion.h"

#include "Classes/framework/ThreadException.h"

#include <cerrno>

MutualExclusion::MutualExclusion(int type)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    switch (type) {
    case MutExNormal: pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_NORMAL); break;
    case MutExRecursive: pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE); break;
    case MutExErrorCheck: pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK); break;
    // An unlisted type number gets the platform's default mutex instead of an error.
    default: pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_DEFAULT); break;
    }
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

MutualExclusion::~MutualExclusion()
{
    // EBUSY means the mutex is still held: taking it waits until the holder lets go, then the
    // destroy is tried again.
    while (pthread_mutex_destroy(&m_mutex) == EBUSY) {
        pthread_mutex_lock(&m_mutex);
        pthread_mutex_unlock(&m_mutex);
    }
}

void MutualExclusion::Lock()
{
    const int result = pthread_mutex_lock(&m_mutex);
    if (result == 0) return;
    // Reported when the owner locks an error-checking mutex again; a recursive one counts the
    // extra lock instead.
    if (result == EDEADLK) throw ThreadException(ThreadException::errMutexAlreadyLocked);
    throw ThreadException(ThreadException::errMutexUnknown);
}

void MutualExclusion::Unlock()
{
    const int result = pthread_mutex_unlock(&m_mutex);
    if (result == 0) return;
    // Error-checking and recursive mutexes report an unlock by a thread that does not hold them.
    if (result == EPERM) throw ThreadException(ThreadException::errMutexNotOwner);
    throw ThreadException(ThreadException::errMutexUnknown);
}

bool MutualExclusion::TryLock()
{
    const int result = pthread_mutex_trylock(&m_mutex);
    if (result == 0) return true;
    if (result == EBUSY) return false;
    throw ThreadException(ThreadException::errMutexUnknown);
}
