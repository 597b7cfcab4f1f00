// data_buffer.cpp -- byte buffers: allocation, peek, poke, copy and the "utf8" and "ascii" string codecs
#include "net/data_buffer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/error.h"

// ---- internal helpers ----

namespace {

// Bytes that can be handled from start in a block of length bytes; a start outside the block gives 0.
int RoomFrom(int start, int length) {
    if (start < 0 || start > length) return 0;
    return length - start;
}

int Smallest(int a, int b, int c) {
    int least = a < b ? a : b;
    return least < c ? least : c;
}

enum class Encoding { Utf8, Ascii };

Encoding EncodingNamed(const String& name) {
    if (name == String("utf8")) return Encoding::Utf8;
    if (name == String("ascii")) return Encoding::Ascii;
    bbError(String("Invalid string encoding:") + name);
}

// Each code unit on its own, surrogate halves included, so every unit survives a round trip.
std::string EncodeUtf8Units(const String& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.Length()) * 3);
    for (int i = 0; i < text.Length(); ++i) {
        int unit = text[i];
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            bytes += static_cast<char>(0xC0 | unit >> 6);
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | ((unit >> 12) & 0x0F));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

String BytesAsUnits(const unsigned char* bytes, int count) {
    std::u16string units(static_cast<size_t>(count), u'\0');
    for (int i = 0; i < count; ++i) units[static_cast<size_t>(i)] = bytes[i];
    return String(units.data(), count);
}

// One to three bytes per unit; a block that is not made of such sequences comes back one unit per byte, as
// "ascii" reads it, so no byte is lost.
String DecodeUtf8Units(const unsigned char* bytes, int count) {
    std::u16string units;
    units.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count;) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            units += static_cast<char16_t>(lead);
            i += 1;
        } else if ((lead & 0xE0) == 0xC0 && i + 1 < count && IsContinuation(bytes[i + 1])) {
            units += static_cast<char16_t>(((lead << 6) & 0x7FF) | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && i + 2 < count && IsContinuation(bytes[i + 1]) &&
                   IsContinuation(bytes[i + 2])) {
            units += static_cast<char16_t>((lead << 12) | ((bytes[i + 1] << 6) & 0xFFF) | (bytes[i + 2] & 0x3F));
            i += 3;
        } else {
            return BytesAsUnits(bytes, count);
        }
    }
    return String(units.data(), static_cast<int>(units.size()));
}

}  // namespace

// ---- BBDataBuffer ----

BBDataBuffer::~BBDataBuffer() { std::free(_data); }

bool BBDataBuffer::_New(int length, const void* memory) {
    if (_data) return false;
    if (length < 0) length = 0;
    // One spare byte keeps an empty buffer distinct from no buffer.
    _data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!_data) return false;
    if (memory) std::memcpy(_data, memory, static_cast<size_t>(length));
    _length = length;
    return true;
}

void BBDataBuffer::Discard() {
    std::free(_data);
    _data = nullptr;
    _length = 0;
}

// ---- c_DataBuffer ----

Ref<c_DataBuffer> c_DataBuffer::m_new(int size) {
    if (!_New(size)) bbError(String("Allocate DataBuffer failed"));
    return SelfAs<c_DataBuffer>();
}

int c_DataBuffer::p_PokeBytes(int address, Array<int> bytes, int offset, int count) {
    int n = Smallest(count, RoomFrom(address, _length), RoomFrom(offset, bytes.Length()));
    for (int i = 0; i < n; ++i) _data[address + i] = static_cast<unsigned char>(bytes[offset + i]);
    return 0;
}

int c_DataBuffer::p_PeekBytes(int address, Array<int> bytes, int offset, int count) {
    int n = Smallest(count, RoomFrom(address, _length), RoomFrom(offset, bytes.Length()));
    for (int i = 0; i < n; ++i) bytes[offset + i] = static_cast<signed char>(_data[address + i]);
    return 0;
}

Array<int> c_DataBuffer::p_PeekBytes2(int address, int count) {
    int n = Smallest(count, RoomFrom(address, _length), count);
    Array<int> bytes(n);
    p_PeekBytes(address, bytes, 0, n);
    return bytes;
}

int c_DataBuffer::p_CopyBytes(int address, Ref<c_DataBuffer> destination, int destinationAddress, int count) {
    if (!destination) return 0;
    int n = Smallest(count, RoomFrom(address, _length), RoomFrom(destinationAddress, destination->_length));
    // memmove picks the copying direction that keeps overlapping ranges of one buffer intact.
    if (n > 0) std::memmove(destination->_data + destinationAddress, _data + address, static_cast<size_t>(n));
    return 0;
}

int c_DataBuffer::p_PokeString(int address, String text, String encoding) {
    std::string bytes;
    if (EncodingNamed(encoding) == Encoding::Utf8) {
        bytes = EncodeUtf8Units(text);
    } else {
        bytes = text.ToNarrow();
    }
    int total = static_cast<int>(bytes.size());
    int n = Smallest(total, RoomFrom(address, _length), total);
    if (n > 0) std::memcpy(_data + address, bytes.data(), static_cast<size_t>(n));
    return total;
}

String c_DataBuffer::p_PeekString(int address, int count, String encoding) {
    Encoding codec = EncodingNamed(encoding);
    int n = Smallest(count, RoomFrom(address, _length), count);
    if (n <= 0) return String();
    if (codec == Encoding::Ascii) return BytesAsUnits(_data + address, n);
    return DecodeUtf8Units(_data + address, n);
}

String c_DataBuffer::p_PeekString2(int address, String encoding) {
    return p_PeekString(address, RoomFrom(address, _length), encoding);
}
