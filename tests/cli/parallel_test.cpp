// tavrolin-cli is a line filter: a file cut into parts at line ends, each
// part converted on its own, joins into what one run over the whole gives.
// GNU parallel's --pipepart is such a cutter.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "log_sample.h"

namespace {

using namespace tavrolin::testing;

TEST_F(CliTest, PartsConvertedApartJoinIntoTheWholeRun) {
    if (std::system("parallel --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
    // Lines of equal length, so that some parts start right at a stamp head;
    // and lines of every length, so that others start inside a line.
    std::string even;
    for (int i = 0; i < 1500; ++i) even += std::to_string(1266822000 + i) + " line of a steady log\r\n";
    struct Case {
        const char* name;
        std::string log;
        std::vector<const char*> blocks;  // a few dozen parts in all: each is a process
    };
    const Case cases[] = {
        {"a stamp at every part's start", even, {"2000", "7k"}},
        {"parts starting anywhere", MakeLogSample(13, 3000, true), {"16k", "64k"}},
    };
    for (const auto& c : cases) {
        const fs::path log = Put("log", c.log);
        const RunResult whole = RunCli({log.string()});
        ASSERT_EQ(whole.status, 0) << whole.err;
        for (const char* block : c.blocks) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + block);
            const fs::path joined = dir_ / "joined";
            const std::string command = std::string("parallel --will-cite --pipepart -a '") + log.string() +
                                        "' --block " + block + " -k '" TAVROLIN_CLI_PATH "' > '" + joined.string() +
                                        "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            EXPECT_TRUE(ReadFile(joined) == whole.out);
        }
    }
}

}  // namespace
