// The log list of every window: the order of its two ends, the first line of an empty log, the
// caps with their row about dropped lines, cut lines, and batches that reach the view through the
// event loop. A model tester checks every change against the rules views rely on.

#include "qtkit/log_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <string>

#include "qtkit/log_lines.h"
#include "qtkit/window_adapter.h"

namespace {

using platform::LogEnd;

TEST(LogLines, KeepsOrderWhilePoppedAtBothEndsAcrossBlocks) {
    qtkit::LogLines lines;
    constexpr int Count = 10000;  // more than two blocks
    for (int i = 0; i < Count; ++i) lines.pushBack(std::to_string(i));
    for (int i = 0; i < 5000; ++i) lines.popFront();
    for (int i = 0; i < 3000; ++i) lines.popBack();
    ASSERT_EQ(lines.size(), 2000u);
    EXPECT_EQ(lines.at(0), "5000");
    EXPECT_EQ(lines.at(1999), "6999");
    size_t bytes = 0;
    for (size_t i = 0; i < lines.size(); ++i) bytes += lines.at(i).size();
    EXPECT_EQ(lines.bytes(), bytes);
    lines.pushBack("after");  // the last block takes lines again where it was shortened
    EXPECT_EQ(lines.at(2000), "after");
    EXPECT_EQ(lines.at(1999), "6999");
    while (!lines.empty()) lines.popBack();
    EXPECT_EQ(lines.bytes(), 0u);
    lines.pushBack("again");
    EXPECT_EQ(lines.at(0), "again");
}

class LogModelTest : public ::testing::Test {
protected:
    LogModelTest() : tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal) {}
    QStringList rows() { return model.rows(); }

    qtkit::LogModel model;
    QAbstractItemModelTester tester;
};

TEST_F(LogModelTest, NewestFindingOnTopSearchLinesAtTheBottomAndAFirstLineAlone) {
    model.add("first", LogEnd::Top);
    EXPECT_EQ(rows(), QStringList{"first"});  // no empty row beside the first line
    model.add("second", LogEnd::Top);
    model.add("below", LogEnd::Bottom);
    model.add("third", LogEnd::Top);
    EXPECT_EQ(rows(), (QStringList{"third", "second", "first", "below"}));
    model.clear();
    EXPECT_TRUE(rows().isEmpty());
    model.add("only", LogEnd::Bottom);
    EXPECT_EQ(rows(), QStringList{"only"});
}

TEST_F(LogModelTest, CapKeepsTheNewestLinesAndSaysHowManyWereDropped) {
    model.setCaps(3, 1 << 20);
    for (int i = 1; i <= 5; ++i) model.add("top " + std::to_string(i), LogEnd::Top);
    // Findings go on top: the oldest leave at the bottom, where the note says so.
    EXPECT_EQ(rows(), (QStringList{"top 5", "top 4", "top 3", qtkit::LogModel::DroppedText(2)}));
    EXPECT_EQ(model.dropped(), 2u);

    model.clear();
    EXPECT_EQ(model.dropped(), 0u);
    for (int i = 1; i <= 4; ++i) model.add("line " + std::to_string(i), LogEnd::Bottom);
    EXPECT_EQ(rows(), (QStringList{qtkit::LogModel::DroppedText(1), "line 2", "line 3", "line 4"}));

    // Lines added at the other end now push out at the top's far side: the note moves with them.
    model.add("new top", LogEnd::Top);
    EXPECT_EQ(rows(), (QStringList{"new top", "line 2", "line 3", qtkit::LogModel::DroppedText(2)}));
}

TEST_F(LogModelTest, ByteCapAndLongLinesBoundTheMemory) {
    // A line past 1000 bytes is kept cut, on a character boundary, with an ellipsis.
    std::string utf8 = "x";
    for (int i = 0; i < 600; ++i) utf8 += "\xC3\xA9";  // é
    model.add(utf8, LogEnd::Top);
    const QString kept = rows().front();
    EXPECT_TRUE(kept.endsWith(QStringLiteral(" \u2026")));
    EXPECT_EQ(kept.toUtf8().size(), 1 + 2 * 499 + 1 + 3);
    EXPECT_FALSE(kept.contains(QChar::ReplacementCharacter));

    model.clear();
    model.setCaps(1000, 4000);
    for (int i = 0; i < 10; ++i) model.add(std::string(999, 'a' + i), LogEnd::Top);
    EXPECT_EQ(model.lineCount(), 4u);
    EXPECT_EQ(model.dropped(), 6u);
    EXPECT_EQ(rows().front(), QString(999, QLatin1Char('j')));
}

TEST_F(LogModelTest, LinesReachTheViewInBatchesThroughTheEventLoop) {
    qtkit::LogView view;
    view.show();
    for (int i = 0; i < 100; ++i) view.addLine("line", LogEnd::Top);
    EXPECT_EQ(view.model()->rowCount(), 0);  // taken, not yet shown
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.model()->rowCount() == 100; }, 2000));
    // A flood is shown in batches of bounded size even without an event loop.
    view.log().setCaps(160, 1 << 20);
    view.clear();
    for (int i = 0; i < 20; ++i) view.addLine("more", LogEnd::Top);
    EXPECT_GT(view.model()->rowCount(), 0);
}

TEST(LogView, ShowsTheRowsInSightWhileAFloodOfLinesGoesOn) {
    qtkit::LogView view;
    view.resize(300, 200);
    view.show();
    constexpr int Lines = 300000;
    for (int i = 0; i < Lines; ++i) {
        view.addLine("line " + std::to_string(i), LogEnd::Top);
        if (i % 5000 == 0) QCoreApplication::processEvents();
    }
    QTest::qWait(100);  // the last batch
    const QModelIndex top = view.indexAt(QPoint(2, 2));
    ASSERT_TRUE(top.isValid());
    EXPECT_EQ(top.data().toString(), QString("line %1").arg(Lines - 1));
    // A line longer than the view widens the column: it can be scrolled to.
    view.addLine(std::string(400, 'w'), LogEnd::Top);
    view.log().flush();
    EXPECT_GT(view.columnWidth(0), view.viewport()->width());
}

TEST(LogView, CopiesTheSelectedRowsInOrder) {
    qtkit::LogView view;
    for (const char* line : {"c", "b", "a"}) view.addLine(line, LogEnd::Top);
    view.log().flush();
    view.selectionModel()->select(view.model()->index(2, 0), QItemSelectionModel::Select);
    view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::Select);
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "a\nc");
}

class NoDialogs final : public qtkit::UserDialogs {
public:
    void inform(QWidget*, const QString&, std::optional<QPoint>) override {}
    bool confirm(QWidget*, const QString&, std::optional<QPoint>) override { return false; }
    QString openFile(QWidget*, const qtkit::FileDialogRequest&) override { return {}; }
    QString saveFile(QWidget*, const qtkit::FileDialogRequest&) override { return {}; }
};

TEST(WindowBasics, AFloodOfLinesThinsTheMessagePassesAndNothingElseDoes) {
    QWidget owner;
    NoDialogs dialogs;
    qtkit::LogView log(&owner);
    qtkit::WindowBasics basics(owner, dialogs, log);
    int passes = 0;
    QTimer counter;  // a zero timer fires once in every pass
    QObject::connect(&counter, &QTimer::timeout, [&] { ++passes; });
    counter.start(0);

    for (int i = 0; i < 200; ++i) basics.processMessages();
    EXPECT_GE(passes, 190);  // without lines every pass runs

    passes = 0;
    QElapsedTimer clock;
    clock.start();
    constexpr int Lines = 100000;
    for (int i = 0; i < Lines; ++i) {
        basics.addLog("0000  EXPECTED-FF FOUND-00", LogEnd::Top);
        basics.processMessages();
    }
    const qint64 ms = clock.elapsed();
    EXPECT_LE(passes, qtkit::FloodPasses + ms / qtkit::FloodPassMs + 2) << ms << " ms";
    EXPECT_EQ(log.log().rows().size(), Lines);

    // After the flood, passes run again as asked.
    basics.clearLog();
    passes = 0;
    for (int i = 0; i < 50; ++i) basics.processMessages();
    EXPECT_GE(passes, 45);
}

}  // namespace
