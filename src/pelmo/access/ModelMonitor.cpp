#include "pelmo/access/ModelMonitor.hpp"

#include "pelmo/utils/Logger.hpp"
#include "pelmo/utils/system.hpp"

namespace pelmo::access {

namespace log = pelmo::utils::log;

namespace {
const char* const undefinedModule = "undefined";
}

ModelMonitor::ModelMonitor(pelmo::base::Config& config, bool isWrite, bool isRmodel, const std::string& header,
                           int domain, const IQosStrategyPtr& qosStrategy, const ITopicStrategyPtr& topicStrategy)
    : m_config(config),
      m_isWrite(isWrite),
      m_isRmodel(isRmodel),
      m_header(header),
      m_domain(domain),
      m_dispatcher(std::make_shared<Dispatcher>("-disp-")),
      m_participant(domain, true),
      m_topicPoolWrite(m_participant, qosStrategy, topicStrategy),
      m_topicPoolRead(m_participant, qosStrategy, topicStrategy, m_dispatcher),
      m_moduleCurrent(undefinedModule),
      m_ctCurrent(0),
      m_ctTotal(0)
{
    PELMO_TRACE();
}

ModelMonitor::~ModelMonitor()
{
    PELMO_TRACE();
    if (m_isListening) {
        m_dispatcher->stopAndJoin();
    }
}

void ModelMonitor::startModule(const std::string& moduleName)
{
    PELMO_TRACE() << "moduleName" << "==" << moduleName;
    if (m_moduleCurrent != undefinedModule) {
        m_module2ct[m_moduleCurrent] = m_ctCurrent;
        m_ctTotal += m_ctCurrent;
    }
    m_moduleCurrent = moduleName;
    m_ctCurrent = 0;
}

void ModelMonitor::counted(const std::shared_ptr<TopicBase>& topic, bool hadEndpoint)
{
    if (topic == nullptr || hadEndpoint) {
        return;
    }
    if (m_isWrite ? topic->hasWriter() : topic->hasReader()) {
        ++m_ctCurrent;
    }
}

void ModelMonitor::received(const PrintedSample& sample, bool isRemoval) const
{
    log::info() << m_header << (isRemoval ? "removed: " : "received: ") << sample;
}

void ModelMonitor::doRun()
{
    PELMO_TRACE();
    pelmo::utils::system::sleep(5);
    log::info() << m_header << "domain " << m_domain << ": created " << m_ctTotal << " dds-"
                << (m_isWrite ? "writers" : "readers") << " " << m_module2ct;
    if (m_isWrite) {
        log::info() << m_header << "now waiting for Ctrl-C, then exiting";
        return;
    }
    log::info() << m_header << "now listening ...";
    if (!m_isListening) {
        m_dispatcher->start();
        m_isListening = true;
    }
}

}  // namespace pelmo::access
