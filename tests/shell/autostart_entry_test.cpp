// The autostart entry's command: an installed program (program folder
// <prefix>/lib/lumi with its link in <prefix>/bin) starts through the link,
// any other program by its own path.
#include "base/text16.h"
#include "shell/autostart_entry.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets an empty scratch root, which is removed again afterwards.
class AutostartEntryTest : public ::testing::Test {
protected:
    AutostartEntryTest() {
        root = TestScratchFolder("lumi-autostart");
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~AutostartEntryTest() override { fs::remove_all(root); }

    fs::path Program(const fs::path& relative) {
        fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        // Writes a placeholder so that the program file exists.
        std::ofstream(path) << "program";
        return path;
    }
    void Link(const fs::path& relative, const fs::path& target) {
        fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        // The target is stored as given, so a relative target such as ../lib/lumi/LumiMonthly
        // resolves from the link's own folder.
        fs::create_symlink(target, path);
    }
    // The Exec line of the entry written for the executable.
    std::string ExecFor(const fs::path& executable) {
        fs::path entry = root / "autostart" / "Lumi☆月历.desktop";
        EXPECT_TRUE(WriteAutostartEntry(Utf8ToUtf16(entry.string()), u"Lumi☆月历",
                                        Utf8ToUtf16(executable.string())));
        std::ifstream in(entry);
        std::string line;
        while (std::getline(in, line)) {
            if (line.starts_with("Exec=")) {
                return line.substr(5);
            }
        }
        // A missing Exec line returns a marker that no expected path equals, so the check fails
        // visibly.
        return "(no Exec line)";
    }

    fs::path root;
};

TEST_F(AutostartEntryTest, AnInstalledProgramStartsThroughItsLauncher) {
    fs::path program = Program("usr/lib/lumi/LumiMonthly");
    // The bin link points back at the program through a relative target, so the Exec line names
    // the link, not the file under lib.
    Link("usr/bin/LumiMonthly", "../lib/lumi/LumiMonthly");
    EXPECT_EQ(ExecFor(program), (root / "usr/bin/LumiMonthly").string());

    // The launcher path is quoted like any other command.
    fs::path spaced = Program("my prefix/lib/lumi/LumiDaily");
    // An absolute target works too, and a path containing a space comes back wrapped in double
    // quotes.
    Link("my prefix/bin/LumiDaily", spaced);
    EXPECT_EQ(ExecFor(spaced), "\"" + (root / "my prefix/bin/LumiDaily").string() + "\"");
}

TEST_F(AutostartEntryTest, WithoutItsOwnLauncherTheProgramStartsByItself) {
    struct Case {
        const char* what;
        const char* program;
        const char* link;   // nullptr: no link
        const char* target; // the link's target, relative to the link
    };
    const Case cases[] = {
        {"no launcher", "a/lib/lumi/LumiMonthly", nullptr, nullptr},
        {"a launcher of another program", "b/lib/lumi/LumiClock", "b/bin/LumiClock",
         "../lib/lumi/LumiClock2"},
        {"a dangling launcher", "c/lib/lumi/LumiClock3", "c/bin/LumiClock3", "../lib/lumi/gone"},
        {"a build folder", "d/build/bin/LumiDaily", nullptr, nullptr},
        {"a program folder not under lib", "e/opt/lumi/LumiDaily", "e/opt/bin/LumiDaily",
         "../lumi/LumiDaily"},
    };
    // LumiClock2 is created so that the second case's link resolves to a real program, just not
    // the one being asked about.
    Program("b/lib/lumi/LumiClock2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path program = Program(c.program);
        if (c.link != nullptr) {
            Link(c.link, c.target);
        }
        // In every case the Exec line is the program's own path, unquoted because none of these
        // paths contains a space.
        EXPECT_EQ(ExecFor(program), program.string());
    }
}

} // namespace
