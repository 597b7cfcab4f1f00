// canvas.h -- RGBA drawing surface with anti-aliased distance-field shapes, glows and PNG output
#pragma once

#include <functional>
#include <string>
#include <vector>

// ---- types ---------------------------------------------------------------------------------------------------

// Straight (not premultiplied) colour, channels 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

Rgba MixRgba(Rgba from, Rgba to, float t);
Rgba WithAlpha(Rgba colour, float alpha);
Rgba Hex(unsigned rgb, float alpha = 1);

// A shape is a signed distance function (negative inside, in pixels) with the box outside which it is empty.
struct Shape {
  std::function<float(float, float)> distance;
  float left = 0, top = 0, right = 0, bottom = 0;
};

// ---- shapes ----------------------------------------------------------------------------------------------------

Shape Circle(float cx, float cy, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundBox(float cx, float cy, float halfWidth, float halfHeight, float cornerRadius);
Shape Capsule(float ax, float ay, float bx, float by, float halfWidth);
Shape Polygon(std::vector<float> xy);
// Regular star (or polygon when inner equals outer times cos(pi/points)), first tip at angle degrees (0 = up).
Shape Star(float cx, float cy, int points, float outer, float inner, float angleDegrees = 0);
Shape RegularPolygon(float cx, float cy, int sides, float radius, float angleDegrees = 0);
Shape Ring(const Shape& shape, float halfWidth);  // the band of the given width around the outline
Shape Union(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
Shape Grow(const Shape& shape, float amount);

// ---- canvas ----------------------------------------------------------------------------------------------------

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Composites premultiplied colour (r, g, b scaled by a) over the pixel.
  void Blend(int x, int y, float r, float g, float b, float a);
  // Reads back the straight alpha of a pixel, 0..1.
  float AlphaAt(int x, int y) const;

  void Fill(const Shape& shape, Rgba colour);
  void Fill(const Shape& shape, const std::function<Rgba(float, float)>& colourAt);
  void Stroke(const Shape& shape, Rgba colour, float width);
  // A soft halo that fades out over `radius` pixels beyond the outline; inside it holds the colour's alpha.
  void Glow(const Shape& shape, Rgba colour, float radius);
  // Soft radial light: alpha * (1 - d/radius)^power around (cx, cy).
  void Light(float cx, float cy, float radius, Rgba colour, float power);

  // Composites another canvas over this one with its top-left at (x, y).
  void Draw(const Canvas& source, int x, int y);
  // Copies another canvas into this one (no blending).
  void Paste(const Canvas& source, int x, int y);
  // Fills every pixel with colour at the alpha of the source's blurred alpha channel times strength.
  void GlowFromAlpha(const Canvas& source, Rgba colour, float radius, float strength);

  bool WritePng(const std::string& path) const;

 private:
  template <typename ColourAt>
  void Cover(const Shape& shape, float grow, ColourAt colourAt);

  int width_, height_;
  std::vector<float> pixels_;  // premultiplied r, g, b, a
};

// Blurs an alpha map in place with three box passes (close to a Gaussian of the given radius).
void BlurAlpha(std::vector<float>& alpha, int width, int height, float radius);
