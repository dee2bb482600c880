// The list's text over pieces (files read as needed, bytes in memory) against
// a plain string: the same random edits, loads, batches, undos and saves must
// give the same bytes and lines. And the loaded file changing underneath.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crlf_lines.h"
#include "batch_model.h"
#include "plain_display.h"
#include "scratch_folder.h"
#include "tavrolin/batch.h"
#include "tavrolin/errors.h"
#include "tavrolin/lines.h"
#include "tavrolin/settings.h"
#include "tavrolin/stamps.h"
#include "tavrolin/text/find.h"
#include "tavrolin/text/memo_lines.h"
#include "tavrolin/text/file_source.h"
#include "tavrolin/text/index_scan.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::PlainDisplay;
using tavrolin::testing::ScratchFolder;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::shared_ptr<FileSource> Indexed(const std::string& path) {
    auto file = FileSource::Open(path);
    file->StartIndexing();
    file->Wait(-1);
    file->Refresh();
    return file;
}

// Lines of random stamps and words with every kind of break, NUL, UTF-8 and
// GB18030 characters and stray bytes, some lines long enough to need wide
// blocks.
std::string RandomLog(std::mt19937& random, std::size_t lines) {
    static const char* const kBreaks[] = {"\n", "\r\n", "\r"};
    static const std::string_view kWords[] = {"1266822000", "x1f", " -12", "word",    "\xE4\xB8\xAD",    "\xFF",
                                              "\t",         "",    "0x10", {"\0", 1}, "\xD6\xD0\xCE\xC4"};
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        const std::size_t words = random() % 5;
        for (std::size_t w = 0; w < words; ++w) text += kWords[random() % std::size(kWords)];
        if (random() % 200 == 0) text.append(70000 + random() % 1000, 'L');
        if (i + 1 < lines || random() % 2 == 0) text += kBreaks[random() % std::size(kBreaks)];
    }
    return text;
}

std::vector<std::string> ModelLines(const std::string& crlf) {
    std::vector<std::string> lines;
    for (const auto& line : tavrolin::testing::CrLfLines(crlf)) lines.emplace_back(line.text);
    return lines;
}

void ExpectSame(const MemoText& text, const std::string& model, const std::string& when) {
    ASSERT_EQ(text.Size(), model.size()) << when;
    ASSERT_TRUE(text.Copy() == model) << when;
    const std::vector<std::string> lines = ModelLines(model);
    ASSERT_EQ(text.LineCount(), lines.size()) << when;
    for (std::size_t i = 0; i < lines.size(); i += 1 + lines.size() / 50) {
        ASSERT_EQ(text.Piece(LineNumber(i)), lines[i]) << when << ", line " << i;
        ASSERT_EQ(text.PieceOf(text.PieceStart(LineNumber(i))), LineNumber(i)) << when << ", line " << i;
    }
}

TEST(MemoPieces, TheTextOverPiecesMatchesAPlainStringThroughEveryCommand) {
    ScratchFolder folder("tavrolin-pieces");
    std::mt19937 random(20260215);
    PlainDisplay display;
    TMemoLines lines(display);
    lines.SetStreamThreshold(0);  // every batch a view over the text it converted
    MemoText& text = display.text;
    std::string model;
    std::vector<std::string> undone;  // the model of every step that redo brings back
    std::vector<std::string> history{model};
    std::string loaded;  // the file loaded last
    for (int step = 0; step < 400; ++step) {
        const std::string when = "step " + std::to_string(step);
        switch (random() % 10) {
        case 0: {  // a load
            const std::string bytes = RandomLog(random, random() % 300);
            loaded = folder.Write("load-" + std::to_string(step) + ".log", bytes);
            lines.LoadFromFile(loaded);
            model = NormalizeLineBreaks(bytes);
            history.assign(1, model);
            undone.clear();
            break;
        }
        case 1: {  // a batch, its lines measured or converted by its pass
            const LineMeasure measure = [](std::string_view line) {
                return StampConverter(StampOptions{}, RegionalSettings().TimeSep).ConvertedLength(line);
            };
            lines.ConvertAll([](std::string& out, std::string_view line) { AppendConvertedLine(out, line); }, {},
                             random() % 2 == 0 ? measure : LineMeasure{});
            std::string converted;
            for (const std::string& line : ModelLines(model)) {
                AppendConvertedLine(converted, line);
                converted += "\r\n";
            }
            if (converted != model) {
                model = converted;
                history.push_back(model);
                undone.clear();
            }
            break;
        }
        case 2: {  // a save, read back: to another file, or over the loaded one, replaced or in place
            const unsigned target = loaded.empty() ? 0 : random() % 3;
            const std::string path = target == 0 ? folder.Path("saved.log") : loaded;
            if (target == 2) {
                std::filesystem::remove(loaded + ".2");
                std::filesystem::create_hard_link(loaded, loaded + ".2");
            }
            lines.SaveToFile(path);
            ASSERT_EQ(ReadAll(path), model) << when;
            break;
        }
        case 3:
            if (text.CanUndo()) {
                text.Undo();
                undone.push_back(history.back());
                history.pop_back();
                model = history.back();
            }
            break;
        case 4:
            if (text.CanRedo()) {
                text.Redo();
                model = undone.back();
                undone.pop_back();
                history.push_back(model);
            }
            break;
        default: {  // an edit between boundaries
            const std::size_t at = text.BoundaryAtOrBefore(random() % (text.Size() + 1));
            const std::size_t end = text.BoundaryAtOrBefore(std::min(text.Size(), at + random() % 40));
            static const char* const kInserts[] = {"", "a", "\r\n", "12\r\n34", "\xE4\xB8\xAD", "z\r\n\r\n"};
            const std::string inserted = kInserts[random() % std::size(kInserts)];
            if (end == at && inserted.empty()) break;
            text.Replace(at, end - at, inserted, TEditKind::Separate);
            model.replace(at, end - at, inserted);
            history.push_back(model);
            undone.clear();
            break;
        }
        }
        ExpectSame(text, model, when);
    }
}

// Saves over the loaded file, one after another, written in place (the file
// has a second name) or replaced: the loaded bytes stay what the history
// undoes back to, whatever the file holds now.
TEST(MemoPieces, SavesOverTheLoadedFileKeepTheLoadedBytes) {
    const struct {
        const char* what;
        bool firstInPlace;
        bool secondInPlace;
    } cases[] = {
        {"replaced twice", false, false},
        {"in place twice", true, true},
        {"in place, then replaced", true, false},
        {"replaced, then in place", false, true},
    };
    const std::string bytes = "1266822000 a\nb\rc\r\n";
    const std::string loadedText = NormalizeLineBreaks(bytes);
    for (const auto& c : cases) {
        ScratchFolder folder("tavrolin-pieces");
        const std::string path = folder.Write("log.log", bytes);
        PlainDisplay display;
        TMemoLines lines(display);
        lines.LoadFromFile(path);
        lines.WaitLoaded({});
        MemoText& text = display.text;
        const auto save = [&](bool inPlace, const std::string& expected) {
            if (inPlace) {
                std::filesystem::remove(path + ".2");
                std::filesystem::create_hard_link(path, path + ".2");
            }
            // The stretch read last lies in the loaded file, whose bytes the
            // save replaces: the text must not go on reading it there.
            const std::string shown = text.Copy();
            const std::size_t at = shown.size() > 14 ? 14 : 0;
            (void)text.ByteAt(at);
            lines.SaveToFile(path);
            EXPECT_EQ(ReadAll(path), expected) << c.what;
            EXPECT_EQ(text.ByteAt(at), shown[at]) << c.what;
        };
        // The first save is longer than the file was, the second shorter.
        text.Replace(text.Size(), 0, "more\r\nand more\r\n", TEditKind::Separate);
        const std::string longer = loadedText + "more\r\nand more\r\n";
        save(c.firstInPlace, longer);
        text.Replace(0, text.Size(), "z", TEditKind::Separate);
        save(c.secondInPlace, "z");
        EXPECT_EQ(text.Copy(), "z") << c.what;
        text.Undo();
        EXPECT_TRUE(text.Copy() == longer) << c.what;
        text.Undo();
        EXPECT_TRUE(text.Copy() == loadedText) << c.what;
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Address space in use now, in bytes.
std::size_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmSize:")) return std::stoul(line.substr(7)) * 1024;
    return 0;
}

// Indexes the file of `size` bytes at `path` with no more address space than
// the mapping, the worker's stack and a little more need, not the index; ends
// the process with 0 when the load failed as it should, 1 otherwise.
[[noreturn]] void IndexWithLittleMemory(const std::string& path, std::size_t size) {
    const rlim_t limit = AddressSpaceInUse() + size + (std::size_t{24} << 20);
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) _exit(2);
    auto file = FileSource::Open(path);
    file->StartIndexing();
    file->Wait(-1);
    file->Refresh();
    _exit(file->Failed() && !file->Indexed() ? 0 : 1);
}

// A file whose index does not fit in the memory there is (a limit on the
// address space, in a child process) is refused, not the end of the program.
TEST(MemoPieces, AnIndexLargerThanTheMemoryFailsTheLoad) {
    ScratchFolder folder("tavrolin-pieces");
    const std::size_t size = std::size_t{64} << 20;  // as many lines: an index of about 32 MB
    const std::string path = folder.Write("breaks.log", std::string(size, '\n'));
    EXPECT_EXIT(IndexWithLittleMemory(path, size), ::testing::ExitedWithCode(0), "");
}
#else
// AddressSanitizer's own memory cannot live under a limit on the address space.
TEST(MemoPieces, AnIndexLargerThanTheMemoryFailsTheLoad) { GTEST_SKIP() << "not under AddressSanitizer"; }
#endif

TEST(MemoPieces, AnIndexSeesEveryKindOfBreakAsCrLf) {
    ScratchFolder folder("tavrolin-pieces");
    struct Case {
        const char* bytes;
        const char* shown;
    } const cases[] = {
        {"", ""},
        {"a", "a"},
        {"a\n", "a\r\n"},
        {"a\rb", "a\r\nb"},
        {"a\r\n\nb\r", "a\r\n\r\nb\r\n"},
        {"\r\r\n\n\r", "\r\n\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        const auto file = Indexed(folder.Write("breaks.log", c.bytes));
        MemoText text;
        text.AssignSource(file, false);
        EXPECT_EQ(text.Copy(), c.shown) << c.bytes;
    }
}

// The worker reads the file a stretch at a time: breaks and characters cut
// at a stretch's end are read as a whole, whatever the stretch's size.
TEST(MemoPieces, AnIndexReadInStretchesSeesWhatAWholeReadSees) {
    ScratchFolder folder("tavrolin-pieces");
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::size_t longest;
    } const cases[] = {
        {"abcdefg\r\nhijklmn\r\nopq\r", TextEncoding::Utf8, 7},
        {"abcdefg\rhijklmn\r\r\n\n\r", TextEncoding::Utf8, 7},
        {"only LF breaks here\nand\nhere\n\n", TextEncoding::Utf8, 19},
        {"\xE4\xB8\xAD\xE6\x96\x87 abc \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE4\xB8\xAD\nx\xE4\xB8\xAD", TextEncoding::Utf8,
         22},
        // Valid GB18030 too: only a character taken as cut would make it that.
        {"ab \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9",
         TextEncoding::Utf8, 23},
        {"a broken one at the end of a line \xE4\xB8\n", TextEncoding::Gb18030, 36},
        {"\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4 GB18030 \xD6\xD0\r\n\xCE\xC4", TextEncoding::Gb18030, 19},
        {"neither \xFF\xFF\xFF\xFF\n", TextEncoding::Utf8, 12},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Write("stretches.log", c.bytes);
        for (std::size_t size = 8; size <= 20; ++size) {
            auto file = FileSource::Open(path);
            file->SetReadSize(size);
            file->StartIndexing();
            file->Wait(-1);
            file->Refresh();
            MemoText text;
            text.AssignSource(file, false);
            EXPECT_EQ(text.Copy(), NormalizeLineBreaks(c.bytes)) << c.bytes << ", read " << size;
            EXPECT_EQ(file->Encoding(), c.encoding) << c.bytes << ", read " << size;
            EXPECT_EQ(file->LongestLine(), c.longest) << c.bytes << ", read " << size;
        }
    }
}

// Any stretch of the view read at once: the file's own bytes handed on as
// they are, the CR LF of a one-byte break made up, wherever the stretch
// starts and ends (in a line, in a break, across both kinds of break).
TEST(MemoPieces, EveryStretchOfAFileReadsAsTheWholeText) {
    ScratchFolder folder("tavrolin-pieces");
    for (const std::string bytes : {"a\nbb\r\ncc\rd\n\ne", "ab\r\ncd\r\n", "\n\n\r\r", "x\r\ny\nz"}) {
        const auto file = Indexed(folder.Write("stretch.log", bytes));
        const std::string model = NormalizeLineBreaks(bytes);
        ASSERT_EQ(file->Size(), model.size()) << bytes;
        for (std::size_t from = 0; from < model.size(); ++from) {
            for (std::size_t to = from + 1; to <= model.size(); ++to) {
                std::string read;
                file->ForEachRun(from, to, [&](std::string_view run) { read.append(run); });
                EXPECT_EQ(read, model.substr(from, to - from)) << bytes << " [" << from << ", " << to << ")";
            }
        }
    }
}

// Finding in a loaded file: over the CR LF shown for a one-byte break, and
// over a file read as it is (every break CR LF already).
TEST(MemoPieces, FindSeesTheBreaksAsTheListShowsThem) {
    ScratchFolder folder("tavrolin-pieces");
    struct Case {
        const char* bytes;
        const char* needle;
        bool matchCase;
        std::size_t at;
    } const cases[] = {
        {"ab\ncd\r\nef", "b\r\nc", true, 1},   {"ab\ncd\r\nef", "D\r\nE", false, 5},
        {"ab\rcd\ref", "\r\ne", true, 6},      {"ab\r\ncd\r\nef", "B\r\nC", false, 1},
        {"ab\r\ncd\r\nef", "d\r\ne", true, 5}, {"ab\ncd\r\nef", "b\nc", true, FindHit::kNone},
    };
    for (const Case& c : cases) {
        MemoText text;
        text.AssignSource(Indexed(folder.Write("find.log", c.bytes)), false);
        EXPECT_EQ(FindForward(text, c.needle, 0, c.matchCase).at, c.at) << c.bytes << " / " << c.needle;
        EXPECT_EQ(FindBackward(text, c.needle, text.Size(), c.matchCase).at, c.at) << c.bytes << " / " << c.needle;
    }
}

TEST(MemoPieces, TheEncodingIsDecidedOnTheWholeFile) {
    ScratchFolder folder("tavrolin-pieces");
    std::string bytes(200000, 'a');
    bytes += "\n\xD6\xD0\xCE\xC4\n";  // GB18030, far past the first screen
    EXPECT_EQ(Indexed(folder.Write("gb.log", bytes))->Encoding(), TextEncoding::Gb18030);
    EXPECT_EQ(Indexed(folder.Write("utf8.log", "a\n\xE4\xB8\xAD\n"))->Encoding(), TextEncoding::Utf8);
}

TEST(MemoPieces, ACancelledIndexKeepsWholeLinesFoundSoFar) {
    ScratchFolder folder("tavrolin-pieces");
    std::string bytes;
    for (int i = 0; i < 400000; ++i) bytes += "1266822000 a line of a log to be indexed\n";
    const std::string path = folder.Write("long.log", bytes);
    auto file = FileSource::Open(path);
    file->StartIndexing();
    file->Cancel();
    file->Refresh();
    EXPECT_FALSE(file->Indexed());
    MemoText text;
    text.AssignSource(file, false);
    const std::string shown = text.Copy();
    EXPECT_TRUE(shown.size() < NormalizeLineBreaks(bytes).size());
    EXPECT_EQ(NormalizeLineBreaks(bytes).substr(0, shown.size()), shown);
    EXPECT_TRUE(shown.empty() || shown.ends_with("\r\n"));
}

// The loaded file changed by another program, the list still open.
TEST(MemoPieces, TheFileChangingUnderTheListIsToldAndNeverCrashesIt) {
    ScratchFolder folder("tavrolin-pieces");
    std::string bytes;
    for (int i = 0; i < 60000; ++i) bytes += "1266822000 line " + std::to_string(i) + "\n";
    const std::string crlf = NormalizeLineBreaks(bytes);
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
        bool damaged;
    } const cases[] = {
        {"append", [](const std::string& p) { std::ofstream(p, std::ios::app) << "1266822001 more\n"; }, false},
        {"rename", [&](const std::string& p) { std::filesystem::rename(p, p + ".1"); }, false},
        {"delete", [](const std::string& p) { std::filesystem::remove(p); }, false},
        {"truncate", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 1000), 0); }, true},
        {"rewrite",
         [](const std::string& p) {
             const int fd = open(p.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(pwrite(fd, "XXXXXXXX", 8, 0), 8);
             close(fd);
         },
         true},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Write("changing.log", bytes);
        auto file = Indexed(path);
        MemoText text;
        text.AssignSource(file, false);
        c.change(path);
        const FileOffset firstBad = file->CheckFile();
        EXPECT_EQ(firstBad < FileOffset(file->FileSize()), c.damaged) << c.what;
        // Reading every byte must not kill the process, even past a new end.
        const std::string shown = text.Copy();
        if (!c.damaged) {
            EXPECT_TRUE(shown == crlf) << c.what;
            continue;
        }
        const std::size_t keep = file->ViewKeptUpTo(firstBad);
        text.CutSource(file.get(), keep);
        EXPECT_EQ(text.Copy(), crlf.substr(0, keep)) << c.what;
        EXPECT_TRUE(keep == 0 || crlf.substr(0, keep).ends_with("\r\n")) << c.what;
    }
}

// Any break of a block of short lines moved, one place on or back, is told
// when the block is read again, wherever it lies in the block.
TEST(LineIndex, ABreakMovedAnywhereInABlockIsTold) {
    std::string bytes;
    for (int i = 0; i < 200; ++i) bytes += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    for (const LineNumber line : {LineNumber(1), LineNumber(10), LineNumber(62), LineNumber(63), LineNumber(64 + 30)}) {
        for (const int shift : {-1, 1}) {
            LineIndex index(bytes.size() + 1);
            ScanState state;
            ScanBytes(bytes.data(), 0, bytes.size(), true, index, state);
            index.Publish(true);
            index.Refresh();
            index.SetBytes(bytes.data());
            std::string changed = bytes;
            // The LF ending line `line - 1` swapped with the byte next to it.
            const std::size_t lf = static_cast<std::size_t>(index.FileStart(line).value()) - 1;
            std::swap(changed[lf], changed[lf + static_cast<std::size_t>(shift)]);
            index.SetBytes(changed.data());
            ASSERT_EQ(index.FirstMismatch(), FileOffset(std::numeric_limits<std::uint64_t>::max()));
            const FileOffset start = index.FileStart(line);
            EXPECT_LE(index.FirstMismatch(), start) << line << " " << shift;
            // And every line still lies within the file, whatever was read.
            EXPECT_LE(index.FileStart(line + 1) - index.BreakLength(line), FileOffset(bytes.size()))
                << line << " " << shift;
            EXPECT_GE(index.FileStart(line + 1) - index.BreakLength(line), start) << line << " " << shift;
        }
    }
}

// The scan tests 64 bytes at a time: breaks, CR LF pairs, characters and
// buffer ends on either side of those edges index as a plain split of the
// whole text does, whatever the size of the buffers the bytes come in.
TEST(LineIndex, AScanInBuffersOfAnySizeIndexesAsAPlainSplit) {
    const auto repeat = [](std::string_view piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    const std::string a63(63, 'a');
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"LF as a chunk's last byte", repeat(a63 + "\n", 80)},
        {"CR LF cut by a chunk's end", repeat(a63 + "\r\n" + std::string(62, 'b'), 70)},
        {"lone CR as a chunk's last byte", repeat(a63 + "\rb" + std::string(62, 'c'), 70)},
        {"CR LF and LF at the same chunk's end", repeat(std::string(62, 'a') + "\r\n" + a63 + "\n", 40)},
        {"a break on every byte", repeat("\n", 200) + repeat("\r\n", 150) + repeat("\r", 200) + repeat("\n\r", 100)},
        {"lines longer than a chunk", repeat(std::string(200, 'x') + "\n" + std::string(129, 'y') + "\r\n", 70)},
        {"lines too long to be found again", repeat(std::string(70000, 'L') + "\n", 3) + "tail"},
        {"UTF-8 across a chunk's end", repeat(std::string(62, 'a') + "\xE4\xB8\xAD\n" + std::string(60, 'b'), 70)},
        {"a high byte after a chunk's last break",
         repeat("ab\n" + std::string(40, 'c') + "\xC3\xA9" + std::string(40, 'd'), 70)},
        {"a high byte before a chunk's first break", repeat("\xC3\xA9" + std::string(100, 'e') + "\n", 70)},
        {"not UTF-8 after a break late in a chunk",
         repeat(a63 + "\n", 30) + "\n\xD6\xD0\xCE\xC4\n" + repeat(a63 + "\n", 30)},
        {"a stray byte in the last chunk's tail", repeat(a63 + "\n", 30) + "abc\xFF"
                                                                           "def\r"},
        {"a last line with no break", repeat(a63 + "\r\n", 30) + std::string(90, 'z')},
    };
    for (const Case& c : cases) {
        // The model: every line's start and break length, split plainly.
        std::vector<std::uint64_t> starts{0};
        std::vector<unsigned> lengths;
        std::size_t longest = 0;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            if (c.bytes[i] != '\n' && c.bytes[i] != '\r') continue;
            const unsigned length = c.bytes[i] == '\r' && i + 1 < c.bytes.size() && c.bytes[i + 1] == '\n' ? 2 : 1;
            longest = std::max<std::size_t>(longest, i - starts.back());
            starts.push_back(i + length);
            lengths.push_back(length);
            i += length - 1;
        }
        longest = std::max<std::size_t>(longest, c.bytes.size() - starts.back());
        for (const std::size_t readSize : {8UL, 64UL, 65UL, 127UL, 128UL, 200UL, 4096UL, c.bytes.size()}) {
            LineIndex index(c.bytes.size() + 1);
            ScanState state;
            // As the worker reads: each buffer a copy of its bytes alone, so
            // that reading past its end shows under the sanitizers.
            for (std::uint64_t at = 0; at < c.bytes.size();) {
                const std::size_t want = std::min<std::size_t>(readSize, c.bytes.size() - at);
                const std::vector<char> buffer(c.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                               c.bytes.begin() + static_cast<std::ptrdiff_t>(at + want));
                const std::uint64_t next = ScanBytes(buffer.data(), at, want, at + want == c.bytes.size(), index,
                                                     state);
                ASSERT_FALSE(state.tooLong) << c.what;
                ASSERT_LE(next, at + want) << c.what;
                ASSERT_GT(next, at) << c.what;
                at = next;
            }
            index.Publish(true);
            index.Refresh();
            index.SetBytes(c.bytes.data());
            const std::string when = std::string(c.what) + ", read " + std::to_string(readSize);
            ASSERT_EQ(index.Starts(), starts.size()) << when;
            std::uint64_t shortBreaks = 0;
            for (std::size_t k = 0; k < starts.size(); ++k) {
                ASSERT_EQ(index.FileStart(LineNumber(k)), FileOffset(starts[k])) << when << ", line " << k;
                ASSERT_EQ(index.ViewStart(LineNumber(k)), ViewOffset(starts[k] + shortBreaks))
                    << when << ", line " << k;
                if (k < lengths.size()) {
                    ASSERT_EQ(index.BreakLength(LineNumber(k)), lengths[k]) << when << ", line " << k;
                    shortBreaks += lengths[k] == 1;
                }
            }
            EXPECT_EQ(index.FirstMismatch(), FileOffset(std::numeric_limits<std::uint64_t>::max())) << when;
            EXPECT_EQ(std::max<std::size_t>(state.longest, c.bytes.size() - state.lineStart), longest) << when;
            EXPECT_EQ(state.utf8, IsValidUtf8(c.bytes)) << when;
        }
    }
}

// A large file's mapping is unmapped on a thread of its own once its source
// goes: it does leave the process, not only the list.
TEST(FileSource, ALargeFilesMappingLeavesTheProcessWhenItsSourceGoes) {
    ScratchFolder folder("tavrolin-unmap");
    std::string bytes;
    while (bytes.size() < (std::size_t{64} << 20)) bytes += "1266822000 a line of a large log\n";
    const std::string path = folder.Write("large.log", bytes);
    const auto mapped = [&] {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.ends_with(path)) return true;
        return false;
    };
    {
        const auto file = Indexed(path);
        ASSERT_TRUE(file->Indexed());
        ASSERT_TRUE(mapped());
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mapped() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(mapped());
}

// With the UTF-8 check on a thread beside the scan, each read into a buffer
// of its own that the scan then reads into again: characters and bad bytes
// on either side of a buffer's or a 32-byte vector's edge, and a file that is
// ASCII but for its last byte, tell the encoding as a check of the whole
// file does, and index every line.
TEST(LineIndex, TheCheckBesideTheScanTellsUtf8AsTheWholeFileIs) {
    const std::string a31(31, 'a'), a63(63, 'a');
    const std::string zhong = "\xE4\xB8\xAD";  // 中
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"a three-byte character across a 32-byte edge", a31 + zhong + "\n" + a63 + zhong + "\n"},
        {"a four-byte character across a 64-byte edge", std::string(62, 'a') + emoji + "\n" + a63 + "\n"},
        {"Chinese lines throughout",
         [&] {
             std::string text;
             for (int i = 0; i < 300; ++i)
                 text.append(std::to_string(i)).append(" ").append(zhong).append(zhong).append("\n");
             return text;
         }()},
        {"a lead byte then ASCII at a 32-byte edge", a31 + "\xE4" + "a\n" + a63 + "\n"},
        {"a continuation alone at a 64-byte edge", a63 + "\x80\n" + a63 + "\n"},
        {"a character cut by a break", a63 + "\xE4\xB8\n" + a63 + "\n"},
        {"ASCII but for its last byte, a lead byte", std::string(500, 'a') + "\n" + a63 + "\xE4"},
        {"ASCII but for its last byte, a continuation", std::string(500, 'a') + "\n" + a63 + "\x80"},
        {"ASCII but for its last byte, GB18030's half", std::string(500, 'a') + "\n" + a63 + "\xD6"},
        {"ASCII but for its last character, whole", std::string(500, 'a') + "\n" + a63 + zhong},
        {"GB18030 text late in the file", std::string(700, 'a') + "\n\xD6\xD0\xCE\xC4\n" + a63 + "\n"},
        {"a surrogate at an edge", a63 + "\xED\xA0\x80\n"},
    };
    for (const Case& c : cases) {
        std::size_t breaks = 0;
        for (const char byte : c.bytes) breaks += byte == '\n';
        for (const std::size_t readSize : {8UL, 31UL, 32UL, 33UL, 64UL, 65UL, 4096UL}) {
            const std::string when = std::string(c.what) + ", read " + std::to_string(readSize);
            LineIndex index(c.bytes.size() + 1);
            IndexScan scan(index, c.bytes.size());
            scan.SetReadSize(readSize);
            scan.SetCheckAsideFrom(0);
            // Each read a copy of its bytes alone, into the buffer it is given,
            // so that a check reading a buffer read into again shows.
            const auto read = [&](FileOffset at, std::size_t length, std::vector<char>& buffer) {
                buffer.assign(c.bytes.begin() + static_cast<std::ptrdiff_t>(at.value()),
                              c.bytes.begin() + static_cast<std::ptrdiff_t>(at.value() + length));
                return static_cast<const char*>(buffer.data());
            };
            const std::atomic<bool> stop{false};
            ASSERT_TRUE(scan.Run(read, stop, [](std::uint64_t, bool) {})) << when;
            index.Refresh();
            EXPECT_EQ(scan.Utf8(), IsValidUtf8(c.bytes)) << when;
            EXPECT_EQ(index.Starts(), breaks + 1) << when;
        }
    }
}

// The starts of short lines are found again in the file when they are read:
// a break moved by a rewrite of the same size, where no sample looks, is
// then told like any other change, and the lines read meanwhile stay whole.
TEST(MemoPieces, ABreakMovedWhereNoSampleLooksIsToldWhenItsLinesAreRead) {
    ScratchFolder folder("tavrolin-pieces");
    std::string bytes;
    for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) bytes += "1266822000 line " + std::to_string(i) + "\n";
    const std::string crlf = NormalizeLineBreaks(bytes);
    const std::string path = folder.Write("moved.log", bytes);
    auto file = Indexed(path);
    MemoText text;
    text.AssignSource(file, false);
    const std::size_t moved = bytes.find('\n', std::size_t{3} << 19);  // halfway into the second sampled block
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const char swapped[] = {bytes[moved + 1], '\n'};
    ASSERT_EQ(pwrite(fd, swapped, 2, static_cast<off_t>(moved)), 2);
    close(fd);
    ASSERT_EQ(file->CheckFile(), FileOffset(file->FileSize())) << "the samples see the change";

    const std::string shown = text.Copy();
    EXPECT_EQ(shown.size(), text.Size());
    EXPECT_EQ(shown.substr(0, moved), crlf.substr(0, moved));
    const FileOffset firstBad = file->CheckFile();
    EXPECT_LE(firstBad, FileOffset(moved));
    const std::size_t keep = file->ViewKeptUpTo(firstBad);
    EXPECT_GT(keep, 0U);
    text.CutSource(file.get(), keep);
    EXPECT_EQ(text.Copy(), crlf.substr(0, keep));
}

// The batch of a large list reads the loaded file again whenever its lines
// are read: a file cut or written over after the batch is told as before,
// and the batch's lines made from bytes no longer there go with them.
TEST(MemoPieces, ABatchResultIsCutWithTheFileItWasMadeFrom) {
    ScratchFolder folder("tavrolin-pieces");
    std::string bytes;
    for (int i = 0; bytes.size() < (std::size_t{3} << 19); ++i) bytes += "1266822000 line " + std::to_string(i) + "\n";
    const std::string crlf = NormalizeLineBreaks(bytes);
    // A head the batch would stop at: one written over the file after it
    // must not stop a read of the list.
    const LineConverter convert = [](std::string& out, std::string_view line) {
        if (line.starts_with("0x")) throw EConvertError("stop");
        AppendConvertedLine(out, line);
    };
    const auto converted = [&](std::size_t lines) {
        std::string out;
        const std::vector<std::string> all = ModelLines(crlf);
        for (std::size_t i = 0; i < lines; ++i) {
            convert(out, all[i]);
            out += "\r\n";
        }
        return out;
    };
    const std::size_t midLine = bytes.find('\n', bytes.size() / 2) + 1;
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
        bool told;
        std::ptrdiff_t firstBad;  // the file's first offset no longer trusted, when told
    } const cases[] = {
        {"append", [](const std::string& p) { std::ofstream(p, std::ios::app) << "1266822001 more\n"; }, false, 0},
        {"rename", [](const std::string& p) { std::filesystem::rename(p, p + ".1"); }, false, 0},
        {"truncate in the second check block",
         [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), (std::size_t{1} << 20) + 5000), 0); }, true,
         std::ptrdiff_t{1} << 20},
        {"rewrite at the start",
         [](const std::string& p) {
             const int fd = open(p.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(pwrite(fd, "XXXXXXXX", 8, 0), 8);
             close(fd);
         },
         true, 0},
        // Where no sample looks and no break moves: not told, but the lines
        // made of it are read without an error, at the length measured.
        {"a head rewritten to one the batch stops at",
         [&](const std::string& p) {
             const int fd = open(p.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(pwrite(fd, "0x12345678", 10, static_cast<off_t>(midLine)), 10);
             close(fd);
         },
         false, 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Write("changing.log", bytes);
        PlainDisplay display;
        TMemoLines lines(display);
        lines.SetStreamThreshold(0);
        lines.LoadFromFile(path);
        lines.WaitLoaded({});
        lines.ConvertAll(convert, {});
        const std::string whole = converted(ModelLines(crlf).size());
        ASSERT_TRUE(display.text.Copy() == whole) << c.what;
        c.change(path);
        std::string shown;
        ASSERT_NO_THROW(shown = display.text.Copy()) << c.what;
        EXPECT_EQ(shown.size(), whole.size()) << c.what;
        const std::vector<std::string> told = lines.CheckFiles(true);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{path} : std::vector<std::string>{}) << c.what;
        if (!c.told) {
            EXPECT_EQ(display.text.Size(), whole.size()) << c.what;
            continue;
        }
        // What is kept is the batch's lines of the file's lines still as loaded.
        const std::string kept = display.text.Copy();
        const std::size_t keptLines = ModelLines(kept).size();
        EXPECT_TRUE(kept == converted(keptLines)) << c.what;
        // The lines wholly before the first check block found changed.
        EXPECT_EQ(keptLines, static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + c.firstBad, '\n')))
            << c.what;
        if (keptLines == 0) continue;
        // The history went with the first cut: the file is still watched
        // through the lines kept, and the next change is told too.
        ASSERT_EQ(truncate(path.c_str(), 0), 0);
        EXPECT_EQ(lines.CheckFiles(true), std::vector<std::string>{path}) << c.what;
        EXPECT_EQ(display.text.Size(), 0U) << c.what;
    }
}

// Converted and saved back over the loaded file written in place (it has a
// second name): the save reads the file's old bytes through the batch's view,
// never the bytes it has written.
TEST(MemoPieces, ABatchSavedInPlaceOverItsFileReadsTheLoadedBytes) {
    ScratchFolder folder("tavrolin-pieces");
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += "1266822000 line " + std::to_string(i) + "\n";
    const std::string path = folder.Write("log.log", bytes);
    std::filesystem::create_hard_link(path, path + ".2");
    PlainDisplay display;
    TMemoLines lines(display);
    lines.SetStreamThreshold(0);
    lines.LoadFromFile(path);
    lines.WaitLoaded({});
    lines.ConvertAll([](std::string& out, std::string_view line) { AppendConvertedLine(out, line); }, {});
    const std::string converted = display.text.Copy();
    ASSERT_NE(converted, NormalizeLineBreaks(bytes));
    lines.SaveToFile(path);
    EXPECT_TRUE(ReadAll(path) == converted);
    EXPECT_TRUE(display.text.Copy() == converted);
    display.text.Undo();
    EXPECT_TRUE(display.text.Copy() == NormalizeLineBreaks(bytes));
}

// The batch's view read every way the list reads: whole, line by line, byte by
// byte out of order (blocks made again after others pushed them out), over
// blocks of 64 short lines and blocks cut short by long lines.
TEST(MemoPieces, ABatchViewReadsAsTheConvertedText) {
    const auto repeat = [](std::size_t count, const std::string& line) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += line;
        return text;
    };
    const std::string longLine = "1266822000 " + std::string(300000, 'L') + "\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"short lines", repeat(1000, "1266822000 a\n")},
        {"long lines among short ones", repeat(3, repeat(100, "1266822001 b\n") + longLine + longLine)},
        {"a last line without a break", repeat(130, "1266822002 c\n") + "1266822003 end"},
        {"one long line", std::string(longLine, 0, longLine.size() - 1)},
        {"lines no batch changes", repeat(200, "no stamp\r\n")},
    };
    std::mt19937 random(7);
    for (const auto& c : cases) {
        ScratchFolder folder("tavrolin-pieces");
        for (const bool fromFile : {false, true}) {
            const std::string when = std::string(c.what) + (fromFile ? ", from a file" : ", in memory");
            PlainDisplay display;
            TMemoLines lines(display);
            lines.SetStreamThreshold(0);
            if (fromFile) {
                lines.LoadFromFile(folder.Write("log.log", c.text));
                lines.WaitLoaded({});
            } else {
                lines.SetText(c.text);
            }
            lines.ConvertAll([](std::string& out, std::string_view line) { AppendConvertedLine(out, line); }, {});
            std::string model;
            for (const std::string& line : ModelLines(NormalizeLineBreaks(c.text))) {
                AppendConvertedLine(model, line);
                model += "\r\n";
            }
            const MemoText& text = display.text;
            ExpectSame(text, model, when);
            for (int i = 0; i < 2000; ++i) {
                const std::size_t at = random() % model.size();
                ASSERT_EQ(text.ByteAt(at), model[at]) << when << ", byte " << at;
            }
        }
    }
}

// A large list's batch measures runs of lines on several threads: its view
// must read as the lines converted one after another, wherever the runs cut
// the pieces, and an error must stop it at the first failing line in the
// text's order, whichever thread meets it first, with progress up to the
// line before.
TEST(MemoPieces, ABatchPassOnSeveralThreadsMeasuresAsOneThreadDoes) {
    static const StampConverter rule(StampOptions{}, RegionalSettings().TimeSep);
    const LineConverter convert = [](std::string& out, std::string_view line) { AppendConvertedLine(out, line); };
    const LineMeasure measure = [](std::string_view line) {
        if (line.starts_with("STOP")) throw EConvertError(std::string(line));
        return rule.ConvertedLength(line);
    };
    std::mt19937 random(11);
    const auto makeLog = [&](std::size_t lines, const std::vector<std::size_t>& stops) {
        static const char* const kLines[] = {"1266822000 a",           "no stamp", " 123456789", "", "0x1f head",
                                             "\xE4\xB8\xAD 1266822000"};
        static const char* const kBreaks[] = {"\n", "\r\n", "\r"};
        std::string bytes;
        for (std::size_t i = 0; i < lines; ++i) {
            if (std::find(stops.begin(), stops.end(), i) != stops.end()) {
                bytes += "STOP " + std::to_string(i);
            } else {
                bytes += kLines[random() % std::size(kLines)];
                if (random() % 20000 == 0) bytes.append(300000, 'L');
            }
            bytes += kBreaks[random() % std::size(kBreaks)];
        }
        return bytes + "1266822009 last";
    };
    const struct {
        const char* what;
        bool fromFile;
        bool edited;  // pieces of typed text among the file's, lines across them
        std::vector<std::size_t> stops;
    } cases[] = {
        {"a loaded file", true, false, {}},
        {"a loaded file with edits", true, true, {}},
        {"a list in memory", false, false, {}},
        // The later one early in its run of lines, the first late in its
        // own: on enough threads the later one is met first.
        {"two lines that stop it", true, false, {203000, 130000}},
        {"its first line stops it", true, false, {0, 140000}},
    };
    for (const auto& c : cases) {
        ScratchFolder folder("tavrolin-pieces");
        const std::string bytes = makeLog(300000, c.stops);
        PlainDisplay display;
        TMemoLines lines(display);
        lines.SetStreamThreshold(0);
        if (c.fromFile) {
            lines.LoadFromFile(folder.Write("log.log", bytes));
            lines.WaitLoaded({});
        } else {
            lines.SetText(bytes);
        }
        MemoText& text = display.text;
        std::string model = NormalizeLineBreaks(bytes);
        if (c.edited) {
            for (const std::size_t at : {std::size_t{3}, model.size() / 3, model.size() / 2 + 7, model.size() - 2}) {
                const std::size_t boundary = text.BoundaryAtOrBefore(at);
                text.Replace(boundary, 0, "1266822001 x\r\nyz", TEditKind::Separate);
                model.insert(boundary, "1266822001 x\r\nyz");
            }
        }
        ASSERT_TRUE(text.Copy() == model) << c.what;
        std::vector<std::size_t> progress;
        const auto record = [&](std::size_t line) { progress.push_back(line); };
        if (!c.stops.empty()) {
            // The first line that stops it, as the list counts lines (a CR
            // before an empty line's LF is one break).
            const std::vector<std::string> all = ModelLines(model);
            const auto first = static_cast<std::size_t>(
                std::find_if(all.begin(), all.end(), [](const std::string& line) { return line.starts_with("STOP"); }) -
                all.begin());
            ASSERT_LT(first, all.size());
            try {
                lines.ConvertAll(convert, record, measure);
                ADD_FAILURE() << c.what << ": no error";
            } catch (const EConvertError& error) {
                EXPECT_EQ(std::string(error.what()), all[first]) << c.what;
            }
            EXPECT_TRUE(text.Copy() == model) << c.what << ": changed";
            EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [&](std::size_t line) { return line < first; }))
                << c.what << ": progress past the line that stops it";
            if (first > 0) {
                ASSERT_FALSE(progress.empty()) << c.what;
                EXPECT_EQ(progress.back(), first - 1) << c.what;
            }
            continue;
        }
        lines.ConvertAll(convert, record, measure);
        std::string converted;
        for (const std::string& line : ModelLines(model)) {
            AppendConvertedLine(converted, line);
            converted += "\r\n";
        }
        ExpectSame(text, converted, c.what);
        ASSERT_FALSE(progress.empty()) << c.what;
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << c.what;
        EXPECT_EQ(progress.back(), text.LineCount() - 1) << c.what;
    }
}

// Lines of megabytes, each read once: the view keeps a few of the blocks it
// made, not all of them.
TEST(MemoPieces, ABatchViewOfLongLinesKeepsFewOfThemInMemory) {
    ScratchFolder folder("tavrolin-pieces");
    std::string bytes;
    for (int i = 0; i < 10; ++i) bytes += "1266822000 " + std::string(std::size_t{3} << 20, 'L') + "\n";
    PlainDisplay display;
    TMemoLines lines(display);
    lines.SetStreamThreshold(0);
    lines.LoadFromFile(folder.Write("long.log", bytes));
    lines.WaitLoaded({});
    lines.ConvertAll([](std::string& out, std::string_view line) { AppendConvertedLine(out, line); }, {});
    const MemoText& text = display.text;
    ASSERT_EQ(text.LineCount(), 10U);
    for (std::size_t line = 0; line < 10; ++line) EXPECT_EQ(text.ByteAt(text.PieceStart(LineNumber(line)) + 4), '-');
    EXPECT_LT(text.MemoryBytes(), std::size_t{12} << 20);
}

}  // namespace
}  // namespace tavrolin::toolkit
