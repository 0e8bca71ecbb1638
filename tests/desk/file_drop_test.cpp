// Files dropped on quarndesk's window, and the recent files the load dialog offers.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "desk_harness.h"

namespace desk_tests {
namespace {

class FileDropTest : public DeskTest {
protected:
    void SetUp() override {
        start();
        selectDevice(22);
    }
    // Drags `file` over the window and drops it; true when the window took the drag.
    bool drop(const std::filesystem::path& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&desk->form(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&desk->form(), &dropped);
        return dropped.isAccepted();
    }
};

TEST_F(FileDropTest, ADroppedFileLoadsInTheFormatOfItsContent) {
    // An Intel hex file, while the file button says binary.
    std::ofstream(dir / "rom.dat") << ":0400100012345678D8\r\n:00000001FF\r\n";
    ASSERT_EQ(desk->fileType(), 0);
    ASSERT_TRUE(drop(dir / "rom.dat"));
    auto& im = desk->session().image;
    EXPECT_EQ(im.Buffer[0x10], 0x12);
    EXPECT_EQ(im.Buffer[0x13], 0x78);
    EXPECT_EQ(desk->fileType(), 1);
    EXPECT_EQ(desk->form().File_But->text(), "Intel Hex File");
    EXPECT_TRUE(desk->form().Start_Hex->isEnabled());  // the hex window's buttons follow
    EXPECT_TRUE(desk->form().StaticText4->text().endsWith("rom.dat"));
    EXPECT_TRUE(statusIs(Lime));
    // The next start loads it again the same way.
    EXPECT_EQ(desk->currentSettings().LastFile, (dir / "rom.dat").string());
    EXPECT_EQ(desk->currentSettings().FileType, 1);

    // A note is no image: said so, nothing loaded, the file button as it was.
    std::ofstream(dir / "notes.txt") << "Remember to erase first\n";
    ASSERT_TRUE(drop(dir / "notes.txt"));
    ASSERT_FALSE(dialogs.informs.empty());
    EXPECT_EQ(dialogs.informs.back(),
              "Error... File was Not Loaded In Buffer... " + (dir / "notes.txt").string() +
                  " is text in no image file format (Intel, Motorola, Tektronix or ASCII hex)");
    EXPECT_TRUE(statusIs(Red));
    EXPECT_EQ(desk->fileType(), 1);
    EXPECT_EQ(im.Buffer[0x10], 0x12);
}

// Load Buffer reads the file's kind as a dropped file does: content of another kind than the
// chosen file type is said so, and loads as what it is when the user agrees (an Intel file
// loaded as binary used to put its text in the buffer without a word).
TEST_F(FileDropTest, LoadBufferOffersToLoadAFileAsWhatItHolds) {
    std::ofstream(dir / "rom.dat") << ":0400100012345678D8\r\n:00000001FF\r\n";
    dialogs.openName = QString::fromStdString((dir / "rom.dat").string());
    auto& im = desk->session().image;
    ASSERT_EQ(desk->fileType(), 0);
    dialogs.answers = {true};
    desk->Load_ButClick();
    ASSERT_EQ(dialogs.confirms.size(), 1u);
    EXPECT_EQ(
        dialogs.confirms[0],
        "rom.dat holds Intel Hex File content, but the file type is Binary File. Load it as Intel Hex File ? "
        "(No loads it as Binary File)");
    EXPECT_EQ(desk->fileType(), 1);
    EXPECT_EQ(desk->form().File_But->text(), "Intel Hex File");
    EXPECT_EQ(im.Buffer[0x10], 0x12);

    // No: the chosen type stands.
    desk->File_ButClick();
    desk->File_TypeClick(0);
    dialogs.answers = {false};
    desk->Load_ButClick();
    EXPECT_EQ(dialogs.confirms.size(), 2u);
    EXPECT_EQ(desk->fileType(), 0);
    EXPECT_EQ(im.Buffer[0], ':');

    // The same kind as chosen: nothing to ask.
    desk->File_ButClick();
    desk->File_TypeClick(1);
    desk->Load_ButClick();
    EXPECT_EQ(dialogs.confirms.size(), 2u);
}

TEST_F(FileDropTest, TwoFilesOrOneWhileACommandRunsAreNotTaken) {
    std::ofstream(dir / "a.bin") << "A";
    std::ofstream(dir / "b.bin") << "B";
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir / "a.bin").string())),
                 QUrl::fromLocalFile(QString::fromStdString((dir / "b.bin").string()))});
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&desk->form(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    bool tried = false, takenDuringCommand = true;
    auto* timer = new QTimer(desk.get());
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (status() != "Checking to see if Device is erased....") return;
        takenDuringCommand = drop(dir / "a.bin");
        tried = true;
        timer->stop();
    });
    timer->start(0);
    desk->form().Blank_Chk->click();
    EXPECT_TRUE(tried);
    EXPECT_FALSE(takenDuringCommand);
}

TEST_F(DeskTest, TheLoadDialogOffersTheRecentFilesThatSurviveAndKeepsThem) {
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) std::ofstream(dir / name) << name;
    const std::string a = (dir / "a.bin").string(), b = (dir / "b.bin").string(),
                      c = (dir / "c.bin").string();
    desk::SettingsValues saved;
    saved.DeviceNumber = 22;
    saved.LastFile = a;
    std::string text = desk::FormatSettings(saved);
    // Lines 27 to 29: a relative name, a file that exists, one that has gone.
    text += "relative.bin\r\n" + b + "\r\n/gone/missing.bin\r\n";
    writeSettings(text);
    start();

    dialogs.openName = QString::fromStdString(c);
    desk->Load_ButClick();
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].recentFiles,
              (QStringList{QString::fromStdString(a), QString::fromStdString(b)}));
    EXPECT_EQ(desk->session().image.Buffer[0], 'c');

    ASSERT_TRUE(desk->closeRequested());
    const auto lines = desk::ParseSettingsText(readFile(dir / desk::SettingsFileName));
    EXPECT_EQ(lines.present, 29);
    EXPECT_EQ(lines.line(23), c);
    EXPECT_EQ(lines.line(27), a);
    EXPECT_EQ(lines.line(28), b);
    EXPECT_EQ(lines.line(29), "/gone/missing.bin");  // kept: the disk may come back
}

}  // namespace
}  // namespace desk_tests
