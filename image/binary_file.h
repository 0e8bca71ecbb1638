#pragma once
// Raw binary image files.
//
// Loads: quarndesk stores from BufferStart and takes at most 4 MiB of the file; quarnbatch
// stores from BufferStart on; quarnwire reads one block of at most 16 KiB into offset 0. Only
// regular files are read (input_file.h), and no further than the buffer reaches: bytes that
// would land outside it are not read, and the load says how many there were.
// Saves write buffer offsets 0..DeviceEnd (0..2*DeviceEnd+1 in quarndesk's word lanes), replace
// the previous file only once the new one is complete, never write through a symbolic link nor
// replace a read-only file (ImageSaveWrite, atomic_file.h), and report any failure.

#include <filesystem>

#include "image/file_types.h"
#include "image/image.h"
#include "platform/window.h"

namespace image {

LoadOutcome LoadBinaryFile(Image& image, platform::Window& window, const std::filesystem::path& file,
                           FileVariant variant = FileVariant::Desk);

SaveOutcome SaveBinaryFile(const Image& image, platform::Window& window, const std::filesystem::path& file,
                           FileVariant variant = FileVariant::Desk);

// The last buffer offset a save covers: DeviceEnd, or 2*DeviceEnd+1 for quarndesk's word
// lanes (SplitMode 1 or 2). May be negative or past the buffer; the saves clamp it.
int64_t SaveLastOffset(const Image& image, FileVariant variant);

}  // namespace image
