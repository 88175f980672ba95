// The rectangle operations: clip, return early when nothing is left, then
// walk the rows in memory order with the row loops chosen at start.
#include "blend_rows.h"
#include "surface.h"

#include <algorithm>
#include <cstring>

namespace {

// Process-wide switch read by every rectangle operation through Loops(); it stays 0, so the scalar
// loops run, until ProbeBlendLoops or SetVectorLoops changes it.
int g_vectorLoops = 0;

// The table is chosen again on each call, so a change of the switch takes effect from the next
// operation on.
const RowLoops& Loops() {
    return g_vectorLoops != 0 ? VectorRowLoops() : ScalarRowLoops();
}

// Calls row(d, s, n) for every row of the rectangle that lies inside both
// surfaces. Clipping the source too costs nothing and keeps a caller's
// mistake from reading outside the source picture.
template <typename RowFn>
void ForEachRow(CSurface* dst, const CSurface* src, int x, int y, int w, int h, int sx, int sy,
                RowFn row) {
    if (dst == nullptr || src == nullptr || dst->bits == nullptr || src->bits == nullptr) {
        return;
    }
    // The bounds are kept in long long so that width minus x cannot overflow int for extreme x or
    // sx. For example, x = -3, sx = 0, w = 10, a destination 100 wide and a source 5 wide give
    // left = 3 and right = min(10, 103, 5) = 5. That is n = 2 pixels, written from destination
    // column 0 and read from source column 3.
    long long left = std::max({0LL, -static_cast<long long>(x), -static_cast<long long>(sx)});
    long long top = std::max({0LL, -static_cast<long long>(y), -static_cast<long long>(sy)});
    long long right = std::min({static_cast<long long>(w), static_cast<long long>(dst->width) - x,
                                static_cast<long long>(src->width) - sx});
    long long bottom = std::min({static_cast<long long>(h), static_cast<long long>(dst->height) - y,
                                 static_cast<long long>(src->height) - sy});
    // This also covers w or h of zero or below, since right is then at most 0 and left at least 0.
    if (left >= right || top >= bottom) {
        return;
    }
    int n = static_cast<int>(right - left);
    // Memory order: the lowest display row first.
    for (long long k = bottom - 1; k >= top; --k) {
        std::uint32_t* d = dst->Row(static_cast<int>(y + k)) + (x + left);
        const std::uint32_t* s = src->Row(static_cast<int>(sy + k)) + (sx + left);
        row(d, s, n);
    }
}

// Opacity and colour key are read once per call into BlendParams. The null test only guards this
// read; ForEachRow then returns for a null surface.
void RunLoop(RowLoop loop, CSurface* dst, const CSurface* src, int x, int y, int w, int h, int sx,
             int sy) {
    BlendParams params{static_cast<std::uint32_t>(src != nullptr ? src->opacity : 255),
                       src != nullptr ? src->colorKey : 0};
    ForEachRow(dst, src, x, y, w, h, sx, sy,
               [&](std::uint32_t* d, const std::uint32_t* s, int n) { loop(d, s, n, params); });
}

} // namespace

// The choice is fixed when this file is compiled, by whether SSE2 code generation is enabled; the
// processor is not asked at run time.
int CSurface::ProbeBlendLoops() {
#if defined(__SSE2__)
    g_vectorLoops = 1;
#else
    g_vectorLoops = 0;
#endif
    return g_vectorLoops;
}

// Any nonzero value is stored as 1, so VectorLoops only ever reports 0 or 1.
void CSurface::SetVectorLoops(int enabled) {
    g_vectorLoops = enabled != 0 ? 1 : 0;
}

int CSurface::VectorLoops() {
    return g_vectorLoops;
}

// A straight copy of whole pixels, alpha byte included; opacity, colour key and alpha are not
// looked at.
void CSurface::Copy(CSurface* dst, const CSurface* src, int x, int y, int w, int h, int sx,
                    int sy) {
    ForEachRow(dst, src, x, y, w, h, sx, sy, [](std::uint32_t* d, const std::uint32_t* s, int n) {
        std::memcpy(d, s, std::size_t(n) * sizeof(std::uint32_t));
    });
}

void CSurface::CopyKeyed(CSurface* dst, const CSurface* src, int x, int y, int w, int h, int sx,
                         int sy) {
    RunLoop(Loops().copyKeyed, dst, src, x, y, w, h, sx, sy);
}

void CSurface::BlendOpacity(CSurface* dst, const CSurface* src, int x, int y, int w, int h, int sx,
                            int sy) {
    // Opacity 0 or below draws nothing, and 255 or above (300 too) is a plain Copy, so the blend
    // loop only sees opacities 1 to 254.
    if (src == nullptr || src->opacity <= 0) {
        return;
    }
    if (src->opacity >= 255) {
        Copy(dst, src, x, y, w, h, sx, sy);
        return;
    }
    RunLoop(Loops().blendOpacity, dst, src, x, y, w, h, sx, sy);
}

void CSurface::BlendAlpha(CSurface* dst, const CSurface* src, int x, int y, int w, int h, int sx,
                          int sy) {
    RunLoop(Loops().blendAlpha, dst, src, x, y, w, h, sx, sy);
}

void CSurface::BlendAlphaOpacity(CSurface* dst, const CSurface* src, int x, int y, int w, int h,
                                 int sx, int sy) {
    if (src == nullptr || src->opacity <= 0) {
        return;
    }
    // At full opacity the per-pixel alpha alone decides, which is what BlendAlpha does.
    if (src->opacity >= 255) {
        BlendAlpha(dst, src, x, y, w, h, sx, sy);
        return;
    }
    RunLoop(Loops().blendAlphaOpacity, dst, src, x, y, w, h, sx, sy);
}

void CSurface::BlendKeyedOpacity(CSurface* dst, const CSurface* src, int x, int y, int w, int h,
                                 int sx, int sy) {
    if (src == nullptr || src->opacity <= 0) {
        return;
    }
    if (src->opacity >= 255) {
        // At full opacity only the colour key matters, so CopyKeyed does the work.
        CopyKeyed(dst, src, x, y, w, h, sx, sy);
        return;
    }
    RunLoop(Loops().blendKeyedOpacity, dst, src, x, y, w, h, sx, sy);
}

// Pixels outside either surface are left out, which is the same as reading
// alpha 0 outside the source.
void CSurface::MergeAlpha(CSurface* dst, const CSurface* src, int x, int y, int w, int h, int sx,
                          int sy) {
    RunLoop(Loops().mergeAlpha, dst, src, x, y, w, h, sx, sy);
}

void CSurface::BlendAdd(CSurface* dst, const CSurface* src, int x, int y, int w, int h, int sx,
                        int sy) {
    RunLoop(Loops().blendAdd, dst, src, x, y, w, h, sx, sy);
}

void CSurface::Premultiply(CSurface* surface) {
    if (surface != nullptr) {
        // The whole surface, in display coordinates, goes through the same clipped path.
        PremultiplyWithin(surface, RECT{0, 0, surface->width, surface->height});
    }
}

void CSurface::PremultiplyWithin(CSurface* surface, const RECT& area) {
    if (surface == nullptr || surface->bits == nullptr) {
        return;
    }
    // The area is cut to the surface first; rows are then taken top to bottom, each a contiguous
    // span because rows have no padding.
    RECT inside = area.Intersected(RECT{0, 0, surface->width, surface->height});
    for (int y = inside.top; y < inside.bottom; ++y) {
        Loops().premultiply(surface->Row(y) + inside.left, inside.Width());
    }
}
