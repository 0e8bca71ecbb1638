#pragma once
// The progress bar beside the Quit button: how much of a long run (a device command, a large
// load or save) is done, in percent, and the time it will still take.
//
// A run is begun and ended by the window (around a device command, a load, a save); between
// them the core reports (done, total) often - at every address page. The bar follows at most
// every RepaintMs and paints at once, as a loop that runs inside a click handler leaves no
// room for a later paint. A report that falls back (the verify after programming starts at its
// first address again) opens a new phase with its own time estimate; a frame's reset to the
// start that then does not move (the checksum after a read) leaves the bar as the phase before
// it left it. The end shows 100 % for a run that completed, where it stopped for one that did
// not, and an empty bar for a run that never moved.

#include <QProgressBar>
#include <cstdint>
#include <functional>

namespace qtkit {

// "0:12 left", "1:02:03 left": the time still to go, from milliseconds.
QString TimeLeftText(qint64 ms);

class ProgressMeter : public QProgressBar {
    Q_OBJECT
public:
    static constexpr int RepaintMs = 50;
    // No time estimate before a phase has run this long: the first pages say little.
    static constexpr int EstimateAfterMs = 1000;

    explicit ProgressMeter(QWidget* parent = nullptr);

    // A run starts. `busyUntilMeasured`: the bar shows that something happens (a run without
    // steps of its own, such as an erase) until the first report that moves; otherwise it
    // stays empty until then.
    void begin(bool busyUntilMeasured);
    void report(uint64_t done, uint64_t total);
    void end(bool completed);
    bool running() const { return running_; }

    // The clock the estimates and the repaint limit read (milliseconds); tests give their own.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

private:
    void display(uint64_t done, uint64_t total, bool estimate);

    std::function<qint64()> clock_;
    bool running_ = false;
    bool busy_ = false;
    bool moved_ = false;       // some phase of this run moved
    bool phaseMoved_ = false;  // the phase in hand moved
    uint64_t lastDone_ = 0, lastTotal_ = 0;
    uint64_t phaseDone_ = 0;  // where the phase in hand began
    qint64 phaseStart_ = 0;
    uint64_t shownDone_ = 0, shownTotal_ = 0;  // the latest report of a phase that moved
    qint64 lastPaint_ = 0;
    bool painted_ = false;
};

}  // namespace qtkit
