// net_data_buffer_test.cpp -- data buffers: clamped peek, poke and copy, and the "utf8" and "ascii" codecs
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/data_buffer.h"
#include "net/thread.h"
#include "runtime/game.h"
#include "tests/net_test_support.h"

namespace {

// m_new is called on a fresh object; the misuse test shows that calling it on a buffer that is
// already allocated is a runtime error.
Ref<c_DataBuffer> NewBuffer(int size) { return std::make_shared<c_DataBuffer>()->m_new(size); }

// Each value is narrowed to unsigned char, so only values from 0 to 255 are stored as written.
Ref<c_DataBuffer> BufferOf(const std::vector<int>& bytes) {
    Ref<c_DataBuffer> buffer = NewBuffer(static_cast<int>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) buffer->_data[i] = static_cast<unsigned char>(bytes[i]);
    return buffer;
}

// Bytes are read as unsigned char, so each comes back as an int from 0 to 255.
std::vector<int> BytesOf(const Ref<c_DataBuffer>& buffer) {
    return std::vector<int>(buffer->_data, buffer->_data + buffer->_length);
}

Array<int> ArrayOf(const std::vector<int>& values) {
    Array<int> array(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) array[static_cast<int>(i)] = values[i];
    return array;
}

std::vector<int> ValuesOf(const Array<int>& array) { return std::vector<int>(array.begin(), array.end()); }

// The explicit length keeps embedded zero units, which the "unit zero" codec case depends on.
String Units(std::u16string units) { return String(units.data(), static_cast<int>(units.size())); }

}  // namespace

TEST(NetDataBuffer, PokeStoresLowBytesAndPeekReadsThemSigned) {
    Ref<c_DataBuffer> buffer = BufferOf({0, 0, 0, 0});
    // Poke keeps only the low byte: 0x1FF and -1 both become 0xFF, and 128 becomes 0x80.
    buffer->p_PokeBytes(0, ArrayOf({0x1FF, -1, 128, 65}), 0, 4);
    EXPECT_EQ(BytesOf(buffer), (std::vector<int>{0xFF, 0xFF, 0x80, 0x41}));
    // Peek reads bytes as signed, so 0xFF comes back as -1 and 0x80 as -128, while 65 is
    // unchanged.
    EXPECT_EQ(ValuesOf(buffer->p_PeekBytes2(0, 4)), (std::vector<int>{-1, -1, -128, 65}));
}

// Each row gives a range to poke and then peek, plus the buffer expected after the poke and the
// array expected after the peek.
struct ClampCase {
    const char* name;
    int address, offset, count;
    std::vector<int> bufferAfterPoke;
    std::vector<int> arrayAfterPeek;
};

// The count is cut to what fits in both the buffer and the array. With address 2 and count 3, only
// two buffer bytes remain, so 1 and 2 land at 2 and 3. With offset 1, only two array slots remain,
// so 2 and 3 land at 0 and 1. A zero or negative count, an address at or past the end, a negative
// address, or an offset that is out of range moves nothing.
TEST(NetDataBuffer, PeekAndPokeHandleOnlyWhatFitsBothBufferAndArray) {
    // Poke {1, 2, 3} into four zero bytes, then peek the same range back into {9, 9, 9}.
    const ClampCase cases[] = {
        {"all fits", 0, 0, 3, {1, 2, 3, 0}, {1, 2, 3}},
        {"buffer end cuts", 2, 0, 3, {0, 0, 1, 2}, {1, 2, 9}},
        {"array end cuts", 0, 1, 3, {2, 3, 0, 0}, {9, 2, 3}},
        {"zero count", 0, 0, 0, {0, 0, 0, 0}, {9, 9, 9}},
        {"negative count", 0, 0, -5, {0, 0, 0, 0}, {9, 9, 9}},
        {"address at the end", 4, 0, 3, {0, 0, 0, 0}, {9, 9, 9}},
        {"address past the end", 9, 0, 3, {0, 0, 0, 0}, {9, 9, 9}},
        {"negative address", -2, 0, 3, {0, 0, 0, 0}, {9, 9, 9}},
        {"offset past the array", 0, 7, 3, {0, 0, 0, 0}, {9, 9, 9}},
        {"negative offset", 0, -1, 3, {0, 0, 0, 0}, {9, 9, 9}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<c_DataBuffer> buffer = BufferOf({0, 0, 0, 0});
        buffer->p_PokeBytes(c.address, ArrayOf({1, 2, 3}), c.offset, c.count);
        EXPECT_EQ(BytesOf(buffer), c.bufferAfterPoke);
        Array<int> back = ArrayOf({9, 9, 9});
        // The peek uses the same clamping as the poke. Slots it does not reach keep their 9.
        buffer->p_PeekBytes(c.address, back, c.offset, c.count);
        EXPECT_EQ(ValuesOf(back), c.arrayAfterPeek);
    }
    // PeekBytes2 sizes its result to what the buffer holds: 2 bytes from address 2 of a 4-byte
    // buffer, and none from address 5.
    EXPECT_EQ(NewBuffer(4)->p_PeekBytes2(2, 10).Length(), 2);
    EXPECT_EQ(NewBuffer(4)->p_PeekBytes2(5, 10).Length(), 0);
}

TEST(NetDataBuffer, CopyIsClampedAndKeepsOverlappingRangesIntact) {
    Ref<c_DataBuffer> forwards = BufferOf({1, 2, 3, 4, 5, 6});
    // Source bytes 2 to 5 are copied over bytes 0 to 3. The overlap must not corrupt the data,
    // which gives {3,4,5,6,5,6}.
    forwards->p_CopyBytes(2, forwards, 0, 4);
    EXPECT_EQ(BytesOf(forwards), (std::vector<int>{3, 4, 5, 6, 5, 6}));

    Ref<c_DataBuffer> backwards = BufferOf({1, 2, 3, 4, 5, 6});
    // Bytes 0 to 3 are copied onto 2 to 5. The result {1,2,1,2,3,4} shows the copy reads the
    // original bytes before the overlapping writes overwrite them.
    backwards->p_CopyBytes(0, backwards, 2, 4);
    EXPECT_EQ(BytesOf(backwards), (std::vector<int>{1, 2, 1, 2, 3, 4}));

    Ref<c_DataBuffer> source = BufferOf({7, 8, 9});
    Ref<c_DataBuffer> target = BufferOf({0, 0, 0, 0});
    // A count of 10 is cut to the 2 source bytes left after address 1, and then to the 1 target
    // byte left at address 3, so only the 8 lands.
    source->p_CopyBytes(1, target, 3, 10);
    EXPECT_EQ(BytesOf(target), (std::vector<int>{0, 0, 0, 8}));
    // A negative source address, a target address past the end, and a null target each copy
    // nothing.
    source->p_CopyBytes(-1, target, 0, 2);
    source->p_CopyBytes(0, target, 5, 2);
    source->p_CopyBytes(0, nullptr, 0, 2);
    EXPECT_EQ(BytesOf(target), (std::vector<int>{0, 0, 0, 8}));
}

struct CodecCase {
    const char* name;
    std::u16string text;
    const char* encoding;
    std::vector<int> bytes;
};

// Each UTF-16 unit is encoded on its own. U+1F600 is two surrogate units, and each becomes a
// three-byte sequence. "ascii" stores U+00E9 as the single byte 0xE9.
TEST(NetDataBuffer, StringsEncodeAndDecodeUnitByUnit) {
    const CodecCase cases[] = {
        {"e acute in utf8", u"\u00E9", "utf8", {0xC3, 0xA9}},
        {"e acute in ascii", u"\u00E9", "ascii", {0xE9}},
        {"plain text", u"Hi!", "utf8", {'H', 'i', '!'}},
        {"three-byte unit", u"\u20AC", "utf8", {0xE2, 0x82, 0xAC}},
        {"surrogate halves each on their own", u"\U0001F600", "utf8", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
        {"unit zero", std::u16string(1, u'\0'), "utf8", {0}},
    };
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<c_DataBuffer> buffer = NewBuffer(16);
        // The return value is the number of encoded bytes. With 16 bytes of room, every case fits
        // whole.
        int written = buffer->p_PokeString(0, Units(c.text), String(c.encoding));
        EXPECT_EQ(written, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::vector<int>(buffer->_data, buffer->_data + written), c.bytes);
        // Decoding the same bytes must give back every unit, including a zero unit, which is not
        // treated as a terminator.
        EXPECT_TRUE(buffer->p_PeekString(0, written, String(c.encoding)) == Units(c.text));
    }
}

TEST(NetDataBuffer, PokeStringWritesWhatFitsAndReportsTheFullLength) {
    Ref<c_DataBuffer> buffer = BufferOf({0, 0, 0, 0, 0, 0});
    // The return value is the full encoded length, 10, even though only four bytes fit from
    // address 2.
    EXPECT_EQ(buffer->p_PokeString(2, String("abcdefghij"), String("ascii")), 10);
    EXPECT_EQ(BytesOf(buffer), (std::vector<int>{0, 0, 'a', 'b', 'c', 'd'}));
    EXPECT_EQ(buffer->p_PokeString(6, String("xy"), String("utf8")), 2);
    // An address at the end or a negative one writes nothing but still reports 2.
    EXPECT_EQ(buffer->p_PokeString(-3, String("xy"), String("utf8")), 2);
    EXPECT_EQ(BytesOf(buffer), (std::vector<int>{0, 0, 'a', 'b', 'c', 'd'}));
}

struct DecodeCase {
    const char* name;
    std::vector<int> bytes;
    std::u16string text;
};

// "mixed valid and invalid" decodes C3 A9 as two units rather than one e acute. So one bad byte
// makes the whole input decode byte by byte, not just the bad part.
TEST(NetDataBuffer, Utf8ThatIsNotWellFormedComesBackOneUnitPerByte) {
    const DecodeCase cases[] = {
        {"cut short", {'a', 0xC3}, u"a\u00C3"},
        {"missing continuation", {0xC3, 'a'}, u"\u00C3a"},
        {"three-byte cut short", {0xE2, 0x82}, u"\u00E2\u0082"},
        {"four-byte lead", {0xF0, 0x9F, 0x98, 0x80}, u"\u00F0\u009F\u0098\u0080"},
        {"lone continuation", {0x80}, u"\u0080"},
        {"mixed valid and invalid", {0xC3, 0xA9, 0xFF}, u"\u00C3\u00A9\u00FF"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<c_DataBuffer> buffer = BufferOf(c.bytes);
        // PeekString2 decodes from the address to the end of the buffer.
        EXPECT_TRUE(buffer->p_PeekString2(0, String("utf8")) == Units(c.text));
    }
}

TEST(NetDataBuffer, PeekStringIsClampedToTheBuffer) {
    Ref<c_DataBuffer> buffer = BufferOf({'a', 'b', 'c'});
    // A count of 99 from address 1 is cut to the two bytes left. An address at the end, a negative
    // one, or one past the end gives an empty string.
    EXPECT_EQ(buffer->p_PeekString(1, 99, String("ascii")).ToNarrow(), "bc");
    EXPECT_EQ(buffer->p_PeekString2(1, String("utf8")).ToNarrow(), "bc");
    EXPECT_EQ(buffer->p_PeekString(3, 1, String("ascii")).Length(), 0);
    EXPECT_EQ(buffer->p_PeekString(-1, 2, String("ascii")).Length(), 0);
    EXPECT_EQ(buffer->p_PeekString2(7, String("utf8")).Length(), 0);
}

// Encoding names are matched exactly, so "UTF8" is rejected like "latin1". Calling m_new on a
// buffer that is already allocated also ends the process.
TEST(NetDataBuffer, MisuseIsARuntimeError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            nettest::AsRuntimeErrorChild();
            NewBuffer(4)->p_PokeString(0, String("x"), String("latin1"));
        },
        testing::ExitedWithCode(255), "Velkor Runtime Error : Invalid string encoding:latin1\n");
    EXPECT_EXIT(
        {
            nettest::AsRuntimeErrorChild();
            NewBuffer(4)->p_PeekString(0, 1, String("UTF8"));
        },
        testing::ExitedWithCode(255), "Velkor Runtime Error : Invalid string encoding:UTF8\n");
    EXPECT_EXIT(
        {
            nettest::AsRuntimeErrorChild();
            NewBuffer(4)->m_new(8);
        },
        testing::ExitedWithCode(255), "Velkor Runtime Error : Allocate DataBuffer failed\n");
}

// After Discard the buffer can be allocated again. _New reports a buffer that already holds data
// by returning false rather than ending the process. A size of zero or below gives an empty
// buffer.
TEST(NetDataBuffer, DiscardEmptiesTheBufferForANewAllocation) {
    Ref<c_DataBuffer> buffer = NewBuffer(4);
    buffer->Discard();
    EXPECT_EQ(buffer->Length(), 0);
    EXPECT_TRUE(buffer->_New(2));
    EXPECT_EQ(buffer->Length(), 2);
    EXPECT_FALSE(buffer->_New(2));
    EXPECT_EQ(NewBuffer(0)->Length(), 0);
    EXPECT_EQ(NewBuffer(-3)->Length(), 0);
}

namespace {

// Loads a file into its buffer on a worker thread, as a loading screen would.
class LoaderThread : public c_Thread {
public:
    LoaderThread(Ref<c_DataBuffer> buffer, String path) : buffer_(buffer), path_(path) {}
    // The thread hands itself to _LoadAsync. The test below expects Result to be the buffer after
    // a successful load and null for a missing file.
    void Run__UNSAFE__() override { buffer_->_LoadAsync(path_, SelfAs<BBThread>()); }

private:
    Ref<c_DataBuffer> buffer_;
    String path_;
};

}  // namespace

TEST(NetDataBuffer, LoadsWholeFilesThroughTheGameObject) {
    // The game object must exist while the loads below run.
    BBGame game;
    std::string path = testing::TempDir() + "net_data_buffer_load.bin";
    std::string content(10000, 'z');
    // The distinct first byte lets the test check where the data starts as well as its length.
    content[0] = 'a';
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);

    auto loaded = std::make_shared<c_DataBuffer>();
    ASSERT_TRUE(loaded->_Load(String(path.c_str())));
    EXPECT_EQ(loaded->Length(), 10000);
    EXPECT_EQ(loaded->_data[0], 'a');
    // Loading into a buffer that already holds data fails, as _New does.
    EXPECT_FALSE(loaded->_Load(String(path.c_str())));
    EXPECT_FALSE(std::make_shared<c_DataBuffer>()->_Load(String("/no/such/file")));

    auto inBackground = std::make_shared<c_DataBuffer>();
    auto thread = std::make_shared<LoaderThread>(inBackground, String(path.c_str()));
    thread->Start();
    // The main thread keeps pumping while it waits for the worker to stop running.
    ASSERT_TRUE(nettest::PumpUntil([&] { return !thread->IsRunning(); }));
    EXPECT_EQ(thread->_runState.load(), BBThread::kFinished);
    EXPECT_EQ(thread->Result(), inBackground);
    EXPECT_EQ(inBackground->Length(), 10000);

    auto missing = std::make_shared<LoaderThread>(std::make_shared<c_DataBuffer>(), String("/no/such/file"));
    missing->Start();
    ASSERT_TRUE(nettest::PumpUntil([&] { return !missing->IsRunning(); }));
    EXPECT_EQ(missing->Result(), nullptr);
    // The temporary file is removed only if every assertion above passed, since an ASSERT failure
    // returns early.
    std::remove(path.c_str());
}
