/*
 * Covers how a month's memos are kept as rows of a CTabDataBase and saved to one file per month.
 * Each row holds six cells: day, three more numbers, the icon in cell 4 and the text in cell 5.
 * Saving writes UTF-16 with a byte-order mark and sorts rows by numeric day. The fixture installs
 * a headless platform before creating the CMGFile, and Put adds a memo and rewrites July 2009 at
 * once. FileText reads a file back to compare its exact text.
 */
#include "base/text16.h"
#include "monthly/memo_store.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class MemoStoreTest : public ::testing::Test {
protected:
    // The platform must be installed before the file object starts, and the destructor drops the
    // file before uninstalling the platform.
    MemoStoreTest() {
        InstallPlatform(&platform);
        file = std::make_unique<CMGFile>();
        file->Init(nullptr, nullptr);
    }
    ~MemoStoreTest() override {
        file.reset();
        InstallPlatform(nullptr);
    }
    // The path comes back as UTF-16 and is converted to UTF-8 for the standard streams.
    std::string Path(int year, int month) { return Utf16ToUtf8(MemoFilePath(*file, year, month)); }
    // The file's text, decoded from UTF-16 with its byte-order mark.
    std::u16string FileText(int year, int month) {
        std::ifstream in(Path(year, month), std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        std::u16string text;
        // Reads pairs after the mark, low byte first; an odd trailing byte is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return text;
    }
    // Each call both stores and saves, so the file always matches memos after Put.
    void Put(int day, std::u16string text, int icon = 0) {
        MemoRecord record;
        record.day = day;
        record.icon = icon;
        record.text = std::move(text);
        PutMemo(memos, record);
        SaveMonthMemos(memos, *file, 2009, 7);
    }

    HeadlessPlatform platform;
    std::unique_ptr<CMGFile> file;
    CTabDataBase memos;
};

} // namespace

TEST_F(MemoStoreTest, TheFirstMemoCreatesTheMonthFileWithSixCells) {
    // The name is "sch", the year and a two-digit month: 13 characters for July 2009.
    EXPECT_EQ(Path(2009, 7).substr(Path(2009, 7).size() - 13), "sch200907.dat");
    LoadMonthMemos(memos, *file, 2009, 7);
    // An absent day gives -1.
    EXPECT_EQ(FindMemo(memos, 5), -1);
    Put(5, u"生日");
    EXPECT_EQ(FileText(2009, 7), u"5\t0\t0\t0\t0\t生日\r\n");
}

TEST_F(MemoStoreTest, MemosStayInDayOrderAndEditsKeepTheirPlaceAndIcon) {
    Put(10, u"十");
    Put(2, u"二");
    Put(3, u"三");
    EXPECT_EQ(FileText(2009, 7),
              u"2\t0\t0\t0\t0\t二\r\n3\t0\t0\t0\t0\t三\r\n10\t0\t0\t0\t0\t十\r\n");

    // A hand-set icon survives an edit, which replaces the text in place.
    memos.SetCell(1, 4, u"7");
    MemoRecord record;
    // Sorted by day, day 3 sits in row 1, which is why SetCell(1, 4, ...) set its icon.
    ASSERT_EQ(ReadMemo(memos, FindMemo(memos, 3), &record), 1);
    EXPECT_EQ(record.icon, 7);
    record.text = u"三\\n改";
    PutMemo(memos, record);
    SaveMonthMemos(memos, *file, 2009, 7);
    EXPECT_EQ(FileText(2009, 7),
              u"2\t0\t0\t0\t0\t二\r\n3\t0\t0\t0\t7\t三\\n改\r\n10\t0\t0\t0\t0\t十\r\n");

    // An empty text is still a memo.
    Put(20, u"");
    // After days 2, 3 and 10, day 20 is row 3; row 4 is past the end, so ReadMemo returns 0.
    EXPECT_EQ(FindMemo(memos, 20), 3);
    ASSERT_EQ(ReadMemo(memos, 3, &record), 1);
    EXPECT_EQ(record.text, u"");
    EXPECT_EQ(ReadMemo(memos, 4, &record), 0);
}

TEST_F(MemoStoreTest, DeletingTheLastMemoDeletesTheMonthFile) {
    Put(5, u"a");
    Put(6, u"b");
    memos.DeleteRow(FindMemo(memos, 5));
    SaveMonthMemos(memos, *file, 2009, 7);
    EXPECT_EQ(FileText(2009, 7), u"6\t0\t0\t0\t0\tb\r\n");
    memos.DeleteRow(FindMemo(memos, 6));
    SaveMonthMemos(memos, *file, 2009, 7);
    // Saving with no rows removes the file instead of writing an empty one, and loading a missing
    // file leaves the table uncreated.
    EXPECT_FALSE(std::filesystem::exists(Path(2009, 7)));
    LoadMonthMemos(memos, *file, 2009, 7);
    EXPECT_FALSE(memos.IsCreated());
}

TEST_F(MemoStoreTest, AnAnsiFileIsReadAndRewrittenAsUtf16) {
    std::ofstream(Path(2009, 8), std::ios::binary)
        << "05\t0\t0\t0\t0\tzero\r\n9\t0\t0\t0\t0\t\xBE\xC9\r\n";
    LoadMonthMemos(memos, *file, 2009, 8);
    // The row is still kept and saved back with its "05" unchanged.
    EXPECT_EQ(FindMemo(memos, 5), -1); // "05" is not the 5th
    MemoRecord record;
    ASSERT_EQ(ReadMemo(memos, FindMemo(memos, 9), &record), 1);
    EXPECT_EQ(record.text, u"旧"); // GBK bytes
    EXPECT_FALSE(file->absolutePathMode);
    SaveMonthMemos(memos, *file, 2009, 8);
    EXPECT_EQ(FileText(2009, 8), u"05\t0\t0\t0\t0\tzero\r\n9\t0\t0\t0\t0\t旧\r\n");
}

// Rows a hand-made or older file may hold: a day number far past the month
// (whose sort key once overflowed) and a memo longer than an ANSI cell.
TEST_F(MemoStoreTest, HugeDaysAndLongMemosOfAFileSurviveTheNextSave) {
    // Day 5 sorts between 2 and 214749, and 300000 sorts before 2147483647, so days compare as
    // numbers even at the int limit; the 1500-character text survives whole.
    const std::u16string longMemo(1500, u'長');
    std::u16string text = u"\uFEFF"
                          u"2\t0\t0\t0\t0\t" +
                          longMemo + u"\r\n214749\t0\t0\t0\t0\tfar\r\n" +
                          u"2147483647\t99\t99\t0\t0\tfarther\r\n";
    std::ofstream out(Path(2009, 7), std::ios::binary);
    for (char16_t c : text) {
        // Written as UTF-16 low byte first; the leading U+FEFF becomes the byte-order mark.
        out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    }
    out.close();
    LoadMonthMemos(memos, *file, 2009, 7);
    Put(5, u"五");
    Put(300000, u"later");
    EXPECT_EQ(FileText(2009, 7), u"2\t0\t0\t0\t0\t" + longMemo +
                                     u"\r\n5\t0\t0\t0\t0\t五\r\n214749\t0\t0\t0\t0\tfar\r\n"
                                     u"300000\t0\t0\t0\t0\tlater\r\n"
                                     u"2147483647\t99\t99\t0\t0\tfarther\r\n");
}

// A hand-made file with short rows: a new memo still keeps all its fields,
// and the old rows keep their cells.
TEST_F(MemoStoreTest, AFileWithFewerColumnsKeepsANewMemoWhole) {
    // Old short rows are padded with empty cells to six when saved, while the new memo gets its
    // zeros and icon.
    std::ofstream(Path(2009, 7), std::ios::binary) << "3\t0\r\n8\r\n";
    LoadMonthMemos(memos, *file, 2009, 7);
    Put(5, u"五", 2);
    MemoRecord record;
    ASSERT_EQ(ReadMemo(memos, FindMemo(memos, 5), &record), 1);
    EXPECT_EQ(record.text, u"五");
    EXPECT_EQ(record.icon, 2);
    EXPECT_EQ(FileText(2009, 7), u"3\t0\t\t\t\t\r\n5\t0\t0\t0\t2\t五\r\n8\t\t\t\t\t\r\n");
}
