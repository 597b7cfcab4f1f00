// graphics.cpp -- the graphics module's state, render pass, matrix stack and drawing calls
#include "graphics/graphics.h"

#include <cmath>

#include "runtime/app.h"

// ---- state ----

Ref<gxtkGraphics> bb_graphics_device;
Ref<gxtkGraphics> bb_graphics_renderDevice;
Ref<c_GraphicsContext> bb_graphics_context = std::make_shared<c_GraphicsContext>();

// ---- internal helpers ----

namespace {

constexpr float kD2R = 0.017453292f;

c_GraphicsContext& Context() { return *bb_graphics_context; }

bool IsIdentity(float a, float b, float c, float d, float tx, float ty) {
    return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0;
}

// Every matrix change funnels through here. The device is not called directly; the dirty flag
// defers that to the next draw, so a chain of Translate, Rotate and Scale costs one device
// SetMatrix.
void StoreMatrix(float a, float b, float c, float d, float tx, float ty) {
    c_GraphicsContext& g = Context();
    g.m_a = a;
    g.m_b = b;
    g.m_c = c;
    g.m_d = d;
    g.m_tx = tx;
    g.m_ty = ty;
    g.m_transformed = IsIdentity(a, b, c, d, tx, ty) ? 0 : 1;
    g.m_matrixDirty = 1;
}

// The device to draw on, with the matrix handed over; none outside a render pass, where drawing is ignored.
gxtkGraphics* DrawingDevice() {
    gxtkGraphics* device = bb_graphics_renderDevice.get();
    // p_Validate dereferences the render device, so it is only reached when one is present.
    if (device) Context().p_Validate();
    return device;
}

// The frame to draw, or none when the image is missing or the index is not one of its frames.
c_Frame* FrameOf(const Ref<c_Image>& image, int frame) {
    if (!image || frame < 0 || frame >= image->m_frames.Length()) return nullptr;
    return image->m_frames[frame].get();
}

void DrawFrame(gxtkGraphics* device, c_Image& image, c_Frame& f, float x, float y) {
    // With trimmed frames the full-frame flag is not consulted: the visible box comes from the
    // frame's cached pixels.
    if (gxtkShortcuts().trimFrames && image.m_surface) {
        // Only the frame's texels with alpha above 0 can change a pixel; the device keeps the quad to them.
        device->DrawFramePart(image.m_surface, x - image.m_tx, y - image.m_ty, f.m_x, f.m_y, image.m_width,
                              image.m_height, image.VisibleBox(f));
        return;
    }
    // A full-frame image draws the whole surface; otherwise a width by height rectangle is cut at
    // the frame's texel origin. Either way the handle is subtracted so it lands on (x, y).
    if (image.m_flags & kImageFullFrame) {
        device->DrawSurface(image.m_surface, x - image.m_tx, y - image.m_ty);
    } else {
        device->DrawSurface2(image.m_surface, x - image.m_tx, y - image.m_ty, f.m_x, f.m_y, image.m_width,
                             image.m_height);
    }
}

}  // namespace

// ---- context ----

int c_GraphicsContext::p_Validate() {
    // Called only through DrawingDevice, which checks the render device first; clearing the flag
    // means an unchanged matrix is sent once per change, not once per draw.
    if (m_matrixDirty) {
        bb_graphics_renderDevice->SetMatrix(m_a, m_b, m_c, m_d, m_tx, m_ty);
        m_matrixDirty = 0;
    }
    return 0;
}

// ---- device and render pass ----

int bb_graphics_SetGraphicsDevice(Ref<gxtkGraphics> device) {
    bb_graphics_device = device;
    return 0;
}

int bb_graphics_BeginRender() {
    // The device is installed before the setters run so they forward to it. Every pass then starts
    // from the same state: empty stack, identity matrix, white, opaque, blend 0 and a scissor over
    // the whole device.
    bb_graphics_renderDevice = bb_graphics_device;
    c_GraphicsContext& g = Context();
    g.m_matrixSp = 0;
    // Marks the matrix dirty, so the first draw of the pass hands the device the identity.
    StoreMatrix(1, 0, 0, 1, 0, 0);
    bb_graphics_SetColor(255, 255, 255);
    bb_graphics_SetAlpha(1);
    bb_graphics_SetBlend(0);
    bb_graphics_SetScissor(0, 0, static_cast<float>(bb_app__devWidth), static_cast<float>(bb_app__devHeight));
    return 0;
}

int bb_graphics_EndRender() {
    // From here on the setters only record into the context, and drawing calls do nothing.
    bb_graphics_renderDevice = nullptr;
    return 0;
}

// ---- drawing state ----

int bb_graphics_SetColor(float red, float green, float blue) {
    c_GraphicsContext& g = Context();
    g.m_red = red;
    g.m_green = green;
    g.m_blue = blue;
    // Colour set outside a pass is recorded but is overwritten with white by the next BeginRender.
    if (bb_graphics_renderDevice) bb_graphics_renderDevice->SetColor(red, green, blue);
    return 0;
}

int bb_graphics_SetAlpha(float alpha) {
    Context().m_alpha = alpha;
    if (bb_graphics_renderDevice) bb_graphics_renderDevice->SetAlpha(alpha);
    return 0;
}

int bb_graphics_SetBlend(int blend) {
    Context().m_blend = blend;
    if (bb_graphics_renderDevice) bb_graphics_renderDevice->SetBlend(blend);
    return 0;
}

int bb_graphics_SetScissor(float x, float y, float width, float height) {
    c_GraphicsContext& g = Context();
    g.m_scissorX = x;
    g.m_scissorY = y;
    g.m_scissorWidth = width;
    g.m_scissorHeight = height;
    if (bb_graphics_renderDevice) {
        // The device takes whole pixels; fractions are truncated toward zero.
        bb_graphics_renderDevice->SetScissor(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                             static_cast<int>(height));
    }
    return 0;
}

int bb_graphics_Cls(float red, float green, float blue) {
    if (bb_graphics_renderDevice) bb_graphics_renderDevice->Cls(red, green, blue);
    return 0;
}

// ---- matrix ----

int bb_graphics_SetMatrix(float a, float b, float c, float d, float tx, float ty) {
    StoreMatrix(a, b, c, d, tx, ty);
    return 0;
}

int bb_graphics_SetMatrix2(const Array<float>& m) {
    // Arrays shorter than six floats are ignored, leaving the matrix unchanged.
    if (m.Length() < 6) return 0;
    StoreMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    return 0;
}

Array<float> bb_graphics_GetMatrix() {
    Array<float> m(6);
    bb_graphics_GetMatrix2(m);
    return m;
}

int bb_graphics_GetMatrix2(const Array<float>& m) {
    if (m.Length() < 6) return 0;
    const c_GraphicsContext& g = Context();
    m[0] = g.m_a;
    m[1] = g.m_b;
    m[2] = g.m_c;
    m[3] = g.m_d;
    m[4] = g.m_tx;
    m[5] = g.m_ty;
    return 0;
}

// Multiplies the given matrix in before the current one, so it acts on points first. For example,
// with the current matrix a translate by (10, 0), applying a scale by 2 gives a = d = 2 and tx =
// 10; the point (1, 0) scales to (2, 0), then moves to (12, 0).
int bb_graphics_Transform(float a, float b, float c, float d, float tx, float ty) {
    const c_GraphicsContext& g = Context();
    StoreMatrix(a * g.m_a + b * g.m_c, a * g.m_b + b * g.m_d,
                c * g.m_a + d * g.m_c, c * g.m_b + d * g.m_d,
                g.m_a * tx + g.m_c * ty + g.m_tx, g.m_b * tx + g.m_d * ty + g.m_ty);
    return 0;
}

int bb_graphics_Transform2(const Array<float>& m) {
    if (m.Length() < 6) return 0;
    return bb_graphics_Transform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

int bb_graphics_Translate(float x, float y) { return bb_graphics_Transform(1, 0, 0, 1, x, y); }

int bb_graphics_Scale(float x, float y) { return bb_graphics_Transform(x, 0, 0, y, 0, 0); }

int bb_graphics_Rotate(float angle) {
    double r = angle * kD2R;
    float c = static_cast<float>(std::cos(r));
    float s = static_cast<float>(std::sin(r));
    return bb_graphics_Transform(c, -s, s, c, 0, 0);
}

int bb_graphics_PushMatrix() {
    c_GraphicsContext& g = Context();
    // Grows by doubling and copies only the floats in use; the initial 192 floats hold 32 saved
    // matrices.
    if (g.m_matrixSp + 6 > g.m_matrixStack.Length()) {
        Array<float> grown(g.m_matrixStack.Length() * 2);
        for (int i = 0; i < g.m_matrixSp; ++i) grown[i] = g.m_matrixStack[i];
        g.m_matrixStack = grown;
    }
    // Taken after any growth, so the pointer is into the current array.
    float* top = &g.m_matrixStack[g.m_matrixSp];
    top[0] = g.m_a;
    top[1] = g.m_b;
    top[2] = g.m_c;
    top[3] = g.m_d;
    top[4] = g.m_tx;
    top[5] = g.m_ty;
    g.m_matrixSp += 6;
    return 0;
}

int bb_graphics_PopMatrix() {
    c_GraphicsContext& g = Context();
    // The stack pointer is reset to 0 by BeginRender, so pops cannot reach matrices saved in an
    // earlier pass.
    if (g.m_matrixSp < 6) return 0;  // nothing pushed this frame
    g.m_matrixSp -= 6;
    const float* top = &g.m_matrixStack[g.m_matrixSp];
    StoreMatrix(top[0], top[1], top[2], top[3], top[4], top[5]);
    return 0;
}

// ---- drawing ----

int bb_graphics_DrawRect(float x, float y, float w, float h) {
    if (gxtkGraphics* device = DrawingDevice()) device->DrawRect(x, y, w, h);
    return 0;
}

int bb_graphics_DrawLine(float x0, float y0, float x1, float y1) {
    if (gxtkGraphics* device = DrawingDevice()) device->DrawLine(x0, y0, x1, y1);
    return 0;
}

int bb_graphics_DrawOval(float x, float y, float w, float h) {
    if (gxtkGraphics* device = DrawingDevice()) device->DrawOval(x, y, w, h);
    return 0;
}

int bb_graphics_DrawPoly(const Array<float>& verts) {
    if (gxtkGraphics* device = DrawingDevice()) device->DrawPoly(verts);
    return 0;
}

int bb_graphics_DrawPoly2(const Array<float>& verts, Ref<c_Image> image, int frame) {
    c_Frame* f = FrameOf(image, frame);
    if (!f) return 0;
    if (gxtkGraphics* device = DrawingDevice()) device->DrawPoly2(verts, image->m_surface, f->m_x, f->m_y);
    return 0;
}

int bb_graphics_DrawImage(Ref<c_Image> image, float x, float y, int frame) {
    c_Frame* f = FrameOf(image, frame);
    if (!f) return 0;
    if (gxtkGraphics* device = DrawingDevice()) DrawFrame(device, *image, *f, x, y);
    return 0;
}

int bb_graphics_DrawImage2(Ref<c_Image> image, float x, float y, float rotation, float scaleX, float scaleY,
                           int frame) {
    c_Frame* f = FrameOf(image, frame);
    // Checked before PushMatrix so nothing is pushed or transformed outside a render pass.
    if (!f || !bb_graphics_renderDevice) return 0;
    bb_graphics_PushMatrix();
    // Built as translate, rotate, scale, then a shift by minus the handle. Drawing at the handle
    // below makes DrawFrame's own handle subtraction land the frame at the local origin, so the
    // image turns and scales about its handle, and the handle sits at (x, y).
    bb_graphics_Transform(1, 0, 0, 1, x, y);
    double r = rotation * kD2R;
    float c = static_cast<float>(std::cos(r));
    float s = static_cast<float>(std::sin(r));
    bb_graphics_Transform(c, -s, s, c, 0, 0);
    bb_graphics_Transform(scaleX, 0, 0, scaleY, 0, 0);
    bb_graphics_Transform(1, 0, 0, 1, -image->m_tx, -image->m_ty);
    if (gxtkGraphics* device = DrawingDevice()) DrawFrame(device, *image, *f, image->m_tx, image->m_ty);
    // Restores the caller's matrix and marks it dirty, so the next draw resends it.
    bb_graphics_PopMatrix();
    return 0;
}
