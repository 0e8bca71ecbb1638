// The progress bar of a long run: percent and time left, repaints at most every 50 ms, phases
// that start over, and the end of a run that completed, stopped or never moved.

#include "qtkit/progress_meter.h"

#include <gtest/gtest.h>

namespace {

class ProgressMeterTest : public ::testing::Test {
protected:
    ProgressMeterTest() {
        meter.setClock([this] { return now; });
        meter.show();
    }
    QString text() const { return meter.text(); }

    qint64 now = 1000;
    qtkit::ProgressMeter meter;
};

TEST(TimeLeft, ReadsAsMinutesAndSecondsOrHours) {
    const std::pair<qint64, const char*> cases[] = {{0, "0:00 left"},
                                                    {1, "0:01 left"},
                                                    {12000, "0:12 left"},
                                                    {62000, "1:02 left"},
                                                    {3723000, "1:02:03 left"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(qtkit::TimeLeftText(ms), text) << ms;
}

TEST_F(ProgressMeterTest, ShowsPercentThenTimeLeftAndRepaintsAtMostEvery50Ms) {
    meter.begin(false);
    EXPECT_EQ(text(), "");
    meter.report(0, 1000);  // the frame's start: nothing to show yet
    EXPECT_EQ(text(), "");
    now += 10;
    meter.report(100, 1000);
    EXPECT_EQ(text(), "10 %");
    now += 10;
    meter.report(200, 1000);  // too soon after the last paint
    EXPECT_EQ(text(), "10 %");
    now += 2000;
    meter.report(400, 1000);  // 400 in 2020 ms: 600 more take some 3 s
    EXPECT_EQ(text(), "40 % - 0:04 left");
    now += 1;
    meter.report(1000, 1000);  // the end of a phase is always shown
    EXPECT_EQ(text(), "100 %");
    meter.end(true);
    EXPECT_EQ(text(), "100 %");
    EXPECT_EQ(meter.value(), meter.maximum());
    meter.report(10, 1000);  // outside a run nothing changes
    EXPECT_EQ(text(), "100 %");
}

TEST_F(ProgressMeterTest, EndShowsCompletionWhereARunStoppedOrNothing) {
    struct Case {
        const char* name;
        bool busy;
        std::vector<std::pair<uint64_t, uint64_t>> reports;
        bool completed;
        const char* shown;
    };
    const Case cases[] = {
        // A read, then the checksum's frame back at the start that never moves: done.
        {"read then checksum", false, {{0, 256}, {128, 256}, {255, 256}, {0, 256}, {0, 256}}, true, "100 %"},
        // Stopped half way: where it stopped, though a frame reset followed.
        {"stopped", false, {{0, 256}, {128, 256}, {0, 256}}, false, "50 %"},
        // Programming, then the verify from the start, which failed at a quarter.
        {"verify failed", false, {{0, 400}, {400, 400}, {0, 400}, {100, 400}}, false, "25 %"},
        // A socket check that failed: no step was made.
        {"never moved", true, {{0, 256}, {0, 256}}, false, ""},
        // An erase: no steps of its own, and it completed.
        {"erase", true, {{0, 256}, {0, 256}}, true, "100 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meter.begin(c.busy);
        EXPECT_EQ(meter.maximum(), c.busy ? 0 : 1000);  // busy: the style's moving bar
        for (const auto& [done, total] : c.reports) {
            now += 100;
            meter.report(done, total);
        }
        meter.end(c.completed);
        EXPECT_EQ(text(), c.shown);
    }
}

}  // namespace
