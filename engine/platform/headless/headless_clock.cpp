// Virtual time and the idle step, input state and the screen.
#include "headless_driver.h"

#include <chrono>

namespace {

// 2009-07-05 10:00:00, a Sunday: the default wall clock of a new backend.
constexpr std::int64_t kDefaultLocalMs = 1246788000000;

} // namespace

// The sum is cut to 32 bits, so the counter wraps like a native tick count: with tickBase_ 0 and
// elapsed_ 2^32 + 5, this returns 5.
DWORD HeadlessDriver::TimeGetTime() {
    return static_cast<DWORD>(tickBase_ + elapsed_);
}

// The base is chosen so that tickBase_ + elapsed_ equals value right now. Unsigned wrap-around
// keeps this right even when value is below elapsed_: with elapsed_ 1000 and value 200, the base
// becomes 2^32 - 800, and TimeGetTime gives 200.
void HeadlessDriver::SetTickCount(DWORD value) {
    tickBase_ = static_cast<DWORD>(value - elapsed_);
}

void HeadlessDriver::Advance(DWORD milliseconds) {
    elapsed_ += milliseconds;
}

// dueMs is ignored, so every idle pass costs exactly idleStep_. The run limit fires once:
// runLimitHit_ blocks repeated Quit calls until SetRunLimit clears it. With the defaults (step 1,
// limit 600000) and nothing else advancing, the 600000th pass posts the quit.
void HeadlessDriver::WaitEvents(std::optional<std::uint64_t> /*dueMs*/) {
    // An idle pass takes one step of virtual time, whatever is due.
    elapsed_ += idleStep_;
    if (!runLimitHit_ && elapsed_ >= runLimit_) {
        runLimitHit_ = true;
        Note("RunLimitReached", elapsed_);
        core_->Quit(-1);
    }
}

// The fields are turned into milliseconds since 1970 as plain calendar arithmetic, with no zone
// applied. The moment of the call is kept in localSetAt_, so later reads add the virtual time
// passed since then.
void HeadlessDriver::SetLocalTime(const LocalTime& time) {
    using namespace std::chrono;
    sys_days day = year_month_day{year{time.year}, month{time.month}, std::chrono::day{time.day}};
    auto ms = day.time_since_epoch() + hours{time.hour} + minutes{time.minute} +
              seconds{time.second} + milliseconds{time.milliseconds};
    localBaseMs_ = duration_cast<milliseconds>(ms).count();
    localSetAt_ = elapsed_;
    localTimeSet_ = true;
}

// The answer is the base plus the virtual time since the base was taken. If SetLocalTime was never
// called, that is the default base counted from elapsed_ 0.
LocalTime HeadlessDriver::GetLocalTime() {
    using namespace std::chrono;
    std::int64_t base = localTimeSet_ ? localBaseMs_ : kDefaultLocalMs;
    std::uint64_t since = localTimeSet_ ? localSetAt_ : 0;
    milliseconds now{base + static_cast<std::int64_t>(elapsed_ - since)};
    // floor, not truncation, so an instant before 1970 still lands on its own day rather than the
    // next one.
    sys_days day = floor<days>(sys_time<milliseconds>(now));
    year_month_day date{day};
    auto rest = now - day.time_since_epoch();
    hh_mm_ss<milliseconds> clock{rest};
    LocalTime t;
    t.year = static_cast<WORD>(static_cast<int>(date.year()));
    t.month = static_cast<WORD>(static_cast<unsigned>(date.month()));
    t.day = static_cast<WORD>(static_cast<unsigned>(date.day()));
    // c_encoding numbers days from 0 for Sunday to 6 for Saturday.
    t.dayOfWeek = static_cast<WORD>(weekday{day}.c_encoding());
    t.hour = static_cast<WORD>(clock.hours().count());
    t.minute = static_cast<WORD>(clock.minutes().count());
    t.second = static_cast<WORD>(clock.seconds().count());
    t.milliseconds = static_cast<WORD>(clock.subseconds().count());
    return t;
}

void HeadlessDriver::SetKeyDown(int virtualKey, bool down) {
    if (down) {
        keysDown_.insert(virtualKey);
    } else {
        keysDown_.erase(virtualKey);
    }
}

bool HeadlessDriver::ClipCursor(const RECT* rect) {
    clip_ = rect != nullptr ? std::optional<RECT>(*rect) : std::nullopt;
    return true;
}

void HeadlessDriver::SetScreen(int width, int height, int workWidth, int workHeight) {
    screenWidth_ = width;
    screenHeight_ = height;
    workWidth_ = workWidth;
    workHeight_ = workHeight;
}

// Indexes other than the four screen sizes all answer 0.
int HeadlessDriver::GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return screenWidth_;
    case SM_CYSCREEN:
        return screenHeight_;
    case SM_CXFULLSCREEN:
        return workWidth_;
    case SM_CYFULLSCREEN:
        return workHeight_;
    default:
        return 0;
    }
}

DisplayMode HeadlessDriver::GetDisplayMode() {
    return DisplayMode{screenWidth_, screenHeight_, refreshRate_};
}
