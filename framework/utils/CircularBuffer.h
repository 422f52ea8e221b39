#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace VL::Utils {

// Thrown by the CircularBuffer constructor for a capacity of 0 or less.
class CapacityError : public std::invalid_argument {
public:
    CapacityError() : std::invalid_argument("Must be greater than zero") {}
    const char* ParamName() const { return "capacity"; }
};

// Thrown by an enumeration step after the collection it walks has changed.
class CollectionChangedError : public std::logic_error {
public:
    CollectionChangedError() : std::logic_error("Collection changed") {}
};

// A list of at most `Capacity` entries that keeps the most recent ones: once full, `Add`
// overwrites the oldest entry. Index 0 is the oldest stored entry, `Count() - 1` the newest.
// Enumeration runs from oldest to newest and fails with CollectionChangedError at the step
// after any change, unless that step has already reached the end. T must be default
// constructible: an empty slot holds T{}.
template <class T>
class CircularBuffer {
public:
    class Iterator;

    // Throws CapacityError when `capacity` is 0 or less.
    explicit CircularBuffer(int32_t capacity) : _buffer(CheckedCapacity(capacity)), m_capacity(capacity) {}

    int32_t Capacity() const { return m_capacity; }
    int32_t Count() const { return m_count; }

    // The entry at logical `index`; std::out_of_range outside 0 .. Count() - 1.
    const T& operator[](int32_t index) const {
        CheckIndex(index, m_count);
        return _buffer[Slot(index)];
    }

    // Replaces the entry at logical `index`; std::out_of_range outside 0 .. Count() - 1.
    void Set(int32_t index, T value) {
        CheckIndex(index, m_count);
        _buffer[Slot(index)] = std::move(value);
        ++_version;
    }

    // Appends `item` as the newest entry; when full, the oldest entry is dropped.
    void Add(T item) {
        _buffer[static_cast<size_t>(_position)] = std::move(item);
        _position = (_position + 1) % m_capacity;
        if (m_count < m_capacity) {
            ++m_count;
        }
        ++_version;
    }

    // Inserts `item` at logical `index` (0 .. Count(); Count() is Add). When the buffer is full,
    // the newest entry is dropped to make room. std::out_of_range outside 0 .. Count().
    void Insert(int32_t index, T item) {
        CheckIndex(index, m_count + 1);
        if (index == m_count) {
            Add(std::move(item));
            return;
        }
        const int32_t top = std::min(m_count, m_capacity - 1);
        for (int32_t i = top - 1; i >= index; --i) {
            _buffer[Slot(i + 1)] = std::move(_buffer[Slot(i)]);
        }
        _buffer[Slot(index)] = std::move(item);
        if (m_count < m_capacity) {
            ++m_count;
            _position = (_position + 1) % m_capacity;
        }
        ++_version;
    }

    // Removes the entry at logical `index`, moving the newer ones down; std::out_of_range
    // outside 0 .. Count() - 1.
    void RemoveAt(int32_t index) {
        CheckIndex(index, m_count);
        for (int32_t i = index; i < m_count - 1; ++i) {
            _buffer[Slot(i)] = std::move(_buffer[Slot(i + 1)]);
        }
        _buffer[Slot(m_count - 1)] = T{};
        _position = (_position + m_capacity - 1) % m_capacity;
        --m_count;
        ++_version;
    }

    // Removes the first entry equal to `item`; false when there is none.
    bool Remove(const T& item) {
        const int32_t index = IndexOf(item);
        if (index == -1) {
            return false;
        }
        RemoveAt(index);
        return true;
    }

    // The first logical index whose entry equals `item`, or -1.
    int32_t IndexOf(const T& item) const {
        for (int32_t i = 0; i < m_count; ++i) {
            if (_buffer[Slot(i)] == item) {
                return i;
            }
        }
        return -1;
    }

    bool Contains(const T& item) const { return IndexOf(item) != -1; }

    // Releases every entry and empties the buffer.
    void Clear() {
        for (T& slot : _buffer) {
            slot = T{};
        }
        _position = 0;
        m_count = 0;
        ++_version;
    }

    // Writes the entries from oldest to newest into `array` from `arrayIndex` on.
    // std::out_of_range, with nothing written, when they do not fit.
    void CopyTo(std::span<T> array, int32_t arrayIndex) const {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) + static_cast<size_t>(m_count) > array.size()) {
            throw std::out_of_range("CircularBuffer: destination array is too small");
        }
        for (int32_t i = 0; i < m_count; ++i) {
            array[static_cast<size_t>(arrayIndex + i)] = _buffer[Slot(i)];
        }
    }

    // The entries oldest first as two runs of the storage: the second is empty unless the
    // entries wrap around the storage's end. Index i of the whole is entry i; there is no range
    // check. Valid until the buffer next changes.
    template <class U>
    struct Runs {
        std::span<U> first;
        std::span<U> second;
        size_t size() const { return first.size() + second.size(); }
        U& operator[](size_t i) const { return i < first.size() ? first[i] : second[i - first.size()]; }
    };
    // For reading every entry without an index computation per entry.
    Runs<const T> Entries() const { return RunsOf<const T>(_buffer.data()); }
    // The same, writable in place; taking them counts as a change (an enumeration under way
    // fails at its next step).
    Runs<T> MutableEntries() {
        ++_version;
        return RunsOf<T>(_buffer.data());
    }

    Iterator begin() const { return Iterator(this); }
    std::default_sentinel_t end() const { return std::default_sentinel; }

    // Walks the entries from oldest to newest; remembers the version when it is created.
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        const T& operator*() const { return (*m_owner)[m_index]; }
        const T* operator->() const { return &**this; }
        // Moves to the next entry; throws CollectionChangedError when there is one and the
        // buffer has changed since this enumeration began.
        Iterator& operator++() {
            ++m_index;
            if (m_index < m_owner->m_count && m_owner->_version != m_version) {
                throw CollectionChangedError();
            }
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return m_index >= m_owner->m_count; }

    private:
        friend class CircularBuffer;
        explicit Iterator(const CircularBuffer* owner) : m_owner(owner), m_version(owner->_version) {}

        const CircularBuffer* m_owner = nullptr;
        int32_t m_index = 0;
        int64_t m_version = 0;
    };

private:
    static size_t CheckedCapacity(int32_t capacity) {
        if (capacity <= 0) {
            throw CapacityError();
        }
        return static_cast<size_t>(capacity);
    }

    static void CheckIndex(int32_t index, int32_t limit) {
        if (index < 0 || index >= limit) {
            throw std::out_of_range("CircularBuffer: index " + std::to_string(index) + " is out of range");
        }
    }

    // Logical index i lives in slot (i + _position - Count) modulo Capacity. `_position` is kept
    // reduced modulo Capacity, so it never overflows, and the modulo here is non-negative.
    size_t Slot(int32_t index) const {
        const int64_t slot = (static_cast<int64_t>(index) + _position - m_count) % m_capacity;
        return static_cast<size_t>(slot < 0 ? slot + m_capacity : slot);
    }

    template <class U>
    Runs<U> RunsOf(U* storage) const {
        if (m_count == 0) return {};
        const size_t start = Slot(0);
        const size_t count = static_cast<size_t>(m_count);
        const size_t head = std::min(count, static_cast<size_t>(m_capacity) - start);
        return {std::span<U>(storage + start, head), std::span<U>(storage, count - head)};
    }

    std::vector<T> _buffer;
    // The slot that the next Add writes.
    int32_t _position = 0;
    // Increased by every change; enumerations compare it.
    int64_t _version = 0;
    int32_t m_capacity;
    int32_t m_count = 0;
};

}  // namespace VL::Utils
