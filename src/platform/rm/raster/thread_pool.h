#pragma once
// A few persistent worker threads that run one job at a time together with the calling
// thread. The renderer uses it to split a frame into bands; the split never changes what
// a pixel receives, only which core computes it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <type_traits>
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
    // The job is called through a plain pointer, so handing it over allocates nothing.
    template <typename Job>
    void RunOnAll(Job&& job) {
        RunRaw(&job, [](void* context, int worker) { (*static_cast<std::remove_reference_t<Job>*>(context))(worker); });
    }

private:
    void RunRaw(void* context, void (*fn)(void*, int));
    void WorkerLoop(int index);

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    void* m_context = nullptr;
    void (*m_fn)(void*, int) = nullptr;
    // Both are read outside the lock while spinning: a job is usually a few milliseconds
    // apart from the last, and waking a sleeping thread costs a good part of that.
    std::atomic<uint64_t> m_generation{0};
    std::atomic<int> m_pending{0};
    bool m_stop = false;
};

}  // namespace corvina::rm::raster
