// canvas.cpp -- RGBA drawing surface with anti-aliased distance-field shapes, glows and PNG output
#include "tools/assetgen/canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

// ---- internal helpers ------------------------------------------------------------------------------------------

namespace {

// Used to turn the degree angles of Star and RegularPolygon into radians.
constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A shape is a signed distance function, negative inside and zero on the edge, plus a box that
// Cover uses to limit which pixels it visits.
Shape MakeShape(std::function<float(float, float)> distance, float left, float top, float right, float bottom) {
  Shape shape;
  shape.distance = std::move(distance);
  shape.left = left;
  shape.top = top;
  shape.right = right;
  shape.bottom = bottom;
  return shape;
}

// One horizontal box pass of width 2r+1 over every row; outside the image counts as zero.
void BoxRows(std::vector<float>& data, int width, int height, int r) {
  // A running sum makes each pass linear in width: the sum starts with entries 0 to r-1 and each x
  // adds x+r and drops x-r-1, so the window is x-r to x+r, always divided by 2r+1. With r = 1, x =
  // 0 gives (l0 + l1) / 3. Results go to row first so reads see only unblurred values.
  std::vector<float> row(width);
  const float scale = 1.0f / float(2 * r + 1);
  for (int y = 0; y < height; ++y) {
    float* line = &data[size_t(y) * width];
    double sum = 0;
    for (int x = 0; x < std::min(r, width); ++x) sum += line[x];
    for (int x = 0; x < width; ++x) {
      if (x + r < width) sum += line[x + r];
      if (x - r - 1 >= 0) sum -= line[x - r - 1];
      row[x] = float(sum) * scale;
    }
    std::copy(row.begin(), row.end(), line);
  }
}

// Lets the vertical passes reuse BoxRows on rows; afterwards width and height swap roles, so
// callers must pass them swapped.
void Transpose(std::vector<float>& data, int width, int height) {
  std::vector<float> out(data.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out[size_t(x) * height + y] = data[size_t(y) * width + x];
  data.swap(out);
}

}  // namespace

// ---- colours and shapes ----------------------------------------------------------------------------------------

Rgba MixRgba(Rgba from, Rgba to, float t) {
  // t is not clamped, so values outside 0 to 1 extrapolate past either colour.
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

Rgba WithAlpha(Rgba colour, float alpha) {
  colour.a = alpha;
  return colour;
}

Rgba Hex(unsigned rgb, float alpha) {
  // 0x3ad7ff gives about 0.227, 0.843 and 1.0 for red, green and blue.
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, alpha};
}

Shape Circle(float cx, float cy, float radius) {
  // An exact distance, and the box is the bounding square.
  return MakeShape([=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, cx - radius, cy - radius,
                   cx + radius, cy + radius);
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
  // Zero on the ellipse with the right sign either side, but not a true distance: scaling by the
  // smaller radius makes the edge ramp softer toward the ends of the long axis.
  const float small = std::min(rx, ry);
  return MakeShape(
      [=](float x, float y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * small; }, cx - rx,
      cy - ry, cx + rx, cy + ry);
}

Shape RoundBox(float cx, float cy, float halfWidth, float halfHeight, float cornerRadius) {
  return MakeShape(
      [=](float x, float y) {
        // q measures how far the point lies beyond the inner box shrunk by the corner radius. At
        // the centre of a 120 half-size tile with corner 44, qx and qy are -76, so the result is
        // -76 - 44 = -120, 120 pixels inside.
        const float qx = std::fabs(x - cx) - (halfWidth - cornerRadius);
        const float qy = std::fabs(y - cy) - (halfHeight - cornerRadius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - cornerRadius;
      },
      cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight);
}

Shape Capsule(float ax, float ay, float bx, float by, float halfWidth) {
  return MakeShape(
      [=](float x, float y) {
        const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
        const float len2 = ex * ex + ey * ey;
        // The point is projected onto the segment and clamped to its ends; a zero-length segment
        // gives t = 0, a circle around a.
        const float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0;
        return std::hypot(wx - ex * t, wy - ey * t) - halfWidth;
      },
      std::min(ax, bx) - halfWidth, std::min(ay, by) - halfWidth, std::max(ax, bx) + halfWidth,
      std::max(ay, by) + halfWidth);
}

Shape Polygon(std::vector<float> xy) {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  // Reads x, y pairs, so a trailing odd value is ignored; an empty list leaves an inverted box
  // that Cover visits no pixels of.
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    left = std::min(left, xy[i]);
    right = std::max(right, xy[i]);
    top = std::min(top, xy[i + 1]);
    bottom = std::max(bottom, xy[i + 1]);
  }
  const size_t n = xy.size() / 2;
  return MakeShape(
      [xy = std::move(xy), n](float px, float py) {
        // The distance is the nearest edge over all edges; the sign starts positive and flips on
        // each crossing, even-odd style.
        float best = 1e18f, sign = 1;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
          const float vix = xy[2 * i], viy = xy[2 * i + 1], vjx = xy[2 * j], vjy = xy[2 * j + 1];
          const float ex = vjx - vix, ey = vjy - viy, wx = px - vix, wy = py - viy;
          const float len2 = ex * ex + ey * ey;
          const float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0;
          const float bx = wx - ex * t, by = wy - ey * t;
          best = std::min(best, bx * bx + by * by);
          // The edge flips the sign when it spans the horizontal through the point and the point
          // lies on a fixed side of it; an odd count of flips means inside, so the distance comes
          // out negative.
          const bool c1 = py >= viy, c2 = py < vjy, c3 = ex * wy > ey * wx;
          if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(best);
      },
      left, top, right, bottom);
}

Shape Star(float cx, float cy, int points, float outer, float inner, float angleDegrees) {
  std::vector<float> xy;
  for (int i = 0; i < points * 2; ++i) {
    // Vertices alternate outer and inner radii, 180/points degrees apart; angle 0 points up,
    // because x uses sin and y uses minus cos with y growing downward. Four points give tips at 0,
    // 90, 180 and 270 degrees.
    const float a = (angleDegrees + 180.0f * float(i) / float(points)) * kPi / 180.0f;
    const float r = (i % 2 == 0) ? outer : inner;
    xy.push_back(cx + r * std::sin(a));
    xy.push_back(cy - r * std::cos(a));
  }
  return Polygon(std::move(xy));
}

Shape RegularPolygon(float cx, float cy, int sides, float radius, float angleDegrees) {
  std::vector<float> xy;
  for (int i = 0; i < sides; ++i) {
    // Same angle convention as Star, but one radius and 360/sides degrees between vertices.
    const float a = (angleDegrees + 360.0f * float(i) / float(sides)) * kPi / 180.0f;
    xy.push_back(cx + radius * std::sin(a));
    xy.push_back(cy - radius * std::cos(a));
  }
  return Polygon(std::move(xy));
}

Shape Ring(const Shape& shape, float halfWidth) {
  auto d = shape.distance;
  // The band lies where the original distance is within halfWidth of zero, straddling the outline,
  // so Stroke puts half its width inside.
  return MakeShape([d, halfWidth](float x, float y) { return std::fabs(d(x, y)) - halfWidth; },
                   shape.left - halfWidth, shape.top - halfWidth, shape.right + halfWidth,
                   shape.bottom + halfWidth);
}

Shape Union(const Shape& a, const Shape& b) {
  auto da = a.distance, db = b.distance;
  // The nearer of the two surfaces wins, and the box covers both.
  return MakeShape([da, db](float x, float y) { return std::min(da(x, y), db(x, y)); },
                   std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom));
}

Shape Subtract(const Shape& a, const Shape& b) {
  auto da = a.distance, db = b.distance;
  // The result never leaves a, so a's box is kept.
  return MakeShape([da, db](float x, float y) { return std::max(da(x, y), -db(x, y)); }, a.left, a.top, a.right,
                   a.bottom);
}

Shape Intersect(const Shape& a, const Shape& b) {
  auto da = a.distance, db = b.distance;
  // The box is the overlap; if the shapes' boxes miss, it is inverted and Cover draws nothing.
  return MakeShape([da, db](float x, float y) { return std::max(da(x, y), db(x, y)); }, std::max(a.left, b.left),
                   std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
}

Shape Grow(const Shape& shape, float amount) {
  auto d = shape.distance;
  // A negative amount shrinks the shape and its box, as the icon's grid does with -6.
  return MakeShape([d, amount](float x, float y) { return d(x, y) - amount; }, shape.left - amount,
                   shape.top - amount, shape.right + amount, shape.bottom + amount);
}

// ---- canvas ----------------------------------------------------------------------------------------------------

Canvas::Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height * 4, 0.0f) {}

void Canvas::Blend(int x, int y, float r, float g, float b, float a) {
  // Pixels are stored premultiplied: colour arrives straight and is scaled by a here, so WritePng
  // must divide by alpha again. Off-canvas or zero-alpha blends are dropped.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || a <= 0) return;
  float* p = &pixels_[(size_t(y) * width_ + x) * 4];
  const float keep = 1.0f - a;
  p[0] = r * a + p[0] * keep;
  p[1] = g * a + p[1] * keep;
  p[2] = b * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

float Canvas::AlphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[(size_t(y) * width_ + x) * 4 + 3];
}

// Visits the pixels of the shape's box (grown by `grow`) and blends colourAt(x, y, distance) over each.
template <typename ColourAt>
void Canvas::Cover(const Shape& shape, float grow, ColourAt colourAt) {
  // One pixel of slack beyond the box, plus grow for halos, keeps anti-aliased edges whole; the
  // range is clipped to the canvas and sampled at pixel centres.
  const int x0 = std::max(0, int(std::floor(shape.left - grow - 1)));
  const int y0 = std::max(0, int(std::floor(shape.top - grow - 1)));
  const int x1 = std::min(width_ - 1, int(std::ceil(shape.right + grow + 1)));
  const int y1 = std::min(height_ - 1, int(std::ceil(shape.bottom + grow + 1)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      const Rgba c = colourAt(px, py, shape.distance(px, py));
      Blend(x, y, c.r, c.g, c.b, c.a);
    }
  }
}

void Canvas::Fill(const Shape& shape, Rgba colour) {
  // Coverage runs over one pixel: distance -0.5 is full, 0 on the edge is half, +0.5 and beyond is
  // none.
  Cover(shape, 0, [&](float, float, float d) { return WithAlpha(colour, colour.a * Clamp01(0.5f - d)); });
}

void Canvas::Fill(const Shape& shape, const std::function<Rgba(float, float)>& colourAt) {
  Cover(shape, 0, [&](float x, float y, float d) {
    const float coverage = Clamp01(0.5f - d);
    // Skips colourAt for uncovered pixels.
    if (coverage <= 0) return Rgba{0, 0, 0, 0};
    const Rgba c = colourAt(x, y);
    return WithAlpha(c, c.a * coverage);
  });
}

void Canvas::Stroke(const Shape& shape, Rgba colour, float width) { Fill(Ring(shape, width * 0.5f), colour); }

// Cover is grown by radius so halo pixels outside the box get visited.
void Canvas::Glow(const Shape& shape, Rgba colour, float radius) {
  Cover(shape, radius, [&](float, float, float d) {
    // Solid inside, then a quadratic falloff to nothing at radius; radius 6 at distance 3 gives t
    // = 0.5 and a quarter of the alpha.
    if (d <= 0) return colour;
    const float t = Clamp01(1.0f - d / radius);
    return WithAlpha(colour, colour.a * t * t);
  });
}

void Canvas::Light(float cx, float cy, float radius, Rgba colour, float power) {
  // The circle only bounds the visit; the shape distance is ignored and the falloff comes from the
  // distance to the centre.
  Cover(Circle(cx, cy, radius), 0, [&](float x, float y, float) {
    const float t = Clamp01(1.0f - std::hypot(x - cx, y - cy) / radius);
    // Higher power tightens the core: radius 80 and power 1.6 at distance 40 give 0.5^1.6, about
    // 0.33 of the alpha.
    return WithAlpha(colour, colour.a * std::pow(t, power));
  });
}

// The source is already premultiplied, so its colour is added without scaling by a; the
// destination keeps 1 - a of its own. Pixels landing off this canvas are skipped.
void Canvas::Draw(const Canvas& source, int x, int y) {
  for (int sy = 0; sy < source.height_; ++sy) {
    for (int sx = 0; sx < source.width_; ++sx) {
      const float* s = &source.pixels_[(size_t(sy) * source.width_ + sx) * 4];
      const float a = s[3];
      if (a <= 0) continue;
      const int dx = x + sx, dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
      float* p = &pixels_[(size_t(dy) * width_ + dx) * 4];
      const float keep = 1.0f - a;
      for (int k = 0; k < 3; ++k) p[k] = s[k] + p[k] * keep;
      p[3] = a + p[3] * keep;
    }
  }
}

// Copies raw pixels with no blending, so transparent source pixels erase what was there.
void Canvas::Paste(const Canvas& source, int x, int y) {
  for (int sy = 0; sy < source.height_; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= height_) continue;
    for (int sx = 0; sx < source.width_; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= width_) continue;
      std::copy_n(&source.pixels_[(size_t(sy) * source.width_ + sx) * 4], 4,
                  &pixels_[(size_t(dy) * width_ + dx) * 4]);
    }
  }
}

// Blurs a copy of the source alpha, then blends colour scaled by the blurred alpha times strength,
// clamped to 1, over the area both canvases share, anchored at the top left.
void Canvas::GlowFromAlpha(const Canvas& source, Rgba colour, float radius, float strength) {
  std::vector<float> alpha(size_t(source.width_) * source.height_);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = source.pixels_[i * 4 + 3];
  BlurAlpha(alpha, source.width_, source.height_, radius);
  for (int y = 0; y < std::min(height_, source.height_); ++y)
    for (int x = 0; x < std::min(width_, source.width_); ++x)
      Blend(x, y, colour.r, colour.g, colour.b,
            colour.a * Clamp01(alpha[size_t(y) * source.width_ + x] * strength));
}

bool Canvas::WritePng(const std::string& path) const {
  std::vector<unsigned char> bytes(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    // Un-premultiplies for PNG: stored colour 0.2 at alpha 0.4 becomes straight 0.5, written as
    // 128 with alpha 102. A pixel whose alpha rounds to 0 gets zero colour.
    const float a = Clamp01(pixels_[i + 3]);
    const int alpha = int(a * 255.0f + 0.5f);
    for (int k = 0; k < 3; ++k) {
      const float straight = alpha > 0 ? Clamp01(pixels_[i + k] / a) : 0.0f;
      bytes[i + k] = alpha > 0 ? (unsigned char)(int(straight * 255.0f + 0.5f)) : 0;
    }
    bytes[i + 3] = (unsigned char)alpha;
  }
  // stbi_write_png returns 0 on failure, which becomes false.
  return stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
}

void BlurAlpha(std::vector<float>& alpha, int width, int height, float radius) {
  // Three box passes per axis approximate a Gaussian of sigma radius / 2. Radius 8 gives sigma 4
  // and box 8, so r 4 and 9-wide passes; small radii still get r = 1.
  const float sigma = radius * 0.5f;
  const int box = std::max(1, int(std::sqrt(4.0f * sigma * sigma + 1.0f)));
  const int r = std::max(1, box / 2);
  for (int pass = 0; pass < 3; ++pass) BoxRows(alpha, width, height, r);
  // The transpose makes columns into rows for the vertical passes, and the second transpose
  // restores the layout.
  Transpose(alpha, width, height);
  for (int pass = 0; pass < 3; ++pass) BoxRows(alpha, height, width, r);
  Transpose(alpha, height, width);
}
