#pragma once
// `quarn --help`: the whole manual on one screenful or two. It is written as a manual page is
// (a name line, then sections in capitals: USAGE, COMMANDS, DEVICE, FILES, OPTIONS, PROGRESS
// AND STOPPING, EXIT STATUS, EXAMPLES; each option as "  --name ARG  what it does"), so that
// the page quarn.1 can be made from it section by section.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

std::string HelpText();
// `quarn VERB --help`, `quarn help VERB`: the verb's usage, its paragraph and the entries of
// `options` (as "-d", "--format") of the manual.
std::string VerbHelpText(std::string_view verb, std::string_view description,
                         const std::vector<std::string>& options);
std::string UsageLine();  // the short reminder after a usage error

}  // namespace cli
