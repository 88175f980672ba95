/*
 * Keeps one month's memos as a table file sch<year><month>.dat in the save folder, one row per
 * memo with columns for the day, two sort fields, a reserved number, the icon and the text. Files
 * are read with format detection and written as UTF-16, and a table that was never created means
 * the file is removed. PutMemo keeps rows ordered by day and the two sort fields, and it
 * overwrites the row whose key matches.
 */
#include "memo_store.h"

#include "base/format16.h"
#include "base/text_to_int.h"
#include "data/file_io.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// kColumns, which is 6, is the width of a full memo row; MemoRecord's reserved1 and reserved2 go
// into the sort columns.
enum MemoColumn { kDay, kSort1, kSort2, kReserved, kIcon, kText, kColumns };

int NumberAt(const CTabDataBase& memos, int row, int column) {
    const char16_t* cell = memos.GetCell(row, column);
    return cell == nullptr ? 0 : TextToInt(std::u16string_view(cell));
}

void SetNumber(CTabDataBase& memos, int row, int column, int value) {
    memos.SetCell(row, column, Format16(u"%d", {value}).c_str());
}

void WriteRow(CTabDataBase& memos, int row, const MemoRecord& record) {
    SetNumber(memos, row, kDay, record.day);
    SetNumber(memos, row, kSort1, record.reserved1);
    SetNumber(memos, row, kSort2, record.reserved2);
    SetNumber(memos, row, kReserved, record.reserved3);
    SetNumber(memos, row, kIcon, record.icon);
    memos.SetCell(row, kText, record.text.c_str());
}

// A hand-made month file can have shorter rows than a memo; its table is
// widened first, or the new memo's icon and text would be dropped unseen.
void WidenToMemoColumns(CTabDataBase& memos) {
    const int rows = memos.Rows();
    const int columns = memos.Columns();
    // Nothing happens when the rows are already wide enough, or when rows * 6 cells would pass
    // kMaxCells; the table then stays short.
    if (columns >= kColumns ||
        static_cast<std::size_t>(rows) * kColumns > CTabDataBase::kMaxCells) {
        return;
    }
    // The old cells are kept aside and written back after Create, indexed by the old width as row
    // * columns + column; null cells are left unset.
    std::vector<std::optional<std::u16string>> cells;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const char16_t* cell = memos.GetCell(row, column);
            cells.push_back(cell == nullptr ? std::nullopt : std::optional(std::u16string(cell)));
        }
    }
    memos.Create(rows, kColumns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (const auto& cell = cells[static_cast<std::size_t>(row * columns + column)]) {
                memos.SetCell(row, column, cell->c_str());
            }
        }
    }
}

// Day and the two sort fields as one ordering key, 64-bit so that any day
// number a file holds compares without overflow.
long long SortKey(int day, int sort1, int sort2) {
    // Day 5 with sort fields 2 and 7 gives (5 * 100 + 2) * 100 + 7 = 50207.
    return (static_cast<long long>(day) * 100 + sort1) * 100 + sort2;
}

} // namespace

std::u16string MemoFilePath(const CMGFile& file, int year, int month) {
    // For March 2024 the name is sch202403.dat.
    return std::u16string(file.SaveFolder()) + Format16(u"sch%04d%02d.dat", {year, month});
}

void LoadMonthMemos(CTabDataBase& memos, CMGFile& file, int year, int month) {
    std::u16string path = MemoFilePath(file, year, month);
    if (file.Exists(path.c_str(), nullptr) == 0) {
        memos.Clear();
        return;
    }
    bool absolute = file.absolutePathMode;
    // The path is already complete, so absolute-path mode is on only for this load and is restored
    // afterwards.
    file.absolutePathMode = true;
    memos.readFormat = CTabDataBase::kDetect;
    memos.saveFormat = CTabDataBase::kUtf16;
    if (memos.Load(path.c_str()) == 0) {
        memos.Clear();
    }
    file.absolutePathMode = absolute;
}

int SaveMonthMemos(CTabDataBase& memos, const CMGFile& file, int year, int month) {
    std::u16string path = MemoFilePath(file, year, month);
    if (!memos.IsCreated()) {
        // An uncreated table deletes the month's file, and a file that is already gone also counts
        // as success.
        return std::remove(NativePath(path).c_str()) == 0 || errno == ENOENT ? 1 : 0;
    }
    memos.readFormat = CTabDataBase::kDetect;
    memos.saveFormat = CTabDataBase::kUtf16;
    return memos.Save(path.c_str());
}

int FindMemo(const CTabDataBase& memos, int day) {
    if (!memos.IsCreated()) {
        return -1;
    }
    return memos.FindRow(Format16(u"%d", {day}).c_str());
}

int ReadMemo(const CTabDataBase& memos, int row, MemoRecord* record) {
    if (!memos.IsCreated() || row < 0 || row >= memos.Rows()) {
        return 0;
    }
    record->row = row;
    record->day = NumberAt(memos, row, kDay);
    record->reserved1 = NumberAt(memos, row, kSort1);
    record->reserved2 = NumberAt(memos, row, kSort2);
    record->reserved3 = NumberAt(memos, row, kReserved);
    record->icon = NumberAt(memos, row, kIcon);
    const char16_t* text = memos.GetCell(row, kText);
    record->text = text == nullptr ? u"" : text;
    return 1;
}

void PutMemo(CTabDataBase& memos, const MemoRecord& record) {
    if (!memos.IsCreated()) {
        memos.Create(1, kColumns);
        WriteRow(memos, 0, record);
        return;
    }
    // The table is widened first, so that WriteRow and the overwrite below can set the icon and
    // text columns.
    WidenToMemoColumns(memos);
    long long key = SortKey(record.day, record.reserved1, record.reserved2);
    int insertAt = memos.Rows();
    // Rows with an earlier day are skipped, a row with the same key is overwritten in place, and
    // the first greater key marks the insert point; if there is none, the row is appended. With
    // keys 10100 and 30000 and a new day 2 (key 20000), row 0 is skipped and row 1 is greater, so
    // the new row goes in at 1.
    for (int row = 0; row < memos.Rows(); ++row) {
        int day = NumberAt(memos, row, kDay);
        if (day < record.day) {
            continue;
        }
        long long rowKey = SortKey(day, NumberAt(memos, row, kSort1), NumberAt(memos, row, kSort2));
        if (rowKey == key) {
            SetNumber(memos, row, kReserved, record.reserved3);
            SetNumber(memos, row, kIcon, record.icon);
            memos.SetCell(row, kText, record.text.c_str());
            return;
        }
        if (rowKey > key) {
            insertAt = row;
            break;
        }
    }
    int row = memos.InsertRow(insertAt);
    WriteRow(memos, row, record);
}
