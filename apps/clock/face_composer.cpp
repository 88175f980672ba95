/*
 * Draws clock faces from layer tables: each layer picks a tile of its image by a digit or value of
 * the time and is copied, blended, added or drawn rotated at its place. ComposeWithin is the one
 * drawing path. ComposeFace runs it over the whole buffer, while FaceComposer::Compose keeps its
 * own composed copy, compares each layer's look with the previous call and runs it only over the
 * union of the changed layers' reach, then copies that area to the back buffer. Reach bounds what
 * a layer can touch, which is what makes the partial redraw match the full one.
 */
#include "face_composer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 2.0f * kPi;

// In 12-hour mode the hour is 0-11, so noon and midnight show 0; AmPm is 0 before noon and 1 from
// noon. Other values, the hands and None included, give 0.
int NumberOf(FaceValue value, const LocalTime& now, int digital24) {
    switch (value) {
    case FaceValue::Year2:
        return now.year % 100;
    case FaceValue::Year4:
        return now.year;
    case FaceValue::Month:
        return now.month;
    case FaceValue::Day:
        return now.day;
    case FaceValue::Hour:
        return digital24 != 0 ? now.hour : now.hour % 12;
    case FaceValue::Minute:
        return now.minute;
    case FaceValue::Second:
        return now.second;
    case FaceValue::Weekday:
        return now.dayOfWeek;
    case FaceValue::AmPm:
        return now.hour / 12;
    default:
        return 0;
    }
}

// Which tile of the layer's row: a digit of a number, else the value.
int TileIndex(const FaceLayer& layer, const LocalTime& now, int digital24) {
    // Minute 47 gives tile 4 with place 10 (47 / 10 % 10) and 7 with place 1; Year4 2024 with
    // place 1000 gives 2. Weekday and AmPm index their tiles directly; None always gives tile 0.
    int number = NumberOf(layer.value, now, digital24);
    switch (layer.value) {
    case FaceValue::None:
    case FaceValue::Weekday:
    case FaceValue::AmPm:
        return number;
    default:
        return number / layer.place % 10;
    }
}

bool Shown(FaceShown shown, const LocalTime& now, int digital24) {
    switch (shown) {
    case FaceShown::EvenSecond:
        // EvenSecond layers blink: drawn on even seconds, skipped on odd ones.
        return now.second % 2 == 0;
    case FaceShown::TwelveHour:
        return digital24 == 0;
    default:
        return true;
    }
}

// A hand's angle follows the time; any other layer keeps its table angle.
float AngleOf(const FaceLayer& layer, const LocalTime& now) {
    if (layer.value == FaceValue::MinuteHand || layer.value == FaceValue::HourHand) {
        HandAngles angles = HandAnglesAt(now.hour, now.minute);
        return layer.value == FaceValue::MinuteHand ? angles.minute : angles.hour;
    }
    // Degrees become radians: -24 gives about -0.419.
    return layer.degrees / 180.0f * kPi;
}

void DrawRotatedLayer(const FaceLayer& layer, CSurface* parts, const LocalTime& now, int index,
                      CSurface* backBuffer, const RECT& area) {
    // A rotated layer steps its tile along x only; stepY is not used here.
    int x0 = layer.source.sx + layer.source.stepX * index;
    // The angle lives on the shared parts surface, so it is set immediately before each rotated
    // draw.
    parts->angle = AngleOf(layer, now);
    // A clip whose right edge is not past its left means none: the whole strip is drawn.
    const bool clipped = layer.clip.right > layer.clip.left;
    CSurface::DrawRotatedWithin(backBuffer, area, parts, clipped ? &layer.clip : nullptr, layer.x,
                                layer.y, layer.source.w, layer.source.h, x0);
}

// Every destination pixel the layer's blit may change, at any tile or angle.
RECT Reach(const FaceLayer& layer) {
    // Unrotated blits stay inside their w by h box whatever the tile.
    if (layer.blit != FaceBlit::Rotated) {
        return RECT{layer.x, layer.y, layer.x + layer.source.w, layer.y + layer.source.h};
    }
    // The rotated strip stays within its half-diagonal of the centre, plus
    // the two pixels of margin the rotated drawing visits.
    int hw = layer.source.w / 2;
    int hh = layer.source.h / 2;
    // A 32 x 200 hand: hw 16, hh 100, sqrt(10256) is about 101.27, truncated to 101, plus 3 gives
    // 104, so the box spans x - 104 up to x + 105 exclusive.
    int reach = static_cast<int>(std::sqrt(static_cast<float>(hw * hw + hh * hh))) + 3;
    return RECT{layer.x - reach, layer.y - reach, layer.x + reach + 1, layer.y + reach + 1};
}

// What a layer shows at a time; equal looks draw equal pixels.
FaceComposer::LayerLook LookOf(const FaceLayer& layer, const LocalTime& now, int digital24) {
    // Comparing all three fields means any change in visibility, tile or angle marks the layer
    // changed; a non-hand layer's angle is its constant table angle.
    FaceComposer::LayerLook look;
    look.shown = Shown(layer.shown, now, digital24);
    look.tile = TileIndex(layer, now, digital24);
    look.angle = AngleOf(layer, now);
    return look;
}

// The face image over the area (transparency without one), then every
// layer in table order, each changing only pixels inside the area.
void ComposeWithin(const ClockFace& clockFace, const FaceImages& images, const LocalTime& now,
                   int digital24, CSurface* backBuffer, const RECT& area) {
    if (images.face != nullptr) {
        // Face image and buffer share coordinates, so the area is copied from the same position.
        CSurface::Copy(backBuffer, images.face.get(), area.left, area.top, area.Width(),
                       area.Height(), area.left, area.top);
    } else {
        for (int y = area.top; y < area.bottom; ++y) {
            // Zeroed pixels are fully transparent.
            std::memset(backBuffer->Row(y) + area.left, 0,
                        sizeof(std::uint32_t) * static_cast<std::size_t>(area.Width()));
        }
    }
    for (const FaceLayer& layer : clockFace.layers) {
        CSurface* parts = images.parts[layer.image].get();
        if (parts == nullptr || !Shown(layer.shown, now, digital24)) {
            continue;
        }
        // A layer wholly outside the area is skipped; otherwise its box is cut to the area, so
        // only pixels inside change.
        RECT part = Reach(layer).Intersected(area);
        if (part.IsEmpty()) {
            continue;
        }
        int index = TileIndex(layer, now, digital24);
        const SourceTile& source = layer.source;
        // The source origin moves with the cut: a part starting 3 pixels right of layer.x reads
        // from 3 pixels right of the tile's left edge.
        int sx = source.sx + source.stepX * index + (part.left - layer.x);
        int sy = source.sy + source.stepY * index + (part.top - layer.y);
        int w = part.Width();
        int h = part.Height();
        switch (layer.blit) {
        case FaceBlit::Copy:
            CSurface::Copy(backBuffer, parts, part.left, part.top, w, h, sx, sy);
            break;
        case FaceBlit::BlendAlpha:
            CSurface::BlendAlpha(backBuffer, parts, part.left, part.top, w, h, sx, sy);
            break;
        case FaceBlit::BlendAdd:
            CSurface::BlendAdd(backBuffer, parts, part.left, part.top, w, h, sx, sy);
            break;
        case FaceBlit::Rotated:
            // A rotated layer is given the whole area rather than part and is clipped to it inside
            // DrawRotatedWithin.
            DrawRotatedLayer(layer, parts, now, index, backBuffer, area);
            break;
        }
    }
}

} // namespace

HandAngles HandAnglesAt(int hour, int minute) {
    HandAngles angles;
    angles.minute = static_cast<float>(minute) / 60.0f * kTwoPi;
    // At 15:30 the minute angle is pi and the hour angle 2.5 pi plus pi/12, about 2.58 pi, brought
    // down below to about 0.58 pi, 105 degrees.
    angles.hour = static_cast<float>(hour) / 12.0f * kTwoPi + angles.minute / 12.0f;
    // Hours 12-23 go round a second time.
    if (angles.hour > kTwoPi) {
        angles.hour -= kTwoPi;
    }
    return angles;
}

void FaceImages::Load(const ClockFace& clockFace) {
    for (int i = 0; i < 2; ++i) {
        const char16_t* name = clockFace.partsImages[i];
        // A null name leaves that parts slot empty, and layers on it are skipped.
        parts[i].reset(name != nullptr ? CSurface::CreateFromFile(name) : nullptr);
    }
    face.reset(CSurface::CreateFromFile(clockFace.faceImage));
}

void ComposeFace(const ClockFace& clockFace, const FaceImages& images, const LocalTime& now,
                 int digital24, CSurface* backBuffer) {
    ComposeWithin(clockFace, images, now, digital24, backBuffer,
                  RECT{0, 0, backBuffer->width, backBuffer->height});
}

RECT FaceComposer::Compose(const ClockFace& clockFace, const FaceImages& images,
                           const LocalTime& now, int digital24, CSurface* backBuffer) {
    const RECT whole{0, 0, backBuffer->width, backBuffer->height};
    std::vector<LayerLook> looks;
    looks.reserve(clockFace.layers.size());
    for (const FaceLayer& layer : clockFace.layers) {
        looks.push_back(LookOf(layer, now, digital24));
    }
    const CSurface* drawnFrom[] = {images.face.get(), images.parts[0].get(), images.parts[1].get()};
    RECT changed{};
    // The cache is rebuilt when there is none, its size differs from the buffer, another face is
    // drawn, or any source image pointer changed.
    if (composed_ == nullptr || composed_->width != whole.right ||
        composed_->height != whole.bottom || face_ != &clockFace ||
        !std::equal(std::begin(drawnFrom), std::end(drawnFrom), std::begin(drawnFrom_))) {
        composed_.reset(CSurface::CreateBlank(whole.right, whole.bottom));
        // If the cache cannot be made, the whole buffer is composed directly; composed_ stays
        // null, so the next call tries again.
        if (composed_ == nullptr) {
            ComposeFace(clockFace, images, now, digital24, backBuffer);
            return whole;
        }
        face_ = &clockFace;
        // The image pointers are kept so a later FaceImages::Load that replaces an image forces a
        // rebuild.
        std::copy(std::begin(drawnFrom), std::end(drawnFrom), std::begin(drawnFrom_));
        changed = whole;
    } else {
        // The face is unchanged here, so looks and looks_ come from the same layer table and have
        // the same length.
        for (std::size_t i = 0; i < looks.size(); ++i) {
            if (!(looks[i] == looks_[i])) {
                changed = changed.United(Reach(clockFace.layers[i]));
            }
        }
        // Rotated reach can extend past the buffer's edges, so the union is clipped to it.
        changed = changed.Intersected(whole);
    }
    if (!changed.IsEmpty()) {
        // The cache is composed first and then copied out; back-buffer pixels outside changed are
        // left as they were.
        ComposeWithin(clockFace, images, now, digital24, composed_.get(), changed);
        CSurface::Copy(backBuffer, composed_.get(), changed.left, changed.top, changed.Width(),
                       changed.Height(), changed.left, changed.top);
    }
    // Kept even when nothing changed, as the next call's comparison.
    looks_ = std::move(looks);
    return changed;
}
