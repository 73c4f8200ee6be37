// Reading a run of jobs on a few worker threads ahead of a consumer that takes
// them strictly in order: what waits on storage overlaps, what uses the
// results stays on one thread and sees them in sequence.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace catalog {

template <class Job, class Result> class ReadAhead {
public:
    // Hands each job to the reading, in order; false once the reading stops
    // (the producer should then end).
    using Push = std::function<bool(Job&&)>;
    using Produce = std::function<void(const Push& push)>;
    using Read = std::function<Result(std::size_t item, const Job& job)>;

    struct Taken {
        Job job;
        Result result;
    };

    // produce runs on a thread of its own and makes the jobs, numbered from
    // 0 in the order pushed; read reads one, on one of workers threads. The
    // jobs made, being read and read but not yet taken are never more than
    // ahead, so memory stays bounded however many jobs there are. At least
    // one worker reads.
    ReadAhead(unsigned workers, std::size_t ahead, Produce produce, Read read)
        : read_(std::move(read)), slots_(ahead < 1 ? 1 : ahead)
    {
        workers = workers < 1 ? 1 : workers;
        threads_.reserve(workers + 1);
        threads_.emplace_back([this, produce = std::move(produce)] { Make(produce); });
        for (unsigned i = 0; i < workers; ++i)
            threads_.emplace_back([this] { Work(); });
    }

    // Stops: no job is made or started any more, what is being read is
    // finished and dropped.
    ~ReadAhead()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        made_.notify_all();
        done_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Job item and what reading it gave, once read; the jobs before it that
    // were not taken are dropped. Items must be taken in rising order.
    // Rethrows what read (or produce) threw; std::out_of_range for an item
    // past the last job.
    Taken Take(std::size_t item)
    {
        std::unique_lock lock(mutex_);
        std::optional<Taken> taken;
        std::exception_ptr error;
        for (; taken_ <= item; ++taken_) {
            Slot& slot = slots_[taken_ % slots_.size()];
            done_.wait(lock, [&] { return slot.state == State::Done || (produced_ <= taken_ && finished_); });
            if (slot.state != State::Done) {
                if (producerError_)
                    std::rethrow_exception(producerError_);
                throw std::out_of_range("no job to read ahead");
            }
            if (taken_ == item) {
                if (slot.error)
                    error = slot.error;
                else
                    taken.emplace(Taken {std::move(*slot.job), std::move(*slot.result)});
            }
            slot = Slot();
            // A slot is free: another job may be made and read meanwhile.
            room_.notify_one();
        }
        lock.unlock();
        if (error)
            std::rethrow_exception(error);
        return std::move(*taken);
    }

private:
    enum class State { Free, Made, Reading, Done };
    struct Slot {
        State state = State::Free;
        std::optional<Job> job;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    void Make(const Produce& produce)
    {
        try {
            produce([this](Job&& job) {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [&] { return stopping_ || produced_ < taken_ + slots_.size(); });
                if (stopping_)
                    return false;
                Slot& slot = slots_[produced_ % slots_.size()];
                slot.job.emplace(std::move(job));
                slot.state = State::Made;
                ++produced_;
                made_.notify_one();
                return true;
            });
        } catch (...) {
            const std::lock_guard lock(mutex_);
            producerError_ = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        finished_ = true;
        made_.notify_all();
        done_.notify_all();
    }

    void Work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            made_.wait(lock, [&] { return stopping_ || started_ < produced_ || finished_; });
            if (stopping_ || started_ >= produced_)
                return;
            const std::size_t item = started_++;
            Slot& slot = slots_[item % slots_.size()];
            slot.state = State::Reading;
            lock.unlock();
            // The job stays where it is while it is read: nothing else
            // touches a slot in this state.
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(read_(item, *slot.job));
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            slot.result = std::move(result);
            slot.error = error;
            slot.state = State::Done;
            // Only the taker waits for a read, and only for the next in order.
            if (item == taken_)
                done_.notify_one();
        }
    }

    const Read read_;
    std::mutex mutex_;
    // Each waited on by one side, so a change wakes only who can go on: the
    // producer for room, the workers for jobs made, the taker for reads done.
    std::condition_variable room_;
    std::condition_variable made_;
    std::condition_variable done_;
    std::vector<Slot> slots_;  // job i lives in slot i % size from made to taken
    std::size_t produced_ = 0; // jobs made
    std::size_t started_ = 0;  // jobs a worker began to read
    std::size_t taken_ = 0;    // the next job Take hands over
    bool finished_ = false;    // no more jobs will be made
    std::exception_ptr producerError_;
    bool stopping_ = false;
    std::vector<std::thread> threads_; // last: started once the rest is ready
};

} // namespace catalog
