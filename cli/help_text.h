#pragma once
// `quarn --help`: the whole manual on one screenful or two. It is written as a manual page is
// (a name line, then sections in capitals: USAGE, COMMANDS, DEVICE, FILES, OPTIONS, PROGRESS
// AND STOPPING, EXIT STATUS, EXAMPLES; each option as "  --name ARG  what it does"), so that
// the page quarn.1 can be made from it section by section.

#include <string>

namespace cli {

std::string HelpText();
std::string UsageLine();  // the short reminder after a usage error

}  // namespace cli
