// The image processing, image fusion and video manager modules as ModuleCase drives them:
// every operation once with values that a lost member, an enumerator or a bit would change.

#include "ImageChainCases.hpp"

#include "ModuleCase.hpp"

#include "korvan/api/ImageFusion.hpp"
#include "korvan/api/ImageProcessing.hpp"
#include "korvan/api/VideoManager.hpp"
#include "korvan/dds/vendor/ImageFusionTraits.hpp"
#include "korvan/dds/vendor/ImageProcessingTraits.hpp"
#include "korvan/dds/vendor/VideoManagerTraits.hpp"

namespace korvan::test::aux {
namespace {

using pelmo::actors::SimpleActorPtr;

// ---- image processing ----

struct ImageProcessing {
    static constexpr const char* name = "M_ImageProcessing";
    using Service = M_ImageProcessing::Service;
    using Client = M_ImageProcessing::Client;

    static M_Common::ImageRegionType region()
    {
        return M_Common::ImageRegionType({M_Common::PixelRegionType({-4, 8}, {1280u, 720u})}, {}, {-12.5});
    }

    static void reports(M_ImageProcessing::IClient& c)
    {
        using namespace M_ImageProcessing;
        c.ReportImageProcessingSettings(ImageProcessingSettingsType(
            {FrameDropKind::DropRandomPercentage, FrameDropKind::PassEveryNthFrame}, true, false, false, true));
        c.ReportImageProcessingStatus(
            ImageProcessingStatusType(M_Common::PixelRectSizeType(1920u, 1080u),
                                      ImageInfoType(region(), {90.25}, {FlipDirectionKind::Vertical},
                                                    {InterpolationKind::Wavelet}),
                                      {FrameDropType(FrameDropKind::DropRandomPercentage, {}, {}, {12.5})}),
            false);
    }
    static void withdraw(M_ImageProcessing::IClient& c)
    {
        c.ReportImageProcessingStatus(M_ImageProcessing::ImageProcessingStatusType(), true);
    }
    static void commands(M_ImageProcessing::IService& s)
    {
        using namespace M_ImageProcessing;
        s.ConfigInterpolation(InterpolationKind::Lanczos);
        // A parameter in the member that does not match the mode travels as it is.
        s.ConfigFrameDrop(FrameDropType(FrameDropKind::DropEveryNthFrame, {-3}, {}, {}));
        s.ConfigBitrate(4294967295u);
        s.CmdSetRegion(region());
        s.CmdScale(M_Common::PixelRectSizeType(640u, 480u));
        s.CmdRotate(-0.1);
        s.CmdFlip(FlipDirectionKind::Horizontal_Vertical);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_ImageProcessing::IService;
        return waitForReaders<v::ConfigInterpolation, v::ConfigFrameDrop, v::ConfigBitrate, v::CmdSetRegion,
                              v::CmdScale, v::CmdRotate, v::CmdFlip>(actor);
    }

    struct Provider : M_ImageProcessing::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigInterpolation(M_ImageProcessing::InterpolationKind::Type Interpolation) override
        {
            out.add(say("ConfigInterpolation", Interpolation));
            if (reports) {
                withdraw(*reports);
            }
        }
        void ConfigFrameDrop(const M_ImageProcessing::FrameDropType& FrameDropMethod) override
        {
            out.add(say("ConfigFrameDrop", FrameDropMethod));
        }
        void ConfigBitrate(M_Common::BitrateKiloBitsPerSecType Bitrate) override
        {
            out.add(say("ConfigBitrate", Bitrate));
        }
        void CmdSetRegion(const M_Common::ImageRegionType& Region) override { out.add(say("CmdSetRegion", Region)); }
        void CmdScale(const M_Common::PixelRectSizeType& Size) override { out.add(say("CmdScale", Size)); }
        void CmdRotate(M_Common::AngleDegreesType RotationAngle) override
        {
            out.add(say("CmdRotate", RotationAngle));
        }
        void CmdFlip(M_ImageProcessing::FlipDirectionKind::Type FlipDirection) override
        {
            out.add(say("CmdFlip", FlipDirection));
        }
        Out& out;
        M_ImageProcessing::IClient* reports = nullptr;
    };

    struct Recorder : M_ImageProcessing::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportImageProcessingSettings(const M_ImageProcessing::ImageProcessingSettingsType& Settings) override
        {
            out.add(say("ReportImageProcessingSettings", Settings));
        }
        void ReportImageProcessingStatus(const M_ImageProcessing::ImageProcessingStatusType& Status,
                                         bool IsRemoved) override
        {
            out.add(say("ReportImageProcessingStatus", Status, IsRemoved));
        }
        Out& out;
    };
};

// ---- image fusion ----

struct ImageFusion {
    static constexpr const char* name = "M_ImageFusion";
    using Service = M_ImageFusion::Service;
    using Client = M_ImageFusion::Client;

    static void reports(M_ImageFusion::IClient& c)
    {
        using namespace M_ImageFusion;
        c.ReportImageFusionSettings(ImageFusionSettingsType(true, {"alpha", "max"}, {"day", "ir"},
                                                            {M_Common::PropertyType("gain", "", {0.5}, {}, {})}));
        c.ReportImageFusionStatus(ImageFusionStatusType({FusedChannelType("alpha", "day", "ir", {75.5})}, true),
                                  false);
    }
    static void withdraw(M_ImageFusion::IClient& c)
    {
        c.ReportImageFusionStatus(M_ImageFusion::ImageFusionStatusType(), true);
    }
    static void commands(M_ImageFusion::IService& s) { s.ConfigFuseChannels("max", "ir", "", {}); }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        return waitForReaders<VendorData::M_ImageFusion::IService::ConfigFuseChannels>(actor);
    }

    struct Provider : M_ImageFusion::IService {
        explicit Provider(Out& o) : out(o) {}
        void ConfigFuseChannels(const std::string& Method, const std::string& PrimaryChannelName,
                                const std::string& SecondaryChannelName,
                                const M_Common::PercentOptionalType& PrimaryChannelLevel) override
        {
            out.add(say("ConfigFuseChannels", Method, PrimaryChannelName, SecondaryChannelName, PrimaryChannelLevel));
            if (reports) {
                withdraw(*reports);
            }
        }
        Out& out;
        M_ImageFusion::IClient* reports = nullptr;
    };

    struct Recorder : M_ImageFusion::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportImageFusionSettings(const M_ImageFusion::ImageFusionSettingsType& Settings) override
        {
            out.add(say("ReportImageFusionSettings", Settings));
        }
        void ReportImageFusionStatus(const M_ImageFusion::ImageFusionStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportImageFusionStatus", Status, IsRemoved));
        }
        Out& out;
    };
};

// ---- video manager ----

struct VideoManager {
    static constexpr const char* name = "M_VideoManager";
    using Service = M_VideoManager::Service;
    using Client = M_VideoManager::Client;

    static void reports(M_VideoManager::IClient& c)
    {
        using namespace M_VideoManager;
        c.ReportVideoSettings(VmSettingsType({ChannelInfoType("main", "day", true), ChannelInfoType("aux", "ir", false)},
                                             true, {}));
        c.ReportVideoStatus(VmStatusType(true, ChannelInfoType("aux", "ir", false), {"main", "aux"}, true), false);
    }
    static void withdraw(M_VideoManager::IClient& c) { c.ReportVideoStatus(M_VideoManager::VmStatusType(), true); }
    static void commands(M_VideoManager::IService& s)
    {
        s.CmdFovCoupling(true);
        s.ConfigVideoChannel("");
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_VideoManager::IService;
        return waitForReaders<v::CmdFovCoupling, v::ConfigVideoChannel>(actor);
    }

    struct Provider : M_VideoManager::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdFovCoupling(bool Enable) override
        {
            out.add(say("CmdFovCoupling", Enable));
            if (reports) {
                withdraw(*reports);
            }
        }
        void ConfigVideoChannel(const std::string& VideoChannelName) override
        {
            out.add(say("ConfigVideoChannel", VideoChannelName));
        }
        Out& out;
        M_VideoManager::IClient* reports = nullptr;
    };

    struct Recorder : M_VideoManager::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportVideoSettings(const M_VideoManager::VmSettingsType& Settings) override
        {
            out.add(say("ReportVideoSettings", Settings));
        }
        void ReportVideoStatus(const M_VideoManager::VmStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportVideoStatus", Status, IsRemoved));
        }
        Out& out;
    };
};

}  // namespace

const std::vector<std::shared_ptr<AuxCase>>& imageChainCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {std::make_shared<ModuleCase<ImageProcessing>>(),
                                                                std::make_shared<ModuleCase<ImageFusion>>(),
                                                                std::make_shared<ModuleCase<VideoManager>>()};
    return cases;
}

}  // namespace korvan::test::aux
