// The prompt splash reports its buttons to the result layer: yes calls splashCloseTouched and then
// the operation of its kind; no calls splashCloseTouched alone. A stateless interface: the holder
// keeps a plain, non-owning pointer and skips the call when it is null; the implementer outlives
// every holder.
#pragma once

class SplashDelegate {
  public:
    virtual void tweetTouched() {}
    virtual void reviewTouched() {}
    virtual void rankingTouched() {}
    virtual void nextTouched() {}
    virtual void splashCloseTouched() {}
};
