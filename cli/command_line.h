#pragma once
// quarn's command line: the commands and their options (CLI11), and the options every program
// of the suite shares (--port, --trace, --sim-…), which are taken out first and handed to the
// suite's own parser, so they mean what they mean everywhere.

#include <optional>
#include <string>
#include <vector>

#include "cli/invocation.h"

namespace cli {

struct CommandLine {
    std::optional<Invocation> invocation;
    bool help = false;
    std::string helpVerb;                  // the verb of `quarn VERB --help` or `quarn help VERB`
    std::string helpDescription;           // its one line
    std::vector<std::string> helpOptions;  // its options, as "-d" and "--device"
    bool version = false;
    bool simList = false;
    bool json = false;  // --json was given (also on a line that did not parse)
    std::string error;  // a usage error
};

// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The shared options' arguments split from the rest: each --port, --trace and --sim-… option
// with its value (the next argument where it has no '='); the others in order. Arguments after
// "--" stay with the rest.
struct SplitArguments {
    std::vector<std::string> shared;
    std::vector<std::string> rest;
};
SplitArguments SplitSharedOptions(const std::vector<std::string>& args);

const char* VerbWord(Verb verb);

// The options as the parser defines them, as they are typed ("-d", "--device"): first, under
// an empty verb, those every command takes (before or after it), then each command's own.
// The help of each command is cut from the manual by these; tests hold the manual page and the
// completion to them.
struct CommandOptions {
    std::string verb;
    std::vector<std::string> options;
};
std::vector<CommandOptions> DefinedOptions();

}  // namespace cli
