// The scripts' vibration: one instance (`Instance`, made on first use; the scripts' "New"
// makes more). On Android each construction calls the library's "Init" and the long forms
// reach the library; on any other platform nothing is called and IsSupport is false. The
// float forms do nothing anywhere. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class VibrateMgr : public std::enable_shared_from_this<VibrateMgr> {
public:
    VibrateMgr();

    static std::shared_ptr<VibrateMgr> Instance();

    bool IsSupport();
    void Cancel();
    void VibrateOneshot(int64_t milliseconds, int32_t amplitude);
    void VibrateWaveform(const std::vector<int64_t>& timings,
                         const std::vector<int32_t>& amplitudes);
    void VibrateOneshot(float seconds, float intensity, float sharpness);
    void VibrateWaveform(const std::vector<float>& seconds, const std::vector<float>& intensity,
                         const std::vector<float>& sharpness);

    // Forgets the instance (tests).
    static void ResetInstance();

private:
    static std::shared_ptr<VibrateMgr>& _inst();
};
