#pragma once
#include <string>

namespace Engine {

class Object {
public:
    virtual ~Object() = default;
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

protected:
    std::string m_name;
};

}  // namespace Engine
