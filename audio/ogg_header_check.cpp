// ogg_header_check.cpp -- walks an Ogg Vorbis stream's comment and setup headers before the decoder trusts them
#include "audio/ogg_header_check.h"

#include <cmath>
#include <cstring>
#include <string>

// ---- internal helpers ----

namespace {

uint32_t Le32(const unsigned char* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }

// Joins the packets of the stream's pages in order, as the decoder does.
class PacketReader {
public:
    explicit PacketReader(FILE* file) : file_(file) {}

    bool Next(std::string* packet) {
        packet->clear();
        for (;;) {
            if (segment_ == lacing_.size()) {
                if (!ReadPage()) return false;
                continue;
            }
            unsigned char length = static_cast<unsigned char>(lacing_[segment_++]);
            packet->append(body_, bodyAt_, length);
            bodyAt_ += length;
            if (length < 255) return true;
        }
    }

private:
    bool ReadPage() {
        unsigned char header[27];
        if (std::fread(header, 1, 27, file_) != 27 || std::memcmp(header, "OggS", 4) != 0) return false;
        lacing_.resize(header[26]);
        if (std::fread(&lacing_[0], 1, lacing_.size(), file_) != lacing_.size()) return false;
        size_t bodySize = 0;
        for (char length : lacing_) bodySize += static_cast<unsigned char>(length);
        body_.resize(bodySize);
        segment_ = 0;
        bodyAt_ = 0;
        return std::fread(&body_[0], 1, bodySize, file_) == bodySize;
    }

    FILE* file_;
    std::string lacing_, body_;
    size_t segment_ = 0, bodyAt_ = 0;
};

// Reads a packet's bits least significant first, as Vorbis packs them; fails at the end instead of making up
// zeros as the decoder does.
class BitReader {
public:
    BitReader(const std::string& bytes, size_t startByte) : bytes_(bytes), position_(uint64_t(startByte) * 8) {}

    bool Read(int count, uint32_t* value) {
        if (position_ + uint64_t(count) > uint64_t(bytes_.size()) * 8) return false;
        *value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            uint32_t bit = static_cast<unsigned char>(bytes_[position_ / 8]) >> (position_ % 8) & 1;
            *value |= bit << i;
        }
        return true;
    }

    bool Skip(uint64_t count) {
        if (count > uint64_t(bytes_.size()) * 8 - position_) return false;
        position_ += count;
        return true;
    }

private:
    const std::string& bytes_;
    uint64_t position_;
};

bool IsHeader(const std::string& packet, int type) {
    return packet.size() >= 7 && static_cast<unsigned char>(packet[0]) == type &&
           std::memcmp(packet.data() + 1, "vorbis", 6) == 0;
}

// A stated length past the packet makes the decoder allocate and fill gigabytes, a large count overflows its
// table of comments, and a failure half-way through frees pointers it never set.
bool CommentsFit(const std::string& packet) {
    if (!IsHeader(packet, 3)) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(packet.data());
    size_t size = packet.size();
    size_t at = 7;
    if (size - at < 4 || Le32(bytes + at) > size - at - 4) return false;  // the vendor
    at += 4 + Le32(bytes + at);
    if (size - at < 4) return false;
    uint32_t comments = Le32(bytes + at);
    at += 4;
    if (comments > (size - at) / 4) return false;
    for (uint32_t i = 0; i < comments; ++i) {
        if (size - at < 4 || Le32(bytes + at) > size - at - 4) return false;
        at += 4 + Le32(bytes + at);
    }
    return true;
}

int BitsFor(uint32_t value) {
    int bits = 0;
    for (; value; value >>= 1) ++bits;
    return bits;
}

// r^dimensions, or more than limit when that is larger.
uint64_t PowerUpTo(uint64_t r, uint32_t dimensions, uint64_t limit) {
    uint64_t product = 1;
    for (uint32_t i = 0; i < dimensions; ++i) {
        if (r != 0 && product > limit / r) return limit + 1;
        product *= r;
    }
    return product;
}

// The largest r with r^dimensions <= entries: the number of values of a type 1 lookup table.
uint64_t Lookup1Values(uint32_t entries, uint32_t dimensions) {
    auto r = uint64_t(std::floor(std::pow(double(entries), 1.0 / dimensions)));
    while (PowerUpTo(r + 1, dimensions, entries) <= entries) ++r;
    while (r > 0 && PowerUpTo(r, dimensions, entries) > entries) --r;
    return r;
}

// Steps over one codebook, adding what the decoder will allocate for it; false when it cannot be read.
bool SkipCodebook(BitReader& bits, uint64_t* cost) {
    uint32_t sync, dimensions, entries, ordered, sparse, present, length, lookup, unused, valueBits;
    if (!bits.Read(24, &sync) || sync != 0x564342) return false;
    if (!bits.Read(16, &dimensions) || !bits.Read(24, &entries) || !bits.Read(1, &ordered)) return false;
    *cost += entries;
    if (*cost > kMaxCodebookCost) return false;
    if (ordered) {
        if (!bits.Read(5, &length)) return false;
        for (uint32_t current = 0, codeLength = length + 1; current < entries; ++codeLength) {
            uint32_t run;
            if (codeLength >= 32 || !bits.Read(BitsFor(entries - current), &run)) return false;
            if (run > entries - current) return false;
            current += run;
        }
    } else {
        if (!bits.Read(1, &sparse)) return false;
        for (uint32_t entry = 0; entry < entries; ++entry) {
            present = 1;
            if (sparse && !bits.Read(1, &present)) return false;
            if (present && !bits.Read(5, &length)) return false;
        }
    }
    if (!bits.Read(4, &lookup)) return false;
    if (lookup == 0) return true;
    if (lookup > 2 || dimensions == 0) return false;
    if (!bits.Read(32, &unused) || !bits.Read(32, &unused) || !bits.Read(4, &valueBits) || !bits.Read(1, &unused)) {
        return false;
    }
    uint64_t values = lookup == 1 ? Lookup1Values(entries, dimensions) : uint64_t(entries) * dimensions;
    // The decoder unpacks either kind into a float for every dimension of every entry.
    *cost += uint64_t(entries) * dimensions;
    return *cost <= kMaxCodebookCost && bits.Skip(values * (valueBits + 1));
}

uint64_t CodebookCost(const std::string& setup) {
    if (!IsHeader(setup, 5)) return UINT64_MAX;
    BitReader bits(setup, 7);
    uint32_t count;
    if (!bits.Read(8, &count)) return UINT64_MAX;
    uint64_t cost = 0;
    for (uint32_t i = 0; i <= count; ++i) {
        if (!SkipCodebook(bits, &cost)) return UINT64_MAX;
    }
    return cost;
}

// The cost of the stream's codebooks, or UINT64_MAX when its comments do not fit or its headers cannot be read.
uint64_t CheckHeaders(FILE* file) {
    long start = std::ftell(file);
    PacketReader packets(file);
    std::string identification, comments, setup;
    uint64_t cost = UINT64_MAX;
    if (packets.Next(&identification) && packets.Next(&comments) && CommentsFit(comments) && packets.Next(&setup)) {
        cost = CodebookCost(setup);
    }
    if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) return UINT64_MAX;
    return cost;
}

}  // namespace

// ---- the checks ----

bool OggHeadersLookSafe(FILE* file) { return CheckHeaders(file) <= kMaxCodebookCost; }

uint64_t OggCodebookCost(FILE* file) { return CheckHeaders(file); }
