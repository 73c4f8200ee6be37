#include "pictures/PictureLoader.h"

#include "pictures/PictureCache.h"

#include "catalog/Picture.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Pixel memory of pictures that have gone, kept for the next ones: pages
// fresh from the system cost more to fault in than the decode that fills them.
// Images hand their block back from whatever thread drops them last.
class PixelBlocks {
public:
    static PixelBlocks& Instance()
    {
        // Never destroyed: an image may outlive every static, and give back
        // its block after them.
        static PixelBlocks* blocks = new PixelBlocks;
        return *blocks;
    }

    // A Format_RGB32 image whose pixels are not initialised; null when there
    // is no memory for it.
    QImage Image(int width, int height)
    {
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        Block* block = Take(bytes);
        if (block == nullptr)
            return {};
        {
            QMutexLocker lock(&mutex_);
            // The sizes the next pictures most likely want: a decode's and a fit's.
            if (std::find(recent_.begin(), recent_.end(), bytes) == recent_.end()) {
                recent_.insert(recent_.begin(), bytes);
                if (recent_.size() > 2)
                    recent_.pop_back();
            }
        }
        return QImage(block->Pixels(), width, height, static_cast<qsizetype>(width) * 4, QImage::Format_RGB32,
                      &PixelBlocks::Release, block);
    }

    // Readies a block of each recently wanted size that has none kept, its
    // pages touched once: on some systems faulting fresh pages in costs as
    // much as the decode that fills them, so the next picture should not.
    void WarmUp()
    {
        std::vector<std::size_t> wanted;
        {
            QMutexLocker lock(&mutex_);
            std::size_t room = kKeptBytes - keptBytes_;
            for (const std::size_t bytes : recent_) {
                const bool kept = std::any_of(kept_.begin(), kept_.end(), [bytes](const Block* block) {
                    return Suits(*block, bytes);
                });
                if (!kept && bytes <= room) {
                    wanted.push_back(bytes);
                    room -= bytes;
                }
            }
        }
        for (const std::size_t bytes : wanted) {
            Block* block = Allocate(bytes);
            if (block == nullptr)
                return;
            volatile uchar* pixels = block->Pixels();
            for (std::size_t offset = 0; offset < bytes; offset += 4096)
                pixels[offset] = 0;
            Release(block);
        }
    }

private:
    struct alignas(64) Block {
        std::size_t capacity;
        uchar* Pixels() { return reinterpret_cast<uchar*>(this + 1); }
    };

    // Kept at most; a decode and a fit of a photograph for a large control
    // together are about 6 MiB.
    static constexpr std::size_t kKeptBytes = 16u * 1024u * 1024u;

    Block* Take(std::size_t bytes)
    {
        {
            QMutexLocker lock(&mutex_);
            // The smallest kept block that is large enough and not wasteful.
            auto best = kept_.end();
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (Suits(**it, bytes) && (best == kept_.end() || (*it)->capacity < (*best)->capacity))
                    best = it;
            if (best != kept_.end()) {
                Block* block = *best;
                keptBytes_ -= block->capacity;
                kept_.erase(best);
                return block;
            }
        }
        return Allocate(bytes);
    }

    // Large enough and not wasteful.
    static bool Suits(const Block& block, std::size_t bytes)
    {
        return block.capacity >= bytes && block.capacity <= bytes + bytes / 2;
    }

    static Block* Allocate(std::size_t bytes)
    {
        void* memory = ::operator new(sizeof(Block) + bytes, std::align_val_t {alignof(Block)}, std::nothrow);
        if (memory == nullptr)
            return nullptr;
        return new (memory) Block {bytes};
    }

    static void Release(void* info)
    {
        auto* block = static_cast<Block*>(info);
        PixelBlocks& blocks = Instance();
        {
            QMutexLocker lock(&blocks.mutex_);
            if (block->capacity <= kKeptBytes) {
                // Make room by dropping the oldest.
                while (!blocks.kept_.empty() && blocks.keptBytes_ + block->capacity > kKeptBytes) {
                    Block* oldest = blocks.kept_.front();
                    blocks.kept_.erase(blocks.kept_.begin());
                    blocks.keptBytes_ -= oldest->capacity;
                    Free(oldest);
                }
                blocks.kept_.push_back(block);
                blocks.keptBytes_ += block->capacity;
                return;
            }
        }
        Free(block);
    }

    static void Free(Block* block) { ::operator delete(block, std::align_val_t {alignof(Block)}); }

    QMutex mutex_;
    std::vector<Block*> kept_; // oldest first
    std::size_t keptBytes_ = 0;
    std::vector<std::size_t> recent_; // sizes lately taken, newest first
};

// Decodes straight into the image's own buffer; null when nothing decodes.
QImage Decode(const std::string& path, QSize target, int& scale)
{
    QImage image;
    const catalog::DecodedPicture decoded
        = catalog::DecodePictureInto(path, target.width(), target.height(), [&image](int width, int height) {
              image = PixelBlocks::Instance().Image(width, height);
              if (image.isNull())
                  return catalog::PixelBuffer {};
              return catalog::PixelBuffer {image.bits(), static_cast<std::ptrdiff_t>(image.bytesPerLine())};
          });
    scale = decoded.scaleNumerator;
    return decoded.width > 0 ? image : QImage();
}

// The picture stretched to fit.size, marked with fit.ratio.
QImage Fitted(QImage& decoded, const PictureLoader::Fit& fit)
{
    if (decoded.isNull())
        return {};
    if (decoded.size() == fit.size) {
        // Marking the decode itself, before it is shared, costs no copy.
        if (decoded.devicePixelRatio() != fit.ratio)
            decoded.setDevicePixelRatio(fit.ratio);
        return decoded;
    }
    QImage fitted;
    if (fit.size.width() * 2 >= decoded.width() && fit.size.height() * 2 >= decoded.height()) {
        // At most halved, as from a decode at the covering scale: bilinear
        // filtering loses nothing, and it can draw into kept memory.
        fitted = PixelBlocks::Instance().Image(fit.size.width(), fit.size.height());
        if (fitted.isNull())
            return {};
        if (decoded.format() == QImage::Format_RGB32) {
            // On this worker alone: the painter spreads a large drawing over
            // the toolkit's own threads, which take the cores from the window.
            catalog::StretchPixels(std::as_const(decoded).bits(), decoded.width(), decoded.height(),
                                   decoded.bytesPerLine(), {fitted.bits(), fitted.bytesPerLine()},
                                   fit.size.width(), fit.size.height());
        } else {
            QPainter painter(&fitted);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), fit.size), decoded);
        }
    } else {
        // Shrunk further: averaged over the pixels each one covers.
        fitted = decoded.scaled(fit.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    fitted.setDevicePixelRatio(fit.ratio);
    return fitted;
}

void AddFit(std::vector<PictureLoader::Fit>& fits, const PictureLoader::Fit& fit)
{
    if (std::find(fits.begin(), fits.end(), fit) == fits.end())
        fits.push_back(fit);
}

} // namespace

PictureLoader::PictureLoader(PictureCache& cache, int threads, QObject* parent)
    : QObject(parent), cache_(cache), threads_(std::max(threads, 1))
{
    pool_.setMaxThreadCount(threads_);
}

PictureLoader::~PictureLoader()
{
    {
        QMutexLocker lock(&mutex_);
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
    for (const std::string& path : dropped)
        emit Dropped(path);
}

void PictureLoader::Request(const std::string& path, int scale, Fit fit, Priority priority)
{
    if (fit.size.isEmpty())
        return;
    Job job;
    if (const PictureCache::Entry* entry = cache_.Find(path, scale)) {
        if (entry->image.isNull())
            return; // the file could not be read; it is not tried again
        if (entry->fitted.size() == fit.size && entry->fitted.devicePixelRatio() == fit.ratio)
            return;
        job.source = entry->image;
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
        AddFit(queued.fitsTaken ? queued.lateFits : queued.fits, fit);
        if (priority == Priority::Show) {
            // A waiting prefetch may now run beside a running one.
            queued.priority = Priority::Show;
            queued.order = nextOrder_++;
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
    const std::string dropped = DropOverflow();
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
            ++decodes_;
            result.decoded = decoded = Decode(path, target, result.scale);
        }

        lock.relock();
        job->fitsTaken = true;
        const std::vector<Fit> fits = job->fits;
        lock.unlock();

        for (const Fit& fit : fits)
            result.fitted.emplace_back(fit, Fitted(decoded, fit));
        if (!result.decoded.isNull())
            result.decoded = decoded; // as marked by Fitted

        lock.relock();
        if (job->startedAsPrefetch)
            --prefetchesRunning_;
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
    jobs_.erase(found);
    if (job.priority == Priority::WarmUp)
        return;
    const bool stale = job.generation != GenerationOf(job.path);
    // A decode took pixel memory; the next picture finds some ready once
    // nothing else is asked for. A warm-up waiting for that may start now.
    const auto waiting = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& other) {
        return other.priority == Priority::WarmUp;
    });
    const bool warm = job.source.isNull() && waiting == jobs_.end();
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
        if (alive.isNull())
            return;
        emit Loaded(job.path, fit, image);
    }
}
