/*
 * Fills a sample actor record and converts Keyed to and from its C struct. On the way out, toC
 * lends: the C sample points into the value's own strings and vectors, and only the arrays of
 * structs and of char pointers come from the scratch, so value and scratch must outlive the
 * sample's use. On the way back, fromC copies, and its result stands alone.
 */
#include "LayerTestTypes.hpp"

namespace pelmo_test {

pelmo_intern::ActorInfo sampleActorInfo(const std::string& actorId)
{
    return pelmo_intern::ActorInfo(actorId, pelmo_intern::Session("1234", pelmo_intern::Process(42, "host-a", "prog")),
                                   7, "Service.Name-1", 201, true, "M_Camera", true, {"CmdZoom", "CmdFocus"}, false,
                                   {"ReportStatus"}, "client x");
}

}  // namespace pelmo_test

namespace dds::topic {

void TopicTraits<pelmo_test::Keyed>::toC(const pelmo_test::Keyed& value, CType& sample, SampleScratch& scratch)
{
    sample.id = value.id;
    // The label is held inside the C struct, so sizeof gives its capacity, terminator included.
    copyBoundedString(value.label, sample.label, sizeof sample.label);
    // Deliberately no bound check here: the C core refuses a sequence over its bound.
    sample.optional._length = sample.optional._maximum = static_cast<uint32_t>(value.optional.size());
    sample.optional._buffer = const_cast<int32_t*>(value.optional.data());
    sample.properties._length = sample.properties._maximum = static_cast<uint32_t>(value.properties.size());
    // The C elements differ in layout from Property, so they need an array of their own: one
    // property "a" with {1, 2} gives length 1, its DoubleValue length 2.
    sample.properties._buffer = scratch.allocate<pelmo_test_PropertyType>(value.properties.size());
    for (std::size_t i = 0; i < value.properties.size(); ++i) {
        auto& p = sample.properties._buffer[i];
        p.Name = const_cast<char*>(value.properties[i].name.c_str());
        p.DoubleValue._length = p.DoubleValue._maximum = static_cast<uint32_t>(value.properties[i].doubleValue.size());
        p.DoubleValue._buffer = const_cast<double*>(value.properties[i].doubleValue.data());
    }
    sample.names._length = sample.names._maximum = static_cast<uint32_t>(value.names.size());
    sample.names._buffer = scratch.allocate<char*>(value.names.size());
    for (std::size_t i = 0; i < value.names.size(); ++i) {
        sample.names._buffer[i] = const_cast<char*>(value.names[i].c_str());
    }
}

void TopicTraits<pelmo_test::Keyed>::fromC(const CType& sample, pelmo_test::Keyed& value)
{
    value.id = sample.id;
    value.label = sample.label;
    value.optional.assign(sample.optional._buffer, sample.optional._buffer + sample.optional._length);
    // Unlike assign, push_back adds to what is there, so a reused value is emptied first.
    value.properties.clear();
    for (uint32_t i = 0; i < sample.properties._length; ++i) {
        const auto& p = sample.properties._buffer[i];
        // A std::string can't be built from null, so a null name becomes an empty one.
        value.properties.push_back(
            {p.Name ? p.Name : "", std::vector<double>(p.DoubleValue._buffer, p.DoubleValue._buffer + p.DoubleValue._length)});
    }
    value.names.clear();
    for (uint32_t i = 0; i < sample.names._length; ++i) {
        value.names.emplace_back(sample.names._buffer[i] ? sample.names._buffer[i] : "");
    }
}

}  // namespace dds::topic
