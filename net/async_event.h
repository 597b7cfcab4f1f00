// async_event.h -- the event pump that hands finished asynchronous work back to the main thread
#pragma once

#include <vector>

#include "core/object.h"

// ---- types ----

// Something with finished work to deliver; polled once per game update.
class c_IAsyncEventSource {
public:
    virtual ~c_IAsyncEventSource() = default;
    virtual int p_UpdateAsyncEvents() = 0;
    // Called once as the process ends, when no update will come again: lets go of what only an update would have
    // delivered, so that nothing is kept alive by what it was about to deliver.
    virtual int p_LetGo() { return 0; }
};

// ---- state ----

// Registered sources in registration order; nothing is removed before the process ends, when each is let go.
extern std::vector<Ref<c_IAsyncEventSource>> bb_asyncevent__sources;
// The source being updated, so a pump called from inside a completion does nothing.
extern c_IAsyncEventSource* bb_asyncevent__current;

// ---- the module's functions ----

// A second registration of one source is a runtime error.
int bb_asyncevent_AddAsyncEventSource(Ref<c_IAsyncEventSource> source);
// Delivers every source's finished work; called at the end of each game update.
int bb_asyncevent_UpdateAsyncEvents();
