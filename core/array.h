// array.h -- fixed-length arrays shared by reference, zero-filled at creation and never bounds-checked
#pragma once

#include <memory>

template <class T>
class Array {
public:
    // Every empty array of an element type is the same one: it holds no storage at all.
    Array() : items_(nullptr), length_(0) {}

    explicit Array(int length) : items_(nullptr), length_(length > 0 ? length : 0) {
        if (length_ == 0) return;
        storage_ = std::make_shared<Storage>();
        storage_->items.reset(new T[length_]());
        items_ = storage_->items.get();
    }

    int Length() const { return length_; }

    T& operator[](int index) const { return items_[index]; }

    T* begin() const { return items_; }
    T* end() const { return items_ + length_; }

    // True when both name the same storage (arrays compare by reference, like other objects).
    bool SameAs(const Array& other) const { return storage_ == other.storage_; }

private:
    struct Storage {
        std::unique_ptr<T[]> items;
    };

    std::shared_ptr<Storage> storage_;
    T* items_;
    int length_;
};
