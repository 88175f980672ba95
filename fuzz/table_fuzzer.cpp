// Tables in every read format, then saved in a format of the input's
// choice and read back. A table read from UTF-16 and saved as UTF-16 reads
// back cell for cell (an absent cell as an empty one) unless a cell holds
// a line feed, which the text form cannot keep inside a cell.
#include "data/mg_file.h"
#include "data/tab_database.h"
#include "fuzz_support.h"

#include <string_view>

namespace {

bool HasLineFeed(const CTabDataBase& table) {
    for (int row = 0; row < table.Rows(); ++row) {
        for (int column = 0; column < table.Columns(); ++column) {
            const char16_t* cell = table.GetCell(row, column);
            if (cell != nullptr &&
                std::u16string_view(cell).find(u'\n') != std::u16string_view::npos) {
                return true;
            }
        }
    }
    return false;
}

bool SameCells(const CTabDataBase& a, const CTabDataBase& b) {
    if (a.Rows() != b.Rows() || a.Columns() != b.Columns()) {
        return false;
    }
    for (int row = 0; row < a.Rows(); ++row) {
        for (int column = 0; column < a.Columns(); ++column) {
            const char16_t* x = a.GetCell(row, column);
            const char16_t* y = b.GetCell(row, column);
            if (std::u16string_view(x ? x : u"") != std::u16string_view(y ? y : u"")) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::u16string path = SaveFolderPath(u"fuzz_table.dat");
    CMGFile& files = FuzzFileService();
    files.absolutePathMode = true;

    FuzzInput input(data, size);
    const int choice = input.Byte();
    CTabDataBase table;
    table.readFormat = choice % 4; // detect, ANSI, UTF-16, container
    table.saveFormat = choice / 4 % 3 + 1;
    if (table.LoadBytes(input.Rest()) == 0 || table.Rows() == 0) {
        return 0;
    }
    table.FindRow(u"1");
    if (table.Save(path.c_str()) == 0) {
        FuzzFailure("a table could not be saved");
    }
    CTabDataBase back;
    back.readFormat = CTabDataBase::kDetect;
    if (back.Load(path.c_str()) == 0) {
        FuzzFailure("a saved table could not be read back");
    }
    const bool readAsUtf16 =
        table.readFormat == CTabDataBase::kUtf16 ||
        (table.readFormat == CTabDataBase::kDetect && input.Rest().size() >= 2 &&
         input.Rest()[0] == 0xFF && input.Rest()[1] == 0xFE);
    if (readAsUtf16 && table.saveFormat == CTabDataBase::kUtf16 && !HasLineFeed(table) &&
        !SameCells(table, back)) {
        FuzzFailure("a UTF-16 table changed on its way through a UTF-16 file");
    }
    return 0;
}
