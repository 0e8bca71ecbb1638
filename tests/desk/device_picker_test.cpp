// Picking the part: the filter under the device list, and Program and Erase guarded against a
// missing or a different device than the one identification found in the socket (a 27C256).

#include <QTest>
#include <algorithm>
#include <set>

#include "desk_harness.h"

namespace desk_tests {
namespace {

class PickerTest : public DeskTest {
protected:
    void SetUp() override { start(); }

    // The DeviceNumbers of the rows the list shows.
    std::set<int> shownNumbers() const {
        std::set<int> numbers;
        auto* list = desk->form().Device_Box2;
        for (int row = 0; row < list->count(); ++row)
            if (!list->isRowHidden(row))
                numbers.insert(catalogue::RowNumber(list->item(row)->text().toStdString()));
        return numbers;
    }
    int highlightedNumber() const {
        auto* item = desk->form().Device_Box2->currentItem();
        return item ? catalogue::RowNumber(item->text().toStdString()) : -1;
    }
    bool chipBlank() {
        return std::all_of(chip().begin(), chip().end(), [](uint8_t b) { return b == 0xFF; });
    }
    uint64_t portTime() { return simulator->virtualClock().nowNs(); }
};

TEST_F(PickerTest, TypingNarrowsTheListAndEnterPicksTheIdentifiedExactMatch) {
    auto& f = desk->form();
    desk->DeviceClick();  // identification highlights the 27C256 row
    ASSERT_EQ(highlightedNumber(), 22);
    ASSERT_FALSE(f.Device_Filter->isHidden());

    // Typed on the list, where its own search would jump on to "27C256 (National)".
    QTest::keyClicks(f.Device_Box2, "27c256");
    EXPECT_EQ(f.Device_Filter->text(), "27c256");
    EXPECT_EQ(shownNumbers(), (std::set<int>{22, 27, 28}));  // 27C256, 27C256 (National), CY27C256
    EXPECT_EQ(highlightedNumber(), 22);
    QTest::keyClick(f.Device_Filter, Qt::Key_Return);
    EXPECT_EQ(desk->session().device.DeviceNumber, 22);
    EXPECT_EQ(f.Device->text(), "27C256");
    EXPECT_TRUE(f.Device_Box2->isHidden());
    EXPECT_TRUE(f.Device_Filter->isHidden());

    // The maker narrows too; the arrow keys move among the rows left.
    desk->DeviceClick();
    for (int row = 0; row < f.Device_Box2->count(); ++row)  // the whole list again, headers too
        ASSERT_FALSE(f.Device_Box2->isRowHidden(row)) << row;
    QTest::keyClicks(f.Device_Filter, "NATIONAL");
    EXPECT_EQ(shownNumbers(), (std::set<int>{27, 33}));
    QTest::keyClick(f.Device_Filter, Qt::Key_Down);
    QTest::keyClick(f.Device_Filter, Qt::Key_Return);
    EXPECT_EQ(desk->session().device.DeviceNumber, 33);

    // Nothing fits: Enter picks nothing and the list stays open.
    desk->DeviceClick();
    QTest::keyClicks(f.Device_Filter, "no such part");
    EXPECT_TRUE(shownNumbers().empty());
    QTest::keyClick(f.Device_Filter, Qt::Key_Return);
    EXPECT_FALSE(f.Device_Box2->isHidden());
}

TEST_F(PickerTest, AnExactNameBeatsAPrefixAndTheIdentifiedRowBeatsTheListOrder) {
    auto& f = desk->form();
    struct Case {
        const char* typed;
        int identified;  // 0: identification found nothing
        int highlighted;
    };
    for (const Case c : {Case{"27C100", 0, 42},     // 27C100 (Intel), before the earlier 27C1000
                         Case{"27C100", 40, 42},    // an identified 27C1000 is only a prefix
                         Case{"27C256", 27, 27},    // two exact names: the identified one
                         Case{"27C25", 27, 27},     // two prefixes: the identified one
                         Case{"27C25", 0, 22},      // else the first in the list
                         Case{"nmc27", 0, 27},      // the Device caption counts as a name
                         Case{"28c64b", 0, 89}}) {  // the caption of "28(H)(C)64B"
        SCOPED_TRACE(c.typed + std::string(" identified ") + std::to_string(c.identified));
        desk->DeviceClick();
        f.Device_Filter->open(c.identified ? ListRowOf(c.identified) : -1);
        QTest::keyClicks(f.Device_Filter, c.typed);
        EXPECT_EQ(highlightedNumber(), c.highlighted);
        QTest::keyClick(f.Device_Filter, Qt::Key_Return);
        EXPECT_EQ(desk->session().device.DeviceNumber, c.highlighted);
    }
}

TEST_F(PickerTest, ProgramAndEraseWithNoDeviceAreRefusedWithoutTouchingThePort) {
    struct Case {
        void (desk::Desk::*click)();
        const char* says;
    };
    // The first run starts with "No Device"; a header row chosen later selects it again while
    // the previous part's family stays.
    for (const bool afterAPart : {false, true}) {
        if (afterAPart) {
            selectDevice(22);
            desk->DeviceClick();
            desk->Device_Box2Click(0);
            ASSERT_EQ(desk->form().Device->text(), "No Device");
        }
        desk->FillClick();
        desk->FillBoxClick(0);  // a loaded buffer of 00: programming would write every byte
        for (const Case c : {Case{&desk::Desk::Program_EpromClick, desk::NoDeviceProgramText},
                             Case{&desk::Desk::Erase_ButClick, desk::NoDeviceEraseText}}) {
            SCOPED_TRACE(c.says);
            const uint64_t before = portTime();
            dialogs.informs.clear();
            (desk.get()->*c.click)();
            EXPECT_EQ(dialogs.informs, std::vector<std::string>{c.says});
            EXPECT_EQ(status(), c.says);
            EXPECT_TRUE(statusIs(Red));
            EXPECT_EQ(portTime(), before);  // not one port access
            EXPECT_TRUE(chipBlank());
            EXPECT_TRUE(desk->form().Program_Eprom->isEnabled());
        }
    }
}

TEST_F(PickerTest, ProgrammingAnotherPartThanIdentifiedAsksFirst) {
    desk->DeviceClick();                    // the 27C256 in the socket is identified...
    desk->Device_Box2Click(ListRowOf(27));  // ...and 27C256 (National), another algorithm, chosen
    desk->FillClick();
    desk->FillBoxClick(0);

    dialogs.answers = {false};
    const uint64_t before = portTime();
    desk->Program_EpromClick();
    ASSERT_EQ(dialogs.confirms.size(), 1u);
    EXPECT_EQ(dialogs.confirms[0],
              "Auto ID found a 27C256 in the socket, but 27C256 (National) is selected. "
              "Program it as 27C256 (National) anyway ?");
    EXPECT_EQ(portTime(), before);
    EXPECT_TRUE(chipBlank());
    EXPECT_EQ(status(), desk::ProgramCancelledText);
    EXPECT_TRUE(statusIs(Red));

    dialogs.answers = {true};
    desk->Program_EpromClick();
    EXPECT_EQ(dialogs.confirms.size(), 2u);
    EXPECT_GT(portTime(), before);
    EXPECT_NE(status(), desk::ProgramCancelledText);

    // The part identification found is chosen: no question.
    selectDevice(22);
    desk->Program_EpromClick();
    EXPECT_EQ(dialogs.confirms.size(), 2u);
}

}  // namespace
}  // namespace desk_tests
