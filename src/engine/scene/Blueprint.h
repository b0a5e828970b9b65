#pragma once

#include <memory>

namespace tillwave
{

class Object;
struct TemplateNode;

/// How a template described one of its objects, for a component that makes more of the object it is on.
class Blueprint
{
public:
    /// Only while a component's fields are being read.
    static Blueprint OfObjectBeingRead();

    /// A copy as it was authored, with what is below it; its fields may refer only to objects within it.
    Object& Instantiate(Object* parent) const;

private:
    std::shared_ptr<const TemplateNode> node;
};

}
