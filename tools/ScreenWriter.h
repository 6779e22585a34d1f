#pragma once
// Writes widget screens: instance files of widget trees, each widget an
// "Actor" of a type whose code is "Widget", with the widget keys ("w_t",
// "w_xlay", "w_fc", "w_bm", "w_sub" ...) and its child widgets nested in its
// block, as property text or binary. The type file of the widgets is written
// by WidgetType.
#include <string>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/PropertyNode.h"

namespace Tools {

struct ScreenWidget {
    std::string name;
    std::vector<PropertyNode> keys;  // widget and actor keys
    std::vector<LinkBlock> links;
    std::vector<ScreenWidget> children;
};

class ScreenWriter {
public:
    // `typeFile` is the name the widgets' "Actor" entries give.
    explicit ScreenWriter(std::string typeFile) : m_typeFile(std::move(typeFile)) {}

    ScreenWriter& Widget(const ScreenWidget& widget);
    // Any other placed actor or object of the screen (a screen proxy, a Deity).
    ScreenWriter& Actor(const InstanceActor& actor);

    std::string Text() const { return m_file.Text(); }
    std::vector<uint8_t> Binary() const { return m_file.Binary(); }

    // The widgets' type: code "Widget", no mesh.
    static ActorTypeDescription WidgetType(const std::string& name);
    InstanceActor Placed(const ScreenWidget& widget) const;

private:
    std::string m_typeFile;
    InstanceFileWriter m_file;
};

} // namespace Tools
