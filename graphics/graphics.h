// graphics.h -- the graphics module: drawing state, the matrix stack, images and frames over the render device
#pragma once

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"
#include "graphics/renderer.h"
#include "graphics/surface.h"

// ---- types ----

// Top-left texel of one frame in its image's surface; every frame shares the image's width and height.
class c_Frame : public Object {
public:
    int m_x = 0;
    int m_y = 0;

    Ref<c_Frame> m_new(int x, int y);

    // The part of the frame that shows, worked out from the surface's pixels for the rectangle and pixel
    // version below; recomputed when any of them changes.
    gxtkFrameShows m_visible;
    int m_visibleFor[5] = {0, 0, 0, 0, -1};  // x, y, width, height, pixel version
};

// Image flags.
constexpr int kImageMidHandle = 1;
constexpr int kImageXPadding = 2;
constexpr int kImageYPadding = 4;
constexpr int kImageFullFrame = 65536;  // set internally: the only frame is the whole surface

class c_Image : public Object {
public:
    Ref<gxtkSurface> m_surface;
    int m_width = 0;               // frame width after padding
    int m_height = 0;              // frame height after padding
    Array<Ref<c_Frame>> m_frames;
    int m_flags = 0;
    float m_tx = 0;                // handle: the point of a frame placed at the drawing position
    float m_ty = 0;
    Ref<c_Image> m_source;         // the image this one was cut from; none for loaded images

    Ref<c_Image> m_new();
    int p_Width() const { return m_width; }
    int p_Height() const { return m_height; }
    int p_Frames() const { return m_frames.Length(); }
    float p_HandleX() const { return m_tx; }
    float p_HandleY() const { return m_ty; }

    // Frames side by side in one row across the whole surface.
    Ref<c_Image> p_Init(Ref<gxtkSurface> surface, int frameCount, int flags);
    // Frames of the given size in reading order inside the source rectangle.
    Ref<c_Image> p_Init2(Ref<gxtkSurface> surface, int x, int y, int width, int height, int frameCount, int flags,
                         Ref<c_Image> source, int srcX, int srcY, int srcWidth, int srcHeight);
    int p_ApplyFlags(int flags);
    int p_SetHandle(float x, float y);

    // What of a frame shows (cached in the frame).
    const gxtkFrameShows& VisibleBox(c_Frame& frame);
};

// The one record of drawing state the module functions share.
class c_GraphicsContext : public Object {
public:
    Ref<c_Image> m_defaultFont;
    Ref<c_Image> m_font;
    int m_firstChar = 0;
    int m_matrixSp = 0;            // floats in use on the matrix stack, six per saved matrix
    float m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_tx = 0, m_ty = 0;
    int m_transformed = 0;
    int m_matrixDirty = 0;         // the device has not yet been given the current matrix
    float m_red = 0, m_green = 0, m_blue = 0;
    float m_alpha = 0;
    int m_blend = 0;
    float m_scissorX = 0, m_scissorY = 0, m_scissorWidth = 0, m_scissorHeight = 0;
    Array<float> m_matrixStack{192};

    // Hands the matrix to the device if it changed since the last drawing call.
    int p_Validate();
};

// ---- state ----

extern Ref<gxtkGraphics> bb_graphics_device;        // installed once when the game starts
extern Ref<gxtkGraphics> bb_graphics_renderDevice;  // the device while a frame renders, none otherwise
extern Ref<c_GraphicsContext> bb_graphics_context;

// ---- device and render pass ----

int bb_graphics_SetGraphicsDevice(Ref<gxtkGraphics> device);
int bb_graphics_BeginRender();
int bb_graphics_EndRender();

// ---- drawing state ----

int bb_graphics_SetColor(float red, float green, float blue);
int bb_graphics_SetAlpha(float alpha);
int bb_graphics_SetBlend(int blend);
int bb_graphics_SetScissor(float x, float y, float width, float height);
int bb_graphics_SetFont(Ref<c_Image> font, int firstChar);
int bb_graphics_Cls(float red, float green, float blue);

// ---- matrix ----

int bb_graphics_SetMatrix(float a, float b, float c, float d, float tx, float ty);
int bb_graphics_SetMatrix2(const Array<float>& m);
Array<float> bb_graphics_GetMatrix();
int bb_graphics_GetMatrix2(const Array<float>& m);
int bb_graphics_Transform(float a, float b, float c, float d, float tx, float ty);
int bb_graphics_Transform2(const Array<float>& m);
int bb_graphics_Translate(float x, float y);
int bb_graphics_Rotate(float angle);
int bb_graphics_Scale(float x, float y);
int bb_graphics_PushMatrix();
int bb_graphics_PopMatrix();

// ---- drawing ----

int bb_graphics_DrawRect(float x, float y, float w, float h);
int bb_graphics_DrawLine(float x0, float y0, float x1, float y1);
int bb_graphics_DrawOval(float x, float y, float w, float h);
int bb_graphics_DrawPoly(const Array<float>& verts);
int bb_graphics_DrawPoly2(const Array<float>& verts, Ref<c_Image> image, int frame);
int bb_graphics_DrawImage(Ref<c_Image> image, float x, float y, int frame);
int bb_graphics_DrawImage2(Ref<c_Image> image, float x, float y, float rotation, float scaleX, float scaleY,
                           int frame);

// ---- images ----

Ref<c_Image> bb_graphics_LoadImage(String path, int frameCount, int flags);
Ref<c_Image> bb_graphics_LoadImage2(String path, int frameWidth, int frameHeight, int frameCount, int flags);
