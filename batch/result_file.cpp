#include "batch/result_file.h"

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
    // Anyone who may write into the folder could put a link here; written through, it would
    // let them overwrite any file quarnbatch's user can write. The rename replaces the link
    // itself, so its target is never touched.
    return image::WriteFileAtomically(directory / ResultFileName, ResultText(values),
                                      {.link = image::LinkAtTarget::Replace});
}

}  // namespace batch
