// object.h -- the root of every runtime, framework and game class, and the shared reference they are held by
#pragma once

#include <memory>

// Runtime objects live as long as something refers to them; a Ref is that reference.
template <class T>
using Ref = std::shared_ptr<T>;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // A reference to this object, typed as the caller needs it; only valid once the object is held by a Ref.
    template <class T>
    Ref<T> SelfAs() { return std::static_pointer_cast<T>(shared_from_this()); }
};
