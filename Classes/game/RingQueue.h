// A first-in first-out list on a ring buffer: elements join at the back and leave at the front,
// and the storage is kept and reused, so a list that stays near one length stops allocating.
// Index 0 is the oldest element.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

// Keeps count_ elements in slots_, starting at first_ and wrapping past the end of the vector.
// push_back writes behind the last element and doubles full storage; pop_front moves first_ on.
// Growth moves the elements to new storage, so references into the queue do not outlive it.
template <class T>
class RingQueue {
  public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    T& operator[](size_t index) {
        assert(index < count_);
        // With 16 slots and first_ at 14, index 3 lands in slot 17 % 16 = 1.
        return slots_[(first_ + index) % slots_.size()];
    }
    const T& operator[](size_t index) const {
        assert(index < count_);
        return slots_[(first_ + index) % slots_.size()];
    }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[count_ - 1]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[count_ - 1]; }

    void push_back(const T& value) {
        // Growing comes first: with no slots yet, the modulo below would divide by zero.
        if (count_ == slots_.size()) grow();
        slots_[(first_ + count_) % slots_.size()] = value;
        ++count_;
    }
    void pop_front() {
        assert(count_ > 0);
        // Where asserts are compiled out, this keeps the unsigned count from wrapping below zero.
        if (count_ == 0) return;
        // Releases what the element held now, not when the slot is reused.
        slots_[first_] = T();
        first_ = (first_ + 1) % slots_.size();
        --count_;
    }
    void clear() {
        while (!empty()) pop_front();
        first_ = 0;
    }
    void reserve(size_t capacity) {
        if (capacity > slots_.size()) regrow(capacity);
    }

    // Holds a position, not an address, so it survives growth; after a pop_front the same position
    // names the next element.
    template <class Queue, class Value>
    class Iterator {
      public:
        Iterator(Queue* queue, size_t index) : queue_(queue), index_(index) {}
        Value& operator*() const { return (*queue_)[index_]; }
        Value* operator->() const { return &(*queue_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return index_ == o.index_; }
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }

      private:
        Queue* queue_;
        size_t index_;
    };
    using iterator = Iterator<RingQueue, T>;
    using const_iterator = Iterator<const RingQueue, const T>;
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, count_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count_); }

  private:
    void grow() { regrow(slots_.empty() ? 16 : slots_.size() * 2); }
    void regrow(size_t capacity) {
        std::vector<T> bigger(capacity);
        // Copies in queue order, which puts the oldest in slot 0 and lets first_ restart there.
        for (size_t i = 0; i < count_; ++i) bigger[i] = (*this)[i];
        slots_.swap(bigger);
        first_ = 0;
    }

    std::vector<T> slots_;
    size_t first_ = 0;
    size_t count_ = 0;
};
