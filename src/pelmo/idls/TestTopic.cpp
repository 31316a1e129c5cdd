#include <pelmo/idls/vendor/TestTopic.hpp>

namespace pelmo_intern {

std::ostream& operator<<(std::ostream& os, const TestTopic& value)
{
    return os << "[id: " << value.id() << ", val: " << value.val() << "]";
}

std::ostream& operator<<(std::ostream& os, const TestTopic2& value)
{
    return os << "[id: " << value.id() << ", val: " << value.val() << "]";
}

}  // namespace pelmo_intern

namespace dds::topic {

void TopicTraits<pelmo_intern::TestTopic>::toC(const pelmo_intern::TestTopic& value, CType& sample, SampleScratch&)
{
    sample.id = value.id();
    sample.val = value.val();
}

void TopicTraits<pelmo_intern::TestTopic>::fromC(const CType& sample, pelmo_intern::TestTopic& value)
{
    value = pelmo_intern::TestTopic(sample.id, sample.val);
}

void TopicTraits<pelmo_intern::TestTopic2>::toC(const pelmo_intern::TestTopic2& value, CType& sample, SampleScratch&)
{
    sample.id = value.id();
    sample.val = value.val();
}

void TopicTraits<pelmo_intern::TestTopic2>::fromC(const CType& sample, pelmo_intern::TestTopic2& value)
{
    value = pelmo_intern::TestTopic2(sample.id, sample.val);
}

}  // namespace dds::topic
