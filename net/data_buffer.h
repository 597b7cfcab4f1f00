// data_buffer.h -- raw byte buffers and their peek, poke, copy and string codec operations
#pragma once

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"

class BBThread;

// ---- types ----

// Bytes owned through malloc, as the file loader hands them over.
class BBDataBuffer : public Object {
public:
    ~BBDataBuffer() override;

    // Allocates length bytes, copied from memory when given; false if the buffer already holds data.
    bool _New(int length, const void* memory = nullptr);
    // The whole file at a game path; false if the buffer already holds data or the file cannot be read.
    bool _Load(String path);
    // _Load, then the buffer becomes the thread's result; a failure leaves the result unset.
    void _LoadAsync(String path, Ref<BBThread> thread);
    void Discard();

    unsigned char* ReadPointer(int offset) const { return _data + offset; }
    int Length() const { return _length; }

    unsigned char* _data = nullptr;
    int _length = 0;
};

// The buffer the game's code sees. Every operation handles only the bytes that lie inside both the buffer and
// the array (or other buffer) it is given; nothing outside them is touched.
class c_DataBuffer : public BBDataBuffer {
public:
    // A buffer of size bytes with undefined contents; a second allocation is a runtime error.
    Ref<c_DataBuffer> m_new(int size);

    int p_PokeBytes(int address, Array<int> bytes, int offset, int count);
    int p_PeekBytes(int address, Array<int> bytes, int offset, int count);
    Array<int> p_PeekBytes2(int address, int count);
    int p_CopyBytes(int address, Ref<c_DataBuffer> destination, int destinationAddress, int count);

    // Encodes text as "utf8" or "ascii" from address on, as far as the buffer reaches; returns the full encoded
    // length, whether or not all of it fitted.
    int p_PokeString(int address, String text, String encoding);
    String p_PeekString(int address, int count, String encoding);
    String p_PeekString2(int address, String encoding);
};
