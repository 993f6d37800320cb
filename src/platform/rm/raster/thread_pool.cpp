#include "platform/rm/raster/thread_pool.h"

#include <algorithm>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CORVINA_PAUSE() _mm_pause()
#else
#define CORVINA_PAUSE() ((void)0)
#endif

namespace corvina::rm::raster {

namespace {
constexpr int kSpins = 4000;  // a few microseconds before sleeping
}

ThreadPool::ThreadPool(int threads) {
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, 64);
    for (int i = 1; i < threads; ++i) m_workers.emplace_back([this, i] { WorkerLoop(i); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_workers) t.join();
}

void ThreadPool::WorkerLoop(int index) {
    uint64_t seen = 0;
    for (;;) {
        for (int i = 0; i < kSpins && m_generation.load(std::memory_order_acquire) == seen; ++i) CORVINA_PAUSE();
        const std::function<void(int)>* job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation.load() != seen; });
            if (m_stop) return;
            seen = m_generation.load();
            job = m_job;
        }
        (*job)(index);
        if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(m_mutex);
            m_done.notify_one();
        }
    }
}

void ThreadPool::RunOnAll(const std::function<void(int)>& job) {
    if (m_workers.empty()) {
        job(0);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_job = &job;
        m_pending.store(static_cast<int>(m_workers.size()));
        m_generation.fetch_add(1, std::memory_order_release);
    }
    m_wake.notify_all();
    job(0);
    for (int i = 0; i < kSpins && m_pending.load(std::memory_order_acquire) != 0; ++i) CORVINA_PAUSE();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pending.load() == 0; });
}

void ThreadPool::ParallelFor(size_t count, size_t minPerThread,
                             const std::function<void(size_t, size_t)>& fn) {
    size_t parts = std::min<size_t>(ThreadCount(), std::max<size_t>(1, count / std::max<size_t>(1, minPerThread)));
    if (parts <= 1) {
        if (count) fn(0, count);
        return;
    }
    RunOnAll([&](int worker) {
        if (static_cast<size_t>(worker) >= parts) return;
        size_t begin = count * worker / parts, end = count * (worker + 1) / parts;
        if (begin < end) fn(begin, end);
    });
}

}  // namespace corvina::rm::raster
