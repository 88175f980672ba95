// Holiday rules through the calendar model: the input is the rule file;
// the day codes and labels of every month of years on both sides of the
// 2007 substitute rule and at the ends of the equinox table.
#include "calendar/calendar_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CTabDataBase holidays;
    holidays.readFormat = CTabDataBase::kAnsi;
    if (holidays.LoadBytes({data, size}) == 0) {
        return 0;
    }
    for (int year : {1948, 2006, 2007, 2024, 2100}) {
        for (int month = 1; month <= 12; ++month) {
            for (int code : BuildDayCodes(holidays, year, month)) {
                DayLabel(holidays, code);
            }
        }
    }
    return 0;
}
