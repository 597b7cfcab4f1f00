// net_async_event_test.cpp -- the event pump: registration order, sources added mid-walk, no re-entry
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/async_event.h"
#include "tests/net_test_support.h"

namespace {

// Update order is recorded here as a global list shared by every source and every test, so each
// test clears it before it pumps.
std::vector<std::string> visits;

// Writes its name down when updated; may register another source or run the pump from inside its update.
class NamedSource : public c_IAsyncEventSource {
public:
    explicit NamedSource(std::string name) : name_(std::move(name)) {}
    // addOnUpdate is cleared before the source is registered, so a later pump that updates this
    // source again adds nothing, and the duplicate registration the second test expects to fail
    // never happens here.
    int p_UpdateAsyncEvents() override {
        visits.push_back(name_);
        if (addOnUpdate) {
            Ref<c_IAsyncEventSource> added = addOnUpdate;
            addOnUpdate = nullptr;
            bb_asyncevent_AddAsyncEventSource(added);
        }
        // When pumpOnUpdate is set, this calls the pump again from inside its own walk; the first
        // test expects that nested call to add no visits.
        if (pumpOnUpdate) bb_asyncevent_UpdateAsyncEvents();
        return 0;
    }

    Ref<c_IAsyncEventSource> addOnUpdate;
    bool pumpOnUpdate = false;

private:
    std::string name_;
};

}  // namespace

TEST(NetAsyncEvent, UpdatesSourcesInOrderIncludingThoseAddedDuringTheWalk) {
    bb_asyncevent__sources.clear();
    visits.clear();
    auto first = std::make_shared<NamedSource>("first");
    auto second = std::make_shared<NamedSource>("second");
    first->addOnUpdate = std::make_shared<NamedSource>("late");
    second->pumpOnUpdate = true;
    bb_asyncevent_AddAsyncEventSource(first);
    bb_asyncevent_AddAsyncEventSource(second);

    bb_asyncevent_UpdateAsyncEvents();
    // "late" is updated in the same walk that added it, after the two sources already there. The
    // nested pump from "second" adds no visits, and the walk leaves no current source behind.
    EXPECT_EQ(visits, (std::vector<std::string>{"first", "second", "late"}));
    EXPECT_EQ(bb_asyncevent__current, nullptr);

    visits.clear();
    // On the second pump "late" is still registered and first's addOnUpdate is now null, so the
    // same three visits happen with no second add.
    bb_asyncevent_UpdateAsyncEvents();
    EXPECT_EQ(visits, (std::vector<std::string>{"first", "second", "late"}));
}

TEST(NetAsyncEvent, RegisteringASourceTwiceIsARuntimeError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child registers one source twice; the second call must end the process with code 255 and
    // exactly this message.
    EXPECT_EXIT(
        {
            nettest::AsRuntimeErrorChild();
            auto source = std::make_shared<NamedSource>("twice");
            bb_asyncevent_AddAsyncEventSource(source);
            bb_asyncevent_AddAsyncEventSource(source);
        },
        testing::ExitedWithCode(255), "Velkor Runtime Error : Async event source is already active\n");
}
