// The application object the platform starts: it is called once at launch, and whenever the
// app goes to the background or comes back.
#pragma once

#include "engine/AppIdentity.h"

namespace engine {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
};

class Application {
  public:
    // The one instance (the last one constructed and still alive), or null.
    static Application* getInstance();
    Application();
    // Installs the app's identity first, so the engine's services find it from the start.
    explicit Application(const AppIdentity& identity);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Asked before the drawing surface exists.
    virtual SurfaceAttributes getSurfaceAttributes() const { return {}; }
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

  private:
    Application* previous_ = nullptr;
};

}  // namespace engine
