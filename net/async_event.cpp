// async_event.cpp -- registration of event sources and the once-per-update pump over them
#include "net/async_event.h"

#include "runtime/error.h"

// ---- state ----

std::vector<Ref<c_IAsyncEventSource>> bb_asyncevent__sources;
c_IAsyncEventSource* bb_asyncevent__current = nullptr;

namespace {

// Defined after the list, so it is destroyed before it: a socket with a request in flight and the request's pending
// completion hold each other, and only letting go of the completion frees both.
struct LetGoAtExit {
    ~LetGoAtExit() {
        for (const Ref<c_IAsyncEventSource>& source : bb_asyncevent__sources) source->p_LetGo();
        bb_asyncevent__sources.clear();
    }
};
LetGoAtExit letGoAtExit;

}  // namespace

// ---- the module's functions ----

int bb_asyncevent_AddAsyncEventSource(Ref<c_IAsyncEventSource> source) {
    for (const Ref<c_IAsyncEventSource>& known : bb_asyncevent__sources) {
        if (known == source) bbError(String("Async event source is already active"));
    }
    bb_asyncevent__sources.push_back(source);
    return 0;
}

int bb_asyncevent_UpdateAsyncEvents() {
    if (bb_asyncevent__current) return 0;
    // By index, re-reading the size: sources registered by a completion are updated in this same walk.
    for (size_t i = 0; i < bb_asyncevent__sources.size(); ++i) {
        Ref<c_IAsyncEventSource> source = bb_asyncevent__sources[i];
        bb_asyncevent__current = source.get();
        source->p_UpdateAsyncEvents();
    }
    bb_asyncevent__current = nullptr;
    return 0;
}
