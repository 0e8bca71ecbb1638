// Odd inputs and targets: files that are no files, files larger than anything the buffer can
// take, and save targets that are links or write-protected. Nothing may hang, read without end,
// or write into a file the user did not name.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "file_fixture.h"
#include "image/atomic_file.h"
#include "image/image_files.h"

namespace {

using image::FileType;
using image::FileVariant;
using testing_support::RecorderWindow;
namespace fs = std::filesystem;

// Runs `work` and ends the whole test program if it has not returned within 10 s: a load that
// blocks in open or reads without end must fail the run, not stall it.
void finishesPromptly(const std::string& what, const std::function<void()>& work) {
    // Held through a shared_ptr so the detached thread keeps the mutex, flag and condition
    // variable alive even after this function has returned.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    auto shared = std::make_shared<Shared>();
    // Detached so the std::thread object can be dropped without joining, since a thread stuck in
    // open or read could never be joined.
    std::thread([shared, work] {
        work();
        std::lock_guard lock(shared->mutex);
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    // The predicate covers work that finished before the wait began, and spurious wakeups.
    if (!shared->done.wait_for(lock, std::chrono::seconds(10), [&] { return shared->finished; })) {
        std::cerr << what << " did not return within 10 s" << std::endl;
        // _Exit ends the process at once, without destructors, since the stuck thread cannot be
        // stopped; the temporary folder is then left behind.
        std::_Exit(1);
    }
}

// A file of `size` bytes that takes no room on disk.
void makeSparseFile(const fs::path& path, uint64_t size) {
    file_fixture::writeFile(path, "");
    // The extended length reads back as zero bytes.
    fs::resize_file(path, size);
}

// Every pairing of a FIFO, a character device and a folder with three file types and two programs
// must be refused before reading. The load is not opened and not loaded, the buffer is unchanged,
// and the message names the path and its kind.
TEST(FileLoadBounds, FilesThatAreNotRegularFilesAreRefusedAtOnce) {
    file_fixture::TempFolder folder;
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: an open for reading would block
    struct Target {
        fs::path path;
        const char* kind;
    };
    const Target targets[] = {
        {fifo, "a FIFO"}, {"/dev/zero", "a character device"}, {folder.path(), "a folder"}};
    const FileType types[] = {FileType::Binary, FileType::IntelHex, FileType::AsciiHex};
    for (const Target& t : targets) {
        for (FileType type : types) {
            for (FileVariant variant : {FileVariant::Desk, FileVariant::Batch}) {
                SCOPED_TRACE(t.path.string() + " as type " + std::to_string(image::DeskCodeOf(type)));
                image::Image img;
                img.Buffer[0] = 0x5A;
                RecorderWindow window;
                image::LoadOutcome outcome;
                // Captured by reference: finishesPromptly waits until the lambda finishes or ends
                // the program, so outcome is written before it is checked.
                finishesPromptly("loading " + t.path.string(), [&] {
                    outcome = image::LoadImageFile(img, window, t.path, {variant, type});
                });
                EXPECT_FALSE(outcome.opened);
                EXPECT_FALSE(outcome.loaded());
                EXPECT_EQ(img.Buffer[0], 0x5A);
                const std::string expected = "Error... File was Not Loaded In Buffer... " + t.path.string() +
                                             ": is " + t.kind + ", not a regular file";
                // Batch puts the message first in its log, the others in the only message box.
                if (variant == FileVariant::Batch) {
                    ASSERT_FALSE(window.log.empty());
                    EXPECT_EQ(window.log.front(), expected);
                } else {
                    ASSERT_EQ(window.boxes.size(), 1u);
                    EXPECT_EQ(window.boxes[0].text, expected);
                }
            }
        }
    }
}

TEST(FileLoadBounds, BinaryLoadsReadNoFurtherThanTheBuffer) {
    // 8 GiB that take no disk space: the old loader read every byte of it, which took minutes.
    file_fixture::TempFolder folder;
    // 8ull << 30 is 8589934592 bytes, far more than either buffer.
    constexpr uint64_t Size = 8ull << 30;
    makeSparseFile(folder / "huge.bin", Size);
    struct Case {
        FileVariant variant;
        uint32_t bufferSize;
        int32_t bufferStart;
        uint64_t stored;
    };
    // At 0x100 the buffer keeps DeskBufferSize - 0x100 bytes. At -0x10 the first 16 file bytes
    // fall before offset 0 and the rest still fills the whole buffer.
    const Case cases[] = {{FileVariant::Desk, image::DeskBufferSize, 0, image::DeskBufferSize},
                          {FileVariant::Batch, image::DeskBufferSize, 0x100, image::DeskBufferSize - 0x100},
                          {FileVariant::Batch, image::DeskBufferSize, -0x10, image::DeskBufferSize},
                          {FileVariant::Wire, image::WireBufferSize, 0, image::WireBufferSize}};
    for (const Case& c : cases) {
        image::Image img(c.bufferSize);
        // 0xEE marks bytes the load never wrote, so counting zeros afterwards gives the bytes
        // stored from the all-zero sparse file.
        std::fill(img.Buffer.begin(), img.Buffer.end(), 0xEE);
        img.BufferStart = c.bufferStart;
        RecorderWindow window;
        image::LoadOutcome outcome;
        finishesPromptly("loading an 8 GiB file", [&] {
            outcome = image::LoadBinaryFile(img, window, folder / "huge.bin", c.variant);
        });
        EXPECT_TRUE(outcome.loaded());
        EXPECT_EQ(outcome.bytesStored, c.stored);
        // The dropped count covers the whole 8 GiB beyond what was stored.
        EXPECT_EQ(outcome.bytesDropped, Size - c.stored);
        EXPECT_EQ(std::count(img.Buffer.begin(), img.Buffer.end(), 0), static_cast<long>(c.stored));
        const std::string shown =
            c.variant == FileVariant::Batch ? window.log.at(0) : window.boxes.at(0).text;
        EXPECT_NE(shown.find(std::to_string(Size - c.stored) + " bytes lay outside"), std::string::npos)
            << shown;
    }
}

TEST(FileLoadBounds, TextFilesAreBoundedInSize) {
    // A file larger than any text image is refused unread.
    file_fixture::TempFolder folder;
    // TextFileLimit + 1 is 268435457, so the limit is 268435456 bytes, the 256 MiB named in the
    // message.
    makeSparseFile(folder / "huge.hex", image::TextFileLimit + 1);
    image::Image img;
    RecorderWindow window;
    image::LoadOutcome refused =
        image::LoadHexFile(img, window, folder / "huge.hex", {FileVariant::Batch, FileType::IntelHex});
    // Refused before it is opened, so opened stays false.
    EXPECT_FALSE(refused.opened);
    ASSERT_FALSE(window.log.empty());
    EXPECT_NE(window.log.front().find("huge.hex: 268435457 bytes is more than the 256 MiB"),
              std::string::npos)
        << window.log.front();

    // One that grows past the bound while it is read stops there: the lines before it stay.
    // Here a reader with a 40-byte bound stands in for the 256 MiB one.
    const std::string text = ":01000000AA55\r\n:01000100BB43\r\n:01000200CC32\r\n";  // 15 bytes a line
    // Both reader forms must stop at the bound: one over the string itself, one over a FILE*
    // opened on it with fmemopen.
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        std::FILE* f = fromFile ? ::fmemopen(const_cast<char*>(text.data()), text.size(), "rb") : nullptr;
        image::TextLineReader reader =
            fromFile ? image::TextLineReader(f, 1024, 40) : image::TextLineReader(text, 40);
        image::Image small = file_fixture::wholeBufferImage();
        RecorderWindow w;
        image::LoadOutcome outcome =
            image::LoadHexLines(small, w, reader, "grown.hex", {FileVariant::Desk, FileType::IntelHex});
        // Closed only after LoadHexLines has returned.
        if (f != nullptr) std::fclose(f);
        EXPECT_FALSE(outcome.complete);
        EXPECT_NE(outcome.error.find("grown.hex, line 3: the file goes on past 40 bytes"), std::string::npos)
            << outcome.error;
        EXPECT_EQ((std::vector<uint8_t>(small.Buffer.begin(), small.Buffer.begin() + 3)),
                  (std::vector<uint8_t>{0xAA, 0xBB, 0}));
    }
}

// A text load that stores nothing has loaded nothing, whatever else it met.
TEST(FileLoadBounds, ATextLoadThatStoresNothingFails) {
    struct Case {
        const char* name;
        FileType type;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"Empty", FileType::IntelHex, "", "empty.hex: the file is empty"},
        {"NoRecord", FileType::MotorolaHex, "\x13\x88garbage\r\nmore garbage\r\n",
         "empty.hex, line 2: the load ended here without storing a byte"},
        {"OnlyTheEndRecord", FileType::IntelHex, ":00000001FF\r\n:01000000AA55\r\n",
         "empty.hex, line 1: the load ended here without storing a byte"},
        {"OutsideTheWindow", FileType::IntelHex, ":01800000AAD5\r\n",
         "empty.hex, line 1: the load ended here without storing a byte in the buffer; 1 records lay "
         "outside the hex window"},
    };
    file_fixture::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file_fixture::writeFile(folder / "empty.hex", c.text);
        image::Image img;
        // The device reaches 0xFFFF but the hex window only 0x7FFF, which puts the
        // OutsideTheWindow record between the two.
        img.DeviceTop = 0xFFFF;
        img.HexFileEnd = 0x7FFF;
        RecorderWindow window;
        image::LoadOutcome outcome =
            image::LoadHexFile(img, window, folder / "empty.hex", {FileVariant::Desk, c.type});
        EXPECT_TRUE(outcome.opened);
        EXPECT_FALSE(outcome.complete);
        EXPECT_FALSE(outcome.loaded());
        EXPECT_NE(outcome.error.find(c.says), std::string::npos) << outcome.error;
        EXPECT_EQ(window.status(), outcome.error);  // never "Hex File Loaded...."
        // Desk shows the failure once in a box as well as in the status line.
        ASSERT_EQ(window.boxes.size(), 1u);
    }
}

// For three file types, saving to a symbolic link or a read-only file must fail with an error
// naming the path and never set the saved status. Neither the link's target nor the protected file
// may change.
TEST(FileSaveTargets, ALinkIsNotWrittenThroughAndAWriteProtectedFileIsKept) {
    file_fixture::TempFolder folder;
    file_fixture::writeFile(folder / "other.txt", "someone else's file");
    fs::create_symlink(folder / "other.txt", folder / "link.hex");
    file_fixture::writeFile(folder / "kept.hex", "protected");
    ::chmod((folder / "kept.hex").c_str(), 0444);

    image::Image img;
    // 0xFF gives the saves 256 bytes to write.
    img.DeviceEnd = 0xFF;
    for (FileType type : {FileType::Binary, FileType::IntelHex, FileType::TektronixHex}) {
        for (const char* name : {"link.hex", "kept.hex"}) {
            SCOPED_TRACE(std::string(name) + " as type " + std::to_string(image::DeskCodeOf(type)));
            RecorderWindow window;
            image::SaveOutcome outcome =
                image::SaveImageFile(img, window, folder / name, {FileVariant::Desk, type});
            EXPECT_FALSE(outcome.saved);
            EXPECT_NE(outcome.error.find((folder / name).string()), std::string::npos) << outcome.error;
            EXPECT_EQ(
                std::count(window.statusHistory.begin(), window.statusHistory.end(), "Hex File Saved...."),
                0);
        }
    }
    EXPECT_TRUE(fs::is_symlink(folder / "link.hex"));
    EXPECT_EQ(file_fixture::readFile(folder / "other.txt"), "someone else's file");
    EXPECT_EQ(file_fixture::readFile(folder / "kept.hex"), "protected");
    // Still only other.txt, link.hex and kept.hex, so no failed save leaves a temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);
}

// Follow writes the new text into the target and keeps the link. Replace puts a regular file
// holding it in place of the link and leaves the target old. Refuse fails and changes neither.
TEST(FileSaveTargets, AtomicWritesFollowReplaceOrRefuseALinkAsAsked) {
    using image::LinkAtTarget;
    struct Case {
        LinkAtTarget link;
        bool ok;
        const char* linkHolds;    // what reading through the path gives afterwards
        const char* targetHolds;  // the file the link named
        bool stillALink;
    };
    const Case cases[] = {{LinkAtTarget::Follow, true, "new", "new", true},
                          {LinkAtTarget::Replace, true, "new", "old", false},
                          {LinkAtTarget::Refuse, false, "old", "old", true}};
    for (const Case& c : cases) {
        // A fresh folder per case, since Replace removes the link the next case needs.
        file_fixture::TempFolder folder;
        file_fixture::writeFile(folder / "target.txt", "old");
        // A relative link target, resolved against the link's own folder.
        fs::create_symlink("target.txt", folder / "name.txt");
        image::AtomicWriteResult result = image::WriteFileAtomically(folder / "name.txt", "new", {c.link});
        EXPECT_EQ(result.ok, c.ok) << result.error;
        EXPECT_EQ(file_fixture::readFile(folder / "name.txt"), c.linkHolds);
        EXPECT_EQ(file_fixture::readFile(folder / "target.txt"), c.targetHolds);
        EXPECT_EQ(fs::is_symlink(folder / "name.txt"), c.stillALink);
    }
}

}  // namespace
