/*
 * Drives a progress bar through one run. begin clears the phase state and shows either a busy
 * indicator or an empty bar, report follows the phases and paints at most every RepaintMs, and end
 * leaves the final picture. A phase starts whenever done falls back or total changes. Nothing of a
 * phase is shown until done passes where the phase began, and the time estimate uses only that
 * phase's rate. display sets the value and text and repaints at once.
 */
#include "qtkit/progress_meter.h"

#include <QElapsedTimer>
#include <algorithm>

namespace qtkit {

namespace {

// The bar counts in tenths of a percent: 64-bit totals fit a QProgressBar's int range.
constexpr int Steps = 1000;

qint64 MonotonicMs() {
    // Started on first use; only differences between readings are used, so the starting point does
    // not matter.
    static QElapsedTimer since;
    if (!since.isValid()) since.start();
    return since.elapsed();
}

}  // namespace

QString TimeLeftText(qint64 ms) {
    // Rounds up to whole seconds, so 1 ms left shows 0:01 and a negative time shows 0:00.
    const qint64 seconds = (std::max<qint64>(ms, 0) + 999) / 1000;
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    // Hours appear only when non-zero, and then the minutes are zero-padded: 3,723 s gives
    // 1:02:03, while 72 s gives 1:12.
    const QString minutes =
        h > 0 ? QStringLiteral("%1:%2").arg(h).arg(m, 2, 10, QLatin1Char('0')) : QString::number(m);
    return minutes + QStringLiteral(":%1 left").arg(s, 2, 10, QLatin1Char('0'));
}

ProgressMeter::ProgressMeter(QWidget* parent) : QProgressBar(parent), clock_(MonotonicMs) {
    setRange(0, Steps);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    reset();
}

void ProgressMeter::begin(bool busyUntilMeasured) {
    running_ = true;
    busy_ = busyUntilMeasured;
    moved_ = phaseMoved_ = false;
    lastDone_ = lastTotal_ = 0;
    phaseDone_ = 0;
    phaseStart_ = clock_();
    shownDone_ = shownTotal_ = 0;
    painted_ = false;
    if (busy_) {
        setRange(0, 0);  // the style's busy indicator
        setFormat(QString());
    } else {
        setRange(0, Steps);
        reset();
    }
    repaint();
}

void ProgressMeter::report(uint64_t done, uint64_t total) {
    // Reports outside a run, or with a zero total, are ignored. done is clamped so the bar never
    // passes 100 %.
    if (!running_ || total == 0) return;
    done = std::min(done, total);
    const qint64 now = clock_();
    // Example: a verify that starts again at 0 after programming reached 4,096 of 4,096 opens a
    // new phase.
    if (done < lastDone_ || total != lastTotal_) {
        // A new phase: a fresh estimate, and nothing shown until it moves.
        phaseDone_ = done;
        phaseStart_ = now;
        phaseMoved_ = false;
    }
    lastDone_ = done;
    lastTotal_ = total;
    if (done > phaseDone_) phaseMoved_ = moved_ = true;
    if (!phaseMoved_) return;
    shownDone_ = done;
    shownTotal_ = total;
    // Throttled: a report within RepaintMs of the last paint only records shownDone_. The last
    // report of a phase (done == total) always paints.
    if (painted_ && now - lastPaint_ < RepaintMs && done != total) return;
    display(done, total, true);
    lastPaint_ = now;
    painted_ = true;
}

void ProgressMeter::end(bool completed) {
    if (!running_) return;
    running_ = false;
    // A busy run that completed shows 100 % even though no report ever moved it.
    if (completed && (moved_ || busy_))
        display(1, 1, false);
    else if (moved_)
        display(shownDone_, shownTotal_, false);
    else {
        // A run that never moved and did not complete ends with an empty bar, even one begun busy.
        setRange(0, Steps);
        reset();
        repaint();
    }
}

void ProgressMeter::display(uint64_t done, uint64_t total, bool estimate) {
    // long double keeps done * 1000 from overflowing 64 bits. Example: 3,000 of 4,096 gives 732
    // steps, shown as 73 %.
    const auto steps =
        static_cast<int>(static_cast<long double>(done) * Steps / static_cast<long double>(total));
    const int percent = steps / 10;
    QString text = QStringLiteral("%1 %").arg(percent);
    const qint64 elapsed = clock_() - phaseStart_;
    // Needs a second of the phase and some progress within it; the rate is units per millisecond.
    // Example: 1,000 units in 2,000 ms is 0.5 per ms, so 3,000 units left give 6,000 ms, shown as
    // 0:06 left.
    if (estimate && done < total && elapsed >= EstimateAfterMs && done > phaseDone_) {
        const long double rate =
            static_cast<long double>(done - phaseDone_) / static_cast<long double>(elapsed);
        text += QStringLiteral(" - ") + TimeLeftText(static_cast<qint64>((total - done) / rate));
    }
    // Leaves the 0..0 busy range that begin may have set.
    if (maximum() != Steps) setRange(0, Steps);
    setValue(steps);
    setFormat(text);
    repaint();
}

}  // namespace qtkit
