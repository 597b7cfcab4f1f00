// array.h -- fixed-length arrays shared by reference, zero-filled at creation and never bounds-checked
#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

template <class T>
class Array {
public:
    // Every empty array of an element type is the same one: it holds no storage at all.
    Array() : items_(nullptr), length_(0) {}

    explicit Array(int length) : items_(nullptr), length_(length > 0 ? length : 0) {
        if (length_ == 0) return;
        storage_ = std::make_shared<Storage>(length_);
        items_ = storage_->items;
    }

    int Length() const { return length_; }

    T& operator[](int index) const { return items_[index]; }

    T* begin() const { return items_; }
    T* end() const { return items_ + length_; }

    // True when both name the same storage (arrays compare by reference, like other objects).
    bool SameAs(const Array& other) const { return storage_ == other.storage_; }

private:
    // Numbers come zeroed from calloc, which leaves a large block's fresh pages untouched: a big table that is
    // only ever cleared (the game's grid store, 22 MB) then costs no resident memory.
    static constexpr bool kZeroBitsAreZero = std::is_arithmetic_v<T>;

    struct Storage {
        explicit Storage(int length) {
            if constexpr (kZeroBitsAreZero) {
                items = static_cast<T*>(std::calloc(static_cast<size_t>(length), sizeof(T)));
                if (!items) throw std::bad_alloc();
            } else {
                items = new T[length]();
            }
        }
        ~Storage() {
            if constexpr (kZeroBitsAreZero) std::free(items);
            else delete[] items;
        }
        Storage(const Storage&) = delete;
        Storage& operator=(const Storage&) = delete;
        T* items;
    };

    std::shared_ptr<Storage> storage_;
    T* items_;
    int length_;
};
