#pragma once

// C++ twins of the IDL unit TestTopic, tied to the C types idlc generates from it.

#include <pelmo/dds/topic/TopicTraits.hpp>
#include <pelmo/idls/vendor/TestTopic.h>

#include <cstdint>
#include <ostream>

namespace pelmo_intern {

// A final keyed type for trying out the DDS layer.
class TestTopic {
public:
    TestTopic() = default;
    explicit TestTopic(int32_t id, int32_t val)
        : id_(id), val_(val)
    {
    }

    int32_t id() const { return id_; }
    int32_t& id() { return id_; }
    void id(int32_t value) { id_ = value; }
    int32_t val() const { return val_; }
    int32_t& val() { return val_; }
    void val(int32_t value) { val_ = value; }

    bool operator==(const TestTopic& other) const { return id_ == other.id_ && val_ == other.val_; }
    bool operator!=(const TestTopic& other) const { return !(*this == other); }

private:
    int32_t id_{};
    int32_t val_{};
};

// A second final keyed type for trying out the DDS layer.
class TestTopic2 {
public:
    TestTopic2() = default;
    explicit TestTopic2(int32_t id, int32_t val)
        : id_(id), val_(val)
    {
    }

    int32_t id() const { return id_; }
    int32_t& id() { return id_; }
    void id(int32_t value) { id_ = value; }
    int32_t val() const { return val_; }
    int32_t& val() { return val_; }
    void val(int32_t value) { val_ = value; }

    bool operator==(const TestTopic2& other) const { return id_ == other.id_ && val_ == other.val_; }
    bool operator!=(const TestTopic2& other) const { return !(*this == other); }

private:
    int32_t id_{};
    int32_t val_{};
};

std::ostream& operator<<(std::ostream& os, const TestTopic& value);
std::ostream& operator<<(std::ostream& os, const TestTopic2& value);

}  // namespace pelmo_intern

namespace dds::topic {

template <>
struct TopicTraits<pelmo_intern::TestTopic> {
    using CType = pelmo_intern_TestTopic;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_intern_TestTopic_desc; }
    static constexpr const char* typeName = "pelmo_intern::TestTopic";
    static void toC(const pelmo_intern::TestTopic& value, CType& sample, SampleScratch& scratch);
    static void fromC(const CType& sample, pelmo_intern::TestTopic& value);
};

template <>
struct TopicTraits<pelmo_intern::TestTopic2> {
    using CType = pelmo_intern_TestTopic2;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_intern_TestTopic2_desc; }
    static constexpr const char* typeName = "pelmo_intern::TestTopic2";
    static void toC(const pelmo_intern::TestTopic2& value, CType& sample, SampleScratch& scratch);
    static void fromC(const CType& sample, pelmo_intern::TestTopic2& value);
};

}  // namespace dds::topic
