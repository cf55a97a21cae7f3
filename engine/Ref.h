// Intrusive reference counting. Nodes and actions are shared through RefPtr so that a node
// removed inside its own call-back stays alive until the caller lets go of it.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0) delete this;
    }
    int getReferenceCount() const { return refCount_; }

  private:
    int refCount_ = 0;
};

template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Explicit so a raw pointer never takes or gives up ownership unnoticed.
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

// Holds p, which may already be held elsewhere; the count goes up by one.
template <class T>
RefPtr<T> retainRef(T* p) {
    return RefPtr<T>(p);
}

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() != b.get();
}
template <class T, class U>
bool operator==(const RefPtr<T>& a, const U* b) {
    return a.get() == b;
}
template <class T, class U>
bool operator==(const U* a, const RefPtr<T>& b) {
    return a == b.get();
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const U* b) {
    return a.get() != b;
}
template <class T, class U>
bool operator!=(const U* a, const RefPtr<T>& b) {
    return a != b.get();
}
template <class T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
    return !a;
}
template <class T>
bool operator==(std::nullptr_t, const RefPtr<T>& a) {
    return !a;
}
template <class T>
bool operator!=(const RefPtr<T>& a, std::nullptr_t) {
    return static_cast<bool>(a);
}
template <class T>
bool operator!=(std::nullptr_t, const RefPtr<T>& a) {
    return static_cast<bool>(a);
}

// Two-phase creation: construct, run init(args...), and answer null when it fails.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    RefPtr<T> obj(new T());
    if (!obj->init(std::forward<Args>(args)...)) return nullptr;
    return obj;
}

}  // namespace engine
