// thread.cpp -- starting detached worker threads and tracking their run state
#include "net/thread.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "runtime/platform.h"

// Returns at once while an earlier run is still going; a finished or never-started thread may be
// started again, which clears the previous result.
void BBThread::Start() {
    if (_runState.load(std::memory_order_acquire) == kRunning) return;
    _result = nullptr;
    _runState.store(kRunning, std::memory_order_release);
    // The captured Ref keeps this object alive until the body has returned, even if every other
    // Ref is dropped.
    Ref<BBThread> self = SelfAs<BBThread>();
    try {
        platform::StartDetachedThread([self] {
            self->Run__UNSAFE__();
            // Stored only after the body returns; the release pairs with the acquire in IsRunning,
            // so the body's writes are visible once IsRunning reads false.
            self->_runState.store(kFinished, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        std::puts("CreateThread failed!");
        std::fflush(stdout);
        std::exit(-1);
    }
}

bool BBThread::IsRunning() { return _runState.load(std::memory_order_acquire) == kRunning; }

Ref<Object> BBThread::Result() { return _result; }

void BBThread::SetResult(Ref<Object> result) { _result = result; }
