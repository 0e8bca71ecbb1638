/*
 * Turns the argument list into ProgramOptions in one pass: each argument must be --name,
 * --name=value, or a value-taking --name followed by its value, and the first problem stops
 * parsing with a message in error. A --port resets the earlier port choice before applying its
 * own, and --sim-… values are collected without checking. OptionsHelp returns the fixed usage text
 * under the program's name.
 */
#include "platform/options.h"

#include <charconv>

namespace platform {

namespace {

// Every --sim-… option but --sim-list takes a value; the simulator itself checks the names and
// values it knows, so a new simulator option needs no change here.
bool isSimValueOption(std::string_view name) { return name.rfind("sim-", 0) == 0 && name != "sim-list"; }

// A port base in hexadecimal, with or without 0x; room must be left for the ECP register at
// base + 0x402.
std::optional<uint16_t> parseBase(std::string_view text) {
    // The prefix is stripped only when something follows it, so "0x" alone stays and fails at its
    // 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Rejects empty text, trailing characters, zero, overflow and any base above 0xFBFD; "0xD010"
    // gives 0xD010, while "378h" fails at the 'h'.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 ||
        value > 0xFFFF - 0x402)
        return std::nullopt;
    // The check above keeps the value below 0xFC00, so the cast loses nothing.
    return static_cast<uint16_t>(value);
}

// --port KIND or --port KIND=WHERE; the error text for a bad value.
std::optional<std::string> parsePort(ProgramOptions& o, const std::string& value) {
    // Only the first '=' splits, so "ppdev=/dev/a=b" names the device "/dev/a=b".
    const size_t eq = value.find('=');
    // Without '=', substr(0, npos) takes the whole value as the kind.
    const std::string kind = value.substr(0, eq);
    const std::optional<std::string> where =
        eq == std::string::npos ? std::nullopt : std::optional(value.substr(eq + 1));
    o.portDevice.clear();  // the last --port given holds
    o.portAddress.reset();
    o.portAuto = false;
    // sim and auto take no WHERE: "sim=x" falls through to the error branch.
    if (kind == "sim" && !where) {
        o.port = PortKind::Sim;
    } else if (kind == "auto" && !where) {
        o.port = PortKind::Ppdev;
        o.portAuto = true;
    } else if (kind == "ppdev") {
        o.port = PortKind::Ppdev;
        if (where && where->empty()) return "--port ppdev=DEVICE needs a device, e.g. /dev/parport0";
        // Plain "ppdev" leaves the device empty; "ppdev=" alone is refused just above.
        o.portDevice = where.value_or("");
    } else if (kind == "direct") {
        o.port = PortKind::Direct;
        // Plain "direct" leaves the address unset.
        if (where) {
            o.portAddress = parseBase(*where);
            if (!o.portAddress)
                return "--port direct=ADDR: '" + *where + "' is not a port address (hexadecimal, e.g. D010)";
        }
    } else {
        return "--port must be sim, ppdev, ppdev=DEVICE, direct, direct=ADDR or auto, not '" + value + "'";
    }
    return std::nullopt;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    auto& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Single-dash and bare arguments are both errors.
        if (arg.rfind("--", 0) != 0) {
            result.error = "unexpected argument '" + std::string(arg) + "'";
            return result;
        }
        std::string name(arg.substr(2));
        std::optional<std::string> value;
        // The value is what follows the first '=' of the argument, possibly empty; the name is cut
        // to what precedes it.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const bool takesValue = name == "port" || name == "trace" || isSimValueOption(name);
        if (takesValue && !value) {
            if (i + 1 >= args.size()) {
                result.error = "option --" + name + " needs a value";
                return result;
            }
            // The next argument is taken as the value whatever it looks like: "--port --help"
            // makes "--help" the port kind, which parsePort refuses.
            value = args[++i];
        } else if (!takesValue && value) {
            result.error = "option --" + name + " takes no value";
            return result;
        }

        if (name == "port") {
            if (auto bad = parsePort(o, *value)) {
                result.error = *bad;
                return result;
            }
        } else if (name == "trace") {
            // Either form can give an empty name: "--trace=" or an empty next argument.
            if (value->empty()) {
                result.error = "--trace needs a file name";
                return result;
            }
            o.tracePath = *value;
        } else if (isSimValueOption(name)) {
            // Repeats are all kept, in order; checking them is left to the simulator.
            o.sim.emplace_back(name, *value);
        } else if (name == "sim-list") {
            o.simList = true;
        } else if (name == "list-devices") {
            o.listDevices = true;
        } else if (name == "help") {
            // Parsing goes on after --help, so a later bad option still yields an error.
            o.help = true;
        } else {
            result.error = "unknown option --" + name;
            return result;
        }
    }
    // Without an error, error stays empty and unset fields keep their defaults (port Sim).
    return result;
}

// The program name is inserted as given; the rest is fixed text.
std::string OptionsHelp(std::string_view program) {
    std::string text = "Usage: " + std::string(program) + " [options]\n";
    text +=
        "  --port sim|ppdev|direct  the programmer to drive: the simulated one (default),\n"
        "                           a parallel port through /dev/parportN, or direct I/O (root)\n"
        "  --port auto              the real programmer: ppdev, or direct I/O where the kernel\n"
        "                           lists no port and the system lets this process use it\n"
        "  --port ppdev=DEVICE, --port direct=ADDR\n"
        "                           try this port first (a PCIe card at D010, say), then the\n"
        "                           usual addresses\n"
        "  --trace FILE             record every port access and sleep in FILE\n"
        "  --sim-part NAME          the simulated chip in the socket (see --sim-list); 1-Wire\n"
        "                           parts on one line: DS2502,DS2505 (serials counting up)\n"
        "  --sim-image FILE         the simulated chip's contents, kept between runs; the n-th\n"
        "                           part on a 1-Wire line in FILE with -n before its extension\n"
        "  --sim-base ADDR          the simulated programmer's port address (default 0x378)\n"
        "  --sim-revision II|IIA    the simulated programmer's revision\n"
        "  --sim-fault LIST         faults to inject, comma-separated (power-off, backwards,\n"
        "                           empty, stuck=ADDR:MASK, dead=ADDR, weak=ADDR, ...);\n"
        "                           at=N:KIND strikes at line N of a --trace (KIND power-off,\n"
        "                           flip[=BIT], lost, stuck[=BIT[:LEVEL]] or gone)\n"
        "  --sim-serial HEX         the simulated 1-Wire part's 48-bit serial number\n"
        "  --sim-family HEX         the family code its ROM answers (89 for a UniqueWare DS2502)\n"
        "  --sim-timing datasheet, --sim-program-us N, --sim-tick-ns N, --sim-start SECONDS\n"
        "                           the simulator's timing (for tests and benchmarks)\n"
        "  --sim-port direct|ppdev  what a port access costs by its kind: ppdev charges a\n"
        "                           control-register read a fifth of --sim-tick-ns\n"
        "  --sim-list               print the simulated part names and exit\n"
        "  --list-devices           print the device list and exit\n"
        "  --help                   print this text and exit\n"
        "  --version                print the program's version and exit\n";
    return text;
}

}  // namespace platform
