#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace audio {

// A lock-free ring for one producer thread and one consumer thread. The capacity is rounded
// up to a power of two; storage is allocated once, so push and pop never allocate.
template <class T>
class SpscRing {
public:
    explicit SpscRing(std::size_t capacity) {
        std::size_t size = 1;
        while (size < capacity) size <<= 1;
        buffer_.resize(size);
        mask_ = size - 1;
    }
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    std::size_t capacity() const { return buffer_.size(); }
    std::size_t size() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }

    // Producer side. Returns how many were stored; the rest did not fit.
    std::size_t push(const T* items, std::size_t count) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        const std::size_t n = std::min(count, buffer_.size() - (head - tail));
        // In at most two pieces: up to the end of the storage, then from its start.
        const std::size_t at = head & mask_;
        const std::size_t first = std::min(n, buffer_.size() - at);
        std::copy(items, items + first, buffer_.data() + at);
        if (first < n) std::copy(items + first, items + n, buffer_.data());
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // Consumer side. Returns how many were taken.
    std::size_t pop(T* items, std::size_t count) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        const std::size_t n = std::min(count, head - tail);
        const std::size_t at = tail & mask_;
        const std::size_t first = std::min(n, buffer_.size() - at);
        std::copy(buffer_.data() + at, buffer_.data() + at + first, items);
        if (first < n) std::copy(buffer_.data(), buffer_.data() + (n - first), items + first);
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

private:
    std::vector<T> buffer_;
    std::size_t mask_ = 0;
    // Free-running counters; their difference is the fill.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace audio
