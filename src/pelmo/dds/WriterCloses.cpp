#include <pelmo/dds/detail/WriterCloses.hpp>

#include <pelmo/dds/detail/EntityCores.hpp>

#include <exception>
#include <utility>

namespace dds::detail {

void WriterCloses::close(std::shared_ptr<WriterCore> writer) noexcept
{
    if (!writer->isAcknowledged()) {
        try {
            lingering_.emplace_back([writer] { writer->close(); });
            return;
        } catch (const std::exception&) {
            // No thread, or no room for it: the close lingers here.
        }
    }
    writer->close();
}

void WriterCloses::wait() noexcept
{
    for (std::thread& closing : lingering_) {
        closing.join();
    }
    lingering_.clear();
}

}  // namespace dds::detail
