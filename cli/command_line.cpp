/*
 * Parses quarn's arguments in two stages. SplitSharedOptions first takes out the suite-wide
 * options and their values for platform::ParseOptions. The first plain word is then checked
 * against VerbTable, so a mistyped command gets a suggestion instead of CLI11's message. A
 * Definition builds the CLI11 app, whose options write straight into its Invocation and members.
 * After the parse, ParseCommandLine copies help, version and the parsed subcommand's values into a
 * CommandLine. DefinedOptions builds its own Definition, so the names it reports are the ones the
 * parser accepts.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/device_lookup.h"

namespace cli {

namespace {

// The "sim-" test is a prefix match, so any name beginning with it, such as "sim-list", is shared.
bool IsSharedName(std::string_view name) {
    return name == "port" || name == "trace" || name.rfind("sim-", 0) == 0;
}

// Ties each Verb to its typed word and help line. VerbTable's order is the order the subcommands
// are added and the order UnknownVerb lists them.
struct Verbs {
    Verb verb;
    const char* word;
    const char* description;
};

// clang-format off
constexpr Verbs VerbTable[] = {
    {Verb::List,   "list",   "List the devices"},
    {Verb::Info,   "info",   "Show one device"},
    {Verb::Id,     "id",     "Read the chip's identification bytes"},
    {Verb::Read,   "read",   "Read the chip into a file"},
    {Verb::Write,  "write",  "Write a file into the chip and verify it"},
    {Verb::Verify, "verify", "Compare the chip with a file"},
    {Verb::Blank,  "blank",  "Check that the chip is blank"},
    {Verb::Erase,  "erase",  "Erase the chip"},
    {Verb::Status, "status", "Read a 1-Wire part's status memory"},
    {Verb::Serial, "serial", "Read a 1-Wire part's registration number"},
    {Verb::WireList, "wire-list", "List the 1-Wire parts on the line"},
};
// clang-format on

}  // namespace

// Linear search of VerbTable; a Verb that is not in the table gives the empty string.
const char* VerbWord(Verb verb) {
    for (const auto& v : VerbTable)
        if (v.verb == verb) return v.word;
    return "";
}

// Keeps the order of each side. Only the long form "--name" or "--name=value" is recognised; a
// single-dash argument always stays in rest.
SplitArguments SplitSharedOptions(const std::vector<std::string>& args) {
    SplitArguments split;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--" and everything after it go to rest as they are, so a shared name after "--" is not
        // taken out.
        if (arg == "--") {
            split.rest.insert(split.rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        // The name runs from after "--" up to '=' or to the end: "--port=378" gives "port". With
        // no '=', find gives npos, the length wraps to a huge value and substr clamps it to the
        // whole remainder.
        const std::string_view name =
            arg.rfind("--", 0) == 0 ? std::string_view(arg).substr(2, arg.find('=') - 2) : "";
        if (name.empty() || !IsSharedName(name)) {
            split.rest.push_back(arg);
            continue;
        }
        split.shared.push_back(arg);
        // Every shared option takes a value but --sim-list; the suite's parser checks the rest.
        if (arg.find('=') == std::string::npos && name != "sim-list" && i + 1 < args.size())
            split.shared.push_back(args[++i]);
    }
    return split;
}

namespace {

// Returns a pointer into the static VerbTable, or null. "help" is not in the table, so callers
// test it separately.
const Verbs* FindVerb(std::string_view word) {
    for (const auto& v : VerbTable)
        if (word == v.word) return &v;
    return nullptr;
}

// "unknown command 'wirte' (did you mean write?)", or the commands there are.
std::string UnknownVerb(const std::string& word) {
    std::string nearest;
    // The test below is strict, so distances 0 to 2 qualify, and a tie keeps the earlier table
    // word. "wirte" against "write" is one swap of neighbours, distance 1, so "write" is
    // suggested.
    size_t best = 3;  // a typo is at most two letters off
    std::string all;
    for (const auto& v : VerbTable) {
        // Collects every table word, comma-separated, for the message used when nothing is near.
        all += std::string(all.empty() ? "" : ", ") + v.word;
        if (const size_t distance = EditDistance(word, v.word); distance < best) {
            best = distance;
            nearest = v.word;
        }
    }
    return "unknown command '" + word + "'" +
           (nearest.empty() ? "; the commands are " + all + " and help" : " (did you mean " + nearest + "?)");
}

// quarn's commands and options: the one definition the parser, the help of each command and
// the checks of the manual page and the completion take them from. The values land in the
// members.
struct Definition {
    Definition();
    // Copying is deleted because the option bindings and the lambdas and callback capture this; a
    // copy's app would still write into the original's members.
    Definition(const Definition&) = delete;
    Definition& operator=(const Definition&) = delete;

    CLI::App app{"quarn"};
    Invocation in;
    bool help = false;
    bool version = false;
    std::string helpTopic;
    std::string file;
    // Parsed as int, within the Range checks below. They reach the Invocation as uint16_t only
    // when the option was actually given (see ParseCommandLine).
    int pass = 1;
    int pulse = 1;
    // Each subcommand with its Verb; after parsing, the one whose parsed() is true gives the verb.
    std::vector<std::pair<CLI::App*, Verb>> commands;
    // Every subcommand's own -d option, all bound to in.device. ParseCommandLine reads their
    // counts to set deviceGiven.
    std::vector<CLI::Option*> deviceOptions;
    CLI::Option* passOption = nullptr;
    CLI::Option* writePulse = nullptr;
    CLI::Option* erasePulse = nullptr;
};

Definition::Definition() {
    // With no arguments this removes CLI11's built-in help flag. The -h/--help below then only
    // sets `help`, so parsing goes on instead of stopping with CLI11's help exception.
    app.set_help_flag();
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_flag("--json", in.json);
    app.add_flag("-q,--quiet", in.quiet);
    app.add_flag("-v,--verbose", in.verbose);
    app.add_option("--log", in.log);
    // Options a subcommand does not know are passed up to the app, so the global flags work after
    // the command as well as before it.
    app.fallthrough();
    // At most one command, and none is allowed, so "--version" or "--help" alone parse.
    app.require_subcommand(0, 1);

    // Returns null for a verb that is not in VerbTable. Every call below names a verb the table
    // has, and its result is dereferenced directly.
    auto command = [this](Verb verb) {
        for (const auto& v : VerbTable) {
            if (v.verb != verb) continue;
            CLI::App* sub = app.add_subcommand(v.word, v.description);
            commands.emplace_back(sub, verb);
            return sub;
        }
        return static_cast<CLI::App*>(nullptr);
    };
    auto device = [this](CLI::App* sub, bool required) {
        auto* option = sub->add_option("-d,--device", in.device, "The device");
        if (required) option->required();
        deviceOptions.push_back(option);
    };
    auto socket = [this](CLI::App* sub) {
        sub->add_flag("--no-socket-check", in.noSocketCheck, "No socket check");
    };
    // The image file is a required positional argument. blank takes --range alone, added
    // separately below.
    auto fileAndWindow = [this](CLI::App* sub) {
        sub->add_option("file", file, "The image file")->required();
        sub->add_option("--format", in.format, "auto, bin, ihex, srec, tek or ascii");
        sub->add_option("--range", in.range, "START:END device addresses in hex");
        sub->add_option("--buffer-start", in.bufferStart, "The image offset of START, in hex");
        sub->add_option("--split", in.split, "even or odd: one byte lane of a 16-bit image")
            ->check(CLI::IsMember({"even", "odd"}));
    };
    // How strictly a file to be written or compared is read.
    auto fileRules = [this](CLI::App* sub) {
        sub->add_option("--offset", in.offset, "Added to a hex file's addresses, signed hex");
        sub->add_flag("--pad", in.pad, "A shorter binary file is filled with the blank value");
        sub->add_flag("--allow-overlap", in.allowOverlap, "A byte loaded twice keeps the later value");
        sub->add_flag("--ignore-unknown-records", in.ignoreUnknownRecords,
                      "Records of no known type are passed over");
        sub->add_flag("--ignore-checksums", in.ignoreChecksums, "Records with wrong checksums are loaded");
    };
    auto force = [this](CLI::App* sub) {
        sub->add_flag("--force", in.force, "Write or erase whatever the chip's ID");
        sub->add_flag("--require-id", in.requireId, "Refuse a chip whose ID cannot be checked");
    };
    auto noVerify = [this](CLI::App* sub) {
        sub->add_flag("--no-verify", in.noVerify, "No verify or blank check after it");
    };
    // write and erase both bind --pulse to the one `pulse` int. The range 1..65535 fits the
    // uint16_t it is later cast to.
    auto pulseOption = [this](CLI::App* sub) {
        return sub->add_option("--pulse", pulse, "Port reads per delay unit")->check(CLI::Range(1, 65535));
    };

    command(Verb::List)->add_option("pattern", in.pattern, "Name, maker or number; * and ? match anything");
    // info takes the device as a positional argument, not -d. That option is not in deviceOptions,
    // so it never sets deviceGiven.
    command(Verb::Info)->add_option("device", in.device, "The device")->required();
    CLI::App* id = command(Verb::Id);
    device(id, false);
    socket(id);
    CLI::App* read = command(Verb::Read);
    device(read, true);
    fileAndWindow(read);
    socket(read);
    CLI::App* write = command(Verb::Write);
    device(write, true);
    fileAndWindow(write);
    fileRules(write);
    socket(write);
    force(write);
    noVerify(write);
    write->add_flag("--erase", in.erase, "Erase the chip first");
    write->add_flag("--all", in.all, "Write every byte, also those the chip holds already");
    // Unlike --pulse, --pass accepts 0.
    passOption =
        write->add_option("--pass", pass, "Overprogram multiplier (default 1)")->check(CLI::Range(0, 65535));
    writePulse = pulseOption(write);
    CLI::App* verify = command(Verb::Verify);
    device(verify, true);
    fileAndWindow(verify);
    fileRules(verify);
    socket(verify);
    CLI::App* blank = command(Verb::Blank);
    device(blank, true);
    blank->add_option("--range", in.range, "START:END device addresses in hex");
    socket(blank);
    CLI::App* erase = command(Verb::Erase);
    device(erase, true);
    socket(erase);
    force(erase);
    noVerify(erase);
    erasePulse = pulseOption(erase);
    CLI::App* status = command(Verb::Status);
    device(status, true);
    CLI::App* serial = command(Verb::Serial);
    device(serial, true);
    command(Verb::WireList);
    // A part of several on a 1-Wire line, by its registration number.
    for (CLI::App* sub : {read, write, verify, blank, status, serial})
        sub->add_option("--rom", in.rom, "1-Wire: the part with this ROM code (quarn wire-list)");
    // help is a subcommand but is not in `commands`, so it is never taken as the verb. Its
    // callback only sets `help`, and its optional word becomes helpTopic.
    CLI::App* helpCommand = app.add_subcommand("help", "Print the manual, or one command's help");
    helpCommand->add_option("command", helpTopic, "The command");
    helpCommand->callback([this] { help = true; });
}

// An option's names as they are typed: "-d", "--device" (none for a positional argument).
std::vector<std::string> TypedNames(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames()) names.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
    return names;
}

// Options in the app's order. Positional arguments have no short or long names, so they add
// nothing.
std::vector<std::string> TypedNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options())
        for (const std::string& name : TypedNames(*option)) names.push_back(name);
    return names;
}

}  // namespace

// The first entry, under the empty verb, holds the app's own options, followed by each command in
// definition order. help is not among them.
std::vector<CommandOptions> DefinedOptions() {
    const Definition d;
    std::vector<CommandOptions> all{{"", TypedNames(d.app)}};
    for (const auto& [sub, verb] : d.commands) all.push_back({sub->get_name(), TypedNames(*sub)});
    return all;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    const SplitArguments split = SplitSharedOptions(args);
    // A plain string scan made before any parsing, so json is known even when a later step sets an
    // error.
    for (const auto& arg : split.rest) line.json = line.json || arg == "--json";

    // The command is the first word that is neither an option nor the value of one (of the
    // options before it, only --log takes a value).
    std::vector<std::string> words;
    for (size_t i = 0; i < split.rest.size(); ++i) {
        const std::string& arg = split.rest[i];
        if (arg == "--") break;
        // Skips --log's separate value so it is not taken for the command. "--log=x" is a single
        // argument and is dropped by the '-' test.
        if (arg == "--log")
            ++i;
        else if (!arg.empty() && arg[0] != '-')
            words.push_back(arg);
    }
    // Unknown words are rejected here, before CLI11 sees them, so the message carries the
    // suggestion from UnknownVerb.
    if (!words.empty() && words[0] != "help" && !FindVerb(words[0])) {
        line.error = UnknownVerb(words[0]);
        return line;
    }
    // "help wirte" gets the same suggestion for the word after help.
    if (words.size() > 1 && words[0] == "help" && !FindVerb(words[1])) {
        line.error = UnknownVerb(words[1]);
        return line;
    }
    // "write --help" and "help write" both give "write". "help" alone gives "help", which the
    // per-command help below skips.
    const std::string helpWord = words.empty()                            ? ""
                                 : words[0] == "help" && words.size() > 1 ? words[1]
                                                                          : words[0];

    Definition d;
    Invocation& in = d.in;
    // An error from the shared options ends the parse before CLI11 runs.
    const platform::ParsedOptions shared = platform::ParseOptions(split.shared);
    if (shared.error) {
        line.error = *shared.error;
        return line;
    }
    in.shared = shared.options;
    line.simList = shared.options.simList;

    // CLI11 expects argv with the program name first. `kept` owns the strings that argv points
    // into, so it must outlive the parse.
    std::vector<std::string> kept{"quarn"};
    kept.insert(kept.end(), split.rest.begin(), split.rest.end());
    std::vector<char*> argv;
    for (auto& arg : kept) argv.push_back(arg.data());
    try {
        // A parse error is recorded rather than returned, so help and version are still read from
        // the Definition afterwards.
        d.app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        line.error = error.what();
    }
    line.help = d.help;
    line.version = d.version;
    // The per-command help gets the global options except --version, followed by the command's own
    // options.
    if (line.help && !helpWord.empty() && helpWord != "help") {
        // The help of one command: its own options and those every command takes.
        for (const auto& [sub, verb] : d.commands) {
            if (sub->get_name() != helpWord) continue;
            line.helpVerb = helpWord;
            line.helpDescription = sub->get_description();
            for (const std::string& name : TypedNames(d.app))
                if (name != "--version") line.helpOptions.push_back(name);
            for (const std::string& name : TypedNames(*sub)) line.helpOptions.push_back(name);
        }
    }
    // Help, version and sim-list are answered even when line.error is set by the parse.
    if (line.help || line.version || line.simList) return line;
    if (!line.error.empty()) return line;

    for (const auto& [sub, verb] : d.commands) {
        if (!sub->parsed()) continue;
        in.verb = verb;
        in.file = d.file;
        for (const CLI::Option* option : d.deviceOptions)
            in.deviceGiven = in.deviceGiven || option->count() > 0;
        // pass and pulse keep the Invocation's own defaults unless their options were counted.
        if (d.passOption->count() > 0) in.pass = static_cast<uint16_t>(d.pass);
        if (d.writePulse->count() > 0 || d.erasePulse->count() > 0) in.pulse = static_cast<uint16_t>(d.pulse);
        line.invocation = in;
        return line;
    }
    // Reached when the parse succeeded but no command was parsed and no help, version or sim-list
    // was asked for.
    line.error = "no command given";
    return line;
}

}  // namespace cli
