#pragma once
// What one run of quarn was asked to do, as the command line gave it, and how it ended.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/json.h"
#include "platform/options.h"

namespace cli {

enum class Verb { List, Info, Id, Read, Write, Verify, Blank, Erase, Status, Serial, WireList };

struct Invocation {
    Verb verb = Verb::List;
    std::string device;             // -d DEVICE (the DEVICE of `info`)
    bool deviceGiven = false;       // -d was on the command line (perhaps empty)
    std::string pattern;            // `list` PATTERN
    std::filesystem::path file;     // read, write, verify
    std::string format = "auto";    // --format
    std::string range;              // --range START:END, hexadecimal
    std::string bufferStart;        // --buffer-start, hexadecimal
    std::string split;              // --split even|odd
    std::string rom;                // --rom ROMCODE: the 1-Wire part addressed by Match ROM
    std::string offset;             // --offset, signed hexadecimal, added to hex file addresses
    std::optional<uint16_t> pass;   // --pass
    std::optional<uint16_t> pulse;  // --pulse
    bool noSocketCheck = false;
    bool noVerify = false;
    bool erase = false;
    bool all = false;  // --all: write every location, not only those that changed
    bool force = false;
    bool requireId = false;             // --require-id
    bool pad = false;                   // --pad: a short binary file is filled with the blank value
    bool allowOverlap = false;          // --allow-overlap
    bool ignoreUnknownRecords = false;  // --ignore-unknown-records
    bool ignoreChecksums = false;       // --ignore-checksums
    bool json = false;
    bool quiet = false;
    bool verbose = false;
    std::string log;  // --log FILE: the whole log of the run
    // --port, --trace, --sim-…: the options every program of the suite takes.
    platform::ProgramOptions shared;
};

// The exit statuses, as --help documents them.
enum class ExitStatus : int {
    Done = 0,           // the command did what it said
    Failed = 1,         // a device command failed: not blank, verify mismatch, program or erase
                        // failure, ID mismatch, a chip in backwards or missing
    Usage = 2,          // a usage error or a file that cannot be read or written
    NoProgrammer = 3,   // no programmer found, or the port failed
    Interrupted = 130,  // a stop signal (128 + its number: 130 SIGINT, 143 SIGTERM, 129 SIGHUP)
};

struct Outcome {
    ExitStatus status = ExitStatus::Done;
    int signal = 0;                 // the stop signal, for Interrupted
    std::string summary;            // one line for people: what was done, or what failed and where
    std::string output;             // what the command prints on standard output (without --json)
    Json details = Json::Object();  // the command's own fields for --json

    int exitCode() const {
        return status == ExitStatus::Interrupted && signal != 0 ? 128 + signal : static_cast<int>(status);
    }
    bool done() const { return status == ExitStatus::Done; }
};

// The word --json gives for a status: done, failed, usage-error, no-programmer, interrupted.
const char* OutcomeWord(ExitStatus status);

}  // namespace cli
