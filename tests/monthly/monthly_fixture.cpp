/*
 * Builds the scratch install that the monthly calendar tests run against, then drives the app
 * through a fake platform. WriteMonthlyArtwork writes little-endian TGA pictures, a WAV click and
 * a holiday rule into the program folder before each test. Start sets the fake clock and creates
 * the app, and Pump delivers posted messages and frame ticks. Checks read the last presented frame
 * through Pixel, ShownYear and DayPoint, and read memo files through MemoFile and ReadUtf16. The
 * destructor ends the app before it uninstalls the platform and deletes the folder.
 */
#include "monthly_fixture.h"

#include "calendar/calendar_rules.h"
#include "support/scratch_folder.h"

#include <fstream>

namespace {

// Writes the low 16 bits, least-significant byte first. A negative value such as -8000 contributes
// its two's-complement bytes, so one helper serves both signed samples and unsigned header fields.
void Append16(std::string& bytes, int value) {
    bytes += char(value & 0xFF);
    bytes += char(value >> 8 & 0xFF);
}

// Writes a little-endian 32-bit field as the low half followed by the high half.
void Append32(std::string& bytes, std::uint32_t value) {
    Append16(bytes, int(value & 0xFFFF));
    Append16(bytes, int(value >> 16));
}

// 0.05 s of a square wave: 16-bit mono PCM at 22050 Hz.
std::string ClickWave() {
    std::string pcm;
    // 1102 samples at 22050 Hz last about 0.05 s. The sign flips every 20 samples, so one period
    // is 40 samples, roughly 551 Hz.
    for (int i = 0; i < 1102; ++i) {
        Append16(pcm, (i / 20) % 2 == 0 ? 8000 : -8000);
    }
    std::string wave = "RIFF";
    // The RIFF size counts everything after this field. The 4-byte WAVE tag, the 24-byte fmt chunk
    // and the 8-byte data header make up the 36, and the samples are added to that.
    Append32(wave, std::uint32_t(36 + pcm.size()));
    wave += "WAVEfmt ";
    // The fmt chunk is 16 bytes: PCM format 1, one channel, 22050 samples per second, 44100 bytes
    // per second (22050 × 2), and 2-byte frames of 16 bits.
    Append32(wave, 16);
    Append16(wave, 1);
    Append16(wave, 1);
    Append32(wave, 22050);
    Append32(wave, 44100);
    Append16(wave, 2);
    Append16(wave, 16);
    wave += "data";
    Append32(wave, std::uint32_t(pcm.size()));
    return wave + pcm;
}

} // namespace

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // Missing parent folders are created first, so callers can write into folders that do not
    // exist yet. The binary stream truncates any existing file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void WriteTga(const std::filesystem::path& path, const Picture& picture) {
    // This is the TGA header. Image type 2 is uncompressed true colour, width and height are
    // little-endian at offsets 12 to 15, each pixel is 32 bits, and the descriptor gives 8 alpha
    // bits with the origin at the bottom left.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(picture.width & 0xFF);
    bytes[13] = char(picture.width >> 8);
    bytes[14] = char(picture.height & 0xFF);
    bytes[15] = char(picture.height >> 8);
    bytes[16] = 32;
    bytes[17] = 8;
    // The header puts the origin at the bottom left, so rows are written from the last one upward
    // and pixel row 0 ends up at the top of the image.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            Append32(bytes, picture.pixels[y * picture.width + x]);
        }
    }
    WriteBytes(path, bytes);
}

void WriteUtf16(const std::filesystem::path& path, std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        Append16(bytes, unit);
    }
    WriteBytes(path, bytes);
}

std::string ReadText(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, which ReadUtf16 then turns into empty
    // text.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::u16string ReadUtf16(const std::filesystem::path& path) {
    std::string bytes = ReadText(path);
    std::u16string text;
    // The first two bytes are skipped as the byte order mark without being checked, and a trailing
    // odd byte is dropped. For example, bytes FF FE 31 00 give u"1".
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8);
    }
    return text;
}

void WriteMonthlyArtwork(const std::filesystem::path& folder) {
    for (int month = 1; month <= 12; ++month) {
        // Each background is a solid MonthColour with an 18-pixel strip across all seven columns
        // of the fifth row. If a month copies that row's cells into the sixth row, the copies show
        // up as kFifthRowColour.
        Picture picture(kWindowWidth, kWindowHeight, MonthColour(month));
        picture.Fill(RECT{kGridX, kFifthRowY, kGridX + 7 * kColumnPitch, kFifthRowY + 18},
                     kFifthRowColour);
        char name[16];
        std::snprintf(name, sizeof name, "%02d.mg", month);
        WriteTga(folder / name, picture);
    }

    Picture parts(250, 100);
    for (int day = 1; day <= 31; ++day) {
        // Numerals sit ten per row. Day 23, for example, lands at column 2, row 2, which is x = 2
        // × kNumeralWidth and y = 2 × kNumeralHeight.
        int x = (day - 1) % 10 * kNumeralWidth;
        int y = (day - 1) / 10 * kNumeralHeight;
        parts.Fill(RECT{x + kNumeralBox.left, y + kNumeralBox.top, x + kNumeralBox.right,
                        y + kNumeralBox.bottom},
                   0xFF000000);
    }
    for (int digit = 0; digit <= 9; ++digit) {
        // Digit d is drawn as a bar d + 1 pixels wide starting at x = 16 × d. The drawn width of a
        // year digit therefore gives its value, and ShownYear relies on this.
        parts.Fill(RECT{16 * digit, kDigitRowY, 16 * digit + digit + 1, kDigitRowY + kDigitHeight},
                   0xFF000000);
    }
    parts.Fill(kHolidayBacking, kBackingColour);
    parts.Fill(RECT{kMemoMark.left + kMarkCorner.left, kMemoMark.top + kMarkCorner.top,
                    kMemoMark.left + kMarkCorner.right, kMemoMark.top + kMarkCorner.bottom},
               kMarkColour);
    WriteTga(folder / "cal_parts01.mg", parts);

    Picture buttons(96, 72);
    // Lays out a 3×3 sheet of 32×24 cells, each in its own ButtonColour, so a single pixel shows
    // which cell was drawn.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            buttons.Fill(RECT{32 * column, 24 * row, 32 * column + 32, 24 * row + 24},
                         ButtonColour(column, row));
        }
    }
    WriteTga(folder / "cal_button01.mg", buttons);
    WriteTga(folder / "win_schedule.mg", Picture(304, 222, kPopupColour));
    WriteBytes(folder / "snd_se001.wav", ClickWave());
    // Marine Day, the third Monday of July (the 20th in 2009).
    WriteBytes(folder / "holidays.txt", "1996\t2099\t7\tM3\tMarine Day\r\n");
}

MonthlyTest::MonthlyTest() {
    // The fake platform is installed first, so every later call, including the app's own calls,
    // reaches it.
    InstallPlatform(&platform);
    root = TestScratchFolder("lumi-monthly");
    std::filesystem::remove_all(root);
    programFolder = root / "program";
    dataHome = root / "data";
    WriteMonthlyArtwork(programFolder);
    platform.SetPaths(Utf8ToUtf16((programFolder / "LumiMonthly").string()),
                      Utf8ToUtf16(dataHome.string()), Utf8ToUtf16((root / "config").string()),
                      Utf8ToUtf16((root / "run").string()));
    platform.SetScreen(1920, 1080, 1920, 1040);
}

MonthlyTest::~MonthlyTest() {
    // The app is ended while the fake platform is still installed. A test that already reset app,
    // or whose Start failed, skips OnExit.
    if (app != nullptr) {
        app->OnExit();
        app.reset();
    }
    InstallPlatform(nullptr);
    std::filesystem::remove_all(root);
}

int MonthlyTest::Start(int year, int month, int day) {
    LocalTime now;
    now.year = WORD(year);
    now.month = WORD(month);
    now.day = WORD(day);
    now.dayOfWeek = WORD(WeekdayOf(year, month, day));
    now.hour = 10;
    platform.SetLocalTime(now);
    app.reset(CreateMonthlyApp());
    app->classStyle |= CS_DBLCLKS;
    int started = app->Init(nullptr, SW_SHOW);
    // Init returns 0 when start-up fails, as it does for a second instance. The app is then
    // dropped, so the destructor does not call OnExit on it.
    if (started == 0) {
        app.reset();
    }
    return started;
}

void MonthlyTest::Pump(std::uint64_t ms) {
    // The duration is counted in platform time. Each pass drains the queue, ticks one frame and
    // waits until lastFrameTime + frameInterval.
    std::uint64_t end = platform.Elapsed() + ms;
    MSG message;
    while (!quit && platform.Elapsed() < end) {
        while (platform.PeekMessage(&message, PM_REMOVE)) {
            // WM_QUIT sets quit and returns at once. quit stays set, so every later Pump returns
            // without running anything.
            if (message.message == WM_QUIT) {
                quit = true;
                return;
            }
            platform.TranslateMessage(message);
            platform.DispatchMessage(message);
        }
        app->Tick();
        platform.WaitIdle(app->lastFrameTime + app->frameInterval);
    }
}

void MonthlyTest::Post(UINT message, int x, int y, WPARAM wParam) {
    platform.PostMessage(app->hWnd, message, wParam, MakeLParam(x, y));
}

void MonthlyTest::ContextMenu(POINT at) {
    // WM_CONTEXTMENU carries screen coordinates, with the window handle as wParam, so the client
    // point is converted first.
    platform.ClientToScreen(app->hWnd, &at);
    Post(WM_CONTEXTMENU, at.x, at.y, reinterpret_cast<WPARAM>(app->hWnd));
}

POINT MonthlyTest::DayPoint(int year, int month, int day) {
    // The cell index counts from the left of the first row. For a month whose 1st falls in column
    // 3, day 5 is cell 7, which is column 0 of row 1. The +12 and +10 aim inside the cell, and
    // tests subtract them to get the cell's origin.
    int cell = WeekdayOfFirst(year, month) + day - 1;
    return POINT{kGridX + cell % 7 * kColumnPitch + 12, kGridY + cell / 7 * kRowPitch + 10};
}

std::uint32_t MonthlyTest::Pixel(int x, int y) const {
    const auto& frames = platform.Frames();
    // With no frames, a test failure is recorded and 0 is returned instead of reading out of
    // range.
    EXPECT_FALSE(frames.empty());
    return frames.empty() ? 0 : frames.back().PixelAt(x, y) & 0xFFFFFF;
}

int MonthlyTest::ShownYear(int month) const {
    std::uint32_t colour = kYearColours[month - 1];
    int year = 0;
    for (int x : kYearDigitX) {
        int width = 0;
        // Counts the run of year-coloured pixels from each digit's left edge, stopping at 12; the
        // digit is that width minus 1. Widths 3, 1, 1 and 10 read as 2009.
        while (width < 12 && Pixel(x + width, kYearY + 10) == colour) {
            ++width;
        }
        year = year * 10 + width - 1;
    }
    return year;
}

std::filesystem::path MonthlyTest::MemoFile(int year, int month) const {
    char name[32];
    // For 2009 and 7, the name is sch200907.dat, inside the LumiMonthly folder under the data
    // home.
    std::snprintf(name, sizeof name, "sch%04d%02d.dat", year, month);
    return dataHome / "LumiMonthly" / name;
}
