// graphics_image_test.cpp -- images cut into frames: rows and grids, padding, handles, and the misuse that stops
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "graphics/graphics.h"

namespace {

// A surface of the given size with no pixels and no texture: frame arithmetic needs nothing more.
Ref<gxtkSurface> Surface(int width, int height) {
    // Only the size matters here, because frame layout reads nothing else from the surface.
    auto surface = std::make_shared<gxtkSurface>();
    surface->SetData(nullptr, width, height, 4);
    return surface;
}

// Each test starts from a fresh image, because initialising the same image a second time ends the
// program.
Ref<c_Image> NewImage() { return std::make_shared<c_Image>()->m_new(); }

std::vector<std::pair<int, int>> Corners(const c_Image& image) {
    // Top-left corners in frame order, so layout and order are compared as one list.
    std::vector<std::pair<int, int>> corners;
    for (const Ref<c_Frame>& f : image.m_frames) corners.emplace_back(f->m_x, f->m_y);
    return corners;
}

using Corner = std::pair<int, int>;

// ---- frames ----

TEST(Image, FramesInOneRowShareTheWidthAndDropTheirPadding) {
    struct Case {
        int flags;
        int width;
        std::vector<Corner> corners;
    };
    // 96 / 4 = 24 per frame. Flag 2 takes one pixel off each side (22 wide, x at 24i + 1), flag 4
    // does the same vertically (14 high, y at 1), and 6 does both.
    for (const Case& c : {Case{0, 24, {{0, 0}, {24, 0}, {48, 0}, {72, 0}}},
                          Case{2, 22, {{1, 0}, {25, 0}, {49, 0}, {73, 0}}},
                          Case{6, 22, {{1, 1}, {25, 1}, {49, 1}, {73, 1}}}}) {
        Ref<c_Image> image = NewImage()->p_Init(Surface(96, 16), 4, c.flags);
        EXPECT_EQ(image->m_width, c.width) << "flags " << c.flags;
        EXPECT_EQ(image->m_height, c.flags & 4 ? 14 : 16) << "flags " << c.flags;
        EXPECT_EQ(Corners(*image), c.corners) << "flags " << c.flags;
    }
}

TEST(Image, FramesOfAGivenSizeRunInReadingOrder) {
    Ref<gxtkSurface> surface = Surface(64, 64);
    // Four 32x32 frames fill the 64x64 surface row by row. Asking for zero frames here is allowed
    // and gives an empty list.
    Ref<c_Image> image = NewImage()->p_Init2(surface, 0, 0, 32, 32, 4, 0, nullptr, 0, 0, 64, 64);
    EXPECT_EQ(Corners(*image), (std::vector<Corner>{{0, 0}, {32, 0}, {0, 32}, {32, 32}}));

    Ref<c_Image> none = NewImage()->p_Init2(surface, 0, 0, 32, 32, 0, 0, nullptr, 0, 0, 64, 64);
    EXPECT_EQ(none->m_frames.Length(), 0);
}

TEST(Image, OnlyAnUnpaddedWholeSurfaceFrameIsDrawnAsTheSurface) {
    struct Case {
        int w, h, frames, flags;
        bool whole;
    };
    for (Case c : {Case{32, 16, 1, 0, true}, Case{32, 16, 1, 1, true}, Case{32, 16, 1, 2, false},
                   Case{32, 16, 2, 0, false}}) {
        Ref<c_Image> image = NewImage()->p_Init(Surface(c.w, c.h), c.frames, c.flags);
        // The full-frame flag is set only for one frame with no padding; flag 1 does not prevent
        // it.
        EXPECT_EQ((image->m_flags & kImageFullFrame) != 0, c.whole) << c.frames << " frames, flags " << c.flags;
    }
}

TEST(Image, MidHandleIsTheFrameCentreAndIsNotKeptAsAFlag) {
    Ref<c_Image> image = NewImage()->p_Init(Surface(32, 16), 1, kImageMidHandle);
    EXPECT_FLOAT_EQ(image->m_tx, 16);
    EXPECT_FLOAT_EQ(image->m_ty, 8);
    EXPECT_EQ(image->m_flags & kImageMidHandle, 0);

    // 34x18 with one pixel of padding on every side leaves a 32x16 frame, so the centre is the
    // same as the unpadded case. SetHandle then replaces it.
    Ref<c_Image> padded = NewImage()->p_Init(Surface(34, 18), 1, kImageMidHandle | kImageXPadding | kImageYPadding);
    EXPECT_FLOAT_EQ(padded->m_tx, 16);
    EXPECT_FLOAT_EQ(padded->m_ty, 8);

    padded->p_SetHandle(3, 4);
    EXPECT_FLOAT_EQ(padded->m_tx, 3);
    EXPECT_FLOAT_EQ(padded->m_ty, 4);
}

// ---- misuse ends the program with its report ----

// The child's report goes to standard output; send it where the death test looks, with no debugger input.
void RedirectForReport() {
    // Standard error is copied onto standard output, so the report reaches the stream the death
    // test matches. Standard input comes from /dev/null so that any prompt for input cannot wait.
    dup2(2, 1);
    if (!freopen("/dev/null", "r", stdin)) _exit(3);
}

TEST(ImageDeathTest, InitialisingTwiceStops) {
    Ref<c_Image> image = NewImage()->p_Init(Surface(16, 16), 1, 0);
    // EXPECT_EXIT runs the block in a child process, which must exit with 255 and print the
    // report. Both p_Init and p_Init2 refuse an image that is already set up.
    EXPECT_EXIT(
        {
            RedirectForReport();
            image->p_Init(Surface(16, 16), 1, 0);
        },
        ::testing::ExitedWithCode(255), "Velkor Runtime Error : Image already initialized");
    EXPECT_EXIT(
        {
            RedirectForReport();
            image->p_Init2(Surface(16, 16), 0, 0, 8, 8, 1, 0, nullptr, 0, 0, 16, 16);
        },
        ::testing::ExitedWithCode(255), "Velkor Runtime Error : Image already initialized");
}

TEST(ImageDeathTest, FramesThatDoNotFitStop) {
    struct Case {
        int frameWidth, frameHeight, frames;
    };
    // Only four 32x32 frames fit in 64x64, so asking for five stops; a frame 65 wide or high does
    // not fit either.
    for (Case c : {Case{32, 32, 5}, Case{65, 8, 1}, Case{8, 65, 1}}) {
        EXPECT_EXIT(
            {
                RedirectForReport();
                NewImage()->p_Init2(Surface(64, 64), 0, 0, c.frameWidth, c.frameHeight, c.frames, 0, nullptr, 0, 0,
                                    64, 64);
            },
            ::testing::ExitedWithCode(255), "Velkor Runtime Error : Image frame outside surface")
            << c.frameWidth << "x" << c.frameHeight << " times " << c.frames;
    }
}

TEST(ImageDeathTest, ARowOfNoFramesStopsInsteadOfDividingByZero) {
    // Zero frames in a row would give a frame width of 64 / 0, so p_Init stops with the same
    // report instead.
    EXPECT_EXIT(
        {
            RedirectForReport();
            NewImage()->p_Init(Surface(64, 64), 0, 0);
        },
        ::testing::ExitedWithCode(255), "Velkor Runtime Error : Image frame outside surface");
}

}  // namespace
