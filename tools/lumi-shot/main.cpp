// lumi-shot: runs a gadget over the headless backend at a chosen local time
// and screen size, with optional scripted pointer input, and writes the
// last presented frame as a PNG.
//
//   lumi-shot PROGRAM [ARGS...] --time YYYY-MM-DDTHH:MM:SS --out FILE
//             [--screen WxH] [--save-dir DIR] [--move X,Y] [--click X,Y]
//             [--frames N]
//
// The program's artwork comes from its archive in the build tree, unpacked
// as loose files into a scratch program folder beside the holiday rules.
// --save-dir is used as the program's save folder (settings and memos);
// without it the program starts with none.
#include "base/text16.h"
#include "calendar/calendar_rules.h"
#include "data/file_io.h"
#include "data/mg_file.h"
#include "platform/headless/headless_platform.h"
#include "png_frame.h"
#include "shot_programs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each run goes this many frame intervals past the moment the scripted input is delivered, unless
// --frames gives another count.
constexpr int kDefaultFrames = 30;
// Sent as the wParam of the button-down message only; the button-up message carries 0, because by
// then no button is held.
constexpr WPARAM kLeftButtonHeld = 0x0001; // MK_LBUTTON

// The first argument that does not begin with "--" is the program and any later ones are its
// arguments. Move and click points are in the window's client coordinates.
struct Options {
    std::string program;
    std::vector<std::string> programArgs;
    std::optional<LocalTime> time;
    std::string out;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::string saveDir;
    std::optional<POINT> move;
    std::optional<POINT> click;
    int frames = kDefaultFrames;
};

// Returns 1 so that callers can pass it straight on as the exit code.
int Fail(const std::string& message) {
    std::fprintf(stderr, "lumi-shot: %s\n", message.c_str());
    return 1;
}

// Lists every registered program with its argument hint and returns 2, which keeps usage errors
// apart from Fail's 1.
int Usage() {
    std::fputs("usage: lumi-shot PROGRAM [ARGS...] --time YYYY-MM-DDTHH:MM:SS --out FILE\n"
               "                 [--screen WxH] [--save-dir DIR] [--move X,Y] [--click X,Y]"
               " [--frames N]\n",
               stderr);
    for (const ShotProgram& program : ShotPrograms()) {
        std::fprintf(stderr, "  lumi-shot %s %s...\n", program.name, program.arguments);
    }
    return 2;
}

// The trailing %c makes sscanf return 7 when anything follows the seconds, so only an exact match
// counts 6. "%2d" also accepts a sign, which is why the negative checks exist: "T-1:00:00" reads
// hour -1 and is rejected. The day must fall within DaysInMonth(year, month), and the weekday is
// computed by WeekdayOf rather than taken from the input.
std::optional<LocalTime> ParseTime(const std::string& text) {
    int year, month, day, hour, minute, second;
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 6 ||
        month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0) {
        return std::nullopt;
    }
    LocalTime time;
    time.year = WORD(year);
    time.month = WORD(month);
    time.day = WORD(day);
    time.dayOfWeek = WORD(WeekdayOf(year, month, day));
    time.hour = WORD(hour);
    time.minute = WORD(minute);
    time.second = WORD(second);
    return time;
}

// "A<sep>B" with two non-negative integers.
bool ParsePair(const std::string& text, char separator, int* a, int* b) {
    // The trailing %c rejects anything after the second number. "10x20" gives 3 and passes,
    // "10x20px" gives 4 and fails, and "10 x20" fails because sep reads the space.
    char sep, tail;
    return std::sscanf(text.c_str(), "%d%c%d%c", a, &sep, b, &tail) == 3 && sep == separator &&
           *a >= 0 && *b >= 0;
}

// Positional arguments may appear between options. Every option takes the following argument as
// its value, even one that begins with "--". When an option is repeated, the last value wins.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            (options.program.empty() ? options.program : options.programArgs.emplace_back()) = arg;
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = arg + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        // Scratch outputs for ParsePair, shared by --screen, --move, --click and --frames.
        int x = 0, y = 0;
        if (arg == "--time") {
            options.time = ParseTime(value);
            if (!options.time) {
                *error = "--time must be YYYY-MM-DDTHH:MM:SS";
                return std::nullopt;
            }
        } else if (arg == "--out") {
            options.out = value;
        } else if (arg == "--save-dir") {
            options.saveDir = value;
        } else if (arg == "--screen" && ParsePair(value, 'x', &x, &y) && x > 0 && y > 0) {
            options.screenWidth = x;
            options.screenHeight = y;
        } else if (arg == "--move" && ParsePair(value, ',', &x, &y)) {
            options.move = POINT{x, y};
        } else if (arg == "--click" && ParsePair(value, ',', &x, &y)) {
            options.click = POINT{x, y};
        } else if (arg == "--frames" && ParsePair(value + ",0", ',', &x, &y) && x > 0) {
            options.frames = x;
        } else {
            *error = "bad option " + arg + " " + value;
            return std::nullopt;
        }
    }
    if (options.program.empty() || !options.time || options.out.empty()) {
        *error = "PROGRAM, --time and --out are required";
        return std::nullopt;
    }
    return options;
}

// Unpacks every entry of the archive file into folder as loose files,
// which the program's file service finds before any archive.
bool UnpackArchive(const fs::path& archivePath, const fs::path& folder, std::string* error) {
    // Reads the whole archive into memory; OpenArchive returning 0 means the bytes are not an
    // archive.
    std::optional<std::vector<std::uint8_t>> bytes = ReadRegularFile(archivePath.string());
    CMGFile reader;
    if (!bytes || reader.OpenArchive(*bytes) == 0) {
        *error = archivePath.string() + ": not a readable archive (build the program's archive)";
        return false;
    }
    for (const ArchiveEntry& entry : reader.Entries()) {
        // No file is written for an entry for which EntryInArchive is false.
        if (!reader.EntryInArchive(entry)) {
            continue;
        }
        std::vector<std::uint8_t> data(entry.size);
        reader.ReadEntry(entry, data.data(), data.size());
        std::ofstream out(folder / std::string(entry.Name()), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        // Stops at the first open or write failure; files already written stay in the folder until
        // Run removes the scratch folder.
        if (!out) {
            *error = "cannot unpack " + std::string(entry.Name());
            return false;
        }
    }
    return true;
}

// Starts the program, feeds the input once its first frames are out, runs
// the frames asked for and writes the last one presented.
int Shoot(HeadlessPlatform& platform, CAppBase& app, const Options& options) {
    if (app.Init(nullptr, SW_SHOW) == 0) {
        return Fail("the program did not start");
    }
    // Input arrives two frame intervals after the current time. For example, with Elapsed 0 and
    // frameInterval 33 it arrives at 66.
    std::uint64_t inputAt = platform.Elapsed() + 2 * app.frameInterval;
    if (options.move) {
        // The cursor is placed in screen coordinates, while the posted message carries the client
        // coordinates.
        POINT screen = *options.move;
        platform.ClientToScreen(app.hWnd, &screen);
        platform.SetCursorPos(screen);
        platform.PostAt(inputAt, app.hWnd, WM_MOUSEMOVE, 0,
                        MakeLParam(options.move->x, options.move->y));
    }
    if (options.click) {
        LPARAM at = MakeLParam(options.click->x, options.click->y);
        // The press and release follow the move at one-unit steps, so a move and a click given
        // together arrive as move, down, up.
        platform.PostAt(inputAt + 1, app.hWnd, WM_LBUTTONDOWN, kLeftButtonHeld, at);
        platform.PostAt(inputAt + 2, app.hWnd, WM_LBUTTONUP, 0, at);
    }
    // With the numbers above and 30 frames, the limit is 66 + 30 * 33 = 1056.
    platform.SetRunLimit(inputAt + std::uint64_t(options.frames) * app.frameInterval);
    app.RunMessageLoop();
    if (platform.Frames().empty()) {
        return Fail("the program presented no frame");
    }
    std::string error;
    if (!WriteFramePng(options.out, platform.Frames().back(), &error)) {
        return Fail(error);
    }
    return 0;
}

int Run(const Options& options) {
    const ShotProgram* program = nullptr;
    // There is no break, so if two programs shared a name the last one would be chosen.
    for (const ShotProgram& candidate : ShotPrograms()) {
        if (options.program == candidate.name) {
            program = &candidate;
        }
    }
    if (program == nullptr) {
        return Usage();
    }

    HeadlessPlatform platform;
    InstallPlatform(&platform);
    std::string error;
    // An empty create means the program's arguments were rejected; launch has filled error. The
    // platform is uninstalled on this path too.
    ShotLaunch launch = program->launch(options.programArgs, &error);
    if (!launch.create) {
        InstallPlatform(nullptr);
        return Fail(error);
    }

    std::error_code ignored;
    // The folder is named after the process id so that concurrent runs do not collide, and it is
    // removed before Run returns.
    fs::path scratch = fs::temp_directory_path() / ("lumi-shot-" + std::to_string(::getpid()));
    fs::path programFolder = scratch / "program";
    fs::path dataHome = scratch / "data";
    fs::create_directories(programFolder);
    fs::create_directories(dataHome);
    int result = 0;
    if (!UnpackArchive(fs::path(LUMI_ARCHIVE_DIR) / (launch.archiveName + ".idx2"), programFolder,
                       &error)) {
        result = Fail(error);
    } else {
        // A failed copy is ignored; the rules file sits beside the unpacked artwork.
        fs::copy_file(LUMI_HOLIDAYS_FILE, programFolder / "holidays.txt", ignored);
        // The save folder is linked under the data folder by the executable's name, so settings
        // and memos land in DIR. remove_all deletes only the link, not the folder it points to, so
        // DIR survives the cleanup.
        if (!options.saveDir.empty()) {
            fs::create_directories(options.saveDir);
            fs::create_directory_symlink(fs::absolute(options.saveDir),
                                         dataHome / launch.executableName);
        }
        platform.SetPaths(Utf8ToUtf16((programFolder / launch.executableName).string()),
                          Utf8ToUtf16(dataHome.string()),
                          Utf8ToUtf16((scratch / "config").string()),
                          Utf8ToUtf16((scratch / "run").string()));
        platform.SetScreen(options.screenWidth, options.screenHeight, options.screenWidth,
                           options.screenHeight);
        platform.SetLocalTime(*options.time);
        // The app is destroyed when this block ends, before the platform is uninstalled.
        std::unique_ptr<CAppBase> app(launch.create());
        result = Shoot(platform, *app, options);
    }
    InstallPlatform(nullptr);
    fs::remove_all(scratch, ignored);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<Options> options = ParseOptions(argc, argv, &error);
    // Prints the reason and then the usage, and exits with 2.
    if (!options) {
        Fail(error);
        return Usage();
    }
    return Run(*options);
}
