#include "app/VelmorApp.h"

namespace {

// The renderer: OpenGL 3.2 core, 4x multisampling, 8-bit channels, 24-bit depth, no stencil.
void applyRendererOptions(velmor::App::Settings* settings) {
    settings->window.msaaSamples = 4;
    settings->window.depthBits = 24;
    settings->window.stencilBits = 0;
}

} // namespace

int main(int, char**) {
    // The launcher prints why it failed; its status becomes the program's.
    return velmor::runApp<velmor::VelmorApp>(velmor::VelmorApp::kName, [](velmor::App::Settings* settings) {
        applyRendererOptions(settings);
        velmor::VelmorApp::prepareSettings(settings);
    });
}
