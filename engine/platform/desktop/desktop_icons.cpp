/*
 * Builds the program's icon from PNG files linked into the binary as one blob. SplitIconBlob cuts
 * the blob into files, and ProgramIcon adds each one that decodes as a pixmap, returning an empty
 * icon when the blob is absent.
 */
#include "desktop_icons.h"

#include <QPixmap>

#include <cstring>

// Weak: test programs and tools link the backend without an icon.
extern "C" {
extern const std::uint8_t lumi_program_icon_begin[] __attribute__((weak));
extern const std::uint8_t lumi_program_icon_end[] __attribute__((weak));
}

std::vector<std::span<const std::uint8_t>> SplitIconBlob(std::span<const std::uint8_t> blob) {
    std::vector<std::span<const std::uint8_t>> files;
    // Each entry is a 32-bit length in native byte order followed by that many bytes; a zero or
    // overlong length ends the split, keeping the files before it.
    while (blob.size() >= sizeof(std::uint32_t)) {
        std::uint32_t length = 0;
        std::memcpy(&length, blob.data(), sizeof length);
        blob = blob.subspan(sizeof length);
        if (length == 0 || length > blob.size()) {
            break;
        }
        files.push_back(blob.first(length));
        blob = blob.subspan(length);
    }
    return files;
}

QIcon ProgramIcon() {
    QIcon icon;
    if (lumi_program_icon_begin == nullptr || lumi_program_icon_end == nullptr) {
        return icon;
    }
    std::span<const std::uint8_t> blob(lumi_program_icon_begin, lumi_program_icon_end);
    for (std::span<const std::uint8_t> png : SplitIconBlob(blob)) {
        QPixmap pixmap;
        // A file that fails to decode is skipped.
        if (pixmap.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG")) {
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}
