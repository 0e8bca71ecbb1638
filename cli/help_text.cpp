/*
 * Builds quarn's full manual and each command's short help from the same text. HelpText joins
 * Head, the suite's shared programmer options taken from platform::OptionsHelp with a few entries
 * dropped, and Tail. VerbHelpText reads Head line by line, tracks the current section by its
 * heading, and copies out one verb's usage lines, its COMMANDS paragraph and the option entries it
 * is given. Head's indentation is therefore what VerbHelpText parses, so its layout has to keep
 * the rules noted where it is defined.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <sstream>

#include "platform/options.h"

namespace cli {

namespace {

// Layout VerbHelpText depends on: headings start at column 0; usage lines start with "  quarn "
// and wrap with deeper indent; a command paragraph starts "  verb " and wraps at eleven or more
// spaces; an option entry starts "  -", its names end at the first double space, and its wraps are
// indented four or more spaces. The text ends under the programmer heading, so HelpText's shared
// options fall into OPTIONS.
constexpr const char* Head =
    R"(quarn - read, write, verify, blank-check and erase chips on the Quarnel programmer,
        one command a run

USAGE
  quarn list    [PATTERN]
  quarn info    DEVICE
  quarn id      [-d DEVICE]
  quarn read    -d DEVICE FILE
  quarn write   -d DEVICE FILE [--no-verify] [--erase] [--all] [--force] [--require-id]
                [--pad] [--offset OFFSET]
  quarn verify  -d DEVICE FILE [--pad] [--offset OFFSET]
  quarn blank   -d DEVICE
  quarn erase   -d DEVICE [--no-verify] [--force] [--require-id]
  quarn status  -d DS2502|DS2505|DS2506 [--rom ROMCODE]
  quarn serial  -d DS2502|DS2505|DS2506 [--rom ROMCODE]
  quarn wire-list [--json]

COMMANDS
  list     The devices: number, name, maker, size, voltage and family; the 1-Wire parts last.
           PATTERN picks by name, maker or number (case-blind; * and ? are wildcards).
  info     One device: size, voltages, family, whether quarn can write and erase it, its
           identification bytes and the adapter it needs.
  id       Reads the chip's identification bytes and names the devices that answer them; with
           -d also says whether they are that device's.
  read     The chip (or --range of it) into FILE.
  write    FILE into the chip, then verifies the whole range. An EEPROM, flash or RAM chip is
           read first and only what does not hold its data is written (per byte, or per page
           or sector where the chip writes whole ones); a flash byte that needs a bit set again
           needs the whole chip erased: with --erase it is erased and written whole, without
           it nothing is written; --all writes every byte. Where the device has identification
           bytes and the programmer can read them ('quarn info' says), the chip's are read
           first: a chip that answers other bytes is not written (--force); one that answers
           nothing readable (FF/FF, 00/00, an idle bus) is written with a note (--require-id
           refuses).
  verify   Compares the chip with FILE.
  blank    Checks that the chip is blank.
  erase    Erases the whole chip (parts with an erase command), then blank-checks it. The
           identification is checked first, as for write.
  status   1-Wire parts: reads the status memory and prints it in hex on standard output.
  serial   1-Wire parts: reads the registration number (family code, serial number, CRC).
  wire-list  1-Wire: lists the parts on the line (Search ROM), one a line: ROM code, family
           code, part.
  The 1-Wire DS2502, DS2505 and DS2506 take read, write, verify, blank, status and serial;
  before a write their family code is checked against the chosen part. Each command first
  searches the line: with several parts on it, --rom names the one to use.

DEVICE
  A number of the device list (22), or a name in any case (27c256, Am29F040, 28hc64, with the
  list's optional letters in parentheses taken or left out), also with the maker's prefix
  (AT28C256, SST29EE010, AM27C256, M27C512) or a boot-block suffix (28F200-B); every
  --sim-part name is one. A name that several devices share is settled by the maker or the
  number after '@' (27C256@National, 29F040@MXIC, 27C256@22); quarn names the candidates, and
  the nearest names for an unknown one. 'quarn list' shows them all.

FILES
  A FILE of - is standard input (write, verify; format from the content or --format) or
  standard output (read; binary unless --format says otherwise, messages on standard error,
  no --json); a file named - is ./-.
  Formats: bin (raw bytes), ihex (Intel hex), srec (Motorola S-records), tek (Tektronix hex),
  ascii (hex digits, no addresses). A file that is read (write, verify) has its format told
  from its content: ':' Intel, 'S' and a digit Motorola, '/' or '%' Tektronix, only hex digits
  ASCII hex, anything with bytes that are no text binary; other text (blank lines alone too)
  is refused (give --format). A file that is written (read) gets its format from its name:
  .hex Intel hex, .s19 .s28 .s37 .srec .mot Motorola S-records (S2 records), .tek Tektronix
  hex, anything else binary. Files are written whole or not at all; a symbolic link or a
  read-only file is never written through.
  A binary file holds exactly the range's bytes: a longer or shorter one is refused (--pad
  fills a short one with the blank value). A hex file keeps addresses: the image offset
  of device address START is --buffer-start (START by default, so a whole-chip file keeps the
  chip's addresses), plus --offset. Without --range a file with data beyond the chip is
  refused (write, verify); with --range, data outside the range is left out with a note. Data
  beyond the 4 MiB image (0x3FFFFF) is refused naming its first address (an STM32 image at
  0x08000000 loads with --offset -0x8000000).
  Record checksums are checked: a wrong one stops the load naming the line
  (--ignore-checksums). End records end the load (Intel 01, S7-S9, a Tektronix record of
  count 0, extended Tektronix type 8). S-record and extended Tektronix addresses keep 22
  bits. An address loaded twice with different values (--allow-overlap) and a record of a
  type the format does not define (--ignore-unknown-records) refuse the file. What else a
  load notices (cut lines, bytes left out) goes to standard error, also with -q.

OPTIONS
  -d, --device DEVICE     The device (see DEVICE).
  --format FORMAT         auto (the default), bin, ihex, srec, tek or ascii (see FILES).
  --range START:END       Device addresses in hex (0x optional), END included; START: runs to
                          the chip's end, :END starts at 0. The whole chip by default.
  --buffer-start OFFSET   The image offset of START, in hex (default START).
  --split even|odd        The chip holds the even or the odd bytes of a 16-bit image: device
                          address A is image offset 2*A (+1 for odd). A read keeps the other
                          lane of an existing FILE, so two reads make the whole image.
  --offset OFFSET         write, verify: added to every hex record's address (signed hex).
  --pad                   write, verify: a binary file shorter than the range is taken, the
                          rest being the blank value (it overwrites an EEPROM's other bytes).
  --allow-overlap         write, verify: an address loaded twice keeps the later value.
  --ignore-unknown-records
                          write, verify: records of no type of the format are passed over.
  --ignore-checksums      write, verify: records with a wrong checksum are loaded, with a note.
  --rom ROMCODE           1-Wire: the part with this ROM code (16 hex digits, family code
                          first, as wire-list shows them), addressed by Match ROM. Needed
                          when several parts answer on the line.
  --pass N                The overprogram multiplier of the EPROM pulses (default 1).
  --pulse N               Port reads per delay unit, in place of the measured value.
  --no-socket-check       No socket check (the backwards test) before the command.
  --no-verify             write: no verify after programming; erase: no blank check after it.
  --erase                 write: erase the chip first (the whole chip; no --range), where a
                          byte needs a bit set again (with --all, always).
  --all                   write: every byte, also those the chip holds already.
  --force                 Write or erase although the chip's identification differs.
  --require-id            Write or erase only a chip whose identification was read and is
                          the device's (refuses one that answers nothing readable, and a
                          device whose identification cannot be read or is not known).
  --json                  One JSON object on standard output: the command, "outcome" (done,
                          failed, usage-error, no-programmer, interrupted), "exit_code",
                          "summary", the device, the load's "warnings", the counts
                          ("differences" and the first ones), "messages" and "log". Nothing
                          else goes to standard output.
  -q, --quiet             No progress and no notes: errors, and the simulator's notice, only.
  -v, --verbose           The programmer's log lines on standard error as well.
  --log FILE              The whole log of the run (what -v shows, progress as lines) into
                          FILE, whatever standard error shows; FILE is created or emptied
                          first (one that cannot be is a usage error) and takes each line as
                          it comes.
  --version               Prints the version.
  -h, --help              Prints this text; after a command (quarn write --help, or quarn
                          help write) that command's usage and options only.

  The programmer (the options every program of the suite takes):
)";

// Follows straight after the shared options, so its first paragraph reads as the end of the
// programmer's block. VerbHelpText searches only Head, so nothing here appears in a command's own
// help; its closing note sends the user to the full text for it.
constexpr const char* Tail =
    R"(  On the simulated programmer (the default) with no --sim-part, the socket holds the chosen
  device where the simulator has it, so 'quarn write -d 27C256 f.hex' works as it is; without
  --sim-image the simulated chip starts blank and is gone when quarn ends. quarn then says
  first, on standard error and even with -q or --json: "Simulated programmer: 27C256 in the
  socket, no real chip is touched".

PROGRESS AND STOPPING
  Progress goes to standard error: on a terminal a bar with percent, bytes per second and time
  left; elsewhere one line each tenth of the way. A phase that ran through ends at 100 % (on a
  terminal as a line of its own); a stopped or failed one ends where it was. Failures say
  where: "verify failed at 0x00010: expected 0x01, found 0x00; 3 bytes differ". SIGINT
  (Ctrl-C) stops the command where the Quit button would (an erase runs to its end first),
  leaves the programmer in its safe state and exits with 130; SIGTERM and SIGHUP do the same
  with 143 and 129. quarn never asks questions.

EXIT STATUS
  0    Done.
  1    A device command failed: not blank, verify mismatch, program or erase failure, ID
       mismatch, socket check failed (a chip in backwards or missing), no 1-Wire part answers,
       no chip answers in the socket (empty, or not the device chosen; read saves no file).
  2    Usage error, or a file that cannot be read or written.
  3    No programmer found, or the port failed, or the programmer stopped answering (a
       blank check, verify or read that passed is then not trusted).
  130  Interrupted by SIGINT (128 + the signal's number: 143 SIGTERM, 129 SIGHUP).

EXAMPLES
  quarn list 27c5*
  quarn write -d 27C256 firmware.hex
  quarn read -d 27C512 --range 0:7FFF low-half.bin
  quarn write -d 27C256 --split even image16.bin &&
      quarn write -d 27C256 --split odd image16.bin
  quarn verify -d Am29F040 --json image.s19
  quarn write -d 27C256 --port ppdev=/dev/parport0 firmware.hex
  cat fw.hex | quarn write -d 27c256 -
  quarn read -d 27c256 - | xxd | head
)";

}  // namespace

std::string HelpText() {
    // The shared options as the suite's own parser documents them, without its usage line and
    // the options quarn has commands for.
    std::string shared;
    // OptionsHelp's text is walked line by line; getline drops each newline, which is added back
    // when a line is kept.
    std::istringstream lines(platform::OptionsHelp("quarn"));
    // The decision holds across lines: it changes only on a line starting "  --", so an option's
    // wrapped lines share its fate, and lines before the first option are kept.
    bool skipping = false;
    for (std::string line; std::getline(lines, line);) {
        // rfind(x, 0) == 0 is a starts-with test; the parser's own usage line is dropped because
        // Head already has a USAGE section.
        if (line.rfind("Usage:", 0) == 0) continue;
        // Example: "  --help ..." sets skipping, its indented continuation lines stay skipped, and
        // the next "  --port ..." line clears it again.
        if (line.rfind("  --", 0) == 0)
            skipping = line.rfind("  --list-devices", 0) == 0 || line.rfind("  --help", 0) == 0 ||
                       line.rfind("  --version", 0) == 0;
        if (!skipping) shared += line + "\n";
    }
    // Head ends with the programmer heading, so the shared lines land under it and Tail follows
    // them.
    return std::string(Head) + shared + Tail;
}

std::string VerbHelpText(std::string_view verb, std::string_view description,
                         const std::vector<std::string>& options) {
    // Cut from the manual, so that the two never differ: the verb's usage line and paragraph,
    // and the entries of the options it takes.
    std::string usage;
    std::string paragraph;
    std::string optionText;
    std::string section;
    // The three flags carry over from line to line, so wrapped lines join the entry their first
    // line opened.
    bool inUsage = false;
    bool inParagraph = false;
    bool inOption = false;
    const std::string verbWord(verb);
    std::istringstream lines(Head);
    for (std::string line; std::getline(lines, line);) {
        // A non-empty line not starting with a space is a heading: it switches the section and is
        // never copied. The title line and its indented continuation come before USAGE, so they
        // match no section.
        if (!line.empty() && line[0] != ' ') {
            section = line;
            continue;
        }
        if (section == "USAGE") {
            // A usage line and the lines that continue it (indented further).
            if (line.rfind("  quarn ", 0) == 0) inUsage = line.rfind("  quarn " + verbWord + " ", 0) == 0;
            if (inUsage) usage += line + "\n";
        }
        if (section == "COMMANDS") {
            // A paragraph opens at "  verb " and runs while lines begin with eleven spaces, the
            // column the descriptions start at; an empty line, the next command or the 1-Wire note
            // indented two spaces closes it. For write: "  write    FILE into..." opens, "
            // read first..." continues, "  verify   Compares..." closes.
            if (line.rfind("  " + verbWord + " ", 0) == 0)
                inParagraph = true;
            else if (line.rfind("           ", 0) != 0)
                inParagraph = false;
            if (inParagraph) paragraph += line + "\n";
        }
        if (section == "OPTIONS") {
            if (line.rfind("  -", 0) == 0) {
                // The names run from column 2 to the first double space: "  -d, --device DEVICE
                // The device" gives "-d, --device DEVICE". Where there is none, as in "
                // --ignore-unknown-records", find gives npos and npos - 2 still exceeds the
                // length, so substr takes the rest of the line.
                const std::string names = line.substr(2, line.find("  ", 2) - 2);
                std::istringstream words(names);
                // Reset for each entry, then set if any word, trailing comma removed, is in
                // options, so either -d or --device selects the -d entry.
                inOption = false;
                for (std::string word; words >> word;) {
                    if (!word.empty() && word.back() == ',') word.pop_back();
                    inOption = inOption || std::find(options.begin(), options.end(), word) != options.end();
                }
            } else if (line.rfind("    ", 0) != 0) {
                // Reached on a line that neither starts an entry nor is indented four spaces, such
                // as an empty line or "  The programmer ..." at the end of Head, so a kept entry
                // never takes them in.
                inOption = false;
            }
            if (inOption) optionText += line + "\n";
        }
    }
    // Each part is added as found, even when empty. The closing lines point to the full help
    // because the shared programmer options, the formats and the exit statuses lie outside the
    // parts cut from Head or sit in Tail.
    return "quarn " + verbWord + " - " + std::string(description) + "\n\nUSAGE\n" + usage + "\n" + paragraph +
           "\nOPTIONS\n" + optionText +
           "\n  The programmer's options (--port, --trace, --sim-...), the file formats and the exit\n"
           "  statuses: 'quarn --help' or 'man quarn'.\n";
}

// Returned without a newline.
std::string UsageLine() { return "Try 'quarn --help' for the commands and options."; }

}  // namespace cli
