#pragma once
// The result file "ComLine_Wrt.Txt": twenty lines, each a 12-character label and a decimal
// value, ended by CR LF. Addresses that the command file gave in hex come back in decimal.
//
// It is written whole or not at all (a temporary file renamed into place), so a driving program
// that waits for it never reads half of it, and never through a symbolic link: a link in its
// place is replaced by the file, its target left alone.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "image/atomic_file.h"

namespace batch {

struct ResultValues {
    int ProgrammerFound = 0;
    int DevProgram = 0;
    int DevErased = 0;
    int DevBlank = 0;
    int DevVerified = 0;
    int DevMoved = 0;
    int BufLoaded = 0;
    int BufSaved = 0;
    int Device = 0;  // the Device box's Tag: the FamilyCode, or a number without a row
    int CheckSum = 0;
    int BufferStart = 0;
    int DeviceStart = 0;
    int DeviceEnd = 0;
    int Pass = 0;
    int Pulse = 0;
    int Timer = 0;
    int ReadHiLo = 0;
    int BackWards = 0;
    int Show = 0;
    int Window = 0;
};

inline constexpr std::array<std::string_view, 20> ResultLabels{
    "Prg Found - ", "Program   - ", "Erase     - ", "Blank     - ", "Verify    - ",
    "Move      - ", "Load      - ", "Save      - ", "Device    - ", "CheckSum  - ",
    "Buf Start - ", "Dev Start - ", "Dev End   - ", "Pass      - ", "Pulse     - ",
    "Timer     - ", "Read HiLo - ", "BackWards - ", "Show      - ", "Window    - ",
};

// The twenty lines, in the file's order.
std::string ResultText(const ResultValues& values);

// Writes ResultText into `directory`/ComLine_Wrt.Txt, replacing the previous file (or a link of
// that name) at once.
image::AtomicWriteResult WriteResultFile(const std::filesystem::path& directory, const ResultValues& values);

}  // namespace batch
