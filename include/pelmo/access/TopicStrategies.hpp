#pragma once

#include "pelmo/access/ITopicStrategy.hpp"

#include <string>

namespace pelmo::access {

// "::" becomes "_": pelmo_intern::ActorInfo travels on pelmo_intern_ActorInfo.
class TopicStrategySimple : public ITopicStrategy {
public:
    std::string get(const std::string& typeName) override;
};

// Every byte that is not an ASCII letter or digit becomes "_".
class TopicStrategyMapChars : public ITopicStrategy {
public:
    std::string get(const std::string& typeName) override;
};

// Every "::" becomes "_", scanning from the left; a single ":" stays.
class TopicStrategyReplaceColons : public ITopicStrategy {
public:
    std::string get(const std::string& typeName) override;
};

// The part behind the last "::", or the whole name when there is none.
class TopicStrategyRemoveNamespaces : public ITopicStrategy {
public:
    std::string get(const std::string& typeName) override;
};

// module::interface[_operation] becomes module__interface[__operation].
class TopicStrategyStd : public ITopicStrategy {
public:
    std::string get(const std::string& typeName) override;
};

// prefix, "_", name.
class TopicStrategyPrefix : public ITopicStrategy {
public:
    explicit TopicStrategyPrefix(const std::string& prefix);
    std::string get(const std::string& typeName) override;

private:
    std::string m_prefix;
};

// The generated interface types: VendorData::M_X::IService::Op travels on M_X_IService_Op.
// The prefix (the service name) is kept but never applied: the service name becomes the
// partition, so that all services of a module share their topics.
class TopicStrategyRmodel : public ITopicStrategy {
public:
    explicit TopicStrategyRmodel(const std::string& prefix);
    std::string get(const std::string& typeName) override;

private:
    TopicStrategyReplaceColons m_tnsReplaceColons;
    TopicStrategyPrefix m_tnsPrefix;
};

}  // namespace pelmo::access
