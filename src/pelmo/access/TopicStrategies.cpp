#include "pelmo/access/TopicStrategies.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/string.hpp"

// GCC 12 reports std::regex's own internals as maybe uninitialised under the sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {

const std::string kVendorPrefix = "VendorData_";

// The regular expressions of TopicStrategyStd, assembled from their pieces so that the
// module and interface parts read like the naming rules they encode.
struct StdPatterns {
    std::string withOperation;
    std::string withoutOperation;

    StdPatterns()
    {
        const std::string word = "[[:alnum:]]+";
        const std::string name = word + "(?:" + "_" + word + ")*?";
        const std::string upperPrefix = std::string("(?:") + "[[:upper:]]+" + "_" + ")?";
        const std::string upperSuffix = std::string("(?:") + "_" + "[[:upper:]]+" + ")?";
        const std::string module = upperPrefix + "(" + name + ")" + upperSuffix;
        const std::string interface = upperPrefix + "(" + name + ")";
        const std::string operation = std::string("(") + "[[:lower:]]" + word + ")";
        withOperation = "^" + module + "::" + interface + "_" + operation + "$";
        withoutOperation = "^" + module + "::" + interface + "$";
    }
};

}  // namespace

std::string TopicStrategyReplaceColons::get(const std::string& typeName)
{
    PELMO_TRACE() << typeName;
    return pelmo::utils::string::replace(typeName, "::", "_");
}

std::string TopicStrategySimple::get(const std::string& typeName)
{
    PELMO_TRACE() << typeName;
    TopicStrategyReplaceColons replaceColons;
    return replaceColons.get(typeName);
}

std::string TopicStrategyMapChars::get(const std::string& typeName)
{
    // Built per call so that it follows the global locale in force when a topic is made.
    const std::regex notAlnum("[^[:alnum:]]");
    return std::regex_replace(typeName, notAlnum, "_");
}

std::string TopicStrategyRemoveNamespaces::get(const std::string& typeName)
{
    PELMO_TRACE();
    const auto pos = typeName.rfind("::");
    if (pos == std::string::npos) {
        return typeName;
    }
    return typeName.substr(pos + 2);
}

std::string TopicStrategyStd::get(const std::string& typeName)
{
    PELMO_TRACE() << typeName;
    static const StdPatterns patterns;
    const std::regex withOperation(patterns.withOperation);
    const std::regex withoutOperation(patterns.withoutOperation);
    std::smatch match;
    if (std::regex_match(typeName, match, withOperation)) {
        return match.format("$1__$2__$3");
    }
    if (std::regex_match(typeName, match, withoutOperation)) {
        return match.format("$1__$2");
    }
    log::warn() << "TopicStrategyStd::get: could not match typeName\"" << typeName
                << "\" to regexes.";
    return typeName;
}

TopicStrategyPrefix::TopicStrategyPrefix(const std::string& prefix)
    : m_prefix(prefix)
{
    PELMO_TRACE() << prefix;
}

std::string TopicStrategyPrefix::get(const std::string& typeName)
{
    PELMO_TRACE() << typeName;
    return m_prefix + "_" + typeName;
}

TopicStrategyRmodel::TopicStrategyRmodel(const std::string& prefix)
    : m_tnsPrefix(prefix)
{
    PELMO_TRACE();
}

std::string TopicStrategyRmodel::get(const std::string& typeName)
{
    PELMO_TRACE() << typeName;
    std::string name = m_tnsReplaceColons.get(typeName);
    if (!pelmo::utils::string::beginsWith(name, kVendorPrefix)) {
        log::error() << "TopicStrategyRmodel::get: " << "typeName does not start with \""
                     << kVendorPrefix << "\"";
        return name;
    }
    if (name.size() > kVendorPrefix.size() && name[kVendorPrefix.size()] == '_') {
        log::error() << "TopicStrategyRmodel::get: "
                     << "typeName contains to many underscores after \"" << kVendorPrefix
                     << "\"";
        return name;
    }
    return name.substr(kVendorPrefix.size());
}

}  // namespace pelmo::access
