// array.h -- fixed-length arrays shared by reference, zero-filled at creation and never bounds-checked
#pragma once

#include <memory>

template <class T>
class Array {
public:
    // The shared empty array of this element type.
    Array() : data_(EmptyData()), length_(0) {}

    explicit Array(int length) {
        if (length <= 0) {
            data_ = EmptyData();
            length_ = 0;
            return;
        }
        data_ = std::shared_ptr<T[]>(new T[length]());
        length_ = length;
    }

    int Length() const { return length_; }

    T& operator[](int index) const { return data_[index]; }

    T* begin() const { return data_.get(); }
    T* end() const { return data_.get() + length_; }

    // True when both name the same storage (arrays compare by reference, like other objects).
    bool SameAs(const Array& other) const { return data_ == other.data_; }

private:
    static const std::shared_ptr<T[]>& EmptyData() {
        static const std::shared_ptr<T[]> empty(new T[1]());
        return empty;
    }

    std::shared_ptr<T[]> data_;
    int length_;
};
