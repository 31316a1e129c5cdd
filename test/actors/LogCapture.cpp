#include "LogCapture.hpp"

#include "pelmo/base/IConfig.hpp"
#include "pelmo/utils/Logger.hpp"

#include <memory>
#include <mutex>

namespace pelmo::test {

namespace {

class TraceLevelConfig : public pelmo::base::IConfig {
public:
    bool hasKey(const std::string& key) const override { return key == "level"; }
    std::string getStringValue(const std::string&) const override { return "trace"; }
    int getIntValue(const std::string&) const override { return 0; }
    int64_t getInt64Value(const std::string&) const override { return 0; }
    bool getBoolValue(const std::string&) const override { return false; }
};

// Installed once for the whole program: the logger can drop sinks only all at once.
class CaptureSink : public pelmo::utils::log::Sink {
public:
    CaptureSink() : Sink(TraceLevelConfig()) {}

    void write(pelmo::utils::log::Level, const std::string&, const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_capturing) {
            m_text += line;
            m_text += '\n';
        }
    }

    void capture(bool on)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_capturing = on;
        m_text.clear();
    }

    std::string text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    bool m_capturing = false;
    std::string m_text;
};

CaptureSink& sink()
{
    static const std::shared_ptr<CaptureSink> installed = [] {
        auto s = std::make_shared<CaptureSink>();
        pelmo::utils::log::Logger::installSink(s);
        return s;
    }();
    return *installed;
}

}  // namespace

LogCapture::LogCapture()
{
    sink().capture(true);
}

LogCapture::~LogCapture()
{
    sink().capture(false);
}

std::string LogCapture::text() const
{
    return sink().text();
}

bool LogCapture::contains(const std::string& piece) const
{
    return text().find(piece) != std::string::npos;
}

}  // namespace pelmo::test
