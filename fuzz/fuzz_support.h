// What the fuzz entry points share: a headless platform and a file service
// set up once per process (the save folder lives in the platform's private
// folder tree, removed at exit), files written there for the parsers that
// read from disk, and a reader that splits an input into small choices and
// the bytes that remain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CMGFile;

// The process's file service, initialised on first use.
CMGFile& FuzzFileService();

// The path of name in the save folder.
std::u16string SaveFolderPath(std::u16string_view name);

// Replaces the file at path with bytes; stops the run when it cannot.
void WriteFuzzFile(const std::u16string& path, std::span<const std::uint8_t> bytes);

// Stops the run with a message: a property the code promises did not hold.
[[noreturn]] void FuzzFailure(const char* what);

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // The next byte, 0 once the input is used up.
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The next two bytes, little-endian.
    std::uint32_t Le16() { return Byte() | std::uint32_t{Byte()} << 8; }
    // Everything not yet taken.
    std::span<const std::uint8_t> Rest() const { return {data_ + pos_, size_ - pos_}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
