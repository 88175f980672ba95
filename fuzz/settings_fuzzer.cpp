// The keyed settings store: text and binary forms, every entry read as
// each type, saved and loaded again.
#include "base/text16.h"
#include "data/file_io.h"
#include "data/mg_database.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::u16string path = SaveFolderPath(u"fuzz_settings.ini");
    CMGDataBase store;
    store.SetSection("Fuzz");
    store.Load(data, size);
    for (const auto& [key, value] : store.Entries()) {
        store.GetInt(key.c_str(), 0);
        store.GetString(key.c_str());
        value.AsFloat();
    }
    if (store.Save(path.c_str()) == 0) {
        FuzzFailure("a settings store could not be saved");
    }
    auto saved = ReadRegularFile(NativePath(path));
    if (!saved) {
        FuzzFailure("a saved settings store is missing");
    }
    CMGDataBase back;
    back.Load(saved->data(), saved->size());
    return 0;
}
