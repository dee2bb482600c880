// The manual page of tavrolin-cli kept in step with its --help: the same
// options, the same version.

#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "cli_process.h"

namespace {

using namespace tavrolin::testing;

// Every option word ("-o", "--to-unix") of a text, with roff's "\-" read as "-".
std::set<std::string> OptionsIn(std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    for (std::size_t at; (at = text.find("\\fB")) != std::string::npos;) text.erase(at, 3);
    std::set<std::string> options;
    const std::regex option(R"((^|[\s\[|(])(--?[a-zA-Z][a-z-]*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        options.insert((*it)[2].str());
    return options;
}

// The text of the page's section `name`, up to the next section.
std::string Section(const std::string& page, const std::string& name) {
    const std::size_t start = page.find(".SH " + name + "\n");
    if (start == std::string::npos) return {};
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ManualPage, NamesTheOptionsOfHelpAndItsVersion) {
    const std::string page = ReadFile(TAVROLIN_SOURCE_DIR "/docs/man/tavrolin-cli.1");
    ASSERT_FALSE(page.empty());
    const RunResult help = RunCli({"--help"});
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> inHelp = OptionsIn(help.out);
    const std::set<std::string> inPage = OptionsIn(Section(page, "SYNOPSIS") + Section(page, "OPTIONS"));
    EXPECT_EQ(inPage, inHelp);
    EXPECT_TRUE(inHelp.count("--to-unix") && inHelp.count("-V")) << "the option pattern finds nothing";
    EXPECT_NE(page.find("\"tavrolin " TAVROLIN_VERSION "\""), std::string::npos);
}

}  // namespace
