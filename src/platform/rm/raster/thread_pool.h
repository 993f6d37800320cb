#pragma once
// A few persistent worker threads that run one job at a time together with the calling
// thread. The renderer uses it to split a frame into bands; the split never changes what
// a pixel receives, only which core computes it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvina::rm::raster {

class ThreadPool {
public:
    // `threads` counts the calling thread too; 0 means one per core.
    explicit ThreadPool(int threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int ThreadCount() const { return static_cast<int>(m_workers.size()) + 1; }

    // Runs job(worker) on every thread (worker 0 is the caller) and returns when all are done.
    void RunOnAll(const std::function<void(int worker)>& job);

    // Splits [0, count) into ThreadCount() contiguous ranges and runs them in parallel.
    // Small counts run in the calling thread alone.
    void ParallelFor(size_t count, size_t minPerThread, const std::function<void(size_t begin, size_t end)>& fn);

private:
    void WorkerLoop(int index);

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_job = nullptr;
    // Both are read outside the lock while spinning: a job is usually a few milliseconds
    // apart from the last, and waking a sleeping thread costs a good part of that.
    std::atomic<uint64_t> m_generation{0};
    std::atomic<int> m_pending{0};
    bool m_stop = false;
};

}  // namespace corvina::rm::raster
