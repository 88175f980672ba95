// Rotated drawing of a vertical strip, as the clock hands need it. The
// angle terms are single precision, as the faces were tuned with.
#include "surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::uint32_t Channel(std::uint32_t p, int shift) {
    return p >> shift & 0xFF;
}

// Half-extent of the rotated strip along one axis.
int Extent(float r, float a, float b) {
    return std::max(std::abs(static_cast<int>(r * a)), std::abs(static_cast<int>(r * b)));
}

// Narrows [first, last] to the columns j where lo < base + slope * j < hi
// may hold, one column wider on each side than exact arithmetic says. The
// per-pixel clip test still decides; this only skips what it would reject.
void NarrowColumns(double base, double slope, double lo, double hi, int& first, int& last) {
    if (std::fabs(slope) < 1e-9) {
        if (base <= lo || base >= hi) {
            last = first - 1;
        }
        return;
    }
    // A slope near zero puts either end far outside the int range, on
    // either side: bounded before the conversion.
    constexpr double kFar = 1e9;
    double a = std::clamp((lo - base) / slope, -kFar, kFar);
    double b = std::clamp((hi - base) / slope, -kFar, kFar);
    if (a > b) {
        std::swap(a, b);
    }
    first = std::max(first, static_cast<int>(std::floor(a)) - 1);
    last = std::min(last, static_cast<int>(std::ceil(b)) + 1);
}

// A source pixel over the destination pixel d; transparent leaves d.
std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    std::uint32_t a = s >> 24;
    if (a == 0) {
        return d;
    }
    if (a == 255) {
        return (s & 0x00FFFFFFu) | (d & 0xFF000000u);
    }
    std::uint32_t result = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= (Channel(s, shift) * a + Channel(d, shift) * (255 - a)) >> 8 << shift;
    }
    return result;
}

// The pixel at (x, y), or a transparent one outside the picture.
std::uint32_t PixelOrClear(const CSurface* src, int x, int y) {
    if (src == nullptr || src->bits == nullptr || x < 0 || y < 0 || x >= src->width ||
        y >= src->height) {
        return 0;
    }
    return src->Row(y)[x];
}

} // namespace

std::uint32_t CSurface::SampleOver(const CSurface* src, int x, int y, std::uint32_t d) {
    return Over(PixelOrClear(src, x, y), d);
}

std::uint32_t CSurface::Bilinear(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10,
                                 std::uint32_t p11, double fx, double fy) {
    int rx = static_cast<int>(fx * 256);
    int ry = static_cast<int>(fy * 256);
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int top = int(Channel(p00, shift)) * (256 - rx) + int(Channel(p10, shift)) * rx;
        int bottom = int(Channel(p01, shift)) * (256 - rx) + int(Channel(p11, shift)) * rx;
        int value = (bottom * ry + top * (256 - ry)) >> 16;
        result |= std::uint32_t(std::clamp(value, 0, 255)) << shift;
    }
    return result;
}

void CSurface::DrawRotated(CSurface* dst, const CSurface* src, const RECT* clip, int centreX,
                           int centreY, int w, int h, int x0) {
    if (dst != nullptr) {
        DrawRotatedWithin(dst, RECT{0, 0, dst->width, dst->height}, src, clip, centreX, centreY, w,
                          h, x0);
    }
}

void CSurface::DrawRotatedWithin(CSurface* dst, const RECT& area, const CSurface* src,
                                 const RECT* clip, int centreX, int centreY, int w, int h, int x0) {
    if (dst == nullptr || src == nullptr) {
        return;
    }
    RECT strip{x0, 0, x0 + w, h};
    const RECT& limit = clip != nullptr ? *clip : strip;
    const float theta = src->angle;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const int hw = w / 2;
    const int hh = h / 2;
    const float phi = std::atan2(static_cast<float>(hw), static_cast<float>(hh));
    const float r = std::sqrt(static_cast<float>(hw * hw + hh * hh));
    const int mx = Extent(r, std::sin(theta - phi), std::sin(theta + phi));
    const int my = Extent(r, std::cos(theta - phi), std::cos(theta + phi));

    // Each destination pixel depends on nothing but its own old value, so
    // rows and columns outside the area are left out whole.
    const int firstRow = std::max(-(my + 2), area.top - centreY);
    const int lastRow = std::min(my + 1, area.bottom - 1 - centreY);
    for (int i = firstRow; i <= lastRow; ++i) {
        // Only the columns whose source point can fall inside the clip
        // rectangle (with a margin) are visited.
        int first = std::max(-(mx + 2), area.left - centreX);
        int last = std::min(mx + 1, area.right - 1 - centreX);
        NarrowColumns(hw + x0 + double(i) * s, c, limit.left - 2.0, limit.right + 1.0, first, last);
        NarrowColumns(hh + double(i) * c, -double(s), limit.top - 2.0, limit.bottom + 1.0, first,
                      last);
        for (int j = first; j <= last; ++j) {
            const float fi = static_cast<float>(i);
            const float fj = static_cast<float>(j);
            const float u = fj * c + fi * s + static_cast<float>(x0);
            const float v = fi * c - fj * s;
            const double U = hw + static_cast<double>(u);
            const double V = hh + static_cast<double>(v);
            int px = static_cast<int>(U);
            int py = static_cast<int>(V);
            if (!limit.Contains(POINT{px, py})) {
                continue;
            }
            double fx = U - px;
            double fy = V - py;
            if (fx < 0) {
                fx += 1;
                --px;
            }
            if (fy < 0) {
                fy += 1;
                --py;
            }
            const int dx = centreX + j;
            const int dy = centreY + i;
            if (dx < 0 || dy < 0 || dx >= dst->width || dy >= dst->height) {
                continue;
            }
            const std::uint32_t s00 = PixelOrClear(src, px, py);
            const std::uint32_t s01 = PixelOrClear(src, px, py + 1);
            const std::uint32_t s10 = PixelOrClear(src, px + 1, py);
            const std::uint32_t s11 = PixelOrClear(src, px + 1, py + 1);
            if (((s00 | s01 | s10 | s11) >> 24) == 0) {
                // Four samples of the destination pixel itself, which mix
                // back to that pixel.
                continue;
            }
            std::uint32_t& target = dst->Row(dy)[dx];
            const std::uint32_t d = target;
            target = Bilinear(Over(s00, d), Over(s01, d), Over(s10, d), Over(s11, d), fx, fy) |
                     (d & 0xFF000000u);
        }
    }
}
