#pragma once
// quarndesk's program: the form, the core's session over the chosen port, and every handler
// that turns a click into core calls. Handlers keep the window's component names
// (Program_EpromClick, Device_Box2Click, ...) so that they read like the window they serve.

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desk/entry_codes.h"
#include "desk/form.h"
#include "desk/qt_window.h"
#include "desk/settings.h"
#include "engine/session.h"
#include "image/editor.h"
#include "platform/priority.h"
#include "qtkit/dialogs.h"
#include "qtkit/handler_frame.h"

namespace desk {

// The priority the commands ask for. A system that refuses real-time scheduling (a desktop
// user without the right to it) is told once per run, not at every command.
class OncePriority final : public platform::Priority {
public:
    explicit OncePriority(platform::Priority& inner) : inner_(inner) {}
    bool setRealtime() override { return report(inner_.setRealtime()); }
    bool setNormal() override { return report(inner_.setNormal()); }
    bool refused() const { return refused_; }

private:
    bool report(bool ok);
    platform::Priority& inner_;
    bool refused_ = false;
};

struct DeskConfig {
    std::filesystem::path workDir;  // where quarndesk.Cfg lives; empty: the current directory
    bool simulated = false;         // the simulated programmer: its clock does the waiting
    // Where the help text is looked for, in order (its bare name in the current directory first).
    std::vector<std::filesystem::path> helpPlaces;
    // On the simulator, the line that says so; the log's first line once the search has run.
    std::string simulatorNotice;
    // Called when a handler has returned and no other runs: the program is idle again.
    std::function<void(platform::Window&)> commandEnded = {};
    // On a real port where no programmer answered the start-up search, the user is offered the
    // simulated programmer; Yes calls this, which starts quarndesk again on it. Empty: no offer.
    std::function<void()> startSimulator = {};
};

inline constexpr const char* HelpFileName = "Win_QN2.Txt";
// The letter that opens the hidden test panel from the Help or Vpp button.
inline constexpr char TestPanelKey = 'T';

// Program and Erase refused or answered No: the box and the status line say why.
inline constexpr const char* NoDeviceProgramText =
    "No Device is Selected, Choose the Part with the Device Button Before Programming....";
inline constexpr const char* NoDeviceEraseText =
    "No Device is Selected, Choose the Part with the Device Button Before Erasing....";
inline constexpr const char* ProgramCancelledText =
    "Program Cancelled, Nothing Was Written to the Device....";
inline constexpr const char* EraseCancelledText = "Erase Cancelled, the Device Was Not Erased....";

struct ChipWrite;  // what Program and Erase say when they do not write

class Desk : public QObject {
    Q_OBJECT
public:
    Desk(platform::PortIo& port, platform::Clock& clock, platform::Priority& priority,
         qtkit::UserDialogs& dialogs, DeskConfig config);
    ~Desk() override;

    Form& form() { return *form_; }
    QtWindow& window() { return *window_; }
    engine::Session& session() { return *session_; }
    image::Editor& editor() { return editor_; }
    int fileType() const { return fileType_; }
    std::filesystem::path settingsPath() const { return workDir_ / SettingsFileName; }
    bool closed() const { return handlers_.closed(); }

    // FormActivate: settings, the programmer search, the device and voltage. Runs once.
    void start();
    // FormCloseQuery. While a command runs the close is put off: the command is stopped as by
    // the Quit button and the window closes once it has returned.
    bool closeRequested();

    // Device commands.
    void Program_EpromClick();
    void Verify_EpromClick();
    void Blank_ChkClick();
    void Move_EpromClick();
    void CompareClick();
    void Erase_ButClick();
    void Prog_IDClick();
    void ProtectClick();
    void Auto_VerifyClick();
    void Quit_Func_ButClick();
    void StaticText3Click();

    // Address window, entry box, fill, checksum, files.
    void AddressButtonClick(EntryCode code);  // the six window buttons, BufferStart..HexOffset
    void Edit_AddEnter();
    void Chk_Sum_ButClick();
    void FillClick();
    void FillBoxClick(int item);
    void Fill_EditEnter();
    void File_ButClick();
    void File_TypeClick(int row);
    void Load_ButClick();
    void Save_ButClick();
    // A file dropped on the window: loaded in the format its content shows.
    void FileDropped(const QString& name);

    // Device list.
    void DeviceClick();
    void Device_Box2Click(int row);
    void Flash_x16Click();

    // Views and settings.
    void Help_1Click();
    void ScaleClick();
    void Prg_Type_ButClick();
    void Prg_TypeClick(int row);
    void Vpp_ButClick();
    void Vpp_ButKeyPress(char key);       // also the Help button's key handler
    void TestValueClick(EntryCode code);  // Chg_Pass, Chg_Pulse, Chg_Delay, Chg_Lpt4
    void Test_VppClick();
    void BkWds_TestClick();
    void Auto_IDClick();
    void DefaultClick();
    void Quit_TestClick();

    // The hex editor.
    void EditClick();
    void Edit_1Exit();
    void Edit_InfoClick();
    void Chg_Edit_AddEnter();
    void Chg_Edit_AddExit();

    // The values the settings file would get now.
    SettingsValues currentSettings() const;

signals:
    void finished();  // the window has closed

private:
    void connectControls();
    template <class Fn>
    void run(Fn&& handler);
    // Every device command runs through here: the one place where a device command has ended.
    void deviceCommand(void (*command)(engine::Session&));
    // Program and Erase write the chip with the selected device's algorithm: refused without a
    // device, and asked about when identification found another part. False: nothing is written.
    bool mayWriteChip(const ChipWrite& write);
    void showNotDone(std::string_view text);  // the status line, red, without touching the port
    bool eventFilter(QObject* watched, QEvent* event) override;

    void applySettings(const SettingsLines& lines);
    void exitSequence();
    void showFileType();
    void showSplitCaption();
    void showAutoVerifyCaption();
    void showTestCaptions();
    void showEntryBox(EntryCode code);  // ShowEntryBox over the button of entry code `code`
    void loadFile(const QString& name);
    // Load Buffer: when the file's content is another kind than the chosen file type, says so
    // and, if the user agrees, switches the type to the content's before the load.
    void offerContentFileType(const QString& name);
    // The files the load dialog offers: the last file and those before it that still exist.
    QStringList recentFiles() const;
    void findProgrammer();
    void afterMessages();
    void stopRunning();  // the stop of a close or a stop signal, as the Quit button stops
    FrameState frameState() const;
    void closeEditorQuietly();

    std::unique_ptr<Form> form_;
    std::unique_ptr<QtWindow> window_;
    OncePriority priority_;
    std::unique_ptr<engine::Session> session_;
    qtkit::UserDialogs& dialogs_;
    DeskConfig config_;
    std::filesystem::path workDir_;
    image::Editor editor_;

    int fileType_ = 0;
    int previousVppCode_ = 0;
    EntryCode entryCode_ = EntryCode::BufferStart;  // the entry box's Tag
    int testStep_ = 4;                              // Test_Vpp's Tag
    int panelVppCode_ = 0;
    QString lastFile_;
    std::vector<std::string> earlierFiles_;  // loaded before lastFile_, newest first
    QString dialogDirectory_;
    bool started_ = false;
    qtkit::HandlerFrame handlers_;
    bool settingsDeleted_ = false;
    // The DeviceNumber identification found when the list was last opened; 0 for none.
    int identifiedDevice_ = 0;
    // The notes of the part restored at start-up, said in the log once the start-up is done.
    std::vector<std::string> restoredNotes_;
};

}  // namespace desk
