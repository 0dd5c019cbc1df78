/*
 * Creates a plug-in by class name and wraps it in a control that starts hidden. The plug-in is
 * made before the control, so a class that cannot be created throws before any control is
 * constructed.
 */
#include "platform/media/PluginControl.h"

#include <QWidget>

#include "platform/ui/Form.h"
#include "platform/ui/RuntimeError.h"

namespace tolvane::ui {

PluginControl::PluginControl(Container& c, std::string name,
                             std::unique_ptr<platform::MediaPlugin> plugin)
    : Control(c, std::move(name), ControlKind::Custom), plugin_(std::move(plugin)) {
    // An added control starts hidden, at the default size of the plug-in (320 x 240 pixels).
    visible_ = false;
    left_ = 0;
    top_ = 0;
    // Sizes are held at 15 units to the pixel: 320 pixels give 4800 and 240 give 3600.
    width_ = 320 * 15;
    height_ = 240 * 15;
    if (QWidget* screen = plugin_->screen()) attachWidget(screen);
}

// The plug-in stops its playback as it goes.
PluginControl::~PluginControl() = default;

std::unique_ptr<PluginControl> AddPluginControl(Container& container, const std::string& className,
                                                const std::string& name) {
    platform::Media* media = container.containerForm().services().media;
    // This reason stands only when there is no service to ask; a failing createPlugin puts its own
    // in its place.
    std::string why = "no media service";
    std::unique_ptr<platform::MediaPlugin> plugin;
    if (media) plugin = media->createPlugin(className, &why);
    if (!plugin)
        throw RuntimeError(kCannotCreateObject,
                           "ActiveX component can't create object: " + className + " (" + why + ")",
                           name);
    return std::make_unique<PluginControl>(container, name, std::move(plugin));
}

}  // namespace tolvane::ui
