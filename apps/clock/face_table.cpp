/*
 * Static tables for the seven clock faces: for each face its images, size, margins, 24-hour
 * defaults, settings store name and a list of layers drawn in table order, plus the window profile
 * built from a face. Layers use designated initializers, and helpers derive related layers from
 * one definition: ShadowOf moves a hand to its shadow strip and pivot, and Tilted turns a date or
 * time digit into a rotated 10 by 16 tile of the second parts image. FindClockFace maps face
 * numbers 1 to kClockFaceCount onto the table, and ClockDesktopProfile turns a face into window
 * settings.
 */
#include "face_table.h"

#include "clock_menu.h"
#include "platform/win32_constants.h"

namespace {

constexpr FaceBlit kCopy = FaceBlit::Copy;
constexpr FaceBlit kBlend = FaceBlit::BlendAlpha;
constexpr FaceBlit kAdd = FaceBlit::BlendAdd;
constexpr FaceBlit kRotated = FaceBlit::Rotated;
// Values for FaceLayer::place, the divisor that picks a digit.
constexpr int kUnits = 1;
constexpr int kTens = 10;

// In each hands image the shadow strips lie this far right of their hands.
constexpr int kShadowStripOffset = 64;

// A hand's shadow: the hand's layer drawn from the shadow strip, pivoting on
// its own point.
constexpr FaceLayer ShadowOf(FaceLayer hand, POINT pivot) {
    hand.source.sx += kShadowStripOffset;
    // The clip moves with the strip because it is in the image's coordinates: clip 2 to 30 becomes
    // 66 to 94.
    hand.clip.left += kShadowStripOffset;
    hand.clip.right += kShadowStripOffset;
    // Only the pivot differs from the hand; the angle still follows the same time value.
    hand.x = pivot.x;
    hand.y = pivot.y;
    return hand;
}

// The 200-pixel hands of faces 1, 5 and 6.
constexpr FaceLayer kMinuteHand200{.blit = kRotated,
                                   .value = FaceValue::MinuteHand,
                                   .source = {.sx = 0, .w = 32, .h = 200},
                                   .x = 100,
                                   .y = 100,
                                   .clip = {.left = 2, .top = 8, .right = 30, .bottom = 110}};
// Both hands pivot at (100, 100), the centre of a 200 by 200 face; the hour strip sits beside the
// minute strip at sx 32, with a shorter clip.
constexpr FaceLayer kHourHand200{.blit = kRotated,
                                 .value = FaceValue::HourHand,
                                 .source = {.sx = 32, .w = 32, .h = 200},
                                 .x = 100,
                                 .y = 100,
                                 .clip = {.left = 38, .top = 38, .right = 60, .bottom = 106}};

// Face 1's 10 x 16 digits, each tilted about its centre.
constexpr FaceLayer Tilted(FaceLayer digit) {
    // Overrides any blit, image and source passed in, keeping value, place, position and degrees;
    // tile n starts at x = 10n, so digit 7 at x 70.
    digit.blit = kRotated;
    digit.image = 1;
    digit.source = {.stepX = 10, .w = 10, .h = 16};
    return digit;
}

// Shadows first, each hand's shadow before the hands.
const FaceLayer kFace1[] = {
    Tilted({.value = FaceValue::Year2, .place = kUnits, .x = 64, .y = 23, .degrees = -24.0f}),
    Tilted({.value = FaceValue::Year2, .place = kTens, .x = 55, .y = 28, .degrees = -30.0f}),
    Tilted({.value = FaceValue::Month, .place = kUnits, .x = 87, .y = 16, .degrees = -9.0f}),
    Tilted({.value = FaceValue::Month, .place = kTens, .x = 78, .y = 18, .degrees = -15.0f}),
    Tilted({.value = FaceValue::Day, .place = kUnits, .x = 111, .y = 15, .degrees = 4.0f}),
    Tilted({.value = FaceValue::Day, .place = kTens, .x = 102, .y = 15, .degrees = -2.0f}),
    {.blit = kBlend,
     .value = FaceValue::Weekday,
     .image = 1,
     .source = {.sy = 16, .stepY = 25, .w = 50, .h = 25},
     .x = 117,
     .y = 9},
    Tilted({.value = FaceValue::Hour, .place = kTens, .x = 77, .y = 42, .degrees = -20.0f}),
    Tilted({.value = FaceValue::Hour, .place = kUnits, .x = 86, .y = 39, .degrees = -14.0f}),
    Tilted({.value = FaceValue::Minute, .place = kTens, .x = 101, .y = 36, .degrees = 1.0f}),
    Tilted({.value = FaceValue::Minute, .place = kUnits, .x = 110, .y = 36, .degrees = 7.0f}),
    Tilted({.value = FaceValue::Second, .place = kTens, .x = 127, .y = 39, .degrees = 16.0f}),
    Tilted({.value = FaceValue::Second, .place = kUnits, .x = 136, .y = 42, .degrees = 22.0f}),
    ShadowOf(kMinuteHand200, {.x = 98, .y = 102}),
    ShadowOf(kHourHand200, {.x = 98, .y = 102}),
    kMinuteHand200,
    kHourHand200,
};

// Face 2 pivots low in its 132 by 400 window, at (68, 336).
constexpr FaceLayer kMinuteHand128{.blit = kRotated,
                                   .value = FaceValue::MinuteHand,
                                   .source = {.sx = 0, .w = 32, .h = 128},
                                   .x = 68,
                                   .y = 336,
                                   .clip = {.left = 8, .top = 18, .right = 24, .bottom = 68}};
constexpr FaceLayer kHourHand128{.blit = kRotated,
                                 .value = FaceValue::HourHand,
                                 .source = {.sx = 32, .w = 32, .h = 128},
                                 .x = 68,
                                 .y = 336,
                                 .clip = {.left = 40, .top = 32, .right = 56, .bottom = 60}};

// Each shadow pivots one pixel below its hand and is drawn before the hands.
const FaceLayer kFace2[] = {
    ShadowOf(kMinuteHand128, {.x = 68, .y = 337}),
    ShadowOf(kHourHand128, {.x = 68, .y = 337}),
    kMinuteHand128,
    kHourHand128,
};

// Faces 5 and 6 share the first face's hands with the shadow further right.
const FaceLayer kHandsOnly200[] = {
    ShadowOf(kMinuteHand200, {.x = 102, .y = 102}),
    ShadowOf(kHourHand200, {.x = 102, .y = 102}),
    kMinuteHand200,
    kHourHand200,
};

// Date digits lie in a row at y 40, ten 10-pixel tiles ending at x 100; the dot tile sits just
// past them at x 102.
constexpr SourceTile kFace3Date{.sy = 40, .stepX = 10, .w = 10, .h = 11};
constexpr SourceTile kFace3DateDot{.sx = 102, .sy = 40, .w = 5, .h = 11};
// Time digits are 20 pixels apart from the top row, so tile 9 starts at x 180, clear of the
// blinking tile at x 200.
constexpr SourceTile kFace3Time{.stepX = 20, .w = 20, .h = 40};
// The blinking tile at x 40-59 overlaps hour units (23-42) and minute tens (51-70); the digits
// come after it, so their copies win where they overlap.
const FaceLayer kFace3[] = {
    {.blit = kCopy, .source = kFace3DateDot, .x = 34, .y = 131},
    {.blit = kCopy, .source = kFace3DateDot, .x = 58, .y = 131},
    {.blit = kCopy,
     .value = FaceValue::Year2,
     .place = kTens,
     .source = kFace3Date,
     .x = 15,
     .y = 131},
    {.blit = kCopy,
     .value = FaceValue::Year2,
     .place = kUnits,
     .source = kFace3Date,
     .x = 24,
     .y = 131},
    {.blit = kCopy,
     .value = FaceValue::Month,
     .place = kTens,
     .source = kFace3Date,
     .x = 39,
     .y = 131},
    {.blit = kCopy,
     .value = FaceValue::Month,
     .place = kUnits,
     .source = kFace3Date,
     .x = 48,
     .y = 131},
    {.blit = kCopy,
     .value = FaceValue::Day,
     .place = kTens,
     .source = kFace3Date,
     .x = 63,
     .y = 131},
    {.blit = kCopy,
     .value = FaceValue::Day,
     .place = kUnits,
     .source = kFace3Date,
     .x = 72,
     .y = 131},
    {.blit = kCopy,
     .value = FaceValue::Weekday,
     .source = {.sy = 61, .stepY = 12, .w = 64, .h = 12},
     .x = 15,
     .y = 142},
    {.blit = kCopy,
     .source = {.sx = 200, .w = 20, .h = 40},
     .x = 40,
     .y = 87,
     .shown = FaceShown::EvenSecond},
    {.blit = kCopy,
     .value = FaceValue::Hour,
     .place = kTens,
     .source = kFace3Time,
     .x = 6,
     .y = 87},
    {.blit = kCopy,
     .value = FaceValue::Hour,
     .place = kUnits,
     .source = kFace3Time,
     .x = 23,
     .y = 87},
    {.blit = kCopy,
     .value = FaceValue::Minute,
     .place = kTens,
     .source = kFace3Time,
     .x = 51,
     .y = 87},
    {.blit = kCopy,
     .value = FaceValue::Minute,
     .place = kUnits,
     .source = kFace3Time,
     .x = 68,
     .y = 87},
};

// Ten 40-pixel digits run up to x 400, where the blinking tile's source starts.
constexpr SourceTile kFace4Time{.stepX = 40, .w = 40, .h = 44};
// AmPm tiles sit at y 50, 40 apart: tile 0 at x 0, tile 1 at x 40. With its 12-hour default, this
// face's hour tens digit is 0 or 1.
const FaceLayer kFace4[] = {
    {.blit = kBlend,
     .source = {.sx = 400, .w = 40, .h = 44},
     .x = 146,
     .y = 136,
     .shown = FaceShown::EvenSecond},
    {.blit = kBlend,
     .value = FaceValue::AmPm,
     .source = {.sy = 50, .stepX = 40, .w = 40, .h = 20},
     .x = 29,
     .y = 165},
    {.blit = kBlend,
     .value = FaceValue::Hour,
     .place = kTens,
     .source = kFace4Time,
     .x = 82,
     .y = 136},
    {.blit = kBlend,
     .value = FaceValue::Hour,
     .place = kUnits,
     .source = kFace4Time,
     .x = 118,
     .y = 136},
    {.blit = kBlend,
     .value = FaceValue::Minute,
     .place = kTens,
     .source = kFace4Time,
     .x = 170,
     .y = 136},
    {.blit = kBlend,
     .value = FaceValue::Minute,
     .place = kUnits,
     .source = kFace4Time,
     .x = 206,
     .y = 136},
};

constexpr SourceTile kFace7Date{.sy = 60, .stepX = 10, .w = 10, .h = 12};
constexpr SourceTile kFace7Time{.stepX = 20, .w = 20, .h = 26};
constexpr SourceTile kFace7Second{.sy = 28, .stepX = 10, .w = 10, .h = 16};
// Every layer is added. Year4 splits into four digits with places 1000 to 1, so 2024 gives 2, 0,
// 2, 4; the AmPm layer shows only in 12-hour mode, and this is the one face whose mode can be
// switched.
const FaceLayer kFace7[] = {
    {.blit = kAdd,
     .value = FaceValue::Year4,
     .place = 1000,
     .source = kFace7Date,
     .x = 10,
     .y = 12},
    {.blit = kAdd, .value = FaceValue::Year4, .place = 100, .source = kFace7Date, .x = 19, .y = 12},
    {.blit = kAdd,
     .value = FaceValue::Year4,
     .place = kTens,
     .source = kFace7Date,
     .x = 28,
     .y = 12},
    {.blit = kAdd,
     .value = FaceValue::Year4,
     .place = kUnits,
     .source = kFace7Date,
     .x = 37,
     .y = 12},
    {.blit = kAdd,
     .value = FaceValue::Month,
     .place = kTens,
     .source = kFace7Date,
     .x = 52,
     .y = 12},
    {.blit = kAdd,
     .value = FaceValue::Month,
     .place = kUnits,
     .source = kFace7Date,
     .x = 61,
     .y = 12},
    {.blit = kAdd, .value = FaceValue::Day, .place = kTens, .source = kFace7Date, .x = 73, .y = 12},
    {.blit = kAdd,
     .value = FaceValue::Day,
     .place = kUnits,
     .source = kFace7Date,
     .x = 82,
     .y = 12},
    {.blit = kAdd,
     .value = FaceValue::Weekday,
     .source = {.sy = 76, .stepY = 15, .w = 80, .h = 14},
     .x = 272,
     .y = 12},
    {.blit = kAdd,
     .value = FaceValue::AmPm,
     .source = {.sy = 46, .stepX = 32, .w = 32, .h = 12},
     .x = 222,
     .y = 20,
     .shown = FaceShown::TwelveHour},
    {.blit = kAdd,
     .value = FaceValue::Hour,
     .place = kTens,
     .source = kFace7Time,
     .x = 129,
     .y = 7},
    {.blit = kAdd,
     .value = FaceValue::Hour,
     .place = kUnits,
     .source = kFace7Time,
     .x = 149,
     .y = 7},
    {.blit = kAdd,
     .value = FaceValue::Minute,
     .place = kTens,
     .source = kFace7Time,
     .x = 181,
     .y = 7},
    {.blit = kAdd,
     .value = FaceValue::Minute,
     .place = kUnits,
     .source = kFace7Time,
     .x = 201,
     .y = 7},
    {.blit = kAdd,
     .value = FaceValue::Second,
     .place = kTens,
     .source = kFace7Second,
     .x = 227,
     .y = 7},
    {.blit = kAdd,
     .value = FaceValue::Second,
     .place = kUnits,
     .source = kFace7Second,
     .x = 237,
     .y = 7},
};

// Fields a face leaves out keep their defaults: 40-pixel margins, the
// 24-hour mode, no switch.
const ClockFace kFaces[kClockFaceCount] = {
    {.number = 1,
     .faceImage = u"analog_01.mg",
     .partsImages = {u"parts_03.mg", u"parts_d01.mg"},
     .width = 200,
     .height = 200,
     .storeName = u"LumiClock",
     .layers = kFace1},
    {.number = 2,
     .faceImage = u"analog_02.mg",
     .partsImages = {u"parts_02.mg", nullptr},
     .width = 132,
     .height = 400,
     .marginX = 60,
     .storeName = u"LumiClock2",
     .layers = kFace2},
    {.number = 3,
     .faceImage = u"digital_01.mg",
     .partsImages = {u"parts_d00.mg", nullptr},
     .width = 200,
     .height = 250,
     .storeName = u"LumiClock3",
     .layers = kFace3},
    {.number = 4,
     .faceImage = u"digital_02.mg",
     .partsImages = {u"parts_d02.mg", nullptr},
     .width = 267,
     .height = 200,
     .marginX = 60,
     .digital24Default = 0,
     .storeName = u"LumiClock4",
     .layers = kFace4},
    {.number = 5,
     .faceImage = u"analog_03.mg",
     .partsImages = {u"parts_03.mg", nullptr},
     .width = 200,
     .height = 200,
     .storeName = u"LumiClock5",
     .layers = kHandsOnly200},
    {.number = 6,
     .faceImage = u"analog_04.mg",
     .partsImages = {u"parts_03.mg", nullptr},
     .width = 200,
     .height = 200,
     .storeName = u"LumiClock6",
     .layers = kHandsOnly200},
    {.number = 7,
     .faceImage = u"digital_03.mg",
     .partsImages = {u"parts_d03.mg", nullptr},
     .width = 350,
     .height = 105,
     .digital24Default = 0,
     .digital24Switchable = true,
     .storeName = u"LumiClock7",
     .layers = kFace7},
};

} // namespace

const ClockFace* FindClockFace(int number) {
    // Numbers are 1-based: 1 maps to kFaces[0]; zero, negatives and numbers past kClockFaceCount
    // give nullptr.
    if (number < 1 || number > kClockFaceCount) {
        return nullptr;
    }
    return &kFaces[number - 1];
}

DesktopProfile ClockDesktopProfile(const ClockFace& face) {
    DesktopProfile profile;
    // The client area is exactly the face's size, matching the back buffer CApp creates.
    profile.clientWidth = face.width;
    profile.clientHeight = face.height;
    // WS_EX_LAYERED gives the per-pixel-alpha window the layered presentation draws into;
    // WS_EX_TOOLWINDOW keeps it off the taskbar.
    profile.exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW;
    profile.windowClass = u"Lumi_DTA_Clock";
    profile.title = u"Lumi☆时钟";
    profile.semaphore = u"SEM_Lumi_DTA_CLOCK";
    // Matches CApp::CreateMainWindow, where a new start closes the running clock and takes its
    // place.
    profile.takesOverRunningInstance = true;
    profile.shortcutName = u"Lumi☆时钟%d.lnk";
    profile.faceNumber = face.number;
    profile.faceCount = kClockFaceCount;
    // Faces 2 and 4 use 60 across; the rest keep the 40-pixel default.
    profile.edgeMarginX = face.marginX;
    profile.edgeMarginY = face.marginY;
    profile.aboutButtonText = u"确定";
    // Only these commands go to the desktop integration; settings, alarm and 24-hour commands are
    // handled in CApp::OnCommand.
    profile.menuCommands = {kCommandAbout,    kCommandExit,     kCommandTopMost,
                            kCommandFixedPos, kCommandTrayIcon, kCommandAutostart};
    return profile;
}
