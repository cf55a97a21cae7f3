/*
 * Tracks the current application through a global pointer, each object remembering the one it
 * displaced.
 */
#include "engine/Application.h"

namespace engine {
namespace {
Application* current = nullptr;
}

Application* Application::getInstance() {
    return current;
}

Application::Application() : previous_(current) {
    current = this;
}

Application::Application(const AppIdentity& identity) : previous_(current) {
    AppIdentity::install(identity);
    current = this;
}

Application::~Application() {
    // An object destroyed while a newer one is current leaves the pointer alone.
    if (current == this) current = previous_;
}

}  // namespace engine
