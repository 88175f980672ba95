/*
 * Sets up one headless platform and file service per process for the fuzz entry points. It also
 * gives them save-folder paths, scratch-file writes and a fatal failure report.
 */
#include "fuzz_support.h"

#include "base/text16.h"
#include "data/file_io.h"
#include "data/mg_file.h"
#include "platform/headless/headless_platform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The file service needs the platform installed before it is made.
struct FuzzEnvironment {
    FuzzEnvironment() {
        InstallPlatform(&platform);
        files = std::make_unique<CMGFile>();
        files->Init(nullptr, nullptr);
    }
    // Teardown runs in reverse order: the service is destroyed before the platform is uninstalled.
    ~FuzzEnvironment() {
        files.reset();
        InstallPlatform(nullptr);
    }
    HeadlessPlatform platform;
    std::unique_ptr<CMGFile> files;
};

FuzzEnvironment& Environment() {
    // Built on the first call and destroyed at process exit.
    static FuzzEnvironment environment;
    return environment;
}

} // namespace

CMGFile& FuzzFileService() {
    return *Environment().files;
}

std::u16string SaveFolderPath(std::u16string_view name) {
    return std::u16string(FuzzFileService().SaveFolder()) + std::u16string(name);
}

void WriteFuzzFile(const std::u16string& path, std::span<const std::uint8_t> bytes) {
    if (!WriteFileAtomically(NativePath(path), bytes)) {
        FuzzFailure("cannot write a scratch file");
    }
}

void FuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    // Aborting ends the process, so the current input is reported as a crash.
    std::abort();
}
