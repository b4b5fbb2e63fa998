// Start-up of the interface toolkit: the explicit list of its component types for the registry
// (so scenes and templates can name them) and its per-frame canvas update.
#pragma once

namespace engine {

class UiToolkit {
public:
    // Registers every toolkit component under its class name ("RectTransform", "Canvas",
    // "Image", "Text", "Button", "EventSystem", ...).
    static void RegisterComponents();
    // Adds the canvas update to the frame loop (once).
    static void InstallFrameSystems();
};

}  // namespace engine
