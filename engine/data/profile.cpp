/*
 * Provides the Win32-named profile functions over ini files kept as lines of text: a file with a
 * UTF-16LE mark is read as UTF-16, and any other file is read as ANSI; every write is in ANSI.
 * Each call builds an IniDocument, which takes the parsed lines from a process-wide cache shared
 * by all readers. A write first takes mutable lines, which makes a private copy, then edits it and
 * rewrites the whole file with WriteFileAtomically. Sections and keys match ignoring ASCII case,
 * and the first match in file order wins.
 */
#include "profile.h"

#include "base/ansi_text.h"
#include "base/text16.h"
#include "base/text_to_int.h"
#include "file_io.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

// The line searches return this index for no such section or key.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Only space, tab and CR count as blank; other whitespace stays part of the text.
std::u16string_view Trim(std::u16string_view text) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A null pointer reads as empty text, so callers can trim or compare without a null check.
std::u16string_view View(const char16_t* text) {
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// A UTF-16LE mark means pairs of little-endian bytes follow, and an odd last byte is dropped: FF
// FE followed by five bytes gives two units. Any other text has a UTF-8 mark, if present, removed
// and is then converted by AnsiToUtf16.
std::u16string DecodeText(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::u16string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        }
        return text;
    }
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (view.starts_with("\xEF\xBB\xBF")) {
        view.remove_prefix(3);
    }
    return AnsiToUtf16(view);
}

// An ini file's text as lines, so that a write changes only the lines it
// must.
struct IniText {
    // Each line without its line end; an empty file gives no lines.
    std::vector<std::u16string> lines;
    // Set only when the first line ended in CR; Save then ends every line with CRLF, otherwise
    // with LF, so a newly created file gets LF.
    bool crlf = false;
};

// Splits on LF and drops one trailing CR per line; a final LF adds no empty line. Example:
// "[a]\r\nk=1\n" gives the lines "[a]" and "k=1" with crlf set.
IniText ParseIni(const std::vector<std::uint8_t>& bytes) {
    IniText ini;
    std::u16string text = DecodeText(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
            if (ini.lines.empty()) {
                ini.crlf = true;
            }
        }
        ini.lines.push_back(std::move(line));
        start = end + 1;
    }
    return ini;
}

// Every profile read used to parse the whole file again; the parsed text of
// the files read last is kept for as long as each file stays the same file
// (device, inode, size and modification time): a write replaces the file,
// so it is parsed once after every change. File times advance in coarse
// steps, so two same-sized writes in place a moment apart could share one
// time: a file changed in the last two seconds is not kept.
class IniCache {
public:
    // stat runs before the lock; a missing path or a non-regular file gives a fresh empty text
    // that is not cached. Reading and parsing happen under the lock, so other readers wait for
    // them.
    std::shared_ptr<const IniText> Read(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return std::make_shared<const IniText>();
        }
        Identity identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                          info.st_mtim.tv_nsec};
        std::lock_guard lock(mutex_);
        auto found = entries_.find(path);
        if (found != entries_.end() && found->second.identity == identity) {
            return found->second.text;
        }
        // A failed read parses as empty text, and that text is still cached once the file is old
        // enough.
        auto bytes = ReadRegularFile(path);
        auto text = std::make_shared<const IniText>(bytes ? ParseIni(*bytes) : IniText{});
        // Example: a file modified at second 100 and read at second 101 is parsed but not kept;
        // from second 102 on it is kept.
        if (::time(nullptr) - info.st_mtim.tv_sec < kSettleSeconds) {
            entries_.erase(path);
            return text;
        }
        // A new parse at eight entries empties the whole cache rather than evicting a single
        // entry.
        if (entries_.size() >= kMaxFiles) {
            entries_.clear();
        }
        entries_[path] = Entry{identity, text};
        return text;
    }

private:
    static constexpr std::size_t kMaxFiles = 8;
    static constexpr time_t kSettleSeconds = 2;
    // The nanosecond part lets two writes within the same second differ wherever the file system
    // records finer times.
    struct Identity {
        dev_t device;
        ino_t inode;
        off_t size;
        time_t seconds;
        long nanoseconds;
        bool operator==(const Identity&) const = default;
    };
    struct Entry {
        Identity identity;
        std::shared_ptr<const IniText> text;
    };
    // Guards entries_ only; the returned texts are immutable and shared, so callers read them
    // without the lock.
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

// One cache for the whole process, built on first use; C++ makes that construction thread-safe.
IniCache& Cache() {
    static IniCache cache;
    return cache;
}

// An ini file for reading, shared with the cache, or for writing, on a copy
// of its own made at the first change.
class IniDocument {
public:
    // path_ is declared before text_, so it is initialised first, which the cache lookup relies
    // on.
    explicit IniDocument(const char16_t* file)
        : path_(NativePath(View(file))), text_(Cache().Read(path_)) {}

    // The section name of a "[name]" line.
    static bool IsHeader(std::u16string_view line, std::u16string_view* name) {
        // Example: "  [ Main ] x" gives the name "Main". Without a closing bracket the name runs
        // to the end of the line, so "[abc" names abc.
        line = Trim(line);
        if (line.empty() || line.front() != u'[') {
            return false;
        }
        line.remove_prefix(1);
        *name = Trim(line.substr(0, line.find(u']')));
        return true;
    }

    // The key and value of a "key=value" line.
    static bool IsEntry(std::u16string_view line, std::u16string_view* key,
                        std::u16string_view* value) {
        // Any non-header line holding '=' is an entry, split at its first '=': "a = b=c" gives key
        // a and value b=c.
        std::size_t eq = line.find(u'=');
        std::u16string_view name;
        if (eq == std::u16string_view::npos || IsHeader(line, &name)) {
            return false;
        }
        *key = Trim(line.substr(0, eq));
        *value = Trim(line.substr(eq + 1));
        return true;
    }

    std::size_t FindSection(std::u16string_view section) const {
        std::u16string_view name;
        // Only the first matching header is found, so a later duplicate section is never read or
        // written by name.
        for (std::size_t i = 0; i < Lines().size(); ++i) {
            if (IsHeader(Lines()[i], &name) && EqualsIgnoringAsciiCase(name, Trim(section))) {
                return i;
            }
        }
        return kNone;
    }

    // The line after the section's last line.
    std::size_t SectionEnd(std::size_t header) const {
        // Stops at the next header or at the end of the lines; blank lines and other lines belong
        // to the section.
        std::u16string_view name;
        std::size_t i = header + 1;
        while (i < Lines().size() && !IsHeader(Lines()[i], &name)) {
            ++i;
        }
        return i;
    }

    std::size_t FindKey(std::size_t header, std::u16string_view key) const {
        std::u16string_view name;
        std::u16string_view value;
        // Searches only the section's own lines and returns the first key that matches ignoring
        // ASCII case.
        for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            if (IsEntry(Lines()[i], &name, &value) && EqualsIgnoringAsciiCase(name, Trim(key))) {
                return i;
            }
        }
        return kNone;
    }

    const std::vector<std::u16string>& Lines() const { return Text().lines; }
    // Copy-on-write: the first mutable access copies the cached text and releases the shared one,
    // so the cache never sees unsaved edits. After that, const members reach the copy through
    // Text().
    std::vector<std::u16string>& Lines() {
        if (!copy_) {
            copy_ = std::make_unique<IniText>(*text_);
            text_ = nullptr;
        }
        return copy_->lines;
    }

    // Every line, including the last, gets a line end, and the whole text is converted to ANSI, so
    // a file read as UTF-16 is written back as ANSI.
    bool Save() const {
        const IniText& ini = Text();
        std::u16string text;
        const char16_t* eol = ini.crlf ? u"\r\n" : u"\n";
        for (const std::u16string& line : ini.lines) {
            text += line;
            text += eol;
        }
        return WriteFileAtomically(path_, Utf16ToAnsi(text));
    }

private:
    const IniText& Text() const { return copy_ ? *copy_ : *text_; }

    std::string path_;
    std::shared_ptr<const IniText> text_;
    std::unique_ptr<IniText> copy_;
};

// Strips one pair of matching quotes: 'x' gives x, while a mismatched pair or a lone quote stays
// as it is.
std::u16string_view Unquote(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// With no buffer or no room, nothing is copied and the result is 0; otherwise the count comes from
// CopyBounded.
DWORD CopyValue(std::u16string_view value, char16_t* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    return static_cast<DWORD>(CopyBounded(buffer, size, value));
}

// A list of names, each terminated, with one more terminator at the end.
DWORD CopyNameList(const std::vector<std::u16string_view>& names, char16_t* buffer, DWORD size) {
    // Example: the names a and bc make "a\0bc\0" (5 units). A buffer of 6 or more gets that plus
    // the final NUL, and the result is 5. A buffer of 4 gets the first 2 units and two closing
    // NULs, and the result is size-2 = 2. An empty list writes one NUL and returns 0.
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    std::u16string list;
    for (std::u16string_view name : names) {
        list.append(name);
        list.push_back(0);
    }
    if (list.size() + 1 <= size) {
        std::copy(list.begin(), list.end(), buffer);
        buffer[list.size()] = 0;
        return static_cast<DWORD>(list.empty() ? 0 : list.size());
    }
    std::copy_n(list.begin(), size - 2, buffer);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

} // namespace

DWORD GetPrivateProfileString(const char16_t* section, const char16_t* key,
                              const char16_t* defaultValue, char16_t* buffer, DWORD size,
                              const char16_t* file) {
    // A const document keeps reading the cached text without copying it; the views collected below
    // point into that text and stay valid until return.
    const IniDocument document(file);
    std::u16string_view name;
    std::u16string_view value;
    // A null section lists every header's name in file order, duplicates included.
    if (section == nullptr) {
        std::vector<std::u16string_view> names;
        for (const std::u16string& line : document.Lines()) {
            if (IniDocument::IsHeader(line, &name)) {
                names.push_back(name);
            }
        }
        return CopyNameList(names, buffer, size);
    }
    std::size_t header = document.FindSection(section);
    // A null key lists the section's key names; a missing section gives an empty list.
    if (key == nullptr) {
        std::vector<std::u16string_view> names;
        if (header != kNone) {
            for (std::size_t i = header + 1, end = document.SectionEnd(header); i < end; ++i) {
                if (IniDocument::IsEntry(document.Lines()[i], &name, &value)) {
                    names.push_back(name);
                }
            }
        }
        return CopyNameList(names, buffer, size);
    }
    std::size_t line = header == kNone ? kNone : document.FindKey(header, key);
    if (line == kNone) {
        // Only trailing spaces are removed from the default, not tabs, and a null default gives
        // empty text.
        std::u16string_view fallback = View(defaultValue);
        while (!fallback.empty() && fallback.back() == u' ') {
            fallback.remove_suffix(1);
        }
        return CopyValue(fallback, buffer, size);
    }
    // FindKey returns only entry lines, so this split always succeeds.
    IniDocument::IsEntry(document.Lines()[line], &name, &value);
    return CopyValue(Unquote(value), buffer, size);
}

int GetPrivateProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                         const char16_t* file) {
    if (section == nullptr || key == nullptr) {
        return defaultValue;
    }
    char16_t value[32];
    // With an empty default, a missing key and an empty value both copy 0 units, so both return
    // defaultValue.
    if (GetPrivateProfileString(section, key, u"", value, 32, file) == 0) {
        return defaultValue;
    }
    return TextToInt(std::u16string_view(value));
}

BOOL WritePrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* value,
                               const char16_t* file) {
    // A missing file is not an error: it reads as no lines, and a write creates it.
    if (section == nullptr || file == nullptr) {
        return 0;
    }
    IniDocument document(file);
    // Taking the mutable lines first makes the private copy, so the searches below run on that
    // copy.
    std::vector<std::u16string>& lines = document.Lines();
    std::size_t header = document.FindSection(section);
    // Removes the first matching section, from its header up to the next header; a missing section
    // returns 1 without writing.
    if (key == nullptr) {
        if (header == kNone) {
            return 1;
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                    lines.begin() + static_cast<std::ptrdiff_t>(document.SectionEnd(header)));
        return document.Save() ? 1 : 0;
    }
    std::size_t line = header == kNone ? kNone : document.FindKey(header, key);
    // A null value removes the key's line; a missing key returns 1 without writing.
    if (value == nullptr) {
        if (line == kNone) {
            return 1;
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
        return document.Save() ? 1 : 0;
    }
    if (line != kNone) {
        // The key keeps the spelling the file gave it.
        std::u16string_view name;
        std::u16string_view old;
        IniDocument::IsEntry(lines[line], &name, &old);
        // The value is stored as given, neither trimmed nor quoted; reading later trims its ends
        // and strips one pair of quotes.
        lines[line] = std::u16string(name) + u"=" + value;
    } else if (header != kNone) {
        // A new key goes after the section's last non-blank line, so blank separators stay before
        // the next header. Example: "[a]","x=1","","[b]" gives a SectionEnd of 3 and an insertion
        // point of 2, so "k=v" lands between x=1 and the blank line.
        std::size_t at = document.SectionEnd(header);
        while (at > header + 1 && Trim(lines[at - 1]).empty()) {
            --at;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                     std::u16string(Trim(key)) + u"=" + value);
    } else {
        // A new section is appended at the end of the file, with no blank line before it, and is
        // followed by its key.
        std::u16string sectionLine(1, u'[');
        sectionLine += Trim(section);
        sectionLine += u']';
        lines.push_back(std::move(sectionLine));
        lines.push_back(std::u16string(Trim(key)) + u"=" + value);
    }
    return document.Save() ? 1 : 0;
}
