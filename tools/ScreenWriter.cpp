/*
 * Turns a tree of widgets into nested instance actors and hands them to the instance file writer.
 * Widget converts a whole tree through Placed, while Actor passes a ready-made actor on unchanged;
 * both return the writer so calls can be chained.
 */
#include "tools/ScreenWriter.h"

namespace Tools {

InstanceActor ScreenWriter::Placed(const ScreenWidget& widget) const
{
    InstanceActor actor;
    actor.type = m_typeFile;
    actor.properties.push_back(PropertyNode::Text("Name", widget.name));
    actor.properties.insert(actor.properties.end(), widget.keys.begin(), widget.keys.end());
    actor.links = widget.links;
    // Each child goes through the same conversion, so a whole subtree ends up inside its parent's
    // actor.
    for (const ScreenWidget& child : widget.children)
        actor.nested.push_back(Placed(child));
    return actor;
}

ScreenWriter& ScreenWriter::Widget(const ScreenWidget& widget)
{
    m_file.Actor(Placed(widget));
    return *this;
}

ScreenWriter& ScreenWriter::Actor(const InstanceActor& actor)
{
    m_file.Actor(actor);
    return *this;
}

ActorTypeDescription ScreenWriter::WidgetType(const std::string& name)
{
    ActorTypeDescription type;
    type.name = name;
    type.code = "Widget";
    return type;
}

} // namespace Tools
