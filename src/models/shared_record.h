#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace brevanta {

// An optional record held by reference, read like std::optional: the rows of a long list share one
// copy of a nested record they all carry (a booking's seat and plan). Equality compares the records.
template<typename T> class SharedRecord
{
public:
    SharedRecord() = default;
    SharedRecord(std::nullopt_t) { }
    SharedRecord(T value)
        : m_record(std::make_shared<const T>(std::move(value)))
    { }
    explicit SharedRecord(std::shared_ptr<const T> record)
        : m_record(std::move(record))
    { }

    bool has_value() const { return bool(m_record); }
    explicit operator bool() const { return bool(m_record); }
    const T &operator*() const { return *m_record; }
    const T *operator->() const { return m_record.get(); }
    const T &value() const
    {
        if (!m_record)
            throw std::bad_optional_access();
        return *m_record;
    }
    void reset() { m_record.reset(); }
    // Whether both hold the very same copy.
    bool isSharedWith(const SharedRecord &other) const { return m_record == other.m_record; }

    friend bool operator==(const SharedRecord &a, const SharedRecord &b)
    {
        return a.m_record == b.m_record || (a.m_record && b.m_record && *a.m_record == *b.m_record);
    }
    friend bool operator==(const SharedRecord &a, std::nullopt_t) { return !a.m_record; }

private:
    std::shared_ptr<const T> m_record;
};

} // namespace brevanta
