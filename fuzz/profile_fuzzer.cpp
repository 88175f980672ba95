// The ini profile: the input is the settings file; its section and key
// lists, every listed value as text and as a number, then a write that
// reads back and a delete in a section it names.
#include "data/profile.h"
#include "fuzz_support.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The names of a NUL-separated list, at most limit of them.
std::vector<std::u16string> Names(const char16_t* list, std::size_t limit) {
    std::vector<std::u16string> names;
    for (const char16_t* at = list; *at != 0 && names.size() < limit;) {
        names.emplace_back(at);
        at += names.back().size() + 1;
    }
    return names;
}

// No unpaired surrogate: the text survives being written as UTF-8.
bool IsWellFormed(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        if (low ||
            (high && (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF))) {
            return false;
        }
        i += high ? 1 : 0;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::u16string path = SaveFolderPath(u"fuzz_profile.ini");
    WriteFuzzFile(path, {data, size});
    const char16_t* file = path.c_str();
    std::vector<char16_t> buffer(4096);
    const DWORD units = static_cast<DWORD>(buffer.size());
    GetPrivateProfileString(nullptr, nullptr, nullptr, buffer.data(), units, file);
    std::vector<std::u16string> sections = Names(buffer.data(), 4);
    for (const std::u16string& section : sections) {
        GetPrivateProfileString(section.c_str(), nullptr, nullptr, buffer.data(), units, file);
        for (const std::u16string& key : Names(buffer.data(), 8)) {
            GetPrivateProfileInt(section.c_str(), key.c_str(), -1, file);
            GetPrivateProfileString(section.c_str(), key.c_str(), u"", buffer.data(), 7, file);
        }
    }
    const char16_t* section = sections.empty() ? u"Fuzz" : sections.front().c_str();
    if (WritePrivateProfileString(section, u"Written", u"12", file) == 0) {
        FuzzFailure("a profile write failed");
    }
    // A section named with an unpaired surrogate (a UTF-16 file) loses it
    // when the file is written as UTF-8, and the key with it.
    if (IsWellFormed(section) && GetPrivateProfileInt(section, u"written", 0, file) != 12) {
        FuzzFailure("a written key does not read back");
    }
    WritePrivateProfileString(section, u"Written", nullptr, file);
    return 0;
}
