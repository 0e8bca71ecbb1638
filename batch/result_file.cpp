#include "batch/result_file.h"

#include <system_error>

#include "batch/command_file.h"

namespace batch {

std::string ResultText(const ResultValues& v) {
    const std::array<int, 20> values{
        v.ProgrammerFound, v.DevProgram, v.DevErased, v.DevBlank,    v.DevVerified, v.DevMoved,  v.BufLoaded,
        v.BufSaved,        v.Device,     v.CheckSum,  v.BufferStart, v.DeviceStart, v.DeviceEnd, v.Pass,
        v.Pulse,           v.Timer,      v.ReadHiLo,  v.BackWards,   v.Show,        v.Window,
    };
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += ResultLabels[i];
        text += std::to_string(values[i]);
        text += "\r\n";
    }
    return text;
}

image::AtomicWriteResult WriteResultFile(const std::filesystem::path& directory, const ResultValues& values) {
    const std::filesystem::path target = directory / ResultFileName;
    // Anyone who may write into the folder could put a link here; written through, it would
    // let them overwrite any file quarnbatch's user can write. The link goes, and the result
    // file takes its place (the atomic write alone would follow it).
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error)) &&
        !std::filesystem::remove(target, error) && error)
        return {false, target.string() + ": " + error.message()};
    return image::WriteFileAtomically(target, ResultText(values));
}

}  // namespace batch
