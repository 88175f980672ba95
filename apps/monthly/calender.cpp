/*
 * Implements the monthly calendar model over the shared calendar rules and the memo store.
 * SetMonth recomputes the first weekday, the day codes and the memo table, then marks the grid
 * dirty. A failed memo save keeps a copy of the table in unsavedMonths_, and LoadMonthMemos
 * prefers that copy to the file, so leaving a month and returning still shows the edits until a
 * save succeeds.
 */
#include "calender.h"

#include "platform/platform.h"

namespace {

const char16_t kMemoNotSaved[] = u"备忘录无法保存。\n请确认保存文件夹可以写入，且磁盘有剩余空间。";
const char16_t kMemoNotSavedCaption[] = u"错误";

// The target is left empty when the source has no table or the new table cannot be created.
void CopyTable(const CTabDataBase& from, CTabDataBase& to) {
    to.Clear();
    to.readFormat = from.readFormat;
    to.saveFormat = from.saveFormat;
    if (!from.IsCreated() || to.Create(from.Rows(), from.Columns()) == 0) {
        return;
    }
    for (int row = 0; row < from.Rows(); ++row) {
        for (int column = 0; column < from.Columns(); ++column) {
            to.SetCell(row, column, from.GetCell(row, column));
        }
    }
}

} // namespace

CCalender::CCalender() {
    dayCodes.fill(kDayFree);
    for (std::uint32_t& tint : weekdayTint) {
        tint = kWeekdayTint;
    }
}

CCalender::~CCalender() {
    if (gridSurface != nullptr) {
        gridSurface->Release();
    }
    if (partsImage != nullptr) {
        partsImage->Release();
    }
    holidays.Clear();
    memos.Clear();
}

// LoadMonthMemos replaces memos, so edits to the previous month that SaveMonthMemos has not saved
// are lost here.
void CCalender::SetMonth(int newYear, int newMonth, int newHighlightDay) {
    firstWeekday = WeekdayOfFirst(newYear, newMonth);
    year = newYear;
    month = newMonth;
    highlightDay = newHighlightDay;
    BuildDayCodes(newYear, newMonth);
    LoadMonthMemos(newYear, newMonth);
    gridDirty = 1;
}

int CCalender::LoadHolidays(const char16_t* name) {
    holidays.readFormat = CTabDataBase::kAnsi;
    holidays.saveFormat = CTabDataBase::kAnsi;
    return holidays.Load(name);
}

void CCalender::LoadMonthMemos(int memoYear, int memoMonth) {
    // For March 2024 the key is 2024 * 100 + 3 = 202403.
    auto unsaved = unsavedMonths_.find(memoYear * 100 + memoMonth);
    if (unsaved != unsavedMonths_.end()) {
        CopyTable(*unsaved->second, memos);
        return;
    }
    ::LoadMonthMemos(memos, *CMGFile::Service(), memoYear, memoMonth);
}

int CCalender::SaveMonthMemos(int memoYear, int memoMonth) {
    CMGFile& files = *CMGFile::Service();
    const int key = memoYear * 100 + memoMonth;
    if (::SaveMonthMemos(memos, files, memoYear, memoMonth) != 0) {
        unsavedMonths_.erase(key);
        return 1;
    }
    // A repeated failure replaces the kept copy with the current table.
    auto& kept = unsavedMonths_[key];
    kept = std::make_unique<CTabDataBase>();
    CopyTable(memos, *kept);
    Sys().MessageBox(files.Owner(), kMemoNotSaved, kMemoNotSavedCaption, MB_OK | MB_ICONERROR);
    return 0;
}

void CCalender::PutMemo(const MemoRecord& record) {
    gridDirty = 1;
    ::PutMemo(memos, record);
}

int CCalender::RemoveMemo(int day) {
    int row = FindMemo(day);
    // FindMemo gives -1 when there is no table, and a row outside the table is rejected as well.
    if (row < 0 || row >= memos.Rows()) {
        return 0;
    }
    gridDirty = 1;
    memos.DeleteRow(row);
    return 1;
}
