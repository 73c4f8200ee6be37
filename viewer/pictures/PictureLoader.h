// Decodes pictures off the UI thread. A request names a picture file, the
// libjpeg scale n/8 to decode it at and the device-pixel size to fit it to;
// the worker decodes straight into an image buffer and scales it to that size,
// so drawing it later is a plain copy. Results come back on the UI thread: the
// decode and its fitted copy go into the picture cache, then Loaded is
// emitted.
//
// One decode of a file runs at a time for a scale: a request for a picture
// already being decoded at that scale or finer joins it. Pictures for the
// sheet in front go before prefetches, the newest request first; at most one
// prefetch runs at a time, so a thread stays free for the sheet in front.
// Of the requests not started, only the most urgent few are kept: flipping
// through many sheets leaves no backlog of pictures nobody looks at.
//
// Requests are made and results delivered on the UI thread, which owns the
// cache. Destroying the loader drops what has not started and waits for what
// has; nothing is delivered afterwards.
#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class PictureCache;

class PictureLoader : public QObject {
    Q_OBJECT

public:
    // WarmUp is the loader's own: readying pixel memory for the next
    // pictures once nothing else is asked for.
    enum class Priority { WarmUp, Prefetch, Show };

    // What a picture is fitted to: device pixels, and the ratio of device to
    // logical pixels the image is marked with.
    struct Fit {
        QSize size;
        qreal ratio = 1.0;
        bool operator==(const Fit&) const = default;
    };

    PictureLoader(PictureCache& cache, int threads, QObject* parent = nullptr);
    ~PictureLoader() override;
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // The program's loader, feeding PictureCache::Shared(); made on first use
    // and destroyed with the application object.
    static PictureLoader& Shared();
    // Settle() on the program's loader, if it was made. For a window that
    // goes: the toolkit's own threads, which a worker's fit may use (when it
    // shrinks to under half, or the decode is not RGB32), are gone before the
    // application object's children, and a fit still running then would wait
    // for them for ever.
    static void SettleShared();

    // Drops every request not started and waits until no worker runs one;
    // what finished is still delivered. Not while workers are held.
    void Settle();

    PictureCache& Cache() const { return cache_; }

    // Asks for path decoded at scale (or finer) and fitted to fit. Uses the
    // cache's decode when it has one; does nothing when the cache already
    // holds that fit. Never waits for a decode.
    void Request(const std::string& path, int scale, Fit fit, Priority priority);

    // The user moved on: every prefetch not yet started is dropped (Dropped),
    // but those of keep, the picture about to be shown.
    void DropPrefetches(const std::string& keep);

    // The file at path was replaced: its decode leaves the cache, and every
    // decode of the old file still queued, running or on its way back is
    // dropped when it arrives (Dropped); no request made from now on joins one.
    void Forget(const std::string& path);

    // A fit of path, decoded at minScale or finer, that a worker has finished
    // but that is still on its way back; null when there is none. A control
    // painted meanwhile draws it now rather than a frame later.
    QImage Finished(const std::string& path, int minScale, const Fit& fit) const;

    // True while no request is queued, running or on its way back.
    bool Idle() const;
    // Files decoded so far (fits of a known decode not counted).
    int Decodes() const { return decodes_.load(); }
    // Requests a worker has taken up so far.
    int Started() const { return started_.load(); }
    // Results a worker has sent back to the UI thread so far (delivered or not).
    int Posted() const { return posted_.load(); }

    // Test hook: while held, a worker that takes up a request waits before
    // working on it, so a test can queue requests behind a busy worker
    // however fast the machine.
    void HoldWorkers(bool held);

signals:
    // A fit of path arrived (null when the file could not be read at all);
    // the cache has been updated before this is emitted.
    void Loaded(const std::string& path, const PictureLoader::Fit& fit, const QImage& fitted);
    // A request for path was dropped before it started, for more urgent ones,
    // or its result was of a file since replaced (Forget); whoever still
    // wants the picture asks again.
    void Dropped(const std::string& path);

private:
    struct Job {
        std::uint64_t id = 0;
        std::string path;
        std::uint64_t generation = 0; // of path when asked for (see Forget)
        int scale = 0;
        QImage source; // the decode to fit from, when it is already known
        QSize decodeTarget; // the size the scale was chosen for
        std::vector<Fit> fits; // fitted by the worker
        std::vector<Fit> lateFits; // asked for after the worker took the list
        Priority priority = Priority::Prefetch;
        std::uint64_t order = 0; // newer requests are larger
        bool started = false;
        bool startedAsPrefetch = false;
        bool fitsTaken = false;
        // Set by the worker when it posts its result (see Finished, Settle).
        bool finished = false;
        int finishedScale = 0;
        std::vector<std::pair<Fit, QImage>> finishedFits;
    };
    struct Result {
        std::uint64_t id = 0;
        QImage decoded;
        int scale = 0;
        std::vector<std::pair<Fit, QImage>> fitted;
    };

    void Run();
    void Deliver(const Result& result);
    void Queue(Job job);
    void StartWorker();
    // With mutex_ held: the most urgent job a worker may take; the least
    // urgent job not started dropped when too many wait (its path, or empty);
    // whether one more worker may start (then counted as started).
    Job* NextJob();
    std::string DropOverflow();
    bool AddWorker();
    // With mutex_ held: how often path's file was replaced.
    std::uint64_t GenerationOf(const std::string& path) const;

    static constexpr int kMaxWaiting = 8; // requests not started

    PictureCache& cache_;
    mutable QMutex mutex_;
    std::list<Job> jobs_; // queued, running or being delivered
    std::unordered_map<std::string, std::uint64_t> generations_; // of the paths ever forgotten
    std::uint64_t nextId_ = 1;
    std::uint64_t nextOrder_ = 1;
    int threads_;
    int runners_ = 0;
    int prefetchesRunning_ = 0;
    bool closing_ = false;
    bool held_ = false;
    QWaitCondition released_;
    QWaitCondition finished_; // a worker finished a job
    std::atomic<int> decodes_ = 0;
    std::atomic<int> started_ = 0;
    std::atomic<int> posted_ = 0;
    QThreadPool pool_; // last: destroyed first, once no job runs
};
