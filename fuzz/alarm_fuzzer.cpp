// The clock's alarm store: the input is the store file; its alarm is read,
// enabled so its minute is computed, and written back.
#include "clock/alarm_entry.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr const char16_t* kStore = u"FuzzClock";
    CMGFile& files = FuzzFileService();
    WriteFuzzFile(SaveFolderPath(u"FuzzClock.ini"), {data, size});
    AlarmEntry alarm;
    alarm.Load(files, kStore);
    alarm.enable = 1;
    alarm.RecomputeMinuteOfDay();
    if (alarm.Save(files, kStore) == 0) {
        FuzzFailure("an alarm store could not be written");
    }
    return 0;
}
