// The memo store: the input's first bytes choose a memo to put, the rest
// is a month file; it is loaded, read row by row, given the memo, saved,
// loaded again and emptied day by day.
#include "fuzz_support.h"
#include "monthly/memo_store.h"

#include <string>

namespace {

constexpr int kYear = 2009;
constexpr int kMonth = 7;

// Some row has the memo's day number and text (a row whose day is spelt
// differently, "05" for 5, takes the memo in place).
bool HoldsMemo(const CTabDataBase& memos, const MemoRecord& memo) {
    MemoRecord record;
    for (int row = 0; ReadMemo(memos, row, &record) != 0; ++row) {
        if (record.day == memo.day && record.text == memo.text) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMGFile& files = FuzzFileService();
    files.absolutePathMode = false;
    FuzzInput input(data, size);
    MemoRecord memo;
    memo.day = input.Byte() % 32;
    memo.icon = input.Byte() % 8;
    memo.text = std::u16string(input.Byte(), u'記');
    WriteFuzzFile(MemoFilePath(files, kYear, kMonth), input.Rest());

    CTabDataBase memos;
    LoadMonthMemos(memos, files, kYear, kMonth);
    const bool wholeRows = !memos.IsCreated() || memos.Columns() >= 6;
    PutMemo(memos, memo);
    if (wholeRows && !HoldsMemo(memos, memo)) {
        FuzzFailure("a memo just put is not in the table");
    }
    SaveMonthMemos(memos, files, kYear, kMonth);
    LoadMonthMemos(memos, files, kYear, kMonth);
    for (int day = 1; day <= 31 && memos.IsCreated(); ++day) {
        if (int row = FindMemo(memos, day); row >= 0) {
            memos.DeleteRow(row);
        }
    }
    SaveMonthMemos(memos, files, kYear, kMonth);
    return 0;
}
