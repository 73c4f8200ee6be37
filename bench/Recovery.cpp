// The recovery journal's three targets, measured. A plain program, not a
// test; it prints key=value lines. Every run uses a state folder of its own
// (XDG_STATE_HOME in a temporary folder), never the user's.
//
//   bench_Recovery --write-cost   the UI thread's share of one journal write
//                                 with 100 modules' descriptions and prices
//                                 changed (write_ui_ms median and max, and
//                                 the same as the thread's CPU time, which a
//                                 busy machine does not inflate), the
//                                 worker's (write_worker_ms) and the
//                                 journal's size
//   bench_Recovery --idle         a window open 3 s without an edit: what the
//                                 state folder then holds (idle_files)
//   bench_Recovery --kill-loop N  N child sessions of scripted edits (memo
//                                 typing, a vendor-dialog insert every tenth
//                                 step), each killed with SIGKILL at a random
//                                 moment; each journal is recovered into the
//                                 catalog and must hold exactly the edits up
//                                 to some step, and every edit made 2 s or
//                                 more before the kill. Prints the worst loss
//                                 (kill_max_lost_ms: how long before the kill
//                                 the oldest lost edit was made) and the
//                                 counts of good, short and unreadable
//                                 recoveries.
#include "sheet/ModuleSheet.h"
#include "sheet/Unit1.h"
#include "sheet/VirtualKey.h"
#include "window/Main.h"
#include "window/Recovery.h"

#include "catalog/Journal.h"
#include "platform/CanonicalPath.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "ui/ErrorReport.h"

#include "BenchTools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The script has 600 steps, one every 20 ms, so a full child session runs about 12 s. That is well
// past the largest kill delay of 5000 ms drawn in KillOnce, so a kill normally lands while the
// script is still editing.
constexpr int kSteps = 600;
constexpr int kStepMs = 20;
// The memo text cycles through these characters. sizeof kTyped - 1 leaves out the terminating NUL,
// so the cycle is the 45 visible characters.
const char kTyped[] = "The quick brown fox jumps over the lazy dog. ";

// Counts only the calling thread's processor time, in milliseconds, so time spent waiting or
// preempted is not included.
double ThreadCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Parent and child both stamp steps with this clock, and CLOCK_MONOTONIC is system-wide, so their
// times can be compared directly.
long long NowMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Any failed open or short write aborts the whole program rather than leaving a partial catalog
// behind.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// A catalog of modules M0... with a description and a few offers each.
QString MakeCatalog(const QString& dir, int modules, int descriptionBytes, int offers)
{
    // The Pictures folder stays empty, so no generated module has a picture file.
    for (const char* folder : {"Pictures", "Disc", "Prices"})
        QDir(dir).mkpath(QString::fromLatin1(folder));
    // The list is one Page record followed by one Tab record per module, with CRLF line ends.
    QByteArray list = "Page,Plug-ins\r\n";
    for (int m = 0; m < modules; ++m) {
        const QByteArray name = "M" + QByteArray::number(m);
        list += "Tab," + name + "\r\n";
        // The description is descriptionBytes copies of 'd'. KillOnce passes 100 here and later
        // strips exactly 100 characters to leave only the typed text.
        Write(dir + "/Disc/" + name + ".txt", QByteArray(descriptionBytes, 'd'));
        QByteArray prices;
        for (int o = 0; o < offers; ++o)
            prices += "Vendor " + QByteArray::number(o) + "," + QByteArray::number(o + 1) + ",50\r\n";
        Write(dir + "/Prices/" + name + ".txt", prices);
    }
    Write(dir + "/List.Tek", list);
    return dir + "/List.Tek";
}

// The state after a number of steps of the script: the text typed into M0's
// memo and the vendors inserted into M1's list.
struct ScriptState {
    std::string memo;
    std::vector<std::string> vendors;
};

// Replays the child's script without a window. For example, StateAfter(12) gives memo "The quick
// b" (11 characters) and vendors {"V10"}.
ScriptState StateAfter(int steps)
{
    ScriptState state;
    // typed counts memo steps only, so a vendor step does not skip a character. Child reaches the
    // same index as step - 1 - step / 10: step 11 gives 9 in both.
    int typed = 0;
    for (int step = 1; step <= steps; ++step) {
        if (step % 10 == 0)
            state.vendors.push_back(std::string(1, 'V').append(std::to_string(step)));
        else
            state.memo += kTyped[typed++ % (sizeof kTyped - 1)];
    }
    return state;
}

// The child: the window with its journal, the script's steps one every
// kStepMs, each announced as "step K T" once it is in the model.
int Child(const QString& list)
{
    // Reports go to stderr because stdout is the pipe that carries "ready" and the step lines to
    // the parent.
    ui::SetErrorSink([](const std::string&, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    TTek window(QStringList{list});
    TEditVendor dialog(&window);
    window.EditVendor = &dialog;
    window.show();
    InstallRecovery(window);
    ModuleSheet* memoSheet = window.ShowModule(0);
    ModuleSheet* listSheet = window.ShowModule(1);
    int step = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // After the last step the timer stops, but the event loop keeps running until the parent
        // kills the process.
        if (++step > kSteps) {
            timer.stop();
            return;
        }
        if (step % 10 == 0) {
            const QString vendor = QStringLiteral("V%1").arg(step);
            // This zero-delay timer is queued before ListKeyDown, so it fires inside whatever
            // modal loop that call opens. If no modal TEditVendor is active at that point, the
            // child aborts instead of continuing with the step unmade.
            QTimer::singleShot(0, [vendor] {
                auto* open = qobject_cast<TEditVendor*>(QApplication::activeModalWidget());
                if (open == nullptr)
                    std::abort();
                open->Edit1->setText(vendor);
                open->Edit2->setText(QStringLiteral("1"));
                open->SpeedButton1Click();
            });
            window.ListKeyDown(*listSheet, vk::Insert);
        } else {
            memoSheet->Memo->moveCursor(QTextCursor::End);
            // Uses the same character index as StateAfter, so a recovered memo can be matched
            // against a replayed prefix.
            memoSheet->Memo->insertPlainText(QString(QLatin1Char(kTyped[(step - 1 - step / 10) % (sizeof kTyped - 1)])));
        }
        // The line is printed only after the edit call has returned, and flushed at once, so the
        // parent's timestamp marks an edit already in the model.
        std::printf("step %d %lld\n", step, NowMs());
        std::fflush(stdout);
    });
    // The parent starts its random kill delay only after reading this line.
    std::printf("ready\n");
    std::fflush(stdout);
    timer.start(kStepMs);
    return QApplication::exec();
}

struct KillResult {
    // unreadable means a journal existed but reading or applying it threw. garbled means the
    // recovered state matches no prefix of the script.
    bool unreadable = false;
    bool garbled = false;
    long long lostMs = 0; // age at the kill of the oldest edit not recovered
};

KillResult KillOnce(const char* self, std::mt19937& random)
{
    QTemporaryDir catalogDir, stateDir;
    // Two modules, 100-byte descriptions and two offers each. The recovery check below relies on
    // these exact figures.
    const QString list = MakeCatalog(catalogDir.path(), 2, 100, 2);
    int out[2];
    if (::pipe(out) != 0)
        std::abort();
    const pid_t child = ::fork();
    // In the child, stdout is pointed at the pipe before exec. _exit runs only if exec fails, so
    // the forked copy never runs on into the parent's code or its temporary-folder destructors.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("XDG_STATE_HOME", stateDir.path().toUtf8().constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(self, self, "--child", list.toUtf8().constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string received;
    // stepTimes[k] is the time step k was announced. Index 0 is a placeholder so that indices
    // equal step numbers.
    std::vector<long long> stepTimes{0};
    // Waits up to timeoutMs, then appends what one read returns. It returns false on timeout, end
    // of file or a read error.
    const auto readSome = [&](int timeoutMs) {
        pollfd fd{out[0], POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            return false;
        received.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    // Each wait for "ready" is bounded at 30 s. A silent child aborts the run.
    while (received.find("ready\n") == std::string::npos)
        if (!readSome(30000))
            std::abort();
    const long long delay = std::uniform_int_distribution<long long>(0, 5000)(random);
    const long long killAt = NowMs() + delay;
    // The pipe keeps being drained during the delay, so a full pipe buffer never blocks the
    // child's printf.
    while (NowMs() < killAt)
        readSome(static_cast<int>(std::max(1LL, killAt - NowMs())));
    const long long killed = NowMs();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // After the child is reaped, any output still buffered in the pipe is collected with zero
    // timeout.
    while (readSome(0)) {
    }
    ::close(out[0]);
    std::size_t at = 0;
    // A step is accepted only if it is the next expected number, so stepTimes stays dense and
    // stepTimes[k] is always step k.
    while ((at = received.find("step ", at)) != std::string::npos) {
        int step = 0;
        long long time = 0;
        if (std::sscanf(received.c_str() + at, "step %d %lld", &step, &time) == 2
            && step == static_cast<int>(stepTimes.size()))
            stepTimes.push_back(time);
        at += 5;
    }

    KillResult result;
    catalog::Catalog model;
    model.Load(list.toStdString());
    const std::string folder = (stateDir.path() + "/plugdex/recovery").toStdString();
    const std::string path =
        platform::JoinPath(folder, catalog::JournalFileName(platform::CanonicalPath(list.toStdString())));
    int recovered = 0;
    // With no journal file, recovered stays 0, so the loss is measured from step 1.
    if (QFile::exists(QString::fromStdString(path))) {
        try {
            catalog::ApplyJournal(model, catalog::ReadJournal(path));
        } catch (const std::exception&) {
            result.unreadable = true;
            return result;
        }
        // The memo is the description after the 100 generated characters. The vendors are the
        // offer rows after the two generated ones.
        ScriptState state{model.At(0).descriptionText.substr(100), {}};
        for (std::size_t row = 2; row < model.At(1).offers.size(); ++row)
            state.vendors.emplace_back(model.At(1).offers.Field(row, 0));
        // Finds the smallest announced step count whose replay equals the recovered state. Only
        // counts up to the last announced step are tried.
        recovered = -1;
        for (int steps = 0; steps < static_cast<int>(stepTimes.size()) && recovered < 0; ++steps) {
            const ScriptState expected = StateAfter(steps);
            if (expected.memo == state.memo && expected.vendors == state.vendors)
                recovered = steps;
        }
        if (recovered < 0) {
            result.garbled = true;
            return result;
        }
    }
    // The loss is the age at the kill of the first unrecovered step. For example, with 40
    // recovered, step 41 announced at 9150 and the kill at 10000, lostMs is 850. When every
    // announced step was recovered, it stays 0.
    if (recovered + 1 < static_cast<int>(stepTimes.size()))
        result.lostMs = killed - stepTimes[static_cast<std::size_t>(recovered + 1)];
    return result;
}

int KillLoop(const char* self, int runs)
{
    // A fixed seed makes the sequence of kill delays repeat between invocations.
    std::mt19937 random(20261215);
    int unreadable = 0, garbled = 0, late = 0;
    long long worst = 0;
    std::vector<double> losses;
    for (int run = 0; run < runs; ++run) {
        const KillResult result = KillOnce(self, random);
        unreadable += result.unreadable;
        garbled += result.garbled;
        late += result.lostMs > 2000;
        worst = std::max(worst, result.lostMs);
        losses.push_back(static_cast<double>(result.lostMs));
        std::fprintf(stderr, "kill %d: lost %lld ms%s%s\n", run + 1, result.lostMs,
                     result.unreadable ? " UNREADABLE" : "", result.garbled ? " GARBLED" : "");
    }
    std::printf("kill_runs=%d\nkill_unreadable=%d\nkill_garbled=%d\nkill_over_2s=%d\nkill_max_lost_ms=%lld\n"
                "kill_median_lost_ms=%.0f\n",
                runs, unreadable, garbled, late, worst, bench::Median(losses));
    // The exit status is 1 if any run was unreadable, garbled, or lost an edit made more than 2 s
    // before the kill.
    return unreadable + garbled + late == 0 ? 0 : 1;
}

int WriteCost()
{
    QTemporaryDir catalogDir, stateDir;
    // Set before the window is built, so the journal lands in the temporary state folder.
    qputenv("XDG_STATE_HOME", stateDir.path().toUtf8());
    const QString list = MakeCatalog(catalogDir.path(), 100, 2000, 20);
    TTek window(QStringList{list});
    window.show();
    InstallRecovery(window);
    RecoveryJournal* journal = RecoveryJournal::Of(window);
    // Every one of the 100 modules gets a changed description and an added offer, giving the 200
    // changed files that are reported.
    for (int m = 0; m < 100; ++m) {
        window.Document.SetDescription(m, window.Model.At(m).descriptionText + "typed");
        window.Document.AddOffer(m, "Acme", "5");
    }
    window.ShowModule(0)->Memo->insertPlainText(QStringLiteral("x"));
    std::vector<double> ui, uiCpu, worker;
    for (int run = 0; run < 40; ++run) {
        // Each run makes a fresh memo edit on one of the first three sheets before WriteNow.
        // WriteNow's wall time and thread CPU time are taken as the UI share, and the time until
        // Flush returns is taken as the worker's.
        window.ShowModule(run % 3)->Memo->insertPlainText(QStringLiteral("x"));
        const auto start = bench::Clock::now();
        const double cpu = ThreadCpuMs();
        journal->WriteNow();
        uiCpu.push_back(ThreadCpuMs() - cpu);
        ui.push_back(bench::MillisecondsSince(start));
        const auto flushed = bench::Clock::now();
        journal->Flush();
        worker.push_back(bench::MillisecondsSince(flushed));
    }
    // The first *.journal file in the recovery folder. If there is none, the default QFileInfo
    // makes the reported size 0.
    const QFileInfo written(QDir(stateDir.path() + "/plugdex/recovery").entryInfoList({"*.journal"}).value(0));
    if (std::getenv("BENCH_VERBOSE"))
        for (const double value : ui)
            std::fprintf(stderr, "%.3f ", value);
    std::printf("write_changed_files=200\nwrite_ui_ms=%.3f\nwrite_ui_max_ms=%.3f\nwrite_ui_cpu_ms=%.3f\n"
                "write_ui_cpu_max_ms=%.3f\nwrite_worker_ms=%.2f\njournal_bytes=%lld\n",
                bench::Median(ui), *std::max_element(ui.begin(), ui.end()), bench::Median(uiCpu),
                *std::max_element(uiCpu.begin(), uiCpu.end()), bench::Median(worker),
                static_cast<long long>(written.size()));
    return 0;
}

int Idle()
{
    QTemporaryDir catalogDir, stateDir;
    qputenv("XDG_STATE_HOME", stateDir.path().toUtf8());
    const QString list = MakeCatalog(catalogDir.path(), 10, 200, 3);
    QStringList during;
    {
        TTek window(QStringList{list});
        window.show();
        InstallRecovery(window);
        QElapsedTimer timer;
        timer.start();
        // Events are processed in 50 ms slices for 3 s with no edits. The folder is listed while
        // the window is still open, and again after the window's scope ends.
        while (timer.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Hidden is included so that dot-files in the folder are listed too.
        during = QDir(stateDir.path() + "/plugdex/recovery").entryList(QDir::Files | QDir::Hidden);
        window.close();
    }
    const QStringList after = QDir(stateDir.path() + "/plugdex/recovery").entryList(QDir::Files | QDir::Hidden);
    std::printf("idle_files_while_open=%s\nidle_files_after_close=%s\n",
                qPrintable(during.join(QLatin1Char(' '))), qPrintable(after.join(QLatin1Char(' '))));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // The kill loop runs before any QApplication is built, since it only forks and execs children.
    // It defaults to 200 runs.
    if (mode == "--kill-loop")
        return KillLoop(argv[0], argc > 2 ? std::atoi(argv[2]) : 200);
    QApplication application(argc, argv);
    // This is the mode KillOnce execs, with the generated list path as its argument.
    if (mode == "--child" && argc > 2)
        return Child(QString::fromLocal8Bit(argv[2]));
    if (mode == "--write-cost")
        return WriteCost();
    if (mode == "--idle")
        return Idle();
    std::fprintf(stderr, "usage: %s --write-cost | --idle | --kill-loop N\n", argv[0]);
    return 2;
}
