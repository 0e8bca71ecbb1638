// quarn's options are defined once, in its parser. The manual page, the bash completion and the
// help (the manual and each command's own) are held to that definition both ways: every option
// a command takes is described and completed for it, and none of them names an option that does
// not exist.

#include "platform/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/help_text.h"

namespace {

std::string SourceFile(const std::string& path) {
    std::ifstream in(std::string(QUARNEL_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual page as it reads: roff's "\-" is a hyphen.
std::string ManualPage() {
    return std::regex_replace(SourceFile("packaging/man/quarn.1"), std::regex(R"(\\-)"), "-");
}

// The completion's code, without its comments.
std::string CompletionCode() {
    std::istringstream lines(SourceFile("packaging/quarn.bash-completion"));
    std::string code;
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(' ') == std::string::npos || line[line.find_first_not_of(' ')] != '#')
            code += line + "\n";
    return code;
}

// The long options a text names ("--sim-part", not "--" alone).
std::set<std::string> LongOptionsIn(const std::string& text) {
    std::set<std::string> found;
    const std::regex option("--[a-z][a-z0-9-]*[a-z0-9]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// Whether `text` names `option` as a word of its own ("-d" is not the start of "-dx").
bool Names(const std::string& text, const std::string& option) {
    return std::regex_search(text, std::regex("(^|[^a-z0-9-])" + option + "($|[^a-z0-9-])"));
}

// What the installed completion offers after `words` and a "-" being typed.
std::vector<std::string> Completion(const std::vector<std::string>& words) {
    std::string line = "quarn";
    for (const auto& w : words) line += " " + w;
    const std::string script = "source '" + std::string(QUARNEL_SOURCE_DIR) +
                               "/packaging/quarn.bash-completion'; COMP_WORDS=(" + line +
                               " -); COMP_CWORD=" + std::to_string(words.size() + 1) +
                               "; _quarn; printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::FILE* bash =
        ::popen(("bash -c \"" + std::regex_replace(script, std::regex("[\"$]"), "\\$&") + "\"").c_str(), "r");
    std::vector<std::string> offered;
    if (!bash) return offered;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, bash)) {
        std::string word(buffer);
        while (!word.empty() && word.back() == '\n') word.pop_back();
        if (!word.empty()) offered.push_back(word);
    }
    ::pclose(bash);
    return offered;
}

// The options every program of the suite takes (--port, --trace, --sim-...), as their parser
// documents them.
std::set<std::string> SharedOptions() { return LongOptionsIn(platform::OptionsHelp("quarn")); }

std::set<std::string> AllDefined() {
    std::set<std::string> all = SharedOptions();
    for (const auto& command : cli::DefinedOptions())
        all.insert(command.options.begin(), command.options.end());
    return all;
}

// Each command's help as `quarn VERB --help` prints it.
std::string VerbHelp(const std::string& verb) {
    const cli::CommandLine line = cli::ParseCommandLine({verb, "--help"});
    return cli::VerbHelpText(line.helpVerb, line.helpDescription, line.helpOptions);
}

TEST(QuarnOptions, EveryDefinedOptionIsDescribedAndCompletedForItsCommand) {
    const std::string manual = ManualPage();
    const std::string help = cli::HelpText();
    const auto defined = cli::DefinedOptions();
    ASSERT_FALSE(defined.empty());
    const std::vector<std::string>& everyCommand = defined.front().options;
    const auto topLevel = Completion({});
    for (const std::string& option : everyCommand) {
        EXPECT_TRUE(Names(manual, option)) << option << " is not in quarn.1";
        EXPECT_TRUE(Names(help, option)) << option << " is not in --help";
        EXPECT_NE(std::find(topLevel.begin(), topLevel.end(), option), topLevel.end())
            << option << " is not completed before a command";
    }
    for (auto command = defined.begin() + 1; command != defined.end(); ++command) {
        const std::string verbHelp = VerbHelp(command->verb);
        const auto offered = Completion({command->verb});
        std::vector<std::string> options = command->options;
        for (const std::string& option : everyCommand)
            if (option != "--version") options.push_back(option);
        for (const std::string& option : options) {
            EXPECT_TRUE(Names(manual, option)) << option << " (" << command->verb << ") is not in quarn.1";
            EXPECT_TRUE(Names(verbHelp, option))
                << option << " is not in quarn " << command->verb << " --help";
            EXPECT_NE(std::find(offered.begin(), offered.end(), option), offered.end())
                << option << " is not completed after " << command->verb;
        }
    }
}

TEST(QuarnOptions, NothingNamesAnOptionThatDoesNotExist) {
    const std::set<std::string> all = AllDefined();
    const std::set<std::string> shared = SharedOptions();
    for (const auto& [what, text] : {std::pair<std::string, std::string>{"quarn.1", ManualPage()},
                                     std::pair<std::string, std::string>{"--help", cli::HelpText()},
                                     std::pair<std::string, std::string>{"the completion", CompletionCode()}})
        for (const std::string& option : LongOptionsIn(text))
            EXPECT_TRUE(all.count(option)) << what << " names " << option << ", which quarn does not take";

    // Each command is offered its own options, those of every command and the programmer's only.
    const auto defined = cli::DefinedOptions();
    for (auto command = defined.begin() + 1; command != defined.end(); ++command) {
        std::set<std::string> takes(command->options.begin(), command->options.end());
        takes.insert(defined.front().options.begin(), defined.front().options.end());
        for (const std::string& offered : Completion({command->verb}))
            EXPECT_TRUE(takes.count(offered) || shared.count(offered))
                << offered << " is completed after " << command->verb << ", which does not take it";
        const std::string verbHelp = VerbHelp(command->verb);
        const auto section = verbHelp.substr(verbHelp.find("\nOPTIONS\n"));
        for (const std::string& option : LongOptionsIn(section.substr(0, section.find("\n\n", 1))))
            EXPECT_TRUE(takes.count(option)) << "quarn " << command->verb << " --help names " << option;
    }
}

// Every line of the manual and of each command's help fits 95 columns.
TEST(QuarnOptions, HelpLinesFitTheUsualWidth) {
    std::vector<std::pair<std::string, std::string>> texts{{"--help", cli::HelpText()}};
    for (const auto& command : cli::DefinedOptions())
        if (!command.verb.empty()) texts.emplace_back(command.verb + " --help", VerbHelp(command.verb));
    for (const auto& [what, text] : texts) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 95u) << what << ": " << line;
    }
}

}  // namespace
