#pragma once
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// An ordered trace of what happened, shared between the parts of a test.
class Recorder {
public:
    void Add(std::string entry) { m_entries.push_back(std::move(entry)); }
    const std::vector<std::string>& Entries() const { return m_entries; }
    // The entries recorded since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out(m_entries.begin() + static_cast<long>(m_taken), m_entries.end());
        m_taken = m_entries.size();
        return out;
    }
    void Clear() {
        m_entries.clear();
        m_taken = 0;
    }

private:
    std::vector<std::string> m_entries;
    std::size_t m_taken = 0;
};

}  // namespace TestSupport
