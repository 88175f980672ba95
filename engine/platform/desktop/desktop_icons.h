// The program's own icon, linked into the executable by the build
// (cmake/LumiEmbedIcon.cmake): every icon resource a program names (its
// class and tray icon, its About icon) shows it.
#pragma once

#include <QIcon>

#include <cstdint>
#include <span>
#include <vector>

// The PNG files of an icon blob: each is preceded by its length as a
// native 32-bit number. A length that runs past the blob ends the list.
std::vector<std::span<const std::uint8_t>> SplitIconBlob(std::span<const std::uint8_t> blob);

// The icon linked into this program at every size it carries; a null icon
// when the program has none.
QIcon ProgramIcon();
