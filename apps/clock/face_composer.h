// Composes a clock face into its back buffer from the face's layer table.
#pragma once

#include "face_table.h"
#include "imaging/surface.h"

#include <memory>
#include <vector>

struct HandAngles {
    float minute; // radians, clockwise from 12 o'clock
    float hour;
};

// The minute hand steps once a minute, the hour hand half a degree a
// minute; seconds do not move them. Single precision, as the faces were
// tuned with.
HandAngles HandAnglesAt(int hour, int minute);

// The images a face is drawn from; any of them may be missing.
struct FaceImages {
    std::unique_ptr<CSurface> face;
    std::unique_ptr<CSurface> parts[2];

    // Loads the parts images, then the face image.
    void Load(const ClockFace& clockFace);
};

// The face image copied over the whole buffer (which erases the previous
// frame), then every layer in table order. A layer whose image is missing
// is skipped; a missing face image leaves the buffer transparent.
void ComposeFace(const ClockFace& clockFace, const FaceImages& images, const LocalTime& now,
                 int digital24, CSurface* backBuffer);

// Composes as ComposeFace, pixel for pixel, but keeps the composed face and
// redraws only where a layer looks different from the last call: a tick of
// the seconds redraws the area of two digits instead of the whole face and
// its four rotated hands. Only that area of the back buffer is written, so
// the rest must still hold the previous call's result, or the premultiplied
// version of it: the buffer belongs to one composer for its whole life.
class FaceComposer {
public:
    struct LayerLook {
        bool shown = false;
        int tile = 0;
        float angle = 0.0f;
        friend bool operator==(const LayerLook&, const LayerLook&) = default;
    };

    // The area written: all of the buffer on the first call, and after the
    // face, its images or the buffer's size changed; empty when nothing did.
    RECT Compose(const ClockFace& clockFace, const FaceImages& images, const LocalTime& now,
                 int digital24, CSurface* backBuffer);

private:
    std::unique_ptr<CSurface> composed_;
    const ClockFace* face_ = nullptr;
    const CSurface* drawnFrom_[3] = {};
    std::vector<LayerLook> looks_;
};
