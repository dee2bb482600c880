// Blocks written on the writer's thread: every byte once and in order,
// whatever the sizes added, and the writer's error reaches the caller.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tavrolin/errors.h"
#include "tavrolin/write_behind.h"

namespace tavrolin {
namespace {

TEST(WriteBehind, WritesEveryByteInOrder) {
    const struct {
        std::size_t block;
        std::vector<std::size_t> adds;  // sizes of the Add calls, in turn
    } cases[] = {
        {1, {0, 1, 5, 2}},
        {7, {3, 4, 7, 20, 1}},
        {4096, {100, 5000, 4096, 12000, 0, 3}},
        {1 << 20, {10, 20}},  // never full: all written by Finish
    };
    for (const auto& c : cases) {
        std::string written;
        std::size_t calls = 0;
        std::string expected;
        {
            WriteBehind writer(
                [&](std::string_view bytes) {
                    EXPECT_LE(bytes.size(), c.block);
                    written.append(bytes);
                    ++calls;
                },
                c.block);
            char next = 'a';
            for (const std::size_t size : c.adds) {
                std::string bytes;
                for (std::size_t i = 0; i < size; ++i, next = next == 'z' ? 'a' : static_cast<char>(next + 1)) bytes += next;
                writer.Add(bytes);
                expected += bytes;
            }
            writer.Finish();
            EXPECT_EQ(written, expected) << "block " << c.block;  // before the writer is gone
        }
        EXPECT_EQ(calls, (expected.size() + c.block - 1) / c.block) << "block " << c.block;
    }
}

// A write that fails is thrown by the next call that waits for the writer,
// and nothing after it is written.
TEST(WriteBehind, TheWritersErrorReachesTheCaller) {
    std::string written;
    WriteBehind writer(
        [&](std::string_view bytes) {
            if (bytes.find('x') != std::string_view::npos) throw EWriteError("Stream write error", 28);
            written.append(bytes);
        },
        4);
    writer.Add("abcd");
    writer.Add("exyz");
    EXPECT_THROW(
        {
            for (int i = 0; i < 100; ++i) writer.Add("more");
            writer.Finish();
        },
        EWriteError);
    EXPECT_EQ(written, "abcd");
}

}  // namespace
}  // namespace tavrolin
