// The icon blob linked into each program is walked without trusting its
// lengths.
#include "platform/desktop/desktop_icons.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The length is copied in host byte order ahead of the bytes, and it may disagree with their count
// on purpose.
void AppendEntry(std::vector<std::uint8_t>& blob, std::uint32_t length,
                 std::vector<std::uint8_t> bytes) {
    std::uint8_t prefix[sizeof length];
    std::memcpy(prefix, &length, sizeof length);
    blob.insert(blob.end(), prefix, prefix + sizeof length);
    blob.insert(blob.end(), bytes.begin(), bytes.end());
}

// Each entry is copied into its own vector so that results can be compared by value.
std::vector<std::vector<std::uint8_t>> Split(const std::vector<std::uint8_t>& blob) {
    std::vector<std::vector<std::uint8_t>> files;
    for (auto file : SplitIconBlob(blob)) {
        files.emplace_back(file.begin(), file.end());
    }
    return files;
}

TEST(IconBlobTest, SplitsEntriesAndStopsAtOneThatOverruns) {
    std::vector<std::uint8_t> blob;
    AppendEntry(blob, 3, {1, 2, 3});
    AppendEntry(blob, 1, {9});
    EXPECT_EQ(Split(blob), (std::vector<std::vector<std::uint8_t>>{{1, 2, 3}, {9}}));

    // The entries before the one that overruns are still returned.
    AppendEntry(blob, 5, {7, 7}); // claims more than is left
    EXPECT_EQ(Split(blob).size(), 2u);

    std::vector<std::uint8_t> huge;
    // A length far past the blob's end yields no entries at all.
    AppendEntry(huge, 0xFFFFFFFFu, {1});
    EXPECT_TRUE(Split(huge).empty());
    // Two bytes are fewer than the four of a length prefix.
    EXPECT_TRUE(Split({1, 2}).empty()); // not even a length
}

} // namespace
