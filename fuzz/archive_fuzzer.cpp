// The archive: its header and tables, name look-up and the descrambling
// of every entry the tables let through.
#include "base/ansi_text.h"
#include "data/mg_file.h"
#include "fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFileService(); // the platform the file service needs
    CMGFile files;
    if (files.OpenArchive({data, size}) == 0) {
        return 0;
    }
    std::vector<std::uint8_t> out;
    for (const ArchiveEntry& entry : files.Entries()) {
        std::u16string name = AnsiToUtf16(entry.Name());
        const ArchiveEntry* found = files.FindEntry(name.c_str());
        if (found == nullptr || !files.EntryInArchive(*found)) {
            continue;
        }
        // The entry lies inside the input, so its size is bounded by it.
        out.assign(found->size, 0);
        files.ReadEntry(*found, out.data(), out.size());
        files.Descramble(*found, out.data(), out.size() / 2);
    }
    return 0;
}
