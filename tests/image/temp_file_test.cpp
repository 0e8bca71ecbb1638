// The temporary file of every whole-or-nothing write (image saves, settings, result files, the
// simulated chip) has a name nobody can guess and is made exclusively: a file or a hard link
// planted where a predictable name would have been is never opened, truncated or written.

#include "platform/temp_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "image/atomic_file.h"
#include "platform/whole_file.h"

namespace {

namespace fs = std::filesystem;

TEST(TempFiles, NamesAreUnguessableAndEveryCreateIsExclusive) {
    file_fixture::TempFolder folder;
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        std::string name;
        int error = 0;
        const int fd = platform::CreateTempFile(AT_FDCWD, (folder / ".x.tmp").string(), name, error);
        ASSERT_GE(fd, 0) << error;
        ::close(fd);
        EXPECT_EQ(name.size(), (folder / ".x.tmp").string().size() + 12);
        names.insert(name);
        // A link planted at a name the next call might choose is not followed: openat with
        // O_EXCL fails on any existing entry, links included.
        EXPECT_EQ(::openat(AT_FDCWD, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666), -1);
    }
    EXPECT_EQ(names.size(), 50u);
}

TEST(TempFiles, APlantedHardLinkAtAnOldStyleNameIsLeftAlone) {
    struct Writer {
        const char* name;
        std::function<bool(const fs::path&)> write;
    };
    const std::vector<uint8_t> bytes(64, 0x5A);
    const Writer writers[] = {
        {"chip image", [&](const fs::path& p) { return !platform::WriteWholeFile(p.string(), bytes); }},
        {"atomic file", [&](const fs::path& p) { return image::WriteFileAtomically(p, "new contents").ok; }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        file_fixture::TempFolder folder;
        file_fixture::writeFile(folder / "victim.txt", "someone else's file");
        // Every name an earlier build would have chosen: the PID alone, or the PID and a counter.
        const std::string pid = std::to_string(::getpid());
        std::vector<std::string> planted{".chip.bin.tmp" + pid};
        for (int i = 0; i < 10; ++i) planted.push_back(".chip.bin.tmp" + pid + "-" + std::to_string(i));
        for (const auto& name : planted) fs::create_hard_link(folder / "victim.txt", folder / name);

        for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.write(folder / "chip.bin"));
        EXPECT_EQ(file_fixture::readFile(folder / "victim.txt"), "someone else's file");
        // Nothing left behind but the target and what was planted.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(planted.size() + 2));
    }
}

}  // namespace
