// A write that fails half-way (here: the file size limit, as a full disk
// would) leaves the old file whole and no temporary file behind.
#include "data/file_io.h"
#include "data/mg_database.h"
#include "data/mg_file.h"
#include "data/profile.h"
#include "data/tab_database.h"
#include "data_test_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Lets no file grow past limit bytes while it lives.
class FileSizeLimit {
public:
    // Ignores SIGXFSZ before lowering the limit. A write that would pass the limit then fails with
    // an error instead of the signal ending the test process. Only the soft limit is lowered and
    // the hard limit is kept, so the destructor can raise it back.
    explicit FileSizeLimit(rlim_t limit) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit reduced = previous_;
        reduced.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &reduced);
    }
    // Puts the limit back before the old handler, so SIGXFSZ stays ignored for as long as the
    // lowered limit applies.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the saved limit and handler a second time when it is destroyed.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// Adds to DataTest a check that a failed save left no temporary file beside its target.
class FailedWriteTest : public DataTest {
protected:
    // Only the file itself is in its folder: no temporary file stayed.
    void ExpectOnlyFile(const fs::path& path) {
        // Lists every entry in the folder, in no particular order. With a single expected name the
        // order does not matter.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path.parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{path.filename().string()});
    }
};

// The table is saved once small and then grown by 29 long rows, so each later save needs more than
// the old size plus 16 bytes. Each of the three save formats must then fail under that limit.
TEST_F(FailedWriteTest, AMemoTableKeepsItsOldContent) {
    fs::create_directories(work / "save");
    fs::path path = work / "save" / "sch202402.dat";
    std::u16string file = U16(path);
    CTabDataBase memos;
    memos.Create(1, 2);
    memos.SetCell(0, 0, u"14");
    memos.SetCell(0, 1, u"Valentine");
    ASSERT_EQ(memos.Save(file.c_str()), 1); // UTF-16, as the memo store writes
    const Bytes old = ReadFileBytes(path);

    for (int day = 1; day <= 29; ++day) {
        int row = memos.InsertRow(-1);
        memos.SetCell(row, 0, Utf8ToUtf16(std::to_string(day)).c_str());
        memos.SetCell(row, 1, u"a memo long enough to pass the limit");
    }
    for (int format : {1, 2, 3}) {
        memos.saveFormat = format;
        // A new limit for each format: 16 bytes of slack over the old file, which the grown table
        // passes in every format.
        FileSizeLimit limit(static_cast<rlim_t>(old.size()) + 16);
        EXPECT_EQ(memos.Save(file.c_str()), 0) << format;
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    ExpectOnlyFile(path);

    // Reads the file back with format detection: the one original row and its memo must still be
    // there.
    CTabDataBase back;
    back.readFormat = CTabDataBase::kDetect;
    CMGFile files;
    files.absolutePathMode = true;
    ASSERT_EQ(back.Load(file.c_str()), 1);
    EXPECT_EQ(back.Rows(), 1);
    EXPECT_EQ(std::u16string(back.GetCell(0, 1)), u"Valentine");
}

// One 300-character value makes the file larger than its old size plus 16 bytes.
TEST_F(FailedWriteTest, ASettingsStoreKeepsItsOldContent) {
    fs::create_directories(work / "save");
    fs::path path = work / "save" / "LumiClock.ini";
    std::u16string file = U16(path);
    CMGDataBase store;
    store.SetDefaultSection();
    store.SetInt(u"AlermEnable0", 1);
    store.SetInt(u"AlermHour0", 7);
    ASSERT_EQ(store.Save(file.c_str()), 1);
    const Bytes old = ReadFileBytes(path);

    store.SetString(u"AlermSoundFile0", std::u16string(300, u'x').c_str());
    {
        FileSizeLimit limit(static_cast<rlim_t>(old.size()) + 16);
        EXPECT_EQ(store.Save(file.c_str()), 0);
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    ExpectOnlyFile(path);
}

TEST_F(FailedWriteTest, AnIniProfileKeepsItsOldContent) {
    fs::create_directories(work / "save");
    fs::path path = work / "save" / "LumiMonthly.ini";
    std::u16string file = U16(path);
    WriteFileText(path, "[LumiMonthly]\nPosX=10\n");
    {
        // The existing file is 22 bytes, while adding TopMost=1 to its section would need about
        // 32, so the write must fail.
        FileSizeLimit limit(24);
        EXPECT_EQ(WritePrivateProfileString(u"LumiMonthly", u"TopMost", u"1", file.c_str()), 0);
    }
    EXPECT_EQ(ReadFileText(path), "[LumiMonthly]\nPosX=10\n");
    ExpectOnlyFile(path);
}

// A folder at the target path, a target whose parent folders do not exist, and an empty path must
// all make the save fail. In the first case the folder must be left in place.
TEST_F(FailedWriteTest, AFolderInTheWayIsNotReplaced) {
    fs::create_directories(work / "save" / "busy.dat");
    CTabDataBase table;
    table.Create(1, 1);
    EXPECT_EQ(table.Save(U16(work / "save" / "busy.dat").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(work / "save" / "busy.dat"));
    EXPECT_EQ(table.Save(U16(work / "no" / "such" / "folder.dat").c_str()), 0);
    EXPECT_FALSE(WriteFileAtomically("", std::string_view("x")));
}

// Only temporaries of the same target with a six-character suffix, last written an hour ago, are
// removed. A fresh one, which may be a write in progress, another file's, and a longer suffix are
// kept.
TEST_F(FailedWriteTest, StaleTemporariesOfAnInterruptedWriteAreRemovedByTheNextOne) {
    fs::path folder = work / "stale";
    fs::create_directories(folder);
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto leave = [&](const char* name, bool old) {
        WriteFileText(folder / name, "half");
        if (old) {
            fs::last_write_time(folder / name, anHourAgo);
        }
    };
    leave("LumiMonthly.ini.tmp-a1B2c3", true);  // an interrupted write of this file
    leave("LumiMonthly.ini.tmp-Z9y8x7", false); // possibly a write under way
    leave("LumiDaily.ini.tmp-a1B2c3", true);    // another file's
    leave("LumiMonthly.ini.tmp-a1B2c3d", true); // not a name of ours
    ASSERT_TRUE(WriteFileAtomically((folder / "LumiMonthly.ini").string(), std::string_view("x")));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LumiDaily.ini.tmp-a1B2c3", "LumiMonthly.ini",
                                               "LumiMonthly.ini.tmp-Z9y8x7",
                                               "LumiMonthly.ini.tmp-a1B2c3d"}));
}

} // namespace
