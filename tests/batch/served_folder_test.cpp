// Which names LOAD and SAVE may use: inside the served folder, or inside a folder the program
// was started with (--allow-dir); never through a link out of them; SAVE never through a link
// at all and never over a file its user may not write; LOAD only of regular files.

#include "batch/served_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace batch {
namespace {

namespace fs = std::filesystem;

// Builds a served folder with an images subfolder, a folder outside it, and an allowed extra
// folder. It also adds a read-only file, links that point out of, into and past the served folder,
// and a FIFO.
class ServedFolderNames : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("batch_folder_" + std::to_string(::getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "served" / "images");
        fs::create_directories(root_ / "outside");
        fs::create_directories(root_ / "allowed");
        // Made canonical so the expected paths compare equal to the resolved paths the checks hand
        // back, even if the temporary folder itself lies behind a link.
        root_ = fs::canonical(root_);
        write(root_ / "served" / "images" / "rom.bin");
        write(root_ / "outside" / "secret.bin");
        write(root_ / "allowed" / "shared.bin");
        write(root_ / "served" / "locked.bin");
        // Read-only for owner and group, so SAVE over it must be refused while LOAD still works.
        fs::permissions(root_ / "served" / "locked.bin", fs::perms::owner_read | fs::perms::group_read);
        fs::create_directory_symlink(root_ / "outside", root_ / "served" / "out");
        fs::create_directory_symlink(root_ / "served" / "images", root_ / "served" / "img");
        fs::create_symlink(root_ / "served" / "images" / "rom.bin", root_ / "served" / "link.bin");
        // Its target does not exist, so this link dangles out of the served folder.
        fs::create_symlink(root_ / "outside" / "new.bin", root_ / "served" / "dangling.bin");
        ::mkfifo((root_ / "served" / "pipe.bin").c_str(), 0644);
        folder_ = ServedFolder(root_ / "served", {root_ / "allowed"});
    }
    void TearDown() override {
        // Write permission is given back before the tree is removed.
        fs::permissions(root_ / "served" / "locked.bin", fs::perms::owner_all);
        fs::remove_all(root_);
    }
    static void write(const fs::path& path) { std::ofstream(path) << "data"; }

    fs::path root_;
    ServedFolder folder_;
};

struct NameCase {
    const char* name;
    FileUse use;
    // Only the first character is tested, so any text marks a refusal and an empty string marks
    // acceptance.
    const char* refusedFor;  // a part of the refusal, or "" when the name is taken
};

TEST_F(ServedFolderNames, InsideTakenOutsideAndLinksOutRefused) {
    // clang-format off
    const NameCase cases[] = {
        {"images/rom.bin",            FileUse::Load, ""},
        {"img/rom.bin",               FileUse::Load, "symbolic link"},  // even one that stays inside
        {"link.bin",                  FileUse::Load, "symbolic link"},
        {"img/new.bin",               FileUse::Save, "symbolic link"},
        {"images/../images/rom.bin",  FileUse::Load, ""},
        {"new.bin",                   FileUse::Save, ""},
        {"images/rom.bin",            FileUse::Save, ""},
        {"../outside/secret.bin",     FileUse::Load, "outside the served folder"},
        {"../x.bin",                  FileUse::Save, "outside the served folder"},
        {"/etc/hostname",             FileUse::Load, "outside the served folder"},
        {"out/secret.bin",            FileUse::Load, "symbolic link"},
        {"out/secret.bin",            FileUse::Save, "symbolic link"},
        {"../allowed/shared.bin",     FileUse::Load, ""},
        {"link.bin",                  FileUse::Save, "symbolic link"},
        {"dangling.bin",              FileUse::Save, "symbolic link"},
        {"images",                    FileUse::Load, "a directory"},
        {"images",                    FileUse::Save, "a directory"},
        {"pipe.bin",                  FileUse::Load, "a FIFO"},
        {"missing.bin",               FileUse::Load, "No such file"},
        {"",                          FileUse::Load, "no file name"},
        {"locked.bin",                FileUse::Load, ""},
        {"locked.bin",                FileUse::Save, "read-only"},  // also for root
    };
    // clang-format on
    for (const auto& c : cases) {
        const FileNameCheck check = folder_.check(c.name, c.use);
        const std::string use = c.use == FileUse::Load ? "LOAD " : "SAVE ";
        if (*c.refusedFor == '\0') {
            EXPECT_TRUE(check.ok()) << use << c.name << ": " << check.refusal;
        } else {
            EXPECT_NE(check.refusal.find(c.refusedFor), std::string::npos)
                << use << c.name << ": " << check.refusal;
            // rfind at position 0 checks only whether the refusal begins with the name; for the
            // empty name this always holds.
            EXPECT_EQ(check.refusal.rfind(c.name, 0), 0u) << "the refusal names the file: " << check.refusal;
        }
    }
    // An absolute name inside an allowed folder, and the resolved path handed on.
    const FileNameCheck allowed = folder_.check((root_ / "allowed" / "shared.bin").string(), FileUse::Load);
    EXPECT_TRUE(allowed.ok()) << allowed.refusal;
    // shown is the resolved path, with the dot-dot removed.
    EXPECT_EQ(folder_.check("images/../images/rom.bin", FileUse::Load).shown,
              root_ / "served" / "images" / "rom.bin");
}

TEST_F(ServedFolderNames, DevicesAreNoFilesToLoadEvenInAnAllowedFolder) {
    // /dev is allowed here, yet /dev/zero must still be refused for being a device; the folder is
    // made canonical in case /dev is itself a link.
    const ServedFolder withDev(root_ / "served", {fs::canonical("/dev")});
    const FileNameCheck zero = withDev.check("/dev/zero", FileUse::Load);
    EXPECT_NE(zero.refusal.find("a device"), std::string::npos) << zero.refusal;
}

TEST(AllowDirOption, IsTakenOutOfTheArgumentsInBothFormsAndMustNameAFolder) {
    std::vector<std::string> args{"--port",        "sim",        "--allow-dir", "/tmp",
                                  "--allow-dir=/", "--sim-part", "27C256"};
    std::string error;
    // Both "--allow-dir X" and "--allow-dir=X" are taken out; the folders come back canonical in
    // the order given, and every other argument stays in place and order.
    const auto folders = TakeAllowedFolders(args, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(folders, (std::vector<fs::path>{fs::canonical("/tmp"), fs::path("/")}));
    EXPECT_EQ(args, (std::vector<std::string>{"--port", "sim", "--sim-part", "27C256"}));

    // These inputs cover a flag with no folder, a folder that does not exist, and a path that
    // names a file; each must set an error, and the returned list is not looked at.
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"--allow-dir"}, std::vector<std::string>{"--allow-dir", "/no/such/folder"},
          std::vector<std::string>{"--allow-dir=/etc/hostname"}}) {
        error.clear();
        TakeAllowedFolders(bad, error);
        EXPECT_NE(error, "") << bad.back();
    }
}

}  // namespace
}  // namespace batch
