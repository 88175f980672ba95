/*
 * Stores one alarm in a per-store .ini file in the save folder and derives the minute of the day
 * it rings at. Load and Save each switch the file object to absolute paths for the whole call, set
 * the store's default section name to the store name, and read any existing file first, so Save
 * writes back the keys it does not set as they were read. Every key is built from a format and
 * alarm index 0. minuteOfDay is never stored; RecomputeMinuteOfDay derives it from hour and minute
 * after a load or an edit.
 */
#include "alarm_entry.h"

#include "base/format16.h"
#include "data/mg_database.h"

#include <algorithm>
#include <climits>

namespace {

// Only the first alarm is stored or read.
constexpr int kAlarmIndex = 0;

// The format's one %d takes the alarm index, so u"AlermHour%d" gives AlermHour0.
std::u16string Key(const char16_t* format) {
    return Format16(format, {kAlarmIndex});
}

// Seven keys, days 0 to 6, with the alarm index first: the day 3 key is AlermWeek0_3.
std::u16string WeekKey(int day) {
    return Format16(u"AlermWeek%d_%d", {kAlarmIndex, day});
}

// The store file is a path on disk, not an archive entry: absolute-path
// mode for as long as the store is read or written.
class AbsolutePaths {
public:
    // The mode in force is kept so the destructor restores it, whatever it was, when the enclosing
    // Load or Save returns.
    explicit AbsolutePaths(CMGFile& file) : file_(file), previous_(file.absolutePathMode) {
        file_.absolutePathMode = true;
    }
    ~AbsolutePaths() { file_.absolutePathMode = previous_; }
    // A copy would restore the saved mode a second time.
    AbsolutePaths(const AbsolutePaths&) = delete;
    AbsolutePaths& operator=(const AbsolutePaths&) = delete;

private:
    CMGFile& file_;
    bool previous_;
};

std::u16string StorePath(CMGFile& file, const char16_t* storeName) {
    // The save folder falls back to the program folder when it cannot be made.
    if (file.SaveFolder()[0] == 0) {
        file.MakeSaveFolder();
    }
    return std::u16string(file.SaveFolder()) + storeName + u".ini";
}

// A missing or unloadable file leaves the store empty except its default section, so every GetInt
// in Load falls back to its default.
void ReadStore(CMGFile& file, const std::u16string& path, CMGDataBase& store) {
    store.SetDefaultSection();
    if (file.FileExists(path.c_str()) == 0) {
        return;
    }
    DWORD size = 0;
    // LoadFile fills size; ByteBlock owns the loaded buffer until Load has parsed it.
    ByteBlock bytes(file.LoadFile(path.c_str(), &size));
    if (bytes != nullptr) {
        store.Load(bytes.get(), size);
    }
}

} // namespace

void AlarmEntry::Load(CMGFile& file, const char16_t* storeName) {
    AbsolutePaths absolute(file);
    CMGDataBase::SetDefaultSectionName(storeName);
    CMGDataBase store;
    ReadStore(file, StorePath(file, storeName), store);
    type = store.GetInt(Key(u"AlermType%d").c_str(), 0);
    enable = store.GetInt(Key(u"AlermEnable%d").c_str(), 0);
    hour = store.GetInt(Key(u"AlermHour%d").c_str(), 0);
    minute = store.GetInt(Key(u"AlermMinutes%d").c_str(), 0);
    // Without a stored entry the alarm is off at 0:00, rings once, has every weekday on (1), a
    // snooze interval of 3 and a random sound.
    repeat = store.GetInt(Key(u"AlermRepeat%d").c_str(), kRepeatOnce);
    for (int day = 0; day < 7; ++day) {
        weekDays[day] = store.GetInt(WeekKey(day).c_str(), 1);
    }
    excludeSunday = store.GetInt(Key(u"AlermDisableHoliday%d").c_str(), 0);
    snooze = store.GetInt(Key(u"AlermSnooze%d").c_str(), 0);
    snoozeInterval = store.GetInt(Key(u"AlermSnoozeTime%d").c_str(), 3);
    sound = store.GetInt(Key(u"AlermSoundType%d").c_str(), kSoundRandom);
    soundFile = store.GetString(Key(u"AlermSoundFile%d").c_str());
    // A longer stored name is cut to kSoundFileUnits code units.
    if (soundFile.size() > kSoundFileUnits) {
        soundFile.resize(kSoundFileUnits);
    }
}

int AlarmEntry::Save(CMGFile& file, const char16_t* storeName) const {
    AbsolutePaths absolute(file);
    CMGDataBase::SetDefaultSectionName(storeName);
    CMGDataBase store;
    std::u16string path = StorePath(file, storeName);
    // The existing file is read first, so the final Save keeps every entry already there besides
    // those set below.
    ReadStore(file, path, store);
    store.SetInt(Key(u"AlermType%d").c_str(), type);
    store.SetInt(Key(u"AlermEnable%d").c_str(), enable);
    store.SetInt(Key(u"AlermHour%d").c_str(), hour);
    store.SetInt(Key(u"AlermMinutes%d").c_str(), minute);
    store.SetInt(Key(u"AlermRepeat%d").c_str(), repeat);
    for (int day = 0; day < 7; ++day) {
        store.SetInt(WeekKey(day).c_str(), weekDays[day]);
    }
    store.SetInt(Key(u"AlermDisableHoliday%d").c_str(), excludeSunday);
    store.SetInt(Key(u"AlermSnooze%d").c_str(), snooze);
    store.SetInt(Key(u"AlermSnoozeTime%d").c_str(), snoozeInterval);
    store.SetInt(Key(u"AlermSoundType%d").c_str(), sound);
    store.SetString(Key(u"AlermSoundFile%d").c_str(), soundFile.c_str());
    // Returns whatever the store's Save reports; the caller sees a failed write only through this
    // value.
    return store.Save(path.c_str());
}

void AlarmEntry::RecomputeMinuteOfDay() {
    // A disabled alarm keeps its previous minuteOfDay and repeat.
    if (enable == 0) {
        return;
    }
    // The store may hold any hour and minute; a sum outside the int range
    // saturates (and, like any minute past the day, never rings).
    long long minutes = static_cast<long long>(hour) * 60 + minute;
    minuteOfDay = static_cast<int>(std::clamp<long long>(minutes, INT_MIN, INT_MAX));
    // Weekday repeat with no day chosen could never ring, so it falls back to one ring: all seven
    // weekDays 0 turn repeat into kRepeatOnce. The change stays in memory until the next Save.
    if (repeat == kRepeatWeekdays) {
        for (int day : weekDays) {
            if (day != 0) {
                return;
            }
        }
        repeat = kRepeatOnce;
    }
}
