/*
 * Runs the picture queue. Request and Queue add Jobs to jobs_ under mutex_, and AddWorker allows
 * up to threads_ runners. Each Run loop takes NextJob, decodes and fits outside the lock, and
 * posts a Result. On the UI thread, Deliver removes the job, fills the cache and emits Loaded. A
 * job stays in jobs_ until it is delivered, so joining, Finished and Settle can see it.
 * generations_ marks jobs of replaced files as stale.
 */
#include "pictures/PictureLoader.h"

#include "pictures/PictureCache.h"
#include "pictures/PictureFit.h"
#include "pictures/PixelBlocks.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

void AddFit(std::vector<PictureLoader::Fit>& fits, const PictureLoader::Fit& fit)
{
    // Fits compare by size and ratio, so a repeated request adds no work.
    if (std::find(fits.begin(), fits.end(), fit) == fits.end())
        fits.push_back(fit);
}

} // namespace

// A thread count below 1 becomes 1, so there is always one worker slot.
PictureLoader::PictureLoader(PictureCache& cache, int threads, QObject* parent)
    : QObject(parent), cache_(cache), threads_(std::max(threads, 1))
{
    pool_.setMaxThreadCount(threads_);
}

PictureLoader::~PictureLoader()
{
    {
        QMutexLocker lock(&mutex_);
        // From here NextJob hands out nothing, Request and Queue refuse, and no result is posted.
        // Waking released_ frees held workers so waitForDone can return.
        closing_ = true;
        released_.wakeAll();
    }
    // Running decodes finish into nothing: their results are not posted, and a
    // result already posted goes with this object's pending events.
    pool_.waitForDone();
}

void PictureLoader::HoldWorkers(bool held)
{
    QMutexLocker lock(&mutex_);
    held_ = held;
    if (!held)
        released_.wakeAll();
}

namespace {

QPointer<PictureLoader>& SharedLoader()
{
    // The QPointer turns null once the application deletes the loader. SettleShared then does
    // nothing.
    static QPointer<PictureLoader> loader;
    return loader;
}

} // namespace

PictureLoader& PictureLoader::Shared()
{
    QPointer<PictureLoader>& loader = SharedLoader();
    if (loader.isNull())
        loader = new PictureLoader(PictureCache::Shared(), 2, QCoreApplication::instance());
    return *loader;
}

void PictureLoader::SettleShared()
{
    if (PictureLoader* loader = SharedLoader().data())
        loader->Settle();
}

void PictureLoader::Settle()
{
    std::vector<std::string> dropped;
    {
        QMutexLocker lock(&mutex_);
        for (auto job = jobs_.begin(); job != jobs_.end();) {
            if (job->started) {
                ++job;
                continue;
            }
            // Warm-up jobs have no path and are not reported.
            if (!job->path.empty())
                dropped.push_back(job->path);
            job = jobs_.erase(job);
        }
        const auto running = [this] {
            return std::any_of(jobs_.begin(), jobs_.end(), [](const Job& job) { return job.started && !job.finished; });
        };
        while (running())
            finished_.wait(&mutex_);
    }
    // The signals are emitted after unlocking, because a receiver may call Request, which locks
    // mutex_.
    for (const std::string& path : dropped)
        emit Dropped(path);
}

void PictureLoader::Request(const std::string& path, int scale, Fit fit, Priority priority)
{
    if (fit.size.isEmpty())
        return;
    Job job;
    // The cache is read before locking, since only the UI thread touches it.
    if (const PictureCache::Entry* entry = cache_.Find(path, scale)) {
        if (entry->image.isNull())
            return; // the file could not be read; it is not tried again
        if (entry->fitted.size() == fit.size && entry->fitted.devicePixelRatio() == fit.ratio)
            return;
        job.source = entry->image;
        // A finer cached scale is kept, so the fits reach the cache entry through SetFitted's
        // scale match.
        scale = entry->scale;
    }

    QMutexLocker lock(&mutex_);
    if (closing_)
        return;
    // Join what is on its way for this file at this scale or finer, unless
    // that is a decode of a file since replaced.
    const std::uint64_t generation = GenerationOf(path);
    for (Job& queued : jobs_) {
        if (queued.path != path || queued.scale < scale || queued.generation != generation)
            continue;
        // Once the worker has copied its fit list, a new fit goes to lateFits, which Deliver fits
        // in a job of its own.
        AddFit(queued.fitsTaken ? queued.lateFits : queued.fits, fit);
        if (priority == Priority::Show) {
            // A waiting prefetch may now run beside a running one.
            queued.priority = Priority::Show;
            queued.order = nextOrder_++;
            // A job raised to Show is no longer held back by a running prefetch in NextJob. A free
            // slot starts a worker once the lock is released.
            if (!queued.started && AddWorker()) {
                lock.unlock();
                StartWorker();
            }
        }
        return;
    }
    job.path = path;
    job.scale = scale;
    job.decodeTarget = fit.size;
    job.fits.push_back(fit);
    job.priority = priority;
    lock.unlock();
    Queue(std::move(job));
}

void PictureLoader::Queue(Job job)
{
    QMutexLocker lock(&mutex_);
    if (closing_)
        return;
    job.id = nextId_++;
    job.order = nextOrder_++;
    job.generation = GenerationOf(job.path);
    jobs_.push_back(std::move(job));
    // The job just queued may itself be the one dropped. With nine waiting, the one with the
    // lowest priority (then the oldest) goes.
    const std::string dropped = DropOverflow();
    // Without a free slot the job waits, and a running worker's loop takes it.
    const bool start = AddWorker(); // else a running worker takes it when it is done
    lock.unlock();
    if (!dropped.empty())
        emit Dropped(dropped);
    if (start)
        StartWorker();
}

std::string PictureLoader::DropOverflow()
{
    int waiting = 0;
    auto least = jobs_.end();
    for (auto job = jobs_.begin(); job != jobs_.end(); ++job) {
        if (job->started)
            continue;
        ++waiting;
        if (least == jobs_.end() || job->priority < least->priority
            || (job->priority == least->priority && job->order < least->order))
            least = job;
    }
    if (waiting <= kMaxWaiting)
        return {};
    std::string path = least->path;
    jobs_.erase(least);
    return path;
}

bool PictureLoader::AddWorker()
{
    if (runners_ >= threads_)
        return false;
    ++runners_;
    return true;
}

void PictureLoader::StartWorker()
{
    pool_.start([this] { Run(); });
}

std::uint64_t PictureLoader::GenerationOf(const std::string& path) const
{
    const auto found = generations_.find(path);
    return found == generations_.end() ? 0 : found->second;
}

void PictureLoader::Forget(const std::string& path)
{
    bool dropped = false;
    {
        QMutexLocker lock(&mutex_);
        // Running and posted jobs of the old file fail the generation test in Deliver and
        // Finished. Jobs not yet started are erased here.
        ++generations_[path];
        // Not started: it could still fit the old decode it was given.
        dropped = std::erase_if(jobs_, [&path](const Job& job) { return !job.started && job.path == path; }) > 0;
    }
    cache_.Forget(path);
    if (dropped)
        emit Dropped(path);
}

void PictureLoader::DropPrefetches(const std::string& keep)
{
    std::vector<std::string> dropped;
    {
        QMutexLocker lock(&mutex_);
        for (auto job = jobs_.begin(); job != jobs_.end();) {
            if (job->started || job->priority != Priority::Prefetch || job->path == keep) {
                ++job;
                continue;
            }
            dropped.push_back(job->path);
            job = jobs_.erase(job);
        }
    }
    for (const std::string& path : dropped)
        emit Dropped(path);
}

QImage PictureLoader::Finished(const std::string& path, int minScale, const Fit& fit) const
{
    QMutexLocker lock(&mutex_);
    for (const Job& job : jobs_) {
        if (!job.finished || job.path != path || job.finishedScale < minScale
            || job.generation != GenerationOf(path))
            continue;
        for (const auto& [each, image] : job.finishedFits)
            if (each == fit && !image.isNull())
                return image;
    }
    return {};
}

bool PictureLoader::Idle() const
{
    QMutexLocker lock(&mutex_);
    return jobs_.empty();
}

PictureLoader::Job* PictureLoader::NextJob()
{
    if (closing_)
        return nullptr;
    Job* best = nullptr;
    for (Job& job : jobs_) {
        // Priority compares as WarmUp < Prefetch < Show, and among equals the newest wins.
        if (job.started || (job.priority == Priority::Prefetch && prefetchesRunning_ > 0))
            continue;
        // Readying memory only while nothing else is asked for or running.
        if (job.priority == Priority::WarmUp && jobs_.size() > 1)
            continue;
        if (best == nullptr || job.priority > best->priority
            || (job.priority == best->priority && job.order > best->order))
            best = &job;
    }
    return best;
}

// A worker: takes the most urgent job until none is left that it may take.
void PictureLoader::Run()
{
    QMutexLocker lock(&mutex_);
    for (;;) {
        Job* job = NextJob();
        if (job == nullptr) {
            --runners_;
            return;
        }
        // The job is marked started before the hold, so no other worker takes it meanwhile.
        job->started = true;
        ++started_;
        while (held_ && !closing_)
            released_.wait(&mutex_);
        job->startedAsPrefetch = job->priority == Priority::Prefetch;
        if (job->startedAsPrefetch)
            ++prefetchesRunning_;
        if (job->priority == Priority::WarmUp) {
            const std::uint64_t id = job->id;
            lock.unlock();
            PixelBlocks::Instance().WarmUp();
            lock.relock();
            job->finished = true;
            finished_.wakeAll();
            if (!closing_)
                QMetaObject::invokeMethod(this, [this, id] { Deliver(Result {id, {}, 0, {}}); }, Qt::QueuedConnection);
            continue;
        }
        // Jobs stay in the list until delivered, so job stays valid unlocked.
        const std::string path = job->path;
        QImage decoded = job->source;
        Result result;
        result.id = job->id;
        result.scale = job->scale;
        const QSize target = job->decodeTarget;
        lock.unlock();

        if (decoded.isNull()) {
            // A job given a cached decode skips decoding and is not counted.
            ++decodes_;
            result.decoded = decoded = DecodePicture(path, target, result.scale);
        }

        lock.relock();
        // Setting the flag and copying the list in one locked step puts a fit that arrives later
        // into lateFits, so none is lost.
        job->fitsTaken = true;
        const std::vector<Fit> fits = job->fits;
        lock.unlock();

        for (const Fit& fit : fits)
            result.fitted.emplace_back(fit, FitPicture(decoded, fit.size, fit.ratio));
        if (!result.decoded.isNull())
            result.decoded = decoded; // as marked by FitPicture

        lock.relock();
        if (job->startedAsPrefetch)
            --prefetchesRunning_;
        // Once finished, Finished can hand out this job's fits and Settle stops waiting for it.
        job->finished = true;
        job->finishedScale = result.scale;
        job->finishedFits = result.fitted;
        finished_.wakeAll();
        if (!closing_)
            QMetaObject::invokeMethod(this, [this, result] { Deliver(result); }, Qt::QueuedConnection);
        ++posted_;
    }
}

void PictureLoader::Deliver(const Result& result)
{
    QMutexLocker lock(&mutex_);
    const auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.id == result.id; });
    if (found == jobs_.end())
        return;
    Job job = std::move(*found);
    // A warm-up only needed removing.
    jobs_.erase(found);
    if (job.priority == Priority::WarmUp)
        return;
    const bool stale = job.generation != GenerationOf(job.path);
    // A decode took pixel memory; the next picture finds some ready once
    // nothing else is asked for. A warm-up waiting for that may start now.
    const auto waiting = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& other) {
        return other.priority == Priority::WarmUp;
    });
    // Only a fresh decode queues a warm-up, and only when none is there already.
    const bool warm = job.source.isNull() && waiting == jobs_.end();
    // A waiting warm-up left alone in the list gets a worker now.
    const bool start = waiting != jobs_.end() && !waiting->started && jobs_.size() == 1 && AddWorker();
    lock.unlock();
    if (warm) {
        Job warmUp;
        warmUp.priority = Priority::WarmUp;
        Queue(std::move(warmUp));
    }
    if (start)
        StartWorker();
    if (stale) {
        // A decode of the file that was there before: nothing of it is kept.
        emit Dropped(job.path);
        return;
    }

    QImage decode = job.source;
    if (job.source.isNull()) {
        decode = result.decoded;
        if (decode.isNull())
            cache_.Insert(job.path, 8, QImage()); // unreadable: not tried again at any scale
        else if (cache_.Find(job.path, result.scale + 1) == nullptr)
            cache_.Insert(job.path, result.scale, decode);
    }
    for (const auto& [fit, image] : result.fitted)
        if (!image.isNull())
            cache_.SetFitted(job.path, result.scale, image);
    // Late fits reuse the finished decode as their source, so the file is not decoded twice.
    if (!job.lateFits.empty() && !decode.isNull()) {
        Job fits;
        fits.path = job.path;
        fits.scale = result.scale;
        fits.source = decode;
        fits.decodeTarget = job.decodeTarget;
        fits.fits = std::move(job.lateFits);
        fits.priority = job.priority;
        Queue(std::move(fits));
    }
    // Last: a receiver may ask for more, or delete what it likes.
    QPointer<PictureLoader> alive(this);
    for (const auto& [fit, image] : result.fitted) {
        // A receiver that deleted the loader stops further emissions.
        if (alive.isNull())
            return;
        emit Loaded(job.path, fit, image);
    }
}
