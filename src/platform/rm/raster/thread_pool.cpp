/*
 * Runs one job at a time on the calling thread and a set of persistent workers. RunRaw publishes
 * the job under the mutex and bumps a generation counter. Workers spin briefly on that counter,
 * then sleep on m_wake until it changes. Each worker decrements m_pending after its share, and the
 * one that brings it to zero wakes the caller waiting on m_done.
 */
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
    // A non-positive count means one thread per reported core (at least one), capped at 64. The
    // caller is thread 0, so threads − 1 workers are started.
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
    // The generation this worker last ran; any other value means a new job.
    uint64_t seen = 0;
    for (;;) {
        for (int i = 0; i < kSpins && m_generation.load(std::memory_order_acquire) == seen; ++i) CORVINA_PAUSE();
        void* context;
        void (*fn)(void*, int);
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation.load() != seen; });
            if (m_stop) return;
            seen = m_generation.load();
            context = m_context;
            fn = m_fn;
        }
        fn(context, index);
        // fetch_sub returns the old count, so 1 means this worker was the last. Notifying under
        // the lock keeps the caller from missing the wakeup between its check and its wait.
        if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(m_mutex);
            m_done.notify_one();
        }
    }
}

void ThreadPool::RunRaw(void* context, void (*fn)(void*, int)) {
    if (m_workers.empty()) {
        fn(context, 0);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_context = context;
        m_fn = fn;
        m_pending.store(static_cast<int>(m_workers.size()));
        m_generation.fetch_add(1, std::memory_order_release);
    }
    m_wake.notify_all();
    fn(context, 0);
    for (int i = 0; i < kSpins && m_pending.load(std::memory_order_acquire) != 0; ++i) CORVINA_PAUSE();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pending.load() == 0; });
}

}  // namespace corvina::rm::raster
