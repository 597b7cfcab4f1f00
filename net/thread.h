// thread.h -- detached worker threads that run a body once per start and report whether they still run
#pragma once

#include <atomic>

#include "core/object.h"

// ---- types ----

class BBThread : public Object {
public:
    static constexpr int kNeverStarted = 0;
    static constexpr int kRunning = 1;
    static constexpr int kFinished = 2;

    // Runs Run__UNSAFE__ on a new detached thread unless one is running; the object stays alive until it ends.
    virtual void Start();
    virtual bool IsRunning();
    virtual Ref<Object> Result();
    virtual void SetResult(Ref<Object> result);
    // The work of the thread; it must not touch anything the main thread draws or plays with.
    virtual void Run__UNSAFE__() {}

    // Written by the main thread (running) and the worker (finished).
    std::atomic<int> _runState{kNeverStarted};
    Ref<Object> _result;
};

class c_Thread : public BBThread {};
